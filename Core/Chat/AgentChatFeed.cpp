/*
 * Runs one polling loop for each followed task. A pass looks the task up in the store, copies what
 * the read needs into a plain value and hands that to a small thread pool, where the log goes
 * through the shared chat cache. A future watcher brings the result back, stores path and chat in
 * the feed, marks the task checked and only then starts the pause, so two passes of one follower
 * never overlap. A pass that finds the task gone or unsuitable returns without starting the timer,
 * which ends the loop.
 */
#include "Chat/AgentChatFeed.h"

#include "Chat/AgentChatCache.h"
#include "Chat/CodexFollower.h"
#include "Store/Catalog.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"
#include "Usage/ClaudeHome.h"

#include <QDateTime>
#include <QDir>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Copied whole into the worker's lambda, so the worker needs neither the store nor the feed.
struct ReadInput
{
    AgentKind kind = AgentKind::claude;
    // The task's transcript, only as one of its copy's own.
    std::optional<ClaudeTranscript> transcript;
    QString worktree;
    QDateTime createdAt;
    QString configDir;
    std::optional<QString> knownPath;
};

struct ReadResult
{
    QString path;
    AgentChat chat;
};

QThreadPool &readPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        p->setThreadPriority(QThread::LowPriority);
        return p;
    }();
    return *pool;
}

// Runs on a pool thread. None means no path is known or the cache gave no chat; the caller then
// leaves the feed's earlier chat in place.
std::optional<ReadResult> readChat(const ReadInput &in)
{
    std::optional<QString> path;
    AgentChat::Format format = AgentChat::Format::claude;
    AgentChatCache::Opener open;
    if (in.kind == AgentKind::codex) {
        format = AgentChat::Format::codex;
        path = in.knownPath;
    } else if (in.transcript) {
        path = in.transcript->path();
        // The lambda owns a copy of the transcript, and the cache opens the log through it; the
        // path then serves only as the cache key.
        open = [transcript = *in.transcript](LogFile &file) { return transcript.open(file); };
    }
    if (!path || path->isEmpty())
        return std::nullopt;
    const std::optional<AgentChat> chat =
        AgentChatCache::shared().chat(*path, format, std::optional<QString>(in.worktree), open);
    if (!chat)
        return std::nullopt;
    return ReadResult{*path, *chat};
}

// One task's loop: a pass, a pause, the next pass; ends with the object.
class Follower : public QObject
{
public:
    Follower(AgentChatFeed &feed, QUuid task, const StoreParts &store)
        : m_feed(&feed)
        , m_task(task)
        , m_store(store)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &Follower::pass);
        // Queued, so the first pass runs from the event loop after the caller has received the
        // object.
        QTimer::singleShot(0, this, &Follower::pass);
    }

private:
    void pass()
    {
        if (!m_store || !m_feed)
            return;
        const std::optional<TaskItem> task = m_store.tasks->task(m_task);
        if (!task || task->isDemo() || (task->agent != AgentKind::claude && task->agent != AgentKind::codex))
            return;
        const bool busy = task->status == TaskStatus::running || task->status == TaskStatus::waiting;
        const int pause = busy ? m_feed->busyPauseMs : m_feed->idlePauseMs;

        ReadInput in;
        in.kind = task->agent;
        in.worktree = task->worktree;
        in.createdAt = task->createdAt;
        const std::optional<AgentProfile> profile = m_store.catalog->profile(task->profileID);
        if (profile)
            in.configDir = profile->configDir;
        in.transcript = ClaudeTranscript::ofTask(*task, profile);
        if (task->agent == AgentKind::codex) {
            // Only the log the follower bound to the task's own Codex: a
            // log it dropped is no longer shown.
            const CodexFollower::Logs &logs = CodexFollower::logs(*m_store.store());
            if (logs.paths.contains(m_task))
                in.knownPath = logs.paths.value(m_task);
            if (!in.knownPath) {
                // Without a known log, the search for one runs at most every
                // few seconds.
                const QDateTime now = QDateTime::currentDateTimeUtc();
                // With pauses of 1200 and 5000 ms, passes about 1.2, 2.4, 3.6 and 4.8 s after a
                // search only restart the timer, and the one near 6 s goes on. The first pass
                // finds no valid time and goes through, so the task is marked checked early.
                if (m_lastSearch.isValid() && m_lastSearch.msecsTo(now) <= m_feed->codexSearchPauseMs) {
                    m_timer.start(pause);
                    return;
                }
                m_lastSearch = now;
            }
        }

        // A child of the follower: deleting the follower deletes the watcher too, so the handler
        // can't run on a dead object even if the read is still going.
        auto *watcher = new QFutureWatcher<std::optional<ReadResult>>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, pause] {
            const std::optional<ReadResult> result = watcher->result();
            watcher->deleteLater();
            if (!m_feed)
                return;
            if (result) {
                // Set before publishing, so a slot on chatChanged already sees the matching path.
                m_feed->setPath(m_task, result->path);
                m_feed->publish(m_task, result->chat);
            }
            m_feed->markChecked(m_task);
            m_timer.start(pause);
        });
        // Started after the connect, so a read that ends at once still reports its finish.
        watcher->setFuture(QtConcurrent::run(&readPool(), [in] { return readChat(in); }));
    }

    QPointer<AgentChatFeed> m_feed;
    QUuid m_task;
    StoreParts m_store;
    QTimer m_timer;
    QDateTime m_lastSearch;
};

} // namespace

AgentChatFeed &AgentChatFeed::shared()
{
    static AgentChatFeed *feed = new AgentChatFeed;
    return *feed;
}

std::optional<AgentChat> AgentChatFeed::chat(const QUuid &task) const
{
    const auto found = m_chats.constFind(task);
    if (found == m_chats.constEnd())
        return std::nullopt;
    return found.value();
}

std::optional<QString> AgentChatFeed::path(const QUuid &task) const
{
    const auto found = m_paths.constFind(task);
    if (found == m_paths.constEnd())
        return std::nullopt;
    return found.value();
}

void AgentChatFeed::publish(const QUuid &task, const AgentChat &chat)
{
    const auto found = m_chats.constFind(task);
    if (found != m_chats.constEnd() && found.value() == chat)
        return;
    m_chats.insert(task, chat);
    Q_EMIT chatChanged(task);
}

void AgentChatFeed::markChecked(const QUuid &task)
{
    if (m_checked.contains(task))
        return;
    // Inserted before the signal, so checked() is already true inside its slots.
    m_checked.insert(task);
    Q_EMIT checkedChanged(task);
}

std::unique_ptr<QObject> AgentChatFeed::follow(const QUuid &task, const StoreParts &store)
{
    return std::make_unique<Follower>(*this, task, store);
}
