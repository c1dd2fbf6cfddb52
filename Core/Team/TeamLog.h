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

// False when the line could not be written whole. Waits for the disk.
bool append(const QString &file, const Entry &entry, qint64 maxBytes = defaultMaxBytes);

// The same append on the log's own writer thread, so the caller (the GUI
// thread) never waits for the disk. Appends run one at a time in the order
// asked; the process's end waits for every one asked before.
void appendLater(const QString &file, const Entry &entry, qint64 maxBytes = defaultMaxBytes);

// Waits until every append asked for so far is written.
void flush();

// Every readable entry, oldest first; a damaged line is skipped. Appends
// asked for before are written first.
QList<Entry> read(const QString &file);

} // namespace TeamLog
