#pragma once

// Putting a prepared tree in the place of the installed one, so that the
// install is never missing, the person's other files are never touched and
// the old tree stays until the new build has shown it works.
//
// Both trees sit in the same parent folder. The new tree first moves to its
// fixed place beside the install ("<install>.novo"); then a journal beside
// the install ("<install>.troca.json") names it and the old tree's inode.
// The swap then exchanges the two trees in one atomic step (renameat2
// RENAME_EXCHANGE; where the file system lacks it, two renames) and moves the
// old tree aside to "<install>.antigo". The old tree is removed only once the
// new build has shown its window (`confirm`); until then a start finishes or
// takes back a swap that a kill interrupted (`resume`), and a new build that
// never comes up gives way to the old one (`undo`, and the relaunch helper,
// which puts it at "<install>.falhou"). A folder without the install marker,
// or one holding anything that is not the app's, is never moved or removed.
//
// The journal lies where anyone running as the person can write, so it is
// trusted only as far as it matches what the swap itself writes: it must
// name "<install>.novo", and every folder it would move must carry the
// app's marker. A journal that names anything else moves nothing: it is put
// aside under a dated name, and the person is told.

#include <QString>

#include <functional>

namespace InstallSwap {

struct Outcome
{
    bool swapped = false;
    // A sentence for the person when nothing was swapped.
    QString message;
};

// The file-system steps, so tests can make one fail or stop between them.
struct Steps
{
    // rename(2).
    std::function<bool(const QString &from, const QString &to)> rename;
    // Exchanges the two paths atomically: 0, or the errno of the failure
    // (EINVAL or ENOSYS where the file system cannot, and two renames are
    // used instead).
    std::function<int(const QString &one, const QString &other)> exchange;
    // Called after each step that changed the disk, with its number.
    std::function<void(int step)> after;

    static Steps system();
};

bool systemRename(const QString &from, const QString &to);
int systemExchange(const QString &one, const QString &other);

QString backupOf(const QString &installed);  // "<install>.antigo"
QString freshOf(const QString &installed);   // "<install>.novo"
QString failedOf(const QString &installed);  // "<install>.falhou"
QString journalOf(const QString &installed); // "<install>.troca.json"

// Whether the folder carries build-info.json with this id.
bool carriesMarker(const QString &folder, const QString &expectedId);
// Whether it carries it and holds nothing but the app: the only kind of
// folder that is ever moved aside or removed.
bool isAppTree(const QString &folder, const QString &expectedId);

// A fresh private folder (0700) beside the install for downloading and
// unpacking a release; empty when it cannot be made.
QString makePreparationFolder(const QString &installed);

Outcome swap(const QString &installed, const QString &fresh, const QString &expectedId,
             const Steps &steps = Steps::system());

// What a start runs first: a swap that was interrupted is finished (the new
// tree in place, the old one at the backup) or, when the new tree is
// missing, taken back. True while an old tree waits for the new build to
// show its window. A journal that is not the swap's own is put aside
// untouched; `notice`, when given, then receives the sentence for the
// person.
bool resume(const QString &installed, const QString &expectedId, const Steps &steps = Steps::system(),
            QString *notice = nullptr);

// The new build showed its window: the journal goes, then the old tree and
// the download folders. A journal that is not the swap's own is put aside,
// as by `resume`, with its sentence in `notice`.
void confirm(const QString &installed, const QString &expectedId, QString *notice = nullptr);

// Takes a pending swap back (the new app could not be started): the old
// tree returns to its place and the new one goes aside. False when it could
// not.
bool undo(const QString &installed, const QString &expectedId, const Steps &steps = Steps::system());

// Removes what earlier updates left beside the install: the old tree and
// preparation folders of this user. Nothing while a swap is pending.
void removeLeftovers(const QString &installed, const QString &expectedId);

} // namespace InstallSwap
