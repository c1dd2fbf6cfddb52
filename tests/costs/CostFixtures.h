#pragma once

// Session logs written by the real Claude Code (2.1.328) and Codex
// (0.177.3), run offline against the scripted model: whole logs, and single
// real lines with one member changed, for the token-usage tables.

#include "support/BuildPaths.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

namespace CostFixtures {

inline QByteArray file(const QString &name)
{
    QFile f(BuildPaths::source(QStringLiteral("/tests/chat/fixtures/") + name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline QList<QByteArray> lines(const QString &name)
{
    QList<QByteArray> out;
    for (const QByteArray &l : file(name).split('\n'))
        if (!l.isEmpty())
            out.append(l);
    return out;
}

// The first real line of a log that holds `marker`, as an object.
inline QJsonObject firstWith(const QString &log, const QByteArray &marker)
{
    for (const QByteArray &l : lines(log))
        if (l.contains(marker))
            return QJsonDocument::fromJson(l).object();
    return {};
}

inline QByteArray text(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A real assistant line of a Claude transcript, its message's usage
// replaced by these counts.
inline QJsonObject claudeRecord()
{
    return firstWith(QStringLiteral("claude-session.jsonl"), "\"usage\"");
}

// Real Codex lines: a turn context, and a token-count event whose running
// totals are replaced.
inline QJsonObject codexTurnContext() { return firstWith(QStringLiteral("codex-two-turns.jsonl"), "\"turn_context\""); }
inline QJsonObject codexTokenCount() { return firstWith(QStringLiteral("codex-two-turns.jsonl"), "\"token_count\""); }

// Switches the process's local time zone (the C library's and Qt's).
inline void useZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

// An instant given in local wall time, as the logs write it (UTC, "Z").
inline QString stampAt(const QDateTime &local)
{
    return local.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace CostFixtures
