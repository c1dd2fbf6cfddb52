#pragma once

// A note in the data folder for each running preview: its process (pid and
// start) and the app that started it (pid and start). An app killed before
// it could stop its previews leaves its notes behind; the next start ends
// the previews whose app is gone. A pid alone names nobody for sure (pids
// are handed out again), so a preview is ended only while its pid still
// names the same process, started at the noted time and leading its own
// session, or, once that process is gone, what is left in its session.
//
// Files only: any thread. Each note is one small file written in one step.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace PreviewRecords {

struct Record
{
    qint64 pid = 0;
    quint64 start = 0;
    qint64 app = 0;
    quint64 appStart = 0;
};

// "<data folder>/previews".
QString defaultFolder();

// This process as a preview's app: its pid and start; none when its start
// cannot be read.
std::optional<Record> thisApp();

// Writes the note of a preview of this app; false when it cannot be written.
bool write(const QString &folder, const Record &record);
// Removes the note of the preview with that pid.
void remove(const QString &folder, qint64 pid);
// Every note that can be read.
QList<Record> read(const QString &folder);

// Ends the previews whose app is gone, with what they started, and drops
// their notes; a live app's previews are left alone. Blocks for the ending's
// grace at most: never on the GUI thread. Answers the pids it ended.
QList<qint64> endOrphans(const QString &folder);

} // namespace PreviewRecords
