#include "Store/TaskRepository.h"

TaskRepository::TaskRepository(QObject *parent)
    : QObject(parent)
{
}

std::optional<TaskItem> TaskRepository::task(const QUuid &id) const
{
    const int index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_tasks.at(index);
}

int TaskRepository::indexOf(const QUuid &id) const
{
    for (int i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks[i].id == id)
            return i;
    }
    return -1;
}

void TaskRepository::setTasks(QList<TaskItem> value)
{
    if (m_tasks == value)
        return;
    Q_EMIT listChangeStarting();
    m_tasks = std::move(value);
    announceList();
}

void TaskRepository::editTasks(const std::function<void(QList<TaskItem> &)> &change)
{
    Q_EMIT listChangeStarting();
    change(m_tasks);
    announceList();
}

void TaskRepository::announceList()
{
    Q_EMIT taskListChanged();
    Q_EMIT tasksChanged();
    Q_EMIT listChangeDone();
}

void TaskRepository::update(const QUuid &taskID, const std::function<void(TaskItem &)> &mutation)
{
    if (m_mutationDepth > 0) {
        // Asked for from inside a running mutation: applied right after the
        // running one is written back, so neither change overwrites the other.
        m_deferredUpdates.emplace_back(taskID, mutation);
        return;
    }

    const int index = indexOf(taskID);
    if (index < 0)
        return;

    // The mutation works on a copy, so whatever it (or anything it calls)
    // does to the task list cannot leave it holding a dangling reference.
    TaskItem working = m_tasks[index];
    const TaskStatus before = working.status;
    ++m_mutationDepth;
    try {
        mutation(working);
    } catch (...) {
        --m_mutationDepth;
        m_deferredUpdates.clear();
        throw;
    }
    --m_mutationDepth;

    // Written back to the task with that id where it is now; a mutation that
    // removed its own task leaves it removed.
    const int now = indexOf(taskID);
    if (now >= 0) {
        m_tasks[now] = std::move(working);
        Q_EMIT taskChanged(taskID);
        Q_EMIT tasksChanged();
        Q_EMIT taskUpdated(taskID, before);
    }

    while (!m_deferredUpdates.empty() && m_mutationDepth == 0) {
        auto [id, deferred] = std::move(m_deferredUpdates.front());
        m_deferredUpdates.pop_front();
        update(id, deferred);
    }
}
