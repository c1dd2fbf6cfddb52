#pragma once

// Small facts about a project's checkout that screens offer things by: the
// branch checked out, whether its origin lives on GitHub, and where a
// command-line tool such as gh is installed. Every call that runs git blocks:
// call it on a worker, never on the GUI thread.

#include <QString>
#include <QStringList>

#include <optional>

namespace Delivery {

// The short name of the branch checked out in `repo`; none when HEAD is
// detached, git prints nothing or git fails (not a checkout, no git).
std::optional<QString> currentBranch(const QString &repo);

// The folders searched for a tool before the search path.
QStringList toolFolders();

// The first executable file named `name` in each absolute entry of PATH,
// then in `folders` (the usual install places, for an app started from a
// desktop whose PATH is short); none when there is none. A name with a "/"
// is never looked up.
std::optional<QString> findTool(const QString &name);
std::optional<QString> findTool(const QString &name, const QStringList &folders, const QString &path);

} // namespace Delivery

namespace GitHub {

// True when the remote address (https, ssh or scp-like "git@host:path")
// names GitHub's own host.
bool namesGitHub(const QString &remote);

// True when the origin remote of `repo` is on GitHub; false when git fails.
bool isGitHub(const QString &repo);

} // namespace GitHub
