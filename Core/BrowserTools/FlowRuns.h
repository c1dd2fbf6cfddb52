#pragma once

// The recorded flows put to work for one task: replaying the task's
// project's flows on the task's own page against the task copy's site
// (started when needed), and, after an agent step that changed files in a
// project that asks for it, replaying them in the background and filing the
// results in that step, with a flash when one failed.
//
// Runs of one task wait for each other: the page is one, and a run that
// ended first would otherwise take the activity line and the driven mark
// from under the others.

#include "Browser/BrowserFlows.h"
#include "Model/Turn.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <QCoroTask>

class AppStore;
class BrowserGate;
class BrowserManager;

class FlowRuns final : public QObject, public BrowserFlows
{
    Q_OBJECT
public:
    FlowRuns(AppStore &store, BrowserManager &manager, QObject *parent = nullptr);
    ~FlowRuns() override;

    QList<BrowserFlow> flows(const QUuid &project) const override;
    QCoro::Task<QList<FlowResult>> runFlows(QUuid task, std::optional<QUuid> only) override;
    // Decides at once and returns; the replay goes on in the background.
    void flowsAfter(const QUuid &task, const Turn &turn);

    static inline const QString kActivityPrefix = QStringLiteral("Rodando o fluxo ");

private:
    QCoro::Task<void> runAfter(QUuid task, QUuid turn);
    QCoro::Task<void> takeTurn(QUuid task);
    void giveTurn(const QUuid &task);

    AppStore &m_store;
    BrowserManager &m_manager;
    // Tasks with a run going, and the runs waiting their turn.
    QSet<QUuid> m_busy;
    QHash<QUuid, QList<QPointer<BrowserGate>>> m_waiting;
};
