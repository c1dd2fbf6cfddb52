#pragma once

// Each task's steps in a file of its own, "steps/<TASK ID>.json" beside the
// state file: what grows with a task's history is rewritten only when that
// task's steps change, not with every save of the state file. The state file
// keeps each task's other fields, with an empty step list, and names the
// tasks whose steps are in a file ("stepFiles").
//
// The files are written before the state file that names them, each one
// replaced at once: a crash between the two leaves a step file newer than
// the state file (read, since it holds more), or one of a task the state
// file does not know yet (left alone on reading), never a state file that
// names steps missing from disk.

#include "Model/TaskItem.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

namespace StepFiles {

// The folder beside the state file at `statePath`.
QString folder(const QString &statePath);
QString path(const QString &folder, const QUuid &task);

// A task's steps as its file holds them: one JSON array, pretty-printed with
// sorted keys, as the state file writes them.
QByteArray encode(const QList<Turn> &turns);

// A step file that could not be read whole.
struct Damage
{
    QUuid task;
    QString path;
    int kept = 0;  // the steps read from it
    int lost = 0;  // the steps that could not be read; -1 when nothing of it could
    bool operator==(const Damage &) const = default;
};

// Gives each task its steps from its file where it has one: the tasks named
// in `named`, and any task whose state-file step list is empty (a file
// written just before a crash that kept the state file from naming it). A
// named file that is missing or unreadable, and a step that cannot be read,
// count in the result; such a task keeps its state-file steps. A file whose
// JSON is broken (cut short, or one step damaged) gives the steps around the
// damage. `fromFiles` gets the tasks whose steps were read from a file, and
// `damaged` every file present that could not be read whole. Reads on all
// cores.
int attach(QList<TaskItem> &tasks, const QSet<QUuid> &named, const QString &folder, QSet<QUuid> &fromFiles,
           QList<Damage> *damaged = nullptr);

// The tasks the folder holds a file for.
QSet<QUuid> present(const QString &folder);

// Writes one file at once (PrivateFiles::replace); an empty text on
// success, else why not.
QString write(const QString &folder, const QUuid &task, const QByteArray &bytes);
// Removes a task's file; a file already gone is no error.
void remove(const QString &folder, const QUuid &task);

} // namespace StepFiles
