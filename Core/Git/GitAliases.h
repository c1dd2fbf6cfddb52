#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The git aliases a command in a task copy could run, read as data for the
// permission rules: "git p" runs whatever "alias.p" says. The files are
// parsed here, never by running git, whose reading of a copy's settings an
// agent controls (a planted core.fsmonitor or include would run or open
// anything). Includes are not followed, so a file with one is read as
// incomplete. Safe from any thread.
namespace GitAliases {

struct Aliases
{
    // Lower-case alias name to its value, the last definition winning.
    QMap<QString, QString> byName;
    // False when an alias could hide where this did not look: an include,
    // a file that could not be read as a plain small file, a copy whose git
    // folder is not found.
    bool complete = true;
};

// The aliases of one configuration file's text.
Aliases parse(const QByteArray &text);

// The aliases git would know in the checkout: the system and the person's
// files, then the repository's and the worktree's own. `home` is the
// person's home folder.
Aliases of(const QString &checkout, const QString &home);

// The checkout git works in from `folder`: the nearest folder from it up to
// `top` that holds a ".git"; `top` when there is none or `folder` is not
// below it.
QString checkoutOf(const QString &folder, const QString &top);

// Git's own commands, which no alias can replace.
bool isBuiltin(const QString &subcommand);

// What an alias's value stands for: the words that follow "git" in its
// place, or (a value starting with "!") the shell line that runs instead.
// Nothing when the value cannot be split as git splits it.
struct ShellBody
{
    QString line;
};
using Expansion = std::variant<QStringList, ShellBody>;
std::optional<Expansion> expand(const QString &value);

} // namespace GitAliases
