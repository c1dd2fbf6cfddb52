#pragma once

// Lines cut from session logs written by the real Codex CLI (0.177.3, run
// offline against the scripted model), by name, and whole real logs.

#include "support/BuildPaths.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace CodexFixtures {

inline QByteArray file(const QString &name)
{
    QFile f(BuildPaths::source(QStringLiteral("/tests/chat/fixtures/") + name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// One real line, by the name it has in codex-lines.json.
inline QByteArray line(const char *name)
{
    static const QJsonObject lines = QJsonDocument::fromJson(file(QStringLiteral("codex-lines.json"))).object();
    return lines.value(QLatin1String(name)).toString().toUtf8();
}

// The lines of a whole real log, each without its line feed.
inline QList<QByteArray> logLines(const QString &name)
{
    QList<QByteArray> out;
    for (const QByteArray &l : file(name).split('\n')) {
        if (!l.isEmpty())
            out.append(l);
    }
    return out;
}

// A line's JSON with one field of its payload replaced.
inline QByteArray withPayload(const QByteArray &line, const QString &key, const QJsonValue &value)
{
    QJsonObject o = QJsonDocument::fromJson(line).object();
    QJsonObject p = o.value(QStringLiteral("payload")).toObject();
    p.insert(key, value);
    o.insert(QStringLiteral("payload"), p);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A line's JSON with its time replaced.
inline QByteArray at(const QByteArray &line, const QString &timestamp)
{
    QJsonObject o = QJsonDocument::fromJson(line).object();
    o.insert(QStringLiteral("timestamp"), timestamp);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace CodexFixtures
