/*
 * Keeps a detached window's found flag and title in step with one followed task: a new id and the
 * follower's changed signal both end in refresh(), which signals only when one of the two values
 * differs.
 */
#include "TaskWindowModel.h"
#include "Store/StoreParts.h"

TaskWindowModel::TaskWindowModel()
    : TaskWindowModel(StoreParts::shared())
{
}

TaskWindowModel::TaskWindowModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_followed(new FollowedTask(store, this))
{
    connect(m_followed, &FollowedTask::changed, this, &TaskWindowModel::refresh);
}

void TaskWindowModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    refresh();
}

void TaskWindowModel::refresh()
{
    const std::optional<TaskItem> task = m_followed->task();
    const bool found = task.has_value();
    // A task whose own title is empty still counts as found and shows that empty title.
    const QString title = found ? task->title : QStringLiteral("Tarefa");
    if (found == m_found && title == m_title)
        return;
    m_found = found;
    m_title = title;
    Q_EMIT changed();
}
