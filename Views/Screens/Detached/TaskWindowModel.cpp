#include "TaskWindowModel.h"

#include "Store/AppStore.h"

TaskWindowModel::TaskWindowModel(QObject *parent)
    : TaskWindowModel(AppStore::shared(), parent)
{
}

TaskWindowModel::TaskWindowModel(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (m_store)
        connect(m_store, &AppStore::tasksChanged, this, &TaskWindowModel::refresh);
}

void TaskWindowModel::setTaskId(const QString &id)
{
    const QUuid uuid(id.trimmed());
    if (uuid == m_id)
        return;
    m_id = uuid;
    Q_EMIT taskIdChanged();
    refresh();
}

void TaskWindowModel::refresh()
{
    const std::optional<TaskItem> task = (m_store && !m_id.isNull()) ? m_store->task(m_id) : std::nullopt;
    const bool found = task.has_value();
    const QString title = found ? task->title : QStringLiteral("Tarefa");
    if (found == m_found && title == m_title)
        return;
    m_found = found;
    m_title = title;
    Q_EMIT changed();
}
