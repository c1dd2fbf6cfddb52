#include "IslandTaskFacts.h"

#include "Store/AppStore.h"

IslandTaskFacts::IslandTaskFacts(QObject *parent)
    : QObject(parent)
    , m_store(AppStore::shared())
{
    if (m_store) {
        connect(m_store, &AppStore::taskChanged, this, [this](const QUuid &id) {
            if (QUuid::fromString(m_taskId) == id)
                refresh();
        });
        connect(m_store, &AppStore::taskListChanged, this, &IslandTaskFacts::refresh);
        connect(m_store, &AppStore::profilesChanged, this, &IslandTaskFacts::refresh);
    }
}

void IslandTaskFacts::setTaskId(const QString &id)
{
    if (id == m_taskId)
        return;
    m_taskId = id;
    Q_EMIT taskIdChanged();
    refresh();
}

void IslandTaskFacts::setPrefix(bool on)
{
    if (on == m_prefix)
        return;
    m_prefix = on;
    Q_EMIT prefixChanged();
    refresh();
}

QString IslandTaskFacts::nameFor(bool maestro, const QString &agentName, bool prefix)
{
    if (!maestro)
        return agentName;
    return prefix ? QStringLiteral("Maestro \u00b7 ") + agentName : QStringLiteral("Maestro");
}

void IslandTaskFacts::refresh()
{
    const std::optional<TaskItem> task = m_store ? m_store->task(QUuid::fromString(m_taskId)) : std::nullopt;
    const QString name = task ? nameFor(task->isMaestro(), m_store->agentName(*task), m_prefix) : QString();
    const QString agent = task ? task->agentText() : QString();
    const bool maestro = task && task->isMaestro();
    if (name == m_name && agent == m_agent && maestro == m_maestro && task.has_value() == m_known)
        return;
    m_name = name;
    m_agent = agent;
    m_maestro = maestro;
    m_known = task.has_value();
    Q_EMIT changed();
}
