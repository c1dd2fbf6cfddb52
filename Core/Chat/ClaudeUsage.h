#pragma once

// The tokens a Claude Code session has spent, summed from its transcript:
// input, output and cache-creation tokens of each assistant message, counted
// once per message id. Tokens read from the cache do not count.

#include <QString>

#include <optional>

namespace ClaudeUsage {

// The total, or none when the file cannot be read, is not a regular file,
// or holds no counted line. Reads the file on the caller's thread: run it
// off the GUI thread.
std::optional<qint64> tokens(const QString &transcript);

} // namespace ClaudeUsage
