/*
 * Remembers a task id and passes on the store's changes that concern it. No task is cached: task()
 * looks it up at each call, so an owner that re-reads on changed() gets the present state.
 */
#include "FollowedTask.h"

#include "Foundation/IdText.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

FollowedTask::FollowedTask(QObject *owner, Reach reach)
    : FollowedTask(StoreParts::shared(), owner, reach)
{
}

FollowedTask::FollowedTask(const StoreParts &store, QObject *owner, Reach reach)
    : QObject(owner)
    , m_store(store)
    , m_reach(reach)
{
    if (!m_store)
        return;
    // The id may change after this: compare with the one named at the time.
    const TaskRepository *repository = m_store.tasks;
    connect(repository, &TaskRepository::taskChanged, this, [this](const QUuid &id) {
        if (m_reach == Reach::anyTask || id == m_id)
            Q_EMIT changed();
    });
    // Passed on without comparing ids, because a change of the list may add or drop the followed
    // task.
    connect(repository, &TaskRepository::taskListChanged, this, &FollowedTask::changed);
}

QString FollowedTask::idText() const
{
    return m_id.isNull() ? QString() : IdText::of(m_id);
}

bool FollowedTask::setIdText(const QString &text)
{
    return setId(IdText::from(text));
}

bool FollowedTask::setId(const QUuid &id)
{
    if (id == m_id)
        return false;
    // Does not emit changed(); the result is what tells the owner to re-read.
    m_id = id;
    return true;
}

StoreParts FollowedTask::store() const
{
    return m_store;
}

std::optional<TaskItem> FollowedTask::task() const
{
    if (!m_store || m_id.isNull())
        return std::nullopt;
    return m_store.tasks->task(m_id);
}
