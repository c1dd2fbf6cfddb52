#pragma once

#include <QString>

#include <optional>

// A Maestro's team member works in a sandbox where every branch's ref is
// read-only: its copy's HEAD is detached, so that its own commits write only
// objects and its own worktree folder. The app, outside the sandbox, moves
// the task's branch after them, only ever forward: to a commit that descends
// from where the branch is, and only from that very tip (a branch moved
// meanwhile is left alone). Every function blocks while git runs: call them
// on the git queue.
namespace MemberHead {

// Detaches the copy's HEAD at the commit it is on. Throws GitError.
void detach(const QString &copy);

// Moves `branch` to the copy's detached HEAD when that commit descends from
// the branch's tip and differs from it; nothing while a rebase is under way
// in the copy, or when HEAD is on a branch. The new tip when it moved.
// Throws nothing.
std::optional<QString> follow(const QString &copy, const QString &branch);

// After the app moved the branch from `from` to `to` itself (a delivery's
// commit): a detached HEAD still at `from` goes along, so the member goes on
// from the branch. Throws nothing.
void carry(const QString &copy, const QString &from, const QString &to);

} // namespace MemberHead
