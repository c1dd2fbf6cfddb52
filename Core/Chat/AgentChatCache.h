#pragma once

// Keeps, for each session log asked for, how far it has been read and the
// builder fed up to there, so each request reads only the bytes the agent
// appended since the last one. No read takes more than the newest
// 8,000,000 bytes: a large log at its first read, or more than that appended
// since the last one, is read from there on (from its next line break), and
// a line longer than 8,000,000 bytes is passed over without being held whole;
// either marks the chat truncated. A log that was replaced
// (another file under the same name) or became smaller is read again from
// its start. Only regular files are read: a link, fifo or device under the
// log's name gives no chat.
//
// `chat()` reads files and parses under one lock: call it off the GUI thread
// (`read()` does that for a coroutine on the GUI thread).

#include "Chat/AgentChat.h"
#include "Chat/AgentChatBuilder.h"
#include "Foundation/LogFile.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

class QThreadPool;

class AgentChatCache
{
public:
    // The most any read of a file takes: the newest bytes.
    static constexpr std::uint64_t windowBytes = 8000000;
    // The longest line read; a longer one is passed over.
    static constexpr std::uint64_t maxLineBytes = 8000000;

    AgentChatCache() = default;
    AgentChatCache(const AgentChatCache &) = delete;
    AgentChatCache &operator=(const AgentChatCache &) = delete;

    // The one instance the app uses.
    static AgentChatCache &shared();

    // Opens the log into the file; false when it may not be read.
    using Opener = std::function<bool(LogFile &file)>;

    // The chat as of the log's last complete line; none when the path is
    // missing or not a regular file. `format` and `root` count only when
    // the path is first read (or read again from its start). With `open`,
    // the file is opened by it alone (the path stays the key). Any thread.
    std::optional<AgentChat> chat(const QString &path, AgentChat::Format format, const std::optional<QString> &root,
                                  const Opener &open = {});

    // The same on a worker of `pool` (the global pool when none), for a
    // caller on the GUI thread.
    QCoro::Task<std::optional<AgentChat>> read(QString path, AgentChat::Format format, std::optional<QString> root,
                                               QThreadPool *pool = nullptr);

    // Drops what is kept for a log (a chat no longer shown); the next
    // request reads it again.
    void forget(const QString &path);

    // How many logs are kept; the least recently asked-for are dropped
    // beyond `limit`.
    qsizetype size() const;
    void setLimit(qsizetype limit);

    // Counts the reads that touched a file, for tests and the bench.
    quint64 fileReads() const;
    // The most bytes the last read held at once, for tests and the bench.
    std::uint64_t lastPeakBytes() const;

private:
    struct Entry
    {
        // Where the next read goes on.
        LogCursor cursor;
        std::uint64_t size = 0;
        // The file the entry was read from; another file under the same
        // name starts over.
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        AgentChatBuilder builder{AgentChat::Format::claude, std::nullopt};
        quint64 used = 0;
    };

    void trim();

    mutable std::mutex m_lock;
    QHash<QString, Entry> m_entries;
    qsizetype m_limit = 32;
    quint64 m_clock = 0;
    quint64 m_fileReads = 0;
    std::uint64_t m_lastPeakBytes = 0;
};
