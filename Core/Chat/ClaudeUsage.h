#pragma once

// The tokens a Claude Code session has spent, summed from its transcript:
// input, output and cache-creation tokens of each assistant message, counted
// once per message id. Tokens read from the cache do not count.

#include <QString>

#include <optional>

class ClaudeTranscript;
class LogFile;

namespace ClaudeUsage {

// The total, or none when the file cannot be read, is not a regular file,
// or holds no counted line. Reads the file on the caller's thread: run it
// off the GUI thread.
std::optional<qint64> tokens(const QString &transcript);
// The same of a task's transcript named by a hook event: none unless it
// opens as that task copy's own (ClaudeTranscript::open).
std::optional<qint64> tokens(const ClaudeTranscript &transcript);
// The same of a file already open.
std::optional<qint64> tokens(const LogFile &file);

} // namespace ClaudeUsage
