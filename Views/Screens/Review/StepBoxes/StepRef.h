#pragma once

// The step a box shows, named by its task's id and its own id (text forms,
// either case), looked up in the store on every change.

#include "Model/TaskItem.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class AppStore;

class StepRef
{
public:
    // Parses the id texts; an unreadable text names nothing.
    void setTaskId(const QString &text) { m_task = QUuid(text.trimmed()); }
    void setTurnId(const QString &text) { m_turn = QUuid(text.trimmed()); }
    QString taskId() const { return text(m_task); }
    QString turnId() const { return text(m_turn); }
    QUuid taskUuid() const { return m_task; }
    QUuid turnUuid() const { return m_turn; }

    // The task and the step as the store holds them now; none when either
    // is gone (or no store is installed).
    std::optional<TaskItem> task() const;
    std::optional<Turn> turn() const;
    // The step is the last of its task's steps.
    static bool isLatest(const TaskItem &task, const Turn &turn);

    // Calls `changed` on `owner` whenever the store's tasks change in a way
    // that may concern this task (its own change, or the list's).
    void follow(QObject *owner, const std::function<void()> &changed) const;

    static QString text(const QUuid &id);

private:
    QUuid m_task;
    QUuid m_turn;
};
