#pragma once

#include <QString>

// Task worktrees: each task works in its own git worktree of its project, on a
// branch "varnel/<slug of its title>", in the data folder's worktrees/<slug of
// the project name>/<last part of the branch>. When the branch or the folder is
// taken, "-2", "-3", ... is added. "varnel/telas" is reserved for the
// pull-request screenshots and never given to a task.
//
// Every operation blocks while git runs: call them on the git queue.
class Worktrees
{
public:
    Worktrees() = delete;

    struct Created
    {
        QString branch;
        QString path;
        QString base; // the commit the branch starts at
    };

    struct Location
    {
        QString branch;
        QString path;
    };

    static QString slugify(const QString &text);

    // A new branch and worktree at the repository's HEAD. Throws GitError when a
    // git command fails (a repository without commits included) or the
    // project's folder cannot be created.
    static Created create(const QString &repo, const QString &projectName, const QString &title);

    // A new branch and worktree at a step of a task: the branch is the source
    // branch + "-fork-t<stepIndex>" at the step's commit. Throws as create().
    static Location fork(const QString &repo, const QString &projectName, const QString &branch,
                         int stepIndex, const QString &stepCommit);

    // The first free branch name and folder for a wanted branch. A git failure
    // while testing a name counts as that branch not existing. Never fails.
    static Location location(const QString &repo, const QString &projectName, const QString &branch);

    static inline const QString reservedBranch = QStringLiteral("varnel/telas");
};
