#include "Usage/UsageReader.h"

#include "Agents/Launch.h"
#include "Foundation/LogFile.h"
#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"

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
    if (!used)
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
    // The same folder the launch exports as CLAUDE_CONFIG_DIR, so the key
    // matches the one the script made.
    const QString folder = Launch::expandFolder(configDir);
    const std::optional<QString> given = folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
    switch (kind) {
    case AgentKind::claude:
        return claude(given, dataDir);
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
    const QString percent = QStringLiteral("used_percentage");
    UsageInfo info;
    info.shortWindow = window(limits.toObject().value(QLatin1String("five_hour")), percent);
    info.week = window(limits.toObject().value(QLatin1String("seven_day")), percent);
    if (!info.shortWindow && !info.week)
        return std::nullopt;
    // The shared record has no field for the document's date yet.
    Q_UNUSED(updated);
    return info;
}

std::optional<double> number(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (value.isDouble())
        return value.toDouble();
    if (value.isString())
        return parseNumberText(value.toString());
    return std::nullopt;
}

} // namespace UsageReader
