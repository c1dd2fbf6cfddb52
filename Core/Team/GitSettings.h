#pragma once

#include <QString>
#include <QStringList>

// What changes the settings git and the agent read, where a setting can run
// a program: "git config" that writes, and files under a ".git" folder (the
// copy's pointer file included), the copy's ".claude" folders and its
// ".mcp.json". A ".gitattributes" is not among them: the filters and diff
// drivers it names only run through commands the git settings define.
namespace GitSettings {

// The arguments after "git config": true unless they only read (a "get" or
// "list" form, or a single name). Forms not known here count as writes.
bool configWrites(const QStringList &args);

// A path relative to the task copy ("src/a.c", ".git/hooks/pre-commit")
// that holds git's or the agent's own settings.
bool isGitSettingsPath(const QString &relative);
bool isAgentSettingsPath(const QString &relative);

} // namespace GitSettings
