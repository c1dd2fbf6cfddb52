#pragma once

// The state document "state.json": the projects, tasks, agent profiles,
// scheduled requests, the selected project, the Maestro profile choice and
// the projects' delivery queues.
// Read tolerantly (a member that cannot be read gives its empty value, an
// element that cannot be read is dropped); written pretty-printed with the
// keys of every object sorted, so equal states give identical bytes.
//
// The app writes each task's steps into a file of its own beside it
// (StepFiles.h, StateWriter.h); a document with the steps inside its tasks,
// as encode() writes it and as earlier versions did, reads the same.

#include "Model/AgentProfile.h"
#include "Model/Project.h"
#include "Model/ScheduledRequest.h"
#include "Model/StoredQueue.h"
#include "Model/TaskItem.h"
#include "Store/StepFiles.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

struct PersistedState
{
    QList<Project> projects;
    QList<TaskItem> tasks;
    std::optional<QUuid> selectedProjectID;
    QList<AgentProfile> profiles;
    std::optional<QUuid> maestroProfileID;
    QList<ScheduledRequest> scheduled;
    // Written only when there is one, so a state without queues reads as
    // before. Kept as the delivery code wrote them; an element without a
    // readable project is dropped.
    QList<StoredQueue> deliveryQueues;
    // The tasks whose steps are in their own file. After read(), the tasks
    // whose steps were read from one.
    QSet<QUuid> stepFiles;

    // How many parts of the document were not read as written: records of
    // the four lists dropped or read only in part (a step, a plan note or a
    // field left out or given its default, a key no field knows), members of
    // the wrong type and unknown members. The next save would lose them for
    // good. Known after decode only; never written.
    int unreadParts = 0;
    // The step files read only in part (their lost steps count in
    // unreadParts too). Known after read() only; never written.
    QList<StepFiles::Damage> damagedSteps;
    // The texts cut to read()'s limit (TaskBytes::boundTexts). Known after
    // read() only; never written.
    int cutTexts = 0;

    // A state file above this size is far beyond what the app writes (its
    // steps live in files of their own): it is kept aside before anything
    // is saved, and read with its texts bound to keptTextChars, so that a
    // file of a few huge texts does not take the app's memory.
    static constexpr qint64 largeFileBytes = qint64(64) << 20;
    static constexpr qsizetype keptTextChars = 200000;
    // The size in force (largeFileBytes unless replaced; 0 or less restores
    // it). For tests.
    static qint64 largeFileBound();
    static void setLargeFileBound(qint64 bytes);

    // Fails (none) only when the bytes are not JSON or the top level is not
    // an object. Tasks in the form the app writes are read straight from
    // the bytes (TaskBytes); the result is decodeGeneral's in every case.
    static std::optional<PersistedState> decode(const QByteArray &bytes);
    // The state document of an open file, read a piece at a time where the
    // tasks are in the app's own form, with each task's steps from its file
    // beside it; none when the file cannot be read or decode would give none.
    // With a `textLimit` above 0 the texts of the tasks in the document are
    // bound to it as they are read (cutTexts); the step files beside it are
    // read whole.
    static std::optional<PersistedState> read(QFile &file, qsizetype textLimit = 0);
    // The same reading with every member through QJsonDocument.
    static std::optional<PersistedState> decodeGeneral(const QByteArray &bytes);
    // The whole document with every task's steps inside it.
    QByteArray encode() const;
    // The document as StateWriter writes it, the tasks aside: every member
    // but "tasks", whose list is left empty, and "stepFiles".
    QByteArray encodeWithoutTasks() const;
};
