#pragma once

// The blocking git and gh steps a delivery is made of: squash a task's
// newest step into one commit on its branch, merge that branch into the
// user's checkout, push it, open a pull request, and two small queries for
// the delivery dialogs. No state of their own; failures are GitError whose
// message is a finished Portuguese sentence. Every call blocks while its
// child programs run: call them on the store's git queue, never on the GUI
// thread. (currentBranch and findTool live in RepoChecks.h.)

#include "Delivery/RepoChecks.h"

#include "Git/Git.h"
#include "Model/TaskItem.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Delivery {

// What came of a merge that did not fail outright.
struct MergeResult
{
    enum class Kind { merged, conflict };

    Kind kind = Kind::merged;
    // merged: the checkout's HEAD after the merge.
    QString commit;
    // conflict: the unmerged paths, relative to the repository, in git's order.
    QStringList files;

    static MergeResult merged(const QString &commit) { return {Kind::merged, commit, {}}; }
    static MergeResult conflict(const QStringList &files) { return {Kind::conflict, {}, files}; }
    bool operator==(const MergeResult &) const = default;
};

// Files changed, lines added, lines deleted.
struct ChangeSize
{
    qint64 files = 0;
    qint64 added = 0;
    qint64 deleted = 0;
    bool operator==(const ChangeSize &) const = default;
};

// Squashes everything since the task branch's tip into one commit holding
// exactly the newest step's tree, without touching the task copy's files.
// Returns the commit the branch points at afterwards (the old tip when it
// already held that tree).
QString commitTask(const TaskItem &task, const QString &message);

// commitTask in its three parts, for a delivery that runs other git work
// beside them: the squash commit is made (nothing moves yet), the branch
// moved to it (only from the tip the commit was made on), and the copy's
// index brought in line with the moved branch (a failure there only leaves
// the index behind, and is ignored).
struct Squash
{
    QString folder;
    QString ref;
    QString tip;
    // What the branch points at once moved: the tip itself when it already
    // held the newest step.
    QString commit;
    bool moves = false;
};
Squash makeSquash(const TaskItem &task, const QString &message);
void moveBranch(const Squash &squash);
void resetCopyIndex(const Squash &squash, const std::optional<Git::Invocation> &prepared = std::nullopt);
// The reset resetCopyIndex runs in the copy at `folder`, with the settings
// read (a git program of its own): made beside other work, just before.
Git::Invocation prepareCopyReset(const QString &folder);
// The same with the copy's settings as Git::readSettings(folder) read them.
Git::Invocation prepareCopyReset(const QString &folder, const Git::Settings &settings);

// What a merge must know of the user's checkout before it starts.
struct Checkout
{
    // The branch checked out; none on a detached HEAD.
    std::optional<QString> branch;
    // Tracked files modified or staged (untracked files do not count).
    bool unsaved = false;
    // A merge not yet finished or undone (the user's or an earlier one).
    bool mergeUnfinished = false;
};

// Reads the checkout's branch, unsaved changes and unfinished merge with a
// single git status. Throws GitError.
Checkout readCheckout(const QString &repo);
// The same with the checkout's settings as Git::readSettings(repo) read
// them, for a delivery that runs the merge with the same settings.
Checkout readCheckout(const QString &repo, const Git::Settings &settings);

// Merges `branch` into the branch checked out in `repo`, always with a merge
// commit. A conflicted merge stays in progress when keepConflicts is set;
// otherwise it is undone and its files are still reported. Refuses a
// checkout with unsaved changes or an unfinished merge.
MergeResult merge(const QString &repo, const QString &branch, const QString &message, bool keepConflicts);

// The same with the checkout as the caller just read it with readCheckout,
// and the merge command as prepareMerge made it while the checkout was read
// (none: it is prepared here). With the checkout's settings as
// Git::readSettings(repo) read them for that merge, the commands that
// follow a merge that failed (the conflicted files, the undo) use them too.
MergeResult merge(const QString &repo, const QString &branch, const QString &message, bool keepConflicts,
                  const Checkout &checkout, const std::optional<Git::Invocation> &prepared = std::nullopt,
                  const std::optional<Git::Settings> &settings = std::nullopt);

// The merge command merge() runs first, with the repository's settings read
// (a git program of its own): made beside the other work of a delivery, just
// before merging.
Git::Invocation prepareMerge(const QString &repo, const QString &branch, const QString &message);
// The same with the checkout's settings as Git::readSettings(repo) read
// them (no git program).
Git::Invocation prepareMerge(const QString &repo, const QString &branch, const QString &message,
                             const Git::Settings &settings);

// Pushes `branch` to the same branch of origin and tracks it. Never prompts
// for a password or passphrase; ends after pushTimeoutSeconds().
void push(const QString &repo, const QString &branch);

// Opens a pull request with gh and returns the address gh printed last.
// Throws when gh is missing, fails, or prints no address.
QString createPR(const QString &repo, const QString &branch, const QString &base, const QString &title,
                 const QString &body);

// True when `repo` has a remote called `name`.
bool hasRemote(const QString &repo, const QString &name);

// The size of the task's change from its base to its newest step; none
// without steps or when git fails.
std::optional<ChangeSize> stat(const TaskItem &task);

// The environment overlay of every git command that reaches a remote: no
// terminal prompt, no password helper, ssh in batch mode.
Git::Environment remoteEnvironment();

// Runs git for a command that reaches a remote, with remoteEnvironment() and
// the given time-out; the error wording is that of Git::run. Throws GitError.
QString runRemote(const QStringList &arguments, const QString &in, double timeoutSeconds);

// The text with the password or token of any address in it ("https://
// user:token@host") replaced by "***".
QString withoutPasswords(const QString &text);

// How long a push may run (300 seconds); tests shorten it.
double pushTimeoutSeconds();
void setPushTimeoutSeconds(double seconds);

// How long gh may run to open a pull request.
constexpr double ghTimeoutSeconds = 120;

} // namespace Delivery
