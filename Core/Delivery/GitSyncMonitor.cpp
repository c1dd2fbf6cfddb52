#include "Delivery/GitSyncMonitor.h"

#include "Foundation/Background.h"
#include "Foundation/ProcessRunner.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

namespace {

// The local status of one folder, on the runner's pool (reads only).
QCoro::Task<std::optional<GitSync::Status>> quickStatus(QString path)
{
    auto work = [&path] { return GitSync::status(path); };
    co_return co_await runInPool(ProcessRunner::pool(), work);
}

} // namespace

GitSyncMonitor::GitSyncMonitor(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_ownStore(store != nullptr)
{
    m_timer.setParent(this);
    m_timer.setObjectName(QStringLiteral("syncRefreshTimer"));
    m_timer.setInterval(refreshSeconds * 1000);
    connect(&m_timer, &QTimer::timeout, this, &GitSyncMonitor::refreshAll);
}

GitSyncMonitor *GitSyncMonitor::shared()
{
    static GitSyncMonitor *monitor = new GitSyncMonitor();
    return monitor;
}

AppStore *GitSyncMonitor::store() const
{
    return m_ownStore ? m_store.data() : AppStore::shared();
}

std::optional<GitSync::Status> GitSyncMonitor::status(const QUuid &project) const
{
    const auto it = m_status.constFind(project);
    if (it == m_status.cend())
        return std::nullopt;
    return *it;
}

void GitSyncMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    m_timer.start();
    if (AppStore *s = store()) {
        connect(&s->navigation(), &Navigation::appActiveChanged, this, [this, s] {
            if (s->navigation().appActive())
                becameActive();
        });
    }
    refreshAll();
}

void GitSyncMonitor::becameActive()
{
    if (!m_lastRefresh || m_lastRefresh->secsTo(clock()) >= activeAfterSeconds)
        refreshAll();
}

void GitSyncMonitor::refreshAll()
{
    if (m_refreshing)
        return; // dropped: the next timer firing or activation starts another
    AppStore *s = store();
    if (!s)
        return;

    QList<Project> kept;
    QSet<QUuid> ids;
    for (const Project &project : s->catalog().projects()) {
        if (project.isDemo())
            continue;
        kept.append(project);
        ids.insert(project.id);
    }
    const QList<QUuid> known = m_status.keys();
    for (const QUuid &id : known) {
        if (!ids.contains(id))
            set(id, std::nullopt);
    }
    if (kept.isEmpty())
        return;

    m_refreshing = true;
    m_lastRefresh = clock();
    refreshEach(std::move(kept));
}

QCoro::Task<void> GitSyncMonitor::refreshEach(QList<Project> projects)
{
    QPointer<GitSyncMonitor> self(this);
    // One project at a time: at most one git process of the monitor runs,
    // and a remote that does not answer holds the others back only until
    // its fetch times out.
    for (const Project &project : projects) {
        const std::optional<GitSync::Status> quick = co_await quickStatus(project.path);
        if (!self)
            co_return;
        set(project.id, quick);
        if (!quick)
            continue; // no upstream: never fetched
        co_await refresh(project, true);
        if (!self)
            co_return;
    }
    m_refreshing = false;
    Q_EMIT refreshFinished();
}

QCoro::Task<void> GitSyncMonitor::refresh(Project project, bool fetch)
{
    QPointer<GitSyncMonitor> self(this);
    const QString path = project.path;
    std::optional<GitSync::Status> fresh;
    AppStore *s = store();
    if (fetch && s) {
        // The fetch writes the remote-tracking branches: on the git queue,
        // after and before any delivery in the same checkout.
        auto work = [path, timeout = fetchTimeout] {
            GitSync::fetch(path, timeout);
            return GitSync::status(path);
        };
        fresh = co_await s->runGit(std::move(work));
    } else {
        fresh = co_await quickStatus(path);
    }
    if (self)
        set(project.id, fresh);
}

void GitSyncMonitor::set(const QUuid &project, const std::optional<GitSync::Status> &status)
{
    if (this->status(project) == status)
        return;
    if (status)
        m_status.insert(project, *status);
    else
        m_status.remove(project);
    Q_EMIT statusChanged(project);
}
