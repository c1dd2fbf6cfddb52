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
    if (!m_store)
        return;
    // Its own task by id; the whole list only when tasks come or go.
    connect(m_store, &AppStore::taskChanged, this, [this](const QUuid &id) {
        if (id == m_id)
            refresh();
    });
    connect(m_store, &AppStore::taskListChanged, this, &TaskWindowModel::refresh);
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
