#pragma once

// Reads what an agent last said from its Claude session transcript (one
// JSON object per line), to become the summary of the step it ended.

#include <QString>

#include <optional>

class ClaudeTranscript;
class LogFile;

namespace Transcript {

// The text of the latest assistant entry that has any, read from at most
// the last 400,000 bytes of the file; limited to maxChars characters (the
// cut text ends in "…"); line breaks become spaces for limits up to 400.
// Nothing when the file cannot be read or holds no such entry.
std::optional<QString> lastAssistantText(const QString &path, int maxChars);
// The same of a task's transcript named by a hook event: nothing unless it
// opens as that task copy's own (ClaudeTranscript::open).
std::optional<QString> lastAssistantText(const ClaudeTranscript &transcript, int maxChars);
// The same of a file already open.
std::optional<QString> lastAssistantText(const LogFile &file, int maxChars);

// One reply's text made into a summary by the same rules: trimmed, line
// breaks as spaces for limits of 400 or less, cut to `maxChars` with "…";
// nothing when it is empty.
std::optional<QString> summaryOf(const QString &reply, int maxChars);

inline constexpr qint64 windowBytes = 400000;

} // namespace Transcript
