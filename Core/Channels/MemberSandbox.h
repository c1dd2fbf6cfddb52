#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// What a team member's sandboxed commands may see and change, as the
// "filesystem" entry of Claude Code's sandbox settings. Claude Code lets the
// commands write the task copy and the repository's whole shared git folder;
// a member must change only its own work there: new objects and its own
// worktree's folder. Everything else of the shared folder (every ref, the
// packed list, "info", "config", HEAD, the hooks, the other worktrees'
// folders) is read-only, so the member can neither move the user's branches
// nor another task's, nor change how every copy diffs. Its own branch moves
// with the others' in the same ref folder, so it cannot be opened alone: a
// member commits nothing, and its work stays as changes of its copy, which
// the app records as steps and delivers.
//
// Hidden from it (read as empty folders): the app's data folder, where the
// other copies, the state and the phone token live, with only its own copy
// and the `varnel` tool shown again, and every other project's folder.
namespace MemberSandbox {

// For a member working in `copy` (a worktree of its project), with the
// app's data folder and the folders of every project the app knows (its
// own project's is kept visible). Blocking: reads the git folder and makes
// sure the packed ref list exists (an empty one changes nothing for git),
// since a path that does not exist cannot be kept read-only.
QJsonObject filesystem(const QString &copy, const QString &dataDir, const QStringList &projectFolders);

} // namespace MemberSandbox
