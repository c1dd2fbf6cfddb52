// The one-second tick that drives every background check, and the
// refreshes of plan usage, plans and Maestro briefs.

#include "Store/AppStore.h"

#include "Store/EventOffsets.h"
#include "Foundation/ChangeBatch.h"
#include "Foundation/ConfinedFolder.h"

#include <QDir>

#include <algorithm>
#include <QtConcurrent/QtConcurrentRun>

#include <QFutureWatcher>


void AppStore::tick()
{
    ++m_tickCount;
    if (m_tickCount % 5 == 0)
        saveOffsets();

    // Walk the list as it is now: tasks added during the walk are seen from
    // the next tick, a task removed during it is still visited once.
    const QList<TaskItem> snapshot = tasks();
    {
        // What the checks change is recomputed by the views once, after
        // the walk.
        const ChangeBatch batch;
        for (const TaskItem &t : snapshot) {
            if (t.archived)
                continue;
            if (t.agent == AgentKind::claude) {
                m_services.checks->readEvents(t);
            } else if (!m_services.codex->pollCodex(t)) {
                m_services.checks->checkIdle(t);
            }
            if (m_tickCount % 2 == 0)
                m_services.checks->checkTrustPrompt(t);
        }
    }
    m_services.bridge->deliverWakes();
    m_services.schedules->run();
    m_services.budgets->run();
    if (m_tickCount % 60 == 0)
        m_services.pullRequests->run();
    if (m_tickCount % 60 == 0)
        refreshUsage();
}

void AppStore::pollBridge()
{
    m_services.bridge->pollBridge();
}

void AppStore::saveOffsets()
{
    // The read positions go to disk only with the state that holds what
    // was read: written alone, they could run ahead of it (a restart would
    // skip events whose effect was never saved) or behind it.
    if (settledOffsets() != m_offsetsQueued)
        save();
}

void AppStore::saveOffsetsNow()
{
    save();
    waitForWrites();
}

void AppStore::holdEvents(const QUuid &taskID, quint64 from)
{
    m_eventHolds[taskID].append(from);
}

void AppStore::releaseEvents(const QUuid &taskID, quint64 from)
{
    const auto it = m_eventHolds.find(taskID);
    if (it == m_eventHolds.end())
        return;
    it->removeOne(from);
    if (it->isEmpty())
        m_eventHolds.erase(it);
}

QMap<QUuid, quint64> AppStore::settledOffsets() const
{
    QMap<QUuid, quint64> settled = m_offsets;
    for (auto it = m_eventHolds.cbegin(); it != m_eventHolds.cend(); ++it) {
        const auto at = settled.find(it.key());
        if (at == settled.end() || it->isEmpty())
            continue;
        *at = std::min(*at, *std::min_element(it->cbegin(), it->cend()));
    }
    return settled;
}

void AppStore::refreshUsage()
{
    // The files are read on a worker with a copy of the profiles; the map
    // comes back to the main thread and replaces `usage` only when it differs.
    auto *watcher = new QFutureWatcher<IdUsageMap>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (watcher->isCanceled())
            return;
        const IdUsageMap fresh = watcher->result();
        if (fresh != m_live->usage())
            m_live->setUsage(fresh);
    });
    watcher->setFuture(QtConcurrent::run([profiles = m_catalog->profiles(), accounts = &m_services.accounts.get()] {
        IdUsageMap map;
        for (const AgentProfile &p : profiles) {
            try {
                if (const auto info = accounts->readUsage(p))
                    map.insert(p.id, *info);
            } catch (...) {
                // An account whose usage cannot be read simply has no entry.
            }
        }
        return map;
    }));
}

void AppStore::refreshPlans()
{
    if (m_catalog->profiles().isEmpty())
        return;
    QList<AgentProfile> profiles = m_catalog->profiles();
    bool changed = false;
    for (AgentProfile &p : profiles) {
        const AgentAccounts::PlanInfo info = m_services.accounts->detectPlan(p);
        if (info.plan && *info.plan != p.plan) {
            p.plan = *info.plan;
            changed = true;
        }
        if (p.account.isEmpty() && info.account && !info.account->isEmpty()) {
            p.account = *info.account;
            changed = true;
        }
    }
    if (!changed)
        return;
    m_catalog->setProfiles(profiles);
    save();
    refreshMaestroBriefs();
}

void AppStore::refreshMaestroBriefs()
{
    for (const TaskItem &t : tasks()) {
        // A demonstration's Maestro runs nothing: its folder gets no files.
        if (!t.isMaestro() || t.archived || t.isDemo())
            continue;
        const std::optional<Project> p = project(t.projectID);
        if (!p)
            continue;
        const QString text = m_services.accounts->maestroBrief(*p, m_catalog->profiles(), profile(t.profileID));
        if (text.isEmpty())
            continue;
        const QByteArray bytes = text.toUtf8();
        // The Maestro's agent writes in this folder: a link it left under
        // one of these names is replaced, never written through.
        const std::optional<ConfinedFolder> folder = ConfinedFolder::open(t.worktree);
        if (!folder)
            continue;
        for (const char *name : {"CLAUDE.md", "AGENTS.md", "GEMINI.md"})
            folder->write(QLatin1String(name), bytes, 0600);
    }
}
