#pragma once

#include <QString>

// Facts about commits that can never change (a commit's tree, whether it
// holds a path), read from git once and then remembered. Many steps and
// deliveries ask the same of the same commits; each answer would otherwise
// cost a git program. Only full object names are remembered: a branch or
// other name can move, so those are always read afresh. Safe from any thread.
namespace CommitFacts {

// The tree of the commit, as `git rev-parse <commit>^{tree}` in `folder`
// says. Throws GitError as Git::run does.
QString tree(const QString &commit, const QString &folder);

// Remembers a tree the caller already knows (the commit it just made).
void rememberTree(const QString &commit, const QString &tree);

// Whether the commit holds the path (a file, link or folder at exactly that
// path); a commit that cannot be read counts as "not held" and is not
// remembered.
bool holds(const QString &commit, const QString &path, const QString &folder);

} // namespace CommitFacts
