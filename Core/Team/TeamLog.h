#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// The team's record of what its agents were allowed, denied or asked, kept
// so the person can look back at what the team ran. Append-only: one JSON
// line per event, each written whole with one append, so a crash loses at
// most the event being written and never an earlier one.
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

// False when the line could not be written whole.
bool append(const QString &file, const Entry &entry);

// Every readable entry, oldest first; a damaged line is skipped.
QList<Entry> read(const QString &file);

} // namespace TeamLog
