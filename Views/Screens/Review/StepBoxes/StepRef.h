#pragma once

// The step a box shows, named by its task's id and its own id (text forms,
// either case), looked up in the store on every change.

#include "Model/TaskItem.h"
#include "Shared/FollowedTask.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class StepRef
{
public:
    // The task is followed in the store on behalf of `owner`.
    explicit StepRef(QObject *owner);

    // Parse the id texts (an unreadable text names nothing); true when the
    // id changed.
    bool setTaskId(const QString &text) { return m_task->setIdText(text); }
    bool setTurnId(const QString &text);
    QString taskId() const { return m_task->idText(); }
    QString turnId() const { return text(m_turn); }
    QUuid taskUuid() const { return m_task->id(); }
    QUuid turnUuid() const { return m_turn; }

    // The task and the step as the store holds them now; none when either
    // is gone (or no store is installed).
    std::optional<TaskItem> task() const { return m_task->task(); }
    std::optional<Turn> turn() const;
    // The step is the last of its task's steps.
    static bool isLatest(const TaskItem &task, const Turn &turn);

    // Calls `changed` on the owner whenever the store's tasks change in a
    // way that may concern this task (its own change, or the list's).
    void follow(QObject *owner, const std::function<void()> &changed) const;

    static QString text(const QUuid &id);

private:
    FollowedTask *m_task;
    QUuid m_turn;
};
