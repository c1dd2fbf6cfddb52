#include "Usage/UsageReader.h"

#include "Agents/Launch.h"
#include "Foundation/LogFile.h"
#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"
#include "Usage/CodexHome.h"
#include "Usage/RecentFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <charconv>
#include <cmath>

namespace {

// Runs under /bin/sh (dash on Debian) with cat, mkdir, printf, tr, mv, rm.
// The status document is untrusted text: it is only copied, never run or
// expanded, and every word is quoted.
const char kScript[] = R"SCRIPT(#!/bin/sh
# Varnel: guarda o uso do plano (rate_limits) e repassa pra statusLine que você já usava.
# Claude Code gives its status document on standard input and, as "$1", the
# status-line command the user had before. Always exits 0.
all=$(cat)
case "$all" in
  *'"rate_limits"'*)
    dir="${VARNEL_HOME:-$HOME/.varnel}/usage"
    key=$(printf '%s' "${CLAUDE_CONFIG_DIR:-default}" | LC_ALL=C tr -c 'A-Za-z0-9' '_')
    # A temporary of this run's own, moved into place whole: two tasks of
    # one account never mix their documents, and a failed write keeps the
    # previous one.
    tmp="$dir/claude-$key.json.$$.tmp"
    if mkdir -p "$dir" 2>/dev/null && printf '%s' "$all" 2>/dev/null >"$tmp"; then
      mv -f "$tmp" "$dir/claude-$key.json" 2>/dev/null || rm -f "$tmp" 2>/dev/null
    else
      rm -f "$tmp" 2>/dev/null
    fi
    ;;
esac
if [ -n "$1" ]; then printf '%s' "$all" | /bin/sh -c "$1"; fi
exit 0
)SCRIPT";

std::optional<double> parseNumberText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const char *first = bytes.constData();
    const char *last = first + bytes.size();
    if (first == last)
        return std::nullopt;
    bool negative = false;
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    // from_chars takes no sign of its own here and no blanks at all, so the
    // whole text must be one number.
    if (first == last || *first == '+' || *first == '-')
        return std::nullopt;
    std::chars_format format = std::chars_format::general;
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        first += 2;
        format = std::chars_format::hex;
        if (*first == '+' || *first == '-')
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, format);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<UsageWindow> window(const QJsonValue &value, const QString &percentKey)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<double> used = UsageReader::number(object.value(percentKey));
    // A percentage no whole number can show is no reading (the texts round
    // it, and rounding such a value is undefined).
    if (!used || !UsageNumbers::whole(*used))
        return std::nullopt;
    UsageWindow w;
    w.usedPercent = *used;
    if (const std::optional<double> resets = UsageReader::number(object.value(QLatin1String("resets_at")))) {
        const double ms = *resets * 1000.0;
        // A time no clock can show is no reset time.
        if (std::isfinite(ms) && std::fabs(ms) < 8.0e15)
            w.resetsAt = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(ms)), QTimeZone::utc());
    }
    return w;
}

QDateTime modified(const QString &path)
{
    const QFileInfo info(path);
    const QDateTime when = info.exists() ? info.lastModified() : QDateTime();
    return when.isValid() ? when.toUTC() : QDateTime::currentDateTimeUtc();
}

std::optional<UsageInfo> limitsIn(const QJsonValue &limits, const QString &shortKey, const QString &weekKey,
                                  const QString &percentKey, const QDateTime &updated)
{
    if (!limits.isObject())
        return std::nullopt;
    UsageInfo info;
    info.shortWindow = window(limits.toObject().value(shortKey), percentKey);
    info.week = window(limits.toObject().value(weekKey), percentKey);
    if (!info.shortWindow && !info.week)
        return std::nullopt;
    info.updated = updated;
    return info;
}

// The newest bytes of a Codex session log that are read for its limits.
constexpr std::uint64_t kCodexTail = 600000;
// How many of the newest session logs are looked at.
constexpr int kCodexLogs = 6;

} // namespace

namespace UsageReader {

QByteArray script()
{
    return QByteArray(kScript);
}

bool writeScript()
{
    return writeScript(Paths::root());
}

bool writeScript(const QString &dataDir)
{
    PrivateFiles::makeFolder(QDir(dataDir).filePath(QStringLiteral("usage")));
    return PrivateFiles::writeIfChanged(QDir(dataDir).filePath(QStringLiteral("statusline.sh")), script(),
                                        PrivateFiles::agentScript);
}

std::optional<UsageInfo> read(AgentKind kind, const QString &configDir)
{
    return read(kind, configDir, Paths::root());
}

std::optional<UsageInfo> read(AgentKind kind, const QString &configDir, const QString &dataDir)
{
    switch (kind) {
    case AgentKind::claude: {
        // The same folder the launch exports as CLAUDE_CONFIG_DIR, so the
        // key matches the one the script made.
        QString folder = Launch::expandFolder(configDir);
        // A profile without a folder runs the agent with the folder this
        // app was started with, when one was exported: the agent inherits
        // it, and the status-line script keys the account by it as it
        // stands.
        if (folder.isEmpty() && !qEnvironmentVariable("CLAUDE_CONFIG_DIR").trimmed().isEmpty())
            folder = qEnvironmentVariable("CLAUDE_CONFIG_DIR");
        return claude(folder.isEmpty() ? std::nullopt : std::optional<QString>(folder), dataDir);
    }
    case AgentKind::codex:
        return codex(CodexHome::of(configDir));
    default:
        return std::nullopt;
    }
}

QString claudeKey(const std::optional<QString> &configDir)
{
    if (!configDir || configDir->trimmed().isEmpty())
        return QStringLiteral("default");
    QString key;
    for (const char byte : configDir->toUtf8()) {
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
        key += plain ? QChar::fromLatin1(byte) : QLatin1Char('_');
    }
    return key;
}

std::optional<UsageInfo> claude(const std::optional<QString> &configDir, const QString &dataDir)
{
    const QString path = QDir(dataDir).filePath(QStringLiteral("usage/claude-%1.json").arg(claudeKey(configDir)));
    // Written by the status line the agent runs: small, or not read.
    const std::optional<QByteArray> bytes = LogFile::readSmall(path, 1024 * 1024);
    if (!bytes)
        return std::nullopt;
    return parseClaudeStatus(*bytes, modified(path));
}

std::optional<UsageInfo> parseClaudeStatus(const QByteArray &bytes, const QDateTime &updated)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonValue limits = doc.object().value(QLatin1String("rate_limits"));
    if (!limits.isObject())
        return std::nullopt;
    return limitsIn(limits, QStringLiteral("five_hour"), QStringLiteral("seven_day"),
                    QStringLiteral("used_percentage"), updated);
}

std::optional<UsageInfo> codex(const std::optional<QString> &codexHome)
{
    const QString home = codexHome && !codexHome->trimmed().isEmpty()
        ? *codexHome
        : QDir::home().filePath(QStringLiteral(".codex"));
    for (const QString &path : recentFiles(CodexHome::sessions(home), kCodexLogs)) {
        if (std::optional<UsageInfo> info = lastCodexLimits(path))
            return info;
    }
    return std::nullopt;
}

std::optional<UsageInfo> lastCodexLimits(const QString &path)
{
    // Only a regular file is read (a link, a fifo or a device is refused),
    // and only its newest bytes: the limits the agent wrote last.
    LogFile file;
    if (!file.open(path))
        return std::nullopt;
    const std::uint64_t size = file.size();
    const std::uint64_t start = size >= kCodexTail ? size - kCodexTail : 0;
    const std::optional<QByteArray> bytes = file.read(start, size - start);
    file.close();
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    const QDateTime updated = modified(path);
    const QList<QByteArray> lines = bytes->split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        // A cut first line (the tail's start) simply does not parse.
        if (it->isEmpty() || !it->contains("\"rate_limits\""))
            continue;
        if (std::optional<UsageInfo> info = parseCodexLine(*it, updated))
            return info;
    }
    return std::nullopt;
}

std::optional<UsageInfo> parseCodexLine(const QByteArray &line, const QDateTime &updated)
{
    // Invalid UTF-8 in a line spoils that line only.
    const QJsonDocument doc = QJsonDocument::fromJson(QString::fromUtf8(line).toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    QJsonObject where = doc.object();
    if (const QJsonValue payload = where.value(QLatin1String("payload")); payload.isObject())
        where = payload.toObject();
    return limitsIn(where.value(QLatin1String("rate_limits")), QStringLiteral("primary"),
                    QStringLiteral("secondary"), QStringLiteral("used_percent"), updated);
}

std::optional<double> number(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    std::optional<double> out;
    if (value.isDouble())
        out = value.toDouble();
    else if (value.isString())
        out = parseNumberText(value.toString());
    // "inf" and "nan" spell numbers, but no usage: a window needs a finite
    // percentage and a reset time a clock can show.
    if (out && !std::isfinite(*out))
        return std::nullopt;
    return out;
}

} // namespace UsageReader
