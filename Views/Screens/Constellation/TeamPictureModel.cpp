/*
 * Keeps the picture of one Maestro's team current. Store signals, a new Maestro id and the live
 * flag all end in refresh(), which reads the team and hands it to the subclass through place().
 */
#include "TeamPictureModel.h"

#include "Foundation/IdText.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

TeamPictureModel::TeamPictureModel(QObject *parent)
    : QObject(parent)
    , m_nodes(this)
    , m_lines(this)
{
    // Only connects: a refresh() here would reach place(), which is pure virtual and has no
    // override yet while this base is being constructed.
    connectStore(StoreParts::shared());
}

void TeamPictureModel::setStore(const StoreParts &store)
{
    connectStore(store);
    refresh();
}

void TeamPictureModel::connectStore(const StoreParts &store)
{
    // The old links are cut first, or a former store would go on triggering refreshes and setting
    // the same store twice would double them.
    for (const QMetaObject::Connection &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_store = store;
    if (store) {
        const auto again = [this] { refresh(); };
        m_links << connect(store.tasks, &TaskRepository::tasksChanged, this, again)
                << connect(store.live, &LiveState::orchestraPulsesChanged, this, again)
                << connect(store.live, &LiveState::activityChanged, this, again)
                << connect(store.catalog, &Catalog::profilesChanged, this, again);
    }
}

QString TeamPictureModel::maestroId() const
{
    return m_maestro.isNull() ? QString() : IdText::of(m_maestro);
}

void TeamPictureModel::setMaestroId(const QString &id)
{
    // Compares parsed ids rather than text, so two spellings of one id count as no change.
    const QUuid next = IdText::from(id);
    if (next == m_maestro)
        return;
    m_maestro = next;
    Q_EMIT maestroIdChanged();
    refresh();
}

void TeamPictureModel::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    Q_EMIT liveChanged();
    refresh();
}

void TeamPictureModel::open(const QString &taskId)
{
    const QUuid id = IdText::from(taskId);
    if (m_store && !id.isNull() && m_store.tasks->task(id))
        m_store.navigation->openTask(id);
}

void TeamPictureModel::openMaestro()
{
    if (m_store && !m_maestro.isNull() && m_store.tasks->task(m_maestro))
        m_store.navigation->openTask(m_maestro);
}

void TeamPictureModel::refresh()
{
    QList<TaskItem> team;
    QString agent;
    QString tooltip;
    if (m_store && !m_maestro.isNull()) {
        if (const std::optional<TaskItem> m = m_store.tasks->task(m_maestro)) {
            team = m_store.tasks->children(m_maestro);
            agent = rawText(m->agent);
            tooltip = QStringLiteral("Maestro · ") + m_store.catalog->agentName(*m);
        }
    }
    // Runs even with an empty team, so a missing store or unknown Maestro clears the picture. The
    // stored count is updated only afterwards: during place(), teamCount() still gives the
    // previous value, and the size of the list passed in is the current one.
    place(team);
    const bool differs = m_teamCount != team.size() || m_maestroAgent != agent
                         || m_maestroTooltip != tooltip;
    m_teamCount = int(team.size());
    m_maestroAgent = agent;
    m_maestroTooltip = tooltip;
    // changed() covers only the count, agent and tooltip; moved nodes or restyled lines are
    // announced by their own models.
    if (differs)
        Q_EMIT changed();
}
