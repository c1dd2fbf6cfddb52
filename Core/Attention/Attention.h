#pragma once

// The attention services as one object: installs task-state reading, the
// terminal checks, sounds, notifications, the inbox and the first-merge
// rule into the store, and offers the views the decision answers and the
// toast clock.

#include "Attention/Inbox.h"
#include "Attention/Notifier.h"
#include "Model/TaskStatus.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QVariant>

#include <memory>

class FolderWatch;
class WindowAlerts;
class AppStore;
class StoreAlerts;
class TaskChecks;

class Attention : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Inbox *inbox READ inbox CONSTANT)

public:
    // Wires the store's attention entries to the real services. The checks
    // see the installed terminals (none until the app installs them).
    Attention(AppStore *store, Inbox *inbox, QObject *parent = nullptr);
    ~Attention() override;

    // A task's status moved in the store: a task arriving in review chimes,
    // flashes and notifies (the app connects the store's statusChanged here).
    void statusChanged(const QUuid &taskID, TaskStatus from, TaskStatus to);

    Inbox *inbox() const { return m_inbox; }
    Notifier *notifier() const { return m_notifier; }

    // Answers a pending decision by its id; nothing when it is gone.
    Q_INVOKABLE void answer(const QString &decisionID, bool approve, bool always = false);
    Q_INVOKABLE void reveal(const QString &taskID);
    Q_INVOKABLE static QString doneTitle(const QString &buttonTitle);
    Q_INVOKABLE static QString when(const QDateTime &date);
    Q_INVOKABLE static bool hasAlways(const QVariant &decision);

    // The toast stack's clock: the next deadline (invalid when none),
    // pausing under the pointer, expiring and dismissing.
    Q_INVOKABLE QDateTime nextToastDeadline() const;
    Q_INVOKABLE void pauseToasts();
    Q_INVOKABLE void resumeToasts();
    Q_INVOKABLE bool expireToasts();
    Q_INVOKABLE void dismissToast(const QString &flashID);
    // Installs the decision shortcuts (the island calls it when first shown).
    Q_INVOKABLE void installShortcuts();

private:
    // Reads hook events: the tick reads every live Claude Code task's file
    // each second, and an event file written in between asks for a read of
    // that file at once, so a question or a finished turn shows without
    // waiting for the tick. The files named since the last read are read on
    // the next turn of the event loop, each once; an empty list (changes
    // the folder watch may have missed) reads every task's file.
    void readEventsSoon(const QStringList &files);
    // The next share of one task's backlog, on the next turn.
    void readTaskSoon(const QUuid &taskID);
    void queueRead();
    void readDueEvents();

    QPointer<AppStore> m_store;
    Inbox *m_inbox;
    Notifier *m_notifier;
    std::unique_ptr<WindowAlerts> m_windowAlerts;
    // What the store calls for chimes and notifications, and the tick's
    // checks of each task.
    std::unique_ptr<StoreAlerts> m_alerts;
    std::unique_ptr<TaskChecks> m_checks;
    FolderWatch *m_eventWatch = nullptr;
    bool m_eventsQueued = false;
    // What the queued read reads: every task's file, or these tasks', in
    // the order they came due (a turn that runs out of time leaves the rest
    // first in line for the next).
    bool m_readEveryTask = false;
    QList<QUuid> m_tasksDue;
    void due(const QUuid &taskID);
};
