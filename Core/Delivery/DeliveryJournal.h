#pragma once

// The journal of the merges being delivered. Before a delivery merges a
// task into the project's checkout it writes down, in a file of the data
// folder, what it is about to do: the task, the project, the branch merged
// into, that branch's commit before and the task commit merged. The file
// goes once the delivery is recorded in the saved state. A file still there
// at the next start tells of a delivery the app's end cut short: the start
// looks at the checkout and either finishes it (the merge is in: its
// leftover merge state is cleared and the delivery recorded) or undoes it
// (the merge never got committed), and says which.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppStore;

namespace DeliveryJournal {

struct Entry
{
    // This delivery's own id (a task delivered twice has two).
    QUuid id;
    QUuid taskID;
    QUuid projectID;
    // The project's checkout.
    QString repo;
    // The branch merged into.
    QString target;
    // The checkout's commit right before the merge (empty: none yet).
    QString before;
    // The task commit being merged.
    QString taskCommit;
    // "merging": the entry is written before the merge and stays as it is
    // once the merge has ended (a start reads the checkout itself).
    QString phase;
    // Archive the task once delivered.
    bool archive = false;
    // The git program of the merge as it was started: its process id and
    // its start time (the kernel's clock ticks since boot), so that a start
    // finds a git that outlived the app and waits for it, and never takes
    // another process for it.
    qint64 gitPid = 0;
    qint64 gitStart = 0;
    QDateTime started;
};

// The folder the journal files are in.
QString folder();

// Writes the entry atomically (replacing its earlier form). False when it
// could not be written.
bool write(const Entry &entry);
// Removes the entry's file.
void remove(const QUuid &id);
// The entries on disk; files that cannot be read are left out.
QList<Entry> all();

// The kernel's start time of a running process, or none when it is gone.
std::optional<qint64> processStart(qint64 pid);

// At start, right after the state is loaded: every delivery the last run
// left unrecorded is finished or undone, a delivery queue item it left in
// delivery is settled by it, and the person is told what was done. The git
// work runs on the store's git queue.
QCoro::Task<void> settleAtStart(AppStore *store);

} // namespace DeliveryJournal
