#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a git command line makes git run besides git, for the permission
// rules and the team's gate: settings given on the line or in the
// environment that name a program ("-c core.sshCommand=…", "GIT_PAGER=…"),
// and subcommand options that hand a shell line over ("rebase --exec",
// "submodule foreach", "bisect run", "difftool -x", "grep -O",
// "push --receive-pack"…).
namespace GitRuns {

// One setting: harmless (git runs nothing for it), a shell line git runs,
// or not known to be harmless.
struct Setting
{
    enum class Kind { Harmless, Runs, Unknown };
    Kind kind = Kind::Unknown;
    QString line;
};

// `key` as written ("section.sub.name"), `value` as git receives it.
Setting setting(const QString &key, const QString &value);

// A variable of a command's environment that makes git, a pager or a shell
// run something: a shell line, or unknown. Harmless for every other name.
Setting variable(const QString &name, const QString &value);

// What a git subcommand's own words hand to a shell. `sub`: the subcommand
// and its arguments, git's own options taken off.
struct Runs
{
    // Shell lines git runs, each read as a line of its own.
    QStringList lines;
    // Settings given to the subcommand itself ("clone -c …").
    QList<std::pair<QString, QString>> settings;
    // Something runs or is changed that cannot be read here (an "ext::"
    // address, a program-running setting written to the configuration, a
    // pager git picks itself).
    bool unknown = false;
};
Runs subcommand(const QStringList &sub);

} // namespace GitRuns
