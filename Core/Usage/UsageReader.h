#pragma once

#include "Model/AgentKind.h"
#include "Model/UsageInfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

// Plan-limit usage of an agent account. Claude Code hands its status
// document to the command set as its status line; our status-line script
// ("statusline.sh" in the data folder) keeps the last one that carries
// limits, per account, in the "usage" folder, then runs the status line the
// user had before. The reader turns that saved document into a UsageInfo.
// Codex writes its limits into its session logs; the reader takes the last
// line that carries them from the newest logs.
// Nothing here throws: what cannot be read gives no usage.
namespace UsageReader {

// The status-line script text.
QByteArray script();

// Writes "<dataDir>/statusline.sh" atomically with mode 0755 and creates
// "<dataDir>/usage". Called at every start-up, so a changed or deleted
// script is restored; false when the script could not be written.
bool writeScript();
bool writeScript(const QString &dataDir);

// The usage of one profile: its kind and its configuration folder as typed
// (may be empty: then the CLAUDE_CONFIG_DIR or CODEX_HOME this process was
// started with, which the agent inherits, else the agent's default).
// Blocking file reads: call it off the GUI thread.
std::optional<UsageInfo> read(AgentKind kind, const QString &configDir);
std::optional<UsageInfo> read(AgentKind kind, const QString &configDir, const QString &dataDir);

// The saved status document of a Claude account (its configuration folder,
// already expanded; none or blank for the default account).
std::optional<UsageInfo> claude(const std::optional<QString> &configDir, const QString &dataDir);

// The file-name key of an account: "default" without a folder, else every
// byte of the folder's UTF-8 that is not an ASCII letter or digit becomes
// "_". The script applies the same rule.
QString claudeKey(const std::optional<QString> &configDir);

// A status document's "rate_limits": "five_hour" and "seven_day" windows.
std::optional<UsageInfo> parseClaudeStatus(const QByteArray &bytes, const QDateTime &updated);

// The limits of a Codex account from its newest session logs (at most six,
// the last 600,000 bytes of each, newest line first). `codexHome` is the
// account's folder, already expanded; none or blank: "~/.codex".
std::optional<UsageInfo> codex(const std::optional<QString> &codexHome);
// The last line of one session log that carries usable limits.
std::optional<UsageInfo> lastCodexLimits(const QString &path);
// One session line: "rate_limits" (inside "payload" when that is an object)
// with "primary" (five hours) and "secondary" (week) windows.
std::optional<UsageInfo> parseCodexLine(const QByteArray &line, const QDateTime &updated);

// A finite number, or a text that is exactly one finite floating-point
// number (no blanks around it; never read through the C library's locale).
std::optional<double> number(const QJsonValue &value);

} // namespace UsageReader
