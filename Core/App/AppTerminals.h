#pragma once

#include "Terminal/TerminalOwner.h"
#include "Terminal/Terminals.h"

#include <QPointer>

class AppStore;
class SecretsStore;
class TerminalManager;

// The app's task terminals: the one terminal manager, its persistent
// sessions in the data folder and the store's launches (each task's agent
// command line and variables), behind the interface everyone reaches.
// While it lives it owns the manager's terminals: it answers their launches
// from the store and reports their launches and ends to it.
class AppTerminals final : public Terminals, public TerminalOwner
{
public:
    AppTerminals(AppStore &store, TerminalManager &manager, const SecretsStore &secrets);
    ~AppTerminals() override;

    bool isRunning(const QUuid &task) const override;
    std::optional<QString> tail(const QUuid &task, int lines) const override;
    std::optional<QDateTime> lastOutput(const QUuid &task) const override;
    std::optional<QDateTime> openedAt(const QUuid &task) const override;
    std::optional<bool> applicationCursorKeys(const QUuid &task) const override;
    QList<qint64> processes(const QUuid &task) const override;
    QCoro::Task<TerminalFront::Holder> front(QUuid task) override;

    bool type(const QString &text, const QUuid &task) override;
    QCoro::Task<bool> submit(QString text, QUuid task) override;
    void press(Key key, const QUuid &task) override;

    void open(const TaskItem &task, const std::optional<QString> &prompt) override;
    void reopen(const TaskItem &task) override;
    void close(const QUuid &task) override;
    void markDead(const QUuid &task) override;
    void stopAll() override;

    QSet<QUuid> liveSessionIds() const override;
    // Archived and demo tasks are never wanted.
    QList<QUuid> reattach(const QList<TaskItem> &tasks) override;

    void applyAppearance() override;
    void setFontSize(qreal size) override;

    // ---- Owner of the manager's terminals ----
    TerminalLaunch launchFor(const TerminalTask &task, const std::optional<QString> &prompt) override;
    void launched(const QUuid &task) override;
    void terminated(const QUuid &task) override;
    // An agent asking whether to trust its folder.
    bool asksFirst(const QString &screen) const override;

private:

    QPointer<AppStore> m_store;
    QPointer<TerminalManager> m_manager;
    const SecretsStore &m_secrets;
};
