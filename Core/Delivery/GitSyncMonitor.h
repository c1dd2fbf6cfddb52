#pragma once

// Keeps the latest remote sync status of every project, so that the sidebar's
// sync chips show it without running git themselves. All projects are
// refreshed once when first started, then every 300 seconds and whenever the
// application becomes active at least 60 seconds after the last full refresh
// began. git never runs on the GUI thread: the quick, local status runs on the
// runner's thread pool, and everything that writes to a repository (the
// fetch) runs on the store's serial git queue, one job per project, so it
// never overlaps a delivery in the same checkout.

#include "Delivery/GitSync.h"
#include "Model/Project.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppStore;

class GitSyncMonitor : public QObject
{
    Q_OBJECT
public:
    static constexpr int refreshSeconds = 300;
    static constexpr int activeAfterSeconds = 60;

    // A monitor over `store` (none: whichever store is shared at the time).
    explicit GitSyncMonitor(AppStore *store = nullptr, QObject *parent = nullptr);

    // The one monitor of the app, made on first use and kept for the run.
    static GitSyncMonitor *shared();

    std::optional<GitSync::Status> status(const QUuid &project) const;
    const QMap<QUuid, GitSync::Status> &statuses() const { return m_status; }

    // Starts the periodic refreshing; only the first call does anything.
    void start();
    // A full refresh of every project that is not the demo, unless one runs.
    void refreshAll();
    // Recomputes one project's status, fetching first when asked.
    QCoro::Task<void> refresh(Project project, bool fetch);
    // The application became active.
    void becameActive();

    bool isStarted() const { return m_started; }
    bool isRefreshing() const { return m_refreshing; }
    std::optional<QDateTime> lastRefresh() const { return m_lastRefresh; }

    // Current time; tests may replace it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
    // How long one project's fetch may take; tests may shorten it.
    double fetchTimeout = GitSync::fetchTimeout;

Q_SIGNALS:
    // Only a real change of a project's status is announced.
    void statusChanged(const QUuid &project);
    // A full refresh went through its last project.
    void refreshFinished();

private:
    AppStore *store() const;
    void set(const QUuid &project, const std::optional<GitSync::Status> &status);
    QCoro::Task<void> refreshEach(QList<Project> projects);

    QPointer<AppStore> m_store;
    bool m_ownStore = false;
    QMap<QUuid, GitSync::Status> m_status;
    bool m_started = false;
    bool m_refreshing = false;
    std::optional<QDateTime> m_lastRefresh;
    QTimer m_timer;
};
