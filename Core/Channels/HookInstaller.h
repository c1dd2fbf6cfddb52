#pragma once

#include "Channels/HookScript.h"
#include "Foundation/ConfinedFolder.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <stdexcept>

// Installing the app's side of Claude Code: each task's own hook script in
// the data folder, and the hook, status-line and permission entries merged
// into a task copy's ".claude/settings.local.json".
//
// Each task's settings name a script of that task alone,
// "<data>/hooks/<TASK-ID>/hook.sh": a change made to it reaches no other
// task. It lives in the app's data folder, not in the copy, because the copy
// is the agent's work (cleaned, rewound, committed from, shared with a
// team member's sandbox, which may write there but not in the data folder).
// Settings written by older versions name the one shared script
// "<data>/hook.sh"; they are rewritten at the task's next start.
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

// Writes the shared script "<dataDir>/hook.sh" atomically with mode 0755,
// the copy that takes any task (what older settings and tests run); false
// when it could not be written (nothing else is reported).
bool writeScript(const QString &dataDir);
bool writeScript(const QString &dataDir, int answerTries);
// With another answer channel (a test's own build of the tool).
bool writeScript(const QString &dataDir, const HookScript::AnswerChannel &channel, int answerTries);

QString sharedScriptPath(const QString &dataDir);
// "<dataDir>/hooks/<TASK-ID>/hook.sh".
QString scriptPath(const QString &dataDir, const QUuid &task);
// The task's script folder, opened without following links; with `create`
// the missing folders are made (0700).
std::optional<ConfinedFolder> scriptFolder(const QString &dataDir, const QUuid &task, bool create);
// Writes the task's own script (HookScript::text for the task), mode 0755,
// never through a link; a link or file where its folder goes is replaced.
bool writeScript(const QString &dataDir, const QUuid &task, const HookScript::AnswerChannel &channel,
                 int answerTries);

// What the hook entries of a settings file are, as far as they are ours:
// none of ours at all (or no file), exactly the six entries naming the
// task's own script, exactly the six naming the shared script of older
// versions, or anything else (an entry changed, doubled or missing, the
// hooks switched off, a file that cannot be read).
enum class HookState { none, own, shared, other };
struct SettingsLook
{
    HookState state = HookState::none;
    bool readable = false;
    // hooksPart() of the file, when it could be read.
    QJsonObject hooks;
};
SettingsLook look(const QString &worktree, const QUuid &task, const QString &dataDir);
// What of a settings object decides which hooks run: "hooks" and
// "disableAllHooks".
QJsonObject hooksPart(const QJsonObject &settings);
// Writes `hooks` (a hooksPart()) back into the copy's settings, keeping
// every other member. Throws Error.
void putBackHooks(const QString &worktree, const QJsonObject &hooks);

// Merges the app's entries into "<worktree>/.claude/settings.local.json",
// keeping everything else the file holds, then keeps the file out of git.
// allowVarnelCLI: the Maestro's own copy; team: a Maestro's team member that
// acts alone, whose commands are sandboxed (MemberSandbox), with every
// folder of projectFolders but its own project's hidden. claudeConfigDir: the account's Claude folder, only used to
// find the user's own status-line command. Blocking (reads files, runs git):
// call it off the GUI thread. Throws Error when the settings cannot be
// written; a file that cannot be read as a JSON object is kept aside under a
// new name, never overwritten.
// This form names the shared script of older versions (tests that run it).
void install(const QString &worktree, bool allowVarnelCLI, bool team,
             const std::optional<QString> &claudeConfigDir, const QString &dataDir,
             const QStringList &projectFolders = {});
// The same naming the task's own script (written apart, writeScript());
// returns the hooksPart() written, as it reads back.
QJsonObject install(const QString &worktree, const QUuid &task, bool allowVarnelCLI, bool team,
                    const std::optional<QString> &claudeConfigDir, const QString &dataDir,
                    const QStringList &projectFolders = {});
// The merge alone, naming `script`, without the git step (no process runs):
// for putting settings back while the window waits.
QJsonObject writeSettings(const QString &worktree, const QString &script, bool allowVarnelCLI, bool team,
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
