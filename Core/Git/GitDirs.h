#pragma once

#include <QString>

#include <optional>

// Where git keeps a checkout's own files (HEAD, MERGE_HEAD, its index) and
// the files its worktrees share (refs, objects). Asked of git once per
// checkout and remembered; a remembered answer is used only while the
// checkout's ".git" still points at the same folder, so a checkout moved,
// re-cloned or turned into a worktree is asked again. Safe from any thread.
namespace GitDirs {

struct Dirs
{
    QString gitDir;    // absolute
    QString commonDir; // absolute
};

// Throws GitError as Git::run does (not a checkout, no git).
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

} // namespace GitDirs
