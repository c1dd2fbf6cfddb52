#pragma once

// A note in the data folder for each running preview: its process (pid and
// start), the app that started it (pid and start) and the random mark the
// app put in the preview's environment. An app killed before it could stop
// its previews leaves its notes behind; the next start ends the previews
// whose app is gone. Anyone can write such a note, and a pid with its start
// can name any process of the person's (a terminal's shell, a tmux server),
// so a note alone proves nothing: only processes whose own environment
// holds the noted mark are ended (the noted process with what it started,
// or, once it is gone, what is left of it); a note naming anything else is
// dropped and nothing is ended.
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
    // 32 lower-case hexadecimal digits; empty in a note that has none.
    QByteArray mark;
};

// The name of the environment variable that carries a preview's mark.
inline constexpr char markVariable[] = "VARNEL_PREVIEW_MARK";

// A fresh random mark for a preview.
QByteArray newMark();
// "VARNEL_PREVIEW_MARK=<mark>", the entry the preview's environment holds.
QByteArray markEntry(const QByteArray &mark);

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
// their notes; a live app's previews are left alone, and a note whose
// process does not carry its mark ends nothing. Blocks for the ending's
// grace at most: never on the GUI thread. Answers the pids of the noted
// processes it ended.
QList<qint64> endOrphans(const QString &folder);

} // namespace PreviewRecords
