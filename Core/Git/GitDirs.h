#pragma once

#include <QString>

#include <optional>

// Where git keeps a checkout's own files (HEAD, MERGE_HEAD, its index) and
// the files its worktrees share (refs, objects), and the few facts read
// straight from them where a git program would cost more than the answer.
// Nothing is remembered: a checkout moved, re-cloned or turned into a
// worktree is read as it is now. Safe from any thread.
namespace GitDirs {

struct Dirs
{
    QString gitDir;    // absolute
    QString commonDir; // absolute
};

// Read only from the files of the checkout's ".git" (a folder, or a
// worktree's file naming its folder), never by running git: none when they
// are anything else. What they name may have been written by an agent.
std::optional<Dirs> fromFiles(const QString &checkout);

// Read from the checkout's ".git" (a folder, or a worktree's file naming
// its folder, which names the shared one in its "commondir" file) as git
// itself reads them; asked of git when ".git" is anything else. Throws
// GitError as Git::run does (not a checkout, no git).
Dirs of(const QString &checkout);

// True when a merge is in progress in the checkout (its MERGE_HEAD exists,
// whatever it holds: git itself refuses to merge then). Throws GitError.
bool mergeInProgress(const QString &checkout);

// The commit the checkout's HEAD points at, read from git's own files: the
// HEAD file, and the ref file of the branch it names. None when the branch
// is only in the packed list or a file holds something else (the caller
// then asks git). Git writes the branch's file whenever it moves the
// branch, so right after a merge it holds the merge's commit.
std::optional<QString> headCommit(const Dirs &dirs);

// The commit a branch points at, read from its own ref file; none when it
// is only in the packed list or the file holds something else.
std::optional<QString> branchTip(const Dirs &dirs, const QString &branch);

// The first line of a small file git keeps (a ".git" pointer, "commondir",
// HEAD), trimmed; empty when it is missing, a link or not small.
QByteArray firstLine(const QString &path);

} // namespace GitDirs
