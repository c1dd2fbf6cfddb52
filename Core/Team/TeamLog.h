#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// The team's record of what its agents were allowed, denied or asked, kept
// so the person can look back at what the team ran. One JSON line per
// event, each written whole with one append, so a crash loses at most the
// event being written and never an earlier one. The file keeps a bounded
// tail: once it passes its size limit the oldest lines are dropped, in one
// atomic replace, down to half the limit.
namespace TeamLog {

struct Entry
{
    QDateTime date;
    QUuid task;
    // "allowed", "denied", "permission", "escalated", "waiting".
    QString kind;
    QString text;
};

// "team-log.jsonl" in the data folder.
QString defaultFile();

// The size past which the oldest lines are dropped.
inline constexpr qint64 defaultMaxBytes = 512 * 1024;

// False when the line could not be written whole.
bool append(const QString &file, const Entry &entry, qint64 maxBytes = defaultMaxBytes);

// Every readable entry, oldest first; a damaged line is skipped.
QList<Entry> read(const QString &file);

} // namespace TeamLog
