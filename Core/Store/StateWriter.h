#pragma once

// Writes the state document so that a save costs what changed: each task's
// steps go to the task's own step file (StepFiles.h), rewritten only when
// those steps changed, and the state file holds every task with an empty
// step list, each task's text kept from the last save while the task is
// unchanged. In order: the changed step files, then the state file that
// names them, then the removal of the files of tasks no longer in it; a
// crash at any moment leaves every step of the last written state file on
// disk.
//
// One writer per state file, used by one thread at a time.

#include "Store/PersistedState.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

class StateWriter
{
public:
    explicit StateWriter(QString statePath);

    // The tasks as a load found them on disk: `withFiles` those whose steps
    // came from their file. Their unchanged steps are not written again.
    // `orphans` are step files of tasks the state file does not hold, left
    // by a save a crash cut short; the next write removes them.
    void knowOnDisk(const QList<TaskItem> &tasks, const QSet<QUuid> &withFiles, const QSet<QUuid> &orphans);

    // Writes the document; an empty text on success, else why not (the
    // previous state file is then left in place).
    QString write(const PersistedState &doc);

    // The state file's bytes for the document, every task's steps aside,
    // as write() puts them on disk. For tests.
    QByteArray encode(const PersistedState &doc) const;

private:
    struct Written
    {
        // The task as last written; its steps are on disk when `stepsKnown`.
        TaskItem task;
        bool stepsKnown = false;
        bool hasFile = false;
        // The task's element in the state file's task list, indented;
        // empty until made.
        QByteArray element;
        // The task's id as the state file writes it, quoted.
        QByteArray quotedId;
        // The last write that found the task in the document.
        quint64 seenIn = 0;
    };

    // The element of one task, made again when the task changed.
    static const QByteArray &elementOf(Written &written, const TaskItem &task);
    // The state file: every member but the tasks through QJsonDocument, the
    // list of step files and the task elements added to its text.
    static QByteArray assemble(const PersistedState &doc, const QList<const QByteArray *> &elements,
                               QList<const QByteArray *> named);

    QString m_statePath;
    QString m_folder;
    QHash<QUuid, Written> m_written;
    QSet<QUuid> m_orphans;
    quint64 m_writes = 0;
};
