#pragma once

// What was said in a task's conversation with its agent, for the content
// search: the person's messages and the agent's replies, taken from the tail
// of the agent's own session log (Claude Code's transcript or Codex's
// session log), kept folded in a cache so that typing in the palette does
// not read unchanged logs again.
//
// The log's path comes from the agent's side (hook events), so a log is
// read only when it is a regular file inside the agent's own session folders
// (SessionFolders), reached through no link, and only its newest bytes.

#include "ContentSearch/ContentSearch.h"
#include "Model/AgentKind.h"
#include "Usage/ClaudeHome.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The folders where an agent keeps its session logs, and whether a path
// lies inside one of them.
namespace SessionFolders {

// Claude Code's "projects" folder in its configuration folder, Codex's
// "sessions" folder in its home: the profile's folder when it names one,
// else the one the agent finds by itself (its variable in the app's
// environment, else its folder in the home folder). None for other agents.
QStringList of(AgentKind kind, const QString &profileConfigDir);

// Whether `path` (absolute) names an entry below one of `roots` through
// folders none of which is a link. Blocking: call it off the window's
// thread.
bool holds(const QStringList &roots, const QString &path);

} // namespace SessionFolders

class LogFile;

class TranscriptText
{
public:
    // The text and its folded form, shared with the searches that use it.
    struct Body
    {
        QString text;
        FoldedText folded;
    };

    // The most bytes read from the end of each log.
    static constexpr std::uint64_t tailBytes = 600000;

    TranscriptText() = default;
    TranscriptText(const TranscriptText &) = delete;
    TranscriptText &operator=(const TranscriptText &) = delete;

    static TranscriptText &shared();

    // The text of the log at `path` (read from its last `maxBytes` bytes),
    // from the cache while the file keeps its identity, size and time; none
    // when it is not a regular file or cannot be read. Any thread; the lock
    // is never held while a file is read.
    //
    // With `open`, the file is opened by it alone (the path stays the key).
    using Opener = std::function<bool(LogFile &file)>;
    std::shared_ptr<const Body> body(const QString &path, std::uint64_t maxBytes, const Opener &open = {});
    std::optional<QString> text(const QString &path, std::uint64_t maxBytes);

    // The person's and the agent's texts of a log, in file order, one per
    // line: Claude Code's "user" and "assistant" entries and Codex's
    // messages in those roles (its own context texts left out).
    static QString extract(const QString &raw);
    static QString extract(const QByteArray &raw);

    // Logs kept; the least recently used go beyond the limit.
    qsizetype size() const;
    void setLimit(qsizetype limit);
    // Forgets every log (for the bench's first reads).
    void clear();
    // Reads that opened a file, for tests and the bench.
    quint64 fileReads() const;

private:
    struct Entry
    {
        std::uint64_t size = 0;
        qint64 modifiedNs = 0;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::shared_ptr<const Body> body;
        quint64 used = 0;
    };

    // Drops the least recently used logs beyond the limit; under the lock.
    void trim();

    mutable std::mutex m_lock;
    QHash<QString, Entry> m_entries;
    qsizetype m_limit = 120;
    quint64 m_clock = 0;
    quint64 m_fileReads = 0;
};

namespace ContentSearch {

// One task's conversation log as the search may read it: the path and the
// session folders it must lie in, taken on the window's thread.
struct TranscriptSource
{
    QUuid taskID;
    QDateTime lastActivity;
    QString path;
    QStringList roots;
    // A transcript named by the task's hook events: read only as one of its
    // copy's own (ClaudeTranscript::open), whatever `roots` says.
    std::optional<ClaudeTranscript> claude = {};
};

// The sources of the tasks that name a log, in task order: the task's
// transcript path, or for Codex the log `codexLogs` bound to the task.
QList<TranscriptSource> transcriptSources(const QList<TaskItem> &tasks,
                                          const std::function<QString(const TaskItem &)> &profileConfigDir,
                                          const QHash<QUuid, QString> &codexLogs = {});

// One document per readable log of the `limit` most recently active
// sources (newest first, ties in input order; an unreadable log still takes
// its place). Stops making documents once `cancel` turns true. Blocking.
QList<Doc> transcriptDocs(const QList<TranscriptSource> &sources, int limit, Cancel cancel = nullptr,
                          TranscriptText &reader = TranscriptText::shared());

} // namespace ContentSearch
