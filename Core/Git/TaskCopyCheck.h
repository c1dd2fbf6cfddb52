#pragma once

#include "Git/GitError.h"

#include <QString>

#include <optional>

// A task copy is a git worktree the app made in the data folder's
// worktrees/<project>/<name>: its ".git" is a small file naming the admin
// folder <project's .git>/worktrees/<name>, whose own "gitdir" file names the
// copy's ".git" back. The agent working in the copy can replace that file
// with a folder of its own (with settings that run programs) or point it
// elsewhere; git run there would then read the agent's settings. Every git
// command the app runs in a copy is first checked here, and runs with the
// admin folder named explicitly, so a ".git" met on the way is never looked
// for.
namespace TaskCopyCheck {

// The refusal to run git in an altered copy; its message says why and what
// to do.
class Altered : public GitError
{
public:
    using GitError::GitError;
    void raise() const override { throw *this; }
    Altered *clone() const override { return new Altered(*this); }
};

struct Copy
{
    QString top;    // the copy's folder
    QString gitDir; // its admin folder in the project's .git
};

// None when `folder` is not inside a task copy (the project's checkout, a
// folder elsewhere). Throws GitError, with a finished Portuguese sentence,
// when it is inside a copy whose ".git" is no longer the pointer the app
// made. Only reads a few small files; runs nothing.
std::optional<Copy> of(const QString &folder);

// The refusal given for the copy at `top`.
QString alteredMessage(const QString &top);

// What is wrong with a task copy's ".git", to tell the person.
struct Broken
{
    QString top;    // the copy's folder
    QString dotGit; // its ".git"
    // What a ".git" file names on its "gitdir:" line; empty when the ".git"
    // is no such file (a folder, a link, anything else).
    QString named;
    // What it names does not exist.
    bool namesNothing = false;
    // The project's own admin folder for the copy (in its .git/worktrees,
    // naming this copy's ".git" back), from which `git worktree repair`
    // mends the copy; empty when the project has none.
    QString projectAdmin;
};

// None when the copy at `top` is gone, or its ".git" is the pointer the app
// made into the repository of the checkout `project`. Reads a few small
// files of the copy and of the project's .git; what the pointer names is
// only looked at, never read through. Runs nothing.
std::optional<Broken> broken(const QString &top, const QString &project);

// What the person is told of it: the file, what it names, that git is not
// run there, what is still kept and what to do. `branchKept`: the project's
// repository still has the task's `branch`.
QString brokenText(const Broken &broken, const QString &project, const QString &branch, bool branchKept);

} // namespace TaskCopyCheck
