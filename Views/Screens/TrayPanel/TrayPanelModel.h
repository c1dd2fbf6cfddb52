#pragma once

// What the tray's panel shows, from the store: the header's summary, the
// pending decisions (three rows), the tasks at work (six) and ready for
// review (three), each with its overflow line, and the plan accounts'
// usage; and what its buttons do. Decisions are answered through the one
// answer path every other surface uses. Anything that leads into the main
// window raises it and tells the panel to close (leaving()).
//
// The rows follow the store's tasks, projects, decisions, profiles, usage,
// activity lines and running times; a running task's age ticks once a
// second while one is listed.

#include "TrayRowsModels.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include "Shared/BatchedRun.h"

class AppStore;

class TrayPanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList summary READ summary NOTIFY changed)
    Q_PROPERTY(TrayDecisionsModel *decisions READ decisions CONSTANT)
    Q_PROPERTY(int decisionCount READ decisionCount NOTIFY changed)
    Q_PROPERTY(QString moreDecisions READ moreDecisions NOTIFY changed)
    Q_PROPERTY(TrayTasksModel *active READ active CONSTANT)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY changed)
    Q_PROPERTY(QString moreActive READ moreActive NOTIFY changed)
    Q_PROPERTY(TrayTasksModel *ready READ ready CONSTANT)
    Q_PROPERTY(int readyCount READ readyCount NOTIFY changed)
    Q_PROPERTY(QString moreReady READ moreReady NOTIFY changed)
    Q_PROPERTY(QString markAllHelp READ markAllHelp NOTIFY changed)
    Q_PROPERTY(TrayUsageModel *usage READ usage CONSTANT)
    Q_PROPERTY(int usageCount READ usageCount NOTIFY changed)
    // The word of a task row's reopen button (its project is closed).
    Q_PROPERTY(QString reopenWord READ reopenWord CONSTANT)

public:
    explicit TrayPanelModel(QObject *parent = nullptr); // follows AppStore::shared()
    explicit TrayPanelModel(AppStore *store, QObject *parent = nullptr);

    QStringList summary() const { return m_summary; }
    TrayDecisionsModel *decisions() { return &m_decisions; }
    int decisionCount() const { return m_decisionCount; }
    QString moreDecisions() const;
    TrayTasksModel *active() { return &m_active; }
    int activeCount() const { return m_activeCount; }
    QString moreActive() const;
    TrayTasksModel *ready() { return &m_ready; }
    int readyCount() const { return m_readyCount; }
    QString moreReady() const;
    QString markAllHelp() const;
    TrayUsageModel *usage() { return &m_usage; }
    int usageCount() const { return int(m_usage.rows().size()); }

    // Answers a listed decision; false when it is no longer pending.
    Q_INVOKABLE bool answer(const QString &decisionId, bool approve);
    // Raises the main window with the task selected.
    Q_INVOKABLE void openTask(const QString &taskId);
    // Reopens the task's closed project and raises the main window with
    // the task selected.
    Q_INVOKABLE void reopenTask(const QString &taskId);
    QString reopenWord() const;
    // Raises the main window on the home screen's composer.
    Q_INVOKABLE void newRequest();
    // Raises the main window as it is.
    Q_INVOKABLE void openApp();
    // Marks the listed ready tasks as reviewed (only those: sample tasks
    // the panel does not show stay as they are).
    Q_INVOKABLE void markAllReviewed();

    // Rebuilds every list now (the store's signals do it by themselves).
    void refresh();

Q_SIGNALS:
    void changed();
    // The main window was raised: the panel closes.
    void leaving();

private:
    void leave();
    QDateTime now() const;

    QPointer<AppStore> m_store;
    // Recomputed once for a batch of the tasks' changes.
    BatchedRun m_batched{[this] { refresh(); }};
    TrayDecisionsModel m_decisions;
    TrayTasksModel m_active;
    TrayTasksModel m_ready;
    TrayUsageModel m_usage;
    QStringList m_summary;
    int m_decisionCount = 0;
    int m_activeCount = 0;
    int m_readyCount = 0;
    QList<QUuid> m_readyIDs;
    // Ages of running tasks grow by themselves.
    QTimer m_second;
};
