#pragma once

// Where a Codex account keeps its session logs, told the same way for its
// plan usage, its chat and status, and its costs: the folder the account's
// Codex runs with.

#include <QString>

namespace CodexHome {

// The Codex home of a profile with this configuration folder: the folder as
// typed (trimmed, a leading "~" expanded) when it names one, else the
// CODEX_HOME this app was started with (the agent's terminal inherits it),
// else "~/.codex".
QString of(const QString &configDir);

// The folder of `home` that Codex writes its session logs into.
QString sessions(const QString &home);

// Whether `path` is a session log of `home`: a regular file ending in
// ".jsonl" inside its sessions folder, reached from there through real
// folders only (no symbolic link is followed, none names the file). The
// path may come from a record anyone could have written, so nothing it
// names outside the home passes. Blocking: call it off the GUI thread.
bool holdsLog(const QString &home, const QString &path);

} // namespace CodexHome
