#pragma once

#include "Git/GitAliases.h"
#include "Model/ShellLine.h"

#include <QList>
#include <QStringList>

#include <functional>

// Every program a shell line would run, for the permission rules and the
// team's gate alike: what a wrapper runs ("sh -c '…'", "bash -lc",
// "sh <<< '…'", a here-document fed to a shell, "env -i …", "xargs …",
// "nice", "chrt", "ionice", "taskset", "nohup", "timeout", "flock", "watch",
// "command", "exec", "sudo", "eval", "trap", "find -exec"), what git runs
// for its options and subcommands ("-c core.sshCommand=…", "rebase --exec",
// "submodule foreach", "bisect run", "difftool -x", "grep -O") and for a
// variable set before it ("GIT_SSH_COMMAND=…"), and what a git alias stands
// for ("git p" with "alias.p = push -f", or a "!" alias's shell line),
// followed a bounded number of steps deep. Code an interpreter is given in
// the line itself ("python3 -c", "node -e", "perl -e", an awk program that
// runs commands) and programs run under wrappers not read here make the
// walk uncertain.
namespace CommandWalk {

struct Walk
{
    // Every simple command read, in the order read: the line's own (depth
    // 0) and those of the texts handed on to a shell (depth 1 and more),
    // with their redirections.
    struct Read
    {
        ShellLine::Command command;
        int depth = 0;
    };
    QList<Read> commands;
    // The words each program receives, its name without a folder; `depth`
    // 0 for the commands the line itself names, one more for each hand-on,
    // so the programs a program hands on follow it with a greater depth.
    struct Program
    {
        QStringList words;
        int depth = 0;
        // The entry of `commands` the words come from.
        qsizetype command = -1;
        // More arguments are added when it runs ("xargs", "find -exec {}").
        bool laterArguments = false;
    };
    QList<Program> programs;
    // Pieces of a text that would run but could not be read as a shell
    // line, cut at every separator: what deny rules still look at.
    QStringList rough;
    // False when something would run that could not be followed: such a
    // line is never approved by a rule.
    bool certain = true;
    // A shell or an interpreter takes its commands from an input the line
    // does not show ("curl … | sh"); the walk is then uncertain too.
    bool readsInput = false;
};

// The aliases git would use, read only when a git command needs them.
using AliasSource = std::function<const GitAliases::Aliases &()>;

Walk walk(const QList<ShellLine::Command> &commands, const AliasSource &aliases);

// The pieces of `line` between any of `separators`, trimmed, runs of two
// spaces halved, empty ones left out.
QStringList splitOn(const QString &line, const QStringList &separators);

// A cut of a text at every character that could start another command,
// quotes ignored.
QStringList roughPieces(const QString &line);

// The name a program word runs under: the text after its last "/".
QString programName(const QString &word);

} // namespace CommandWalk
