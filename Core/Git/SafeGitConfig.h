#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

// The git settings that start programs, made safe for the git the app runs.
// A repository's own settings (its .git/config, a worktree's config) can be
// written by any agent working in one of its task copies (`git config` is an
// ordinary command), and so can a copy's attributes; what they name must
// never run as the app. Settings of the person's own global and system
// configuration are theirs and stay.
//
//  - core.fsmonitor is off for every command (the person's own git keeps
//    using theirs).
//  - Hooks: none, except for the commands that act for the person in their
//    own checkout and with their remote (the delivery's merge and the
//    commit that finishes it, push, pull). Those run the hooks of the
//    person's global or system core.hooksPath, or else the repository's own
//    hooks folder; a core.hooksPath set in the repository is not followed.
//  - Clean, smudge and process filters and merge drivers defined in the
//    repository are emptied (a filter) or made to fail (a merge driver: the
//    file is reported as a conflict); those the global or system
//    configuration defines keep their values there, so git-lfs installed by
//    the person keeps working where the app writes files.
//  - Commit signing asked for only by the repository is off, and the signing
//    programs are the person's own or git's defaults.
//  - Signatures are never shown by log (they would run the signing program).
//  - diff, log and show never run an external diff program or a textconv
//    driver (added as --no-ext-diff --no-textconv).
// Remote access (ssh command, password helpers) is left as the person set it
// up: only fetch, pull and push reach a remote.
namespace SafeGitConfig {

enum class Hooks {
    none,   // the app's own work: no hook runs
    person, // acting for the person in their checkout: their hooks run
};

using Entries = QList<std::pair<QString, QString>>;

// One configuration entry as `git config --show-scope -z --get-regexp`
// prints it.
struct Found
{
    QString scope; // system, global, local, worktree, command
    QString key;   // as git prints it (section and name in lower case)
    QString value;
};

// The regular expression of the keys whose values are read for entries().
QString keysPattern();

// Parses the output of `git config --show-scope -z --get-regexp`.
QList<Found> parse(const QByteArray &output);

// The entries given to a git command, in order (a later one wins), from
// what the configuration holds. hooksFolder is the folder whose hooks run
// for Hooks::person when the person's configuration names none.
Entries entries(const QList<Found> &found, Hooks hooks, const QString &hooksFolder);

// The arguments with --no-ext-diff --no-textconv after a diff-showing
// command's name.
QStringList withDiffOptions(const QStringList &arguments);

// Adds the entries to an environment as GIT_CONFIG_COUNT/KEY_n/VALUE_n, after
// any it already carries, so that git and every git started under it
// (by gh, by git-lfs, by a hook) read them last.
void addTo(QMap<QString, QString> &environment, const Entries &entries);

} // namespace SafeGitConfig
