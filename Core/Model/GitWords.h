#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A git command line read the way git reads its arguments, for rules written
// against the plain spelling ("git push --force*", "git reset --hard origin*").
// Git's own options before the subcommand ("-c x=y", "-C dir", "--git-dir=…")
// are set aside, and a push is also spelled in the forms the rules know: a
// forced update however it is asked for ("-f", "-uf", "--force-with-lease",
// "--mirror", a "+" refspec) reads as "git push --force …", a deletion ("-d",
// "--delete", "--prune", a ":branch" refspec) as "git push --delete …", and a
// refspec as the branch it updates ("HEAD:refs/heads/main" as "main").
namespace GitWords {

// The words after git's own options: the subcommand first. Nothing when the
// words are not a git command, or git's options cannot be read.
std::optional<QStringList> subcommand(const QStringList &words);

// Every plain form of the command for deny rules, "git …" each; empty when
// the words are not a git command.
QStringList forms(const QStringList &words);

} // namespace GitWords
