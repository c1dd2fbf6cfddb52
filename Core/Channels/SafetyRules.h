#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include <optional>

// A project's permission rules matched against one tool call of an agent.
// A rule is one line: blank or "#..." (never matches), "<tool>:<detail>"
// (both shell wildcard patterns), a bare tool name ("WebFetch"), a command
// pattern matched against the commands of a Bash line ("sudo *"), or a rule
// written the way Claude Code writes its own ("Bash(npm test:*)",
// "Edit(src/**)", "Read(~/.ssh/**)", "WebFetch(domain:example.com)").
//
// Deny rules are read broadly (any command of a line, any form a path can
// take); allow rules narrowly: every command of a line must match, writes
// through redirections must be allowed as writes, and a path must lead
// where the rule says once it is resolved.
namespace SafetyRules {

enum class Kind { Allow, Deny };

// The outcome of matching a project's lists, with the rule that decided.
struct Verdict
{
    Kind kind;
    QString rule;
    bool operator==(const Verdict &other) const = default;
};

// Where the call happens: what relative paths and rules are measured from.
struct Place
{
    // The task copy. Rules for relative paths cover only paths inside it.
    QString worktree;
    // The agent's working folder; relative paths of the call start there.
    // Empty: unknown, and such paths are not approved.
    QString cwd;
    QString home = QDir::homePath();
};

// Deny semantics: true when the rule matches the call; for a shell line,
// when it matches any one of its commands.
bool matches(const QString &rule, const QString &tool, const std::optional<QString> &detail,
             const Place &place = {});

// The commands a shell line chains with "&&", "||", ";", "|" and line feeds,
// trimmed, runs of two spaces halved once, empty ones dropped. Quotes are
// not interpreted.
QStringList segments(const QString &line);

// The deny list of a project that has none of its own.
const QStringList &defaultDeny();

// Deny rules first, in order: the first that matches denies; else the first
// allow rule that approves the whole call allows; else nothing (a person
// decides).
std::optional<Verdict> judge(const QStringList &denyRules, const QStringList &allowRules, const QString &tool,
                             const std::optional<QString> &detail, const Place &place = {});

} // namespace SafetyRules
