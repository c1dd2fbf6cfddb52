/*
 * Works out the name, agent kind and Maestro flag shown for one followed task. A change of the
 * task, its id, the prefix or the catalog's profiles leads to refresh(), which computes everything
 * again and signals only when a result differs.
 */
#include "IslandTaskFacts.h"
#include "Store/Catalog.h"
#include "Store/StoreParts.h"

IslandTaskFacts::IslandTaskFacts(QObject *parent)
    : QObject(parent)
    , m_store(StoreParts::shared())
    , m_followed(new FollowedTask(m_store, this))
{
    connect(m_followed, &FollowedTask::changed, this, &IslandTaskFacts::refresh);
    // The agent's name is asked of the catalog, so it is worked out again when the profiles
    // change, even if the task did not.
    if (m_store)
        connect(m_store.catalog, &Catalog::profilesChanged, this, &IslandTaskFacts::refresh);
}

void IslandTaskFacts::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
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
    const std::optional<TaskItem> task = m_followed->task();
    const QString name = task ? nameFor(task->isMaestro(), m_store.catalog->agentName(*task), m_prefix) : QString();
    const QString agent = task ? task->agentText() : QString();
    const bool maestro = task && task->isMaestro();
    // Whether a task was found is compared too: a task with an empty name and agent would
    // otherwise look the same as no task.
    if (name == m_name && agent == m_agent && maestro == m_maestro && task.has_value() == m_known)
        return;
    m_name = name;
    m_agent = agent;
    m_maestro = maestro;
    m_known = task.has_value();
    Q_EMIT changed();
}
