#pragma once

// The tokens a Claude Code session has spent, summed from its transcript:
// input, output and cache-creation tokens of each assistant message, counted
// once per message id. Tokens read from the cache do not count.

#include <QDateTime>
#include <QString>

#include <optional>

namespace ClaudeUsage {

// The total, or none when the file cannot be read, is not a regular file,
// or holds no counted line. Reads the file on the caller's thread: run it
// off the GUI thread.
std::optional<qint64> tokens(const QString &transcript);

// The tokens of the messages whose "timestamp" lies in [from, to): 0 when
// none does, none only when the file cannot be read. Same thread rule.
std::optional<qint64> tokensBetween(const QString &transcript, const QDateTime &from, const QDateTime &to);

} // namespace ClaudeUsage
