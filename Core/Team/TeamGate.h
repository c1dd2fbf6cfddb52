#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The gate every permission request of a Maestro's team passes before anyone
// is asked. Ordinary work (reading, searching, edits inside the task copy,
// everyday commands) passes; publishing, pushing, deleting outside the copy,
// installing programs, killing processes, changing the system and reaching
// other machines are put to the Maestro, and so are changes to the settings
// of git or of the agent; what reaches into the app's own folders goes to the
// person. Every program a shell line runs is judged, as the permission
// rules find them: those inside substitutions, the texts handed to a shell
// ("bash -c", "sh <<< …"), what wrappers run, and what git runs for its
// settings, subcommands and aliases; a line that runs something that cannot
// be followed (code given to an interpreter, a program named by a variable)
// is risky. Pure apart from path lookups.
namespace TeamGate {

struct Verdict
{
    // False: no objection, the request is allowed at once.
    bool ask = false;
    // Why the request is risky, shown to the Maestro after "cuidado".
    QString reason;
    // Only the person may answer: the request reaches into the app's own
    // folders, where a file could speak for the Maestro or answer for
    // another task.
    bool personOnly = false;

    static Verdict pass() { return {}; }
    static Verdict risky(QString why) { return {true, std::move(why)}; }
};

// Where the team member's shell commands run. Sandboxed: the agent's own
// sandbox lets them write only inside the task copy, so what the gate passes
// cannot reach anything else. Unconfined: no sandbox holds them, so only
// commands that write nothing and run no program of the copy's pass.
enum class Commands { sandboxed, unconfined };

// Shell wildcard pattern for one normalised simple command, and its reason.
// The first matching row decides.
const QList<std::pair<QString, QString>> &askRules();

// The agent tools that change a file named by a path.
const QStringList &fileTools();

// The path lies inside the task copy or the temporary folder, judged by
// where it leads once ".." and symbolic links are followed. A relative path
// is taken from `base` (the task copy when not given). A path that cannot be
// resolved is outside.
bool inside(const QString &path, const QString &worktree, const std::optional<QString> &base = std::nullopt);

// `cwd`: the folder the agent says it works in; relative paths must lie
// inside the copy taken from there as well as from the copy itself.
Verdict classify(const QString &tool, const std::optional<QString> &detail, const QString &worktree,
                 const std::optional<QString> &cwd = std::nullopt, Commands commands = Commands::sandboxed);

} // namespace TeamGate
