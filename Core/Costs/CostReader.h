#pragma once

// Token usage read from the session log a task's agent writes for itself: a
// Claude Code transcript, or a Codex session log (whose token events carry
// running totals, so their growth is what counts). The result is one entry
// per local calendar day and model, sorted by day and then model.
//
// The log's path and every byte in it come from the agent's side: only a
// regular file is read (a link, fifo or device under the name gives
// nothing), a line longer than `maxLineBytes` is passed over, and nothing in
// a log can make the reader fail or throw. A bad line is skipped on its own.
//
// One process-wide cache, guarded by one lock held only to look up and to
// store, keeps per path the file's identity, size and modification time and
// where its parse stood. A call for an unchanged file costs one attribute
// lookup; a log that grew (same file, larger, its old bytes untouched) is
// read from where the last read stopped, only its new bytes; one that was
// replaced, shrank or was rewritten in place is read again from its start;
// a path that no longer leads to a regular file loses its record.
//
// `entries` blocks on the file: call it off the window's thread.

#include "Costs/TokenUsage.h"
#include "Model/AgentKind.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <optional>

class LogFile;

class CostReader
{
public:
    // The longest line read; a longer one is passed over (no usage line of
    // either agent is near it).
    static constexpr std::uint64_t maxLineBytes = 8000000;

    // Opens the log into the file; false when it may not be read.
    using Opener = std::function<bool(LogFile &file)>;

    // The usage in the log at `path`: read as a Codex session log for
    // `codex`, as a Claude transcript for every other kind. Empty when the
    // file is missing or is not a regular file. With `open`, the file is
    // opened by it alone (the path stays the record's key). Any thread;
    // blocking.
    static QList<UsageEntry> entries(const QString &path, AgentKind agent, const Opener &open = {});

    // The usage in a whole log's text. Lines without a usable time are
    // dated on `fallbackDay`'s local day. Pure apart from the time zone.
    static QList<UsageEntry> parseClaude(QByteArrayView text, const QDateTime &fallbackDay);
    static QList<UsageEntry> parseCodex(QByteArrayView text, const QDateTime &fallbackDay);

    // An internet date-time (2025-06-01T09:15:42Z, with or without a
    // fraction of a second, "Z" or an offset), strictly: none for anything
    // else, also for a date-time without seconds or without a zone.
    static std::optional<QDateTime> internetTime(QByteArrayView text);

    // Forgets the records of every path but these: the logs of tasks that
    // no longer take part are not kept for the life of the process.
    static void keepOnly(const QSet<QString> &paths);

    // For tests and the bench: forget every record; how many records are
    // kept; how many bytes were read from logs since the process started.
    static void clear();
    static qsizetype cachedCount();
    static std::uint64_t bytesRead();
};
