#pragma once

#include "Channels/HookScript.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// Installing the app's side of Claude Code: the hook script in the data
// folder, and the hook, status-line and permission entries merged into a
// task copy's ".claude/settings.local.json".
namespace HookInstaller {

// What install() throws; the message is a Portuguese sentence for the user.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The same in the app's data folder.
bool writeScript();
void install(const QString &worktree, bool allowVarnelCLI, bool team,
             const std::optional<QString> &claudeConfigDir, const QStringList &projectFolders = {});

// Writes "<dataDir>/hook.sh" atomically with mode 0755. Called at every
// start-up; false when it could not be written (nothing else is reported).
bool writeScript(const QString &dataDir);
bool writeScript(const QString &dataDir, int answerTries);
// With another answer channel (a test's own build of the tool).
bool writeScript(const QString &dataDir, const HookScript::AnswerChannel &channel, int answerTries);

// Merges the app's entries into "<worktree>/.claude/settings.local.json",
// keeping everything else the file holds, then keeps the file out of git.
// allowVarnelCLI: the Maestro's own copy; team: a Maestro's team member that
// acts alone, whose commands are sandboxed (MemberSandbox), with every
// folder of projectFolders but its own project's hidden. claudeConfigDir: the account's Claude folder, only used to
// find the user's own status-line command. Blocking (reads files, runs git):
// call it off the GUI thread. Throws Error when the settings cannot be
// written; a file that cannot be read as a JSON object is kept aside under a
// new name, never overwritten.
void install(const QString &worktree, bool allowVarnelCLI, bool team,
             const std::optional<QString> &claudeConfigDir, const QString &dataDir,
             const QStringList &projectFolders = {});

// The user's own status-line command for a task copy: "statusLine"."command"
// of "<worktree>/.claude/settings.json", else of "settings.json" in the
// Claude configuration folder (claudeConfigDir when not blank, else
// "~/.claude"). The app's own wrapper is skipped.
std::optional<QString> userStatusCommand(const QString &worktree,
                                         const std::optional<QString> &claudeConfigDir,
                                         const QString &dataDir);

} // namespace HookInstaller
