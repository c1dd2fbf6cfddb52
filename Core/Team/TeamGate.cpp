/*
 * Decides whether an agent's tool call passes or has to be asked about, and with which reason. A
 * shell command is parsed, unfolded into the programs it runs and judged in running order against
 * a table of patterns, the paths it names and the places it writes; a file tool is judged by its
 * path alone. The first objection found ends the search, and no objection means a pass. A "cd"
 * changes how later relative paths are read, so the order of the checks matters and one Judge
 * serves one call. Paths are compared only after their symbolic links are followed on disk.
 */
#include "Team/TeamGate.h"

#include "Model/CommandWalk.h"
#include "Model/GitWords.h"
#include "Model/ShellLine.h"
#include "Foundation/Paths.h"
#include "Git/GitAliases.h"
#include "Team/GitSettings.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace TeamGate {

namespace {

// Reasons handed to Verdict::risky. Apart from this first one, which has its own subject, they are
// bare verb phrases, as are those in askRules; a new one should read the same way.
const QString kUnreadable = QStringLiteral("o comando não dá pra ler por inteiro");
const QString kOutsideFile = QStringLiteral("mexe num arquivo fora da cópia da tarefa");
const QString kOutsideWrite = QStringLiteral("escreve num arquivo fora da cópia da tarefa");
const QString kOutsideDelete = QStringLiteral("apaga arquivos fora da cópia");
const QString kOutsideMode = QStringLiteral("muda permissões fora da cópia");
const QString kHiddenCommands = QStringLiteral("roda comandos que não dá pra ler");
const QString kVarnelFolders = QStringLiteral("mexe nas pastas do próprio Varnel");
const QString kGitSettings = QStringLiteral("muda as configurações do git");
const QString kAgentSettings = QStringLiteral("muda as configurações do agente");
const QString kUnconfined =
    QStringLiteral("roda um programa sem o isolamento de comandos, que não funciona neste computador");
// What xargs and "find -exec" add when they run.
const QString kUnknownArgument = QStringLiteral("/…");

// Linux sets the same limit on the links of one path lookup. It is also what ends a loop such as a
// -> b -> a, which would otherwise refill the pending list for ever.
constexpr int kMaxLinks = 40;

// Follows every symbolic link of an absolute path, component by component,
// the way the kernel would when the file is opened; components that do not
// exist yet are taken as written. Nothing when a link cannot be read, links
// loop, or the path is not absolute.
std::optional<QString> resolved(const QString &absolute)
{
    if (!absolute.startsWith(QLatin1Char('/')))
        return std::nullopt;
    // pending holds the components still to read, done the ones already settled. done never
    // contains a link, "." or "..", so joining it gives a real location at every step. Skipping
    // empty parts makes "/a//b/" read as a, b.
    QStringList pending = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList done;
    int links = 0;
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == QLatin1String("."))
            continue;
        // Applied only after the links before it were followed, so it leaves the real folder: with
        // /w/l -> /a/b, "/w/l/.." is /a and not /w. Cutting ".." out of the text beforehand would
        // give the wrong folder. At the root it does nothing.
        if (part == QLatin1String("..")) {
            if (!done.isEmpty())
                done.removeLast();
            continue;
        }
        const QString candidate = QLatin1Char('/') + (done + QStringList{part}).join(QLatin1Char('/'));
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(candidate.toStdString(), ec);
        // A missing component is accepted, since a file about to be created has to be judged too.
        // Any other error, such as a folder that may not be searched, leaves the path unresolved,
        // and inside() then counts it as outside.
        if (ec && ec != std::errc::no_such_file_or_directory)
            return std::nullopt;
        if (!ec && fs::is_symlink(status)) {
            if (++links > kMaxLinks)
                return std::nullopt;
            const fs::path target = fs::read_symlink(candidate.toStdString(), ec);
            if (ec)
                return std::nullopt;
            const QString text = QString::fromStdString(target.string());
            // An absolute target starts again from the root. A relative one goes on from the
            // folder that holds the link, which is what done stands for here, as the link's own
            // name was not added to it.
            if (text.startsWith(QLatin1Char('/')))
                done.clear();
            // The target's parts go in front of what is left, because they may be links
            // themselves. For "/w/link/x" with link -> ../out, done is [w] and pending becomes
            // [.., out, x], which ends as /out/x.
            pending = text.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
            continue;
        }
        done.append(part);
    }
    return QLatin1Char('/') + done.join(QLatin1Char('/'));
}

bool under(const QString &path, const QString &root)
{
    // Every absolute path lies below "/", so such a root would let everything count as contained;
    // an empty one would do the same through its prefix "/".
    if (root.isEmpty() || root == QLatin1String("/"))
        return false;
    // The closing slash keeps a neighbour out: "/w/copy2/a" starts with "/w/copy" but not with
    // "/w/copy/".
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path == root || path.startsWith(prefix);
}

bool matches(const QString &pattern, const QString &text)
{
    // Without flags "*" also runs over slashes and blanks, and the pattern has to cover the whole
    // text: "git push*" matches "git push origin a/b" but not "echo git push". An error from
    // fnmatch counts as no match, as it is not zero either.
    return ::fnmatch(pattern.toUtf8().constData(), text.toUtf8().constData(), 0) == 0;
}

// Expects the bare program name, without a folder. Only the unconfined check in program() asks
// this.
bool isShell(const QString &program)
{
    static const QSet<QString> shells{QStringLiteral("bash"), QStringLiteral("sh"), QStringLiteral("dash"),
                                      QStringLiteral("zsh"), QStringLiteral("ksh"), QStringLiteral("mksh"),
                                      QStringLiteral("ash"), QStringLiteral("busybox")};
    return shells.contains(program);
}

// A file in the app's folders could speak for the Maestro or answer for
// another task: only the person decides on it.
Verdict varnelFolderVerdict()
{
    Verdict verdict = Verdict::risky(kVarnelFolders);
    verdict.personOnly = true;
    return verdict;
}

// The agent's own settings hold its sandbox: only the person may change
// them. Git's settings are put to the Maestro.
Verdict settingsVerdict(const QString &why)
{
    Verdict verdict = Verdict::risky(why);
    // The reason's text serves as the mark here, so kAgentSettings must stay different from every
    // other reason passed in.
    verdict.personOnly = why == kAgentSettings;
    return verdict;
}

// Programs that write no file and run nothing of the copy's, with the
// options that would make them write one. Without a sandbox only these pass.
bool writesNothing(const QString &name, const QStringList &args)
{
    // Being listed is not enough for sort, tree, find and git: they can write or start programs
    // when given certain options, so they go through a further check below. The others pass
    // whatever their arguments are.
    static const QSet<QString> readers{
        QStringLiteral("ls"),       QStringLiteral("cat"),     QStringLiteral("head"),     QStringLiteral("tail"),
        QStringLiteral("wc"),       QStringLiteral("grep"),    QStringLiteral("egrep"),    QStringLiteral("fgrep"),
        QStringLiteral("rg"),       QStringLiteral("echo"),    QStringLiteral("printf"),   QStringLiteral("pwd"),
        QStringLiteral("true"),     QStringLiteral("false"),   QStringLiteral("test"),     QStringLiteral("["),
        QStringLiteral("which"),    QStringLiteral("file"),    QStringLiteral("stat"),     QStringLiteral("du"),
        QStringLiteral("df"),       QStringLiteral("uniq"),    QStringLiteral("cut"),      QStringLiteral("tr"),
        QStringLiteral("diff"),     QStringLiteral("cmp"),     QStringLiteral("basename"), QStringLiteral("dirname"),
        QStringLiteral("realpath"), QStringLiteral("readlink"), QStringLiteral("date"),    QStringLiteral("whoami"),
        QStringLiteral("id"),       QStringLiteral("uname"),   QStringLiteral("cd"),       QStringLiteral("pushd"),
        QStringLiteral("popd"),     QStringLiteral("varnel"),  QStringLiteral("sort"),     QStringLiteral("find"),
        QStringLiteral("tree"),     QStringLiteral("git")};
    // Programs that only run another, which is judged on its own.
    static const QSet<QString> runners{
        QStringLiteral("env"),     QStringLiteral("nice"),    QStringLiteral("nohup"),  QStringLiteral("setsid"),
        QStringLiteral("stdbuf"),  QStringLiteral("timeout"), QStringLiteral("xargs"),  QStringLiteral("command"),
        QStringLiteral("builtin"), QStringLiteral("exec"),    QStringLiteral("eval"),   QStringLiteral("ionice"),
        QStringLiteral("chrt"),    QStringLiteral("taskset"), QStringLiteral("time"),   QStringLiteral("unbuffer")};
    if (runners.contains(name))
        return true;
    if (!readers.contains(name))
        return false;
    // An option is recognised in three shapes: as a word of its own, a long one with "="
    // ("--output=a.txt"), and a two-character one with its value attached ("-oa.txt"). Longer
    // options with a single dash, such as find's "-exec", have to match exactly, or "-ok" would
    // also catch unrelated words that begin like it.
    auto has = [&](const QStringList &options) {
        return std::any_of(args.cbegin(), args.cend(), [&](const QString &w) {
            return std::any_of(options.cbegin(), options.cend(), [&](const QString &o) {
                return w == o || (o.startsWith(QLatin1String("--")) && w.startsWith(o + QLatin1Char('=')))
                    || (!o.startsWith(QLatin1String("--")) && o.size() == 2 && w.startsWith(o));
            });
        });
    };
    if (name == QLatin1String("sort") || name == QLatin1String("tree"))
        return !has({QStringLiteral("-o"), QStringLiteral("--output")});
    if (name == QLatin1String("find"))
        return !has({QStringLiteral("-exec"), QStringLiteral("-execdir"), QStringLiteral("-ok"),
                     QStringLiteral("-okdir"), QStringLiteral("-delete"), QStringLiteral("-fprint"),
                     QStringLiteral("-fprint0"), QStringLiteral("-fprintf"), QStringLiteral("-fls")});
    if (name == QLatin1String("git")) {
        // Git's own "-c" and "--config-env" can name a program to run.
        const std::optional<QStringList> sub = GitWords::subcommand(QStringList{name} + args);
        if (!sub || has({QStringLiteral("-c"), QStringLiteral("--config-env"), QStringLiteral("--exec-path"),
                         QStringLiteral("--output"), QStringLiteral("--ext-diff"), QStringLiteral("--textconv")}))
            return false;
        // Subcommands that only report. Any other one, "git commit" for example, makes the
        // function answer false, so in unconfined mode it is asked about.
        static const QSet<QString> reads{QStringLiteral("status"),   QStringLiteral("diff"),   QStringLiteral("log"),
                                         QStringLiteral("show"),     QStringLiteral("ls-files"), QStringLiteral("rev-parse"),
                                         QStringLiteral("blame"),    QStringLiteral("grep"),   QStringLiteral("describe"),
                                         QStringLiteral("shortlog")};
        return reads.contains(sub->first());
    }
    return true;
}

// Judges one tool call. The checks return nothing when they have no objection, so they can be
// chained and the first verdict returned as it is. program() changes cwd and cwdUnknown as it
// meets a "cd", which is why the programs must be passed to it in the order they run and why a
// Judge must not be kept for a second command.
struct Judge
{
    // The task's copy. Relative paths start here for as long as cwd is empty.
    QString worktree;
    // Where later relative paths are taken from, when a "cd" moved there.
    std::optional<QString> cwd;
    // A "cd" went somewhere outside or unknown: relative paths are unknown.
    bool cwdUnknown = false;
    // Read in program() alone: unconfined adds one last check there, and all the other rules hold
    // in both modes.
    Commands commands = Commands::sandboxed;

    // A path as the command's shell takes it: "~" for home, a relative one
    // from the current folder.
    QString absolute(const QString &path) const
    {
        if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
            return QDir::homePath() + path.mid(1);
        if (!path.startsWith(QLatin1Char('/')))
            return cwd.value_or(worktree) + QLatin1Char('/') + path;
        return path;
    }

    // The copy-relative path of a file in the copy that holds git's or the
    // agent's settings, judged where it leads.
    std::optional<QString> settingsReason(const QString &path) const
    {
        // Both sides are resolved before they are compared, so a link in the copy that leads to a
        // settings file is recognised by its target. Nothing is returned for a path outside the
        // copy, /tmp included; the callers have already asked pathInside about those.
        const std::optional<QString> target = resolved(absolute(path));
        const std::optional<QString> copy = resolved(worktree);
        if (!target || !copy || !under(*target, *copy))
            return std::nullopt;
        // Keeps the leading slash: for the copy /w/c, the file /w/c/.git/config gives
        // "/.git/config". The copy's own folder gives an empty text.
        const QString relative = target->mid(copy->size());
        if (GitSettings::isGitSettingsPath(relative))
            return kGitSettings;
        if (GitSettings::isAgentSettingsPath(relative))
            return kAgentSettings;
        return std::nullopt;
    }

    // A file tool's path in the app's data folder, the copy itself apart.
    bool fileInVarnelFolder(const QString &path) const
    {
        const std::optional<QString> target = resolved(absolute(path));
        const std::optional<QString> copy = resolved(worktree);
        if (!target)
            return false; // unresolvable: outside the copy, and asked as such
        // Has to come before the data folder test: a copy may itself lie in there, and then every
        // edit of the task's own files would be held back for the person.
        if (copy && under(*target, *copy))
            return false;
        const std::optional<QString> data = resolved(Paths::root());
        // The first half works on the name alone, so it also catches such a folder when the data
        // folder cannot be resolved or lies elsewhere.
        return target->contains(QLatin1String("/.varnel")) || (data && under(*target, *data));
    }

    // `shell`: the path is a word of a command line, where "$" and "`"
    // expand to something not known here.
    bool pathInside(const QString &path, bool shell = true) const
    {
        // "rm $DIR/a" could reach any folder once the shell fills in the variable, so it counts as
        // outside. For a file tool the same sign is just a character of the file's name, hence the
        // flag.
        if (shell && (path.contains(QLatin1Char('$')) || path.contains(QLatin1Char('`'))))
            return false;
        const bool relative = !path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1Char('~'));
        if (relative && cwdUnknown)
            return false;
        // A relative path has to stay inside when taken from the current folder and also, by the
        // return below, when taken from the copy's root. With the copy /w and cwd /w/a, "../b" is
        // /w/b by the first reading but /b by the second, so it counts as outside. Absolute and
        // "~" paths skip this step, as cwd has no bearing on them.
        if (relative && cwd && !inside(path, worktree, cwd))
            return false;
        return inside(path, worktree);
    }

    std::optional<Verdict> byTable(const QString &text) const
    {
        // The first match supplies the reason, so the table's order decides which text is shown
        // but not whether the command is asked about.
        for (const auto &[pattern, reason] : askRules()) {
            if (matches(pattern, text))
                return Verdict::risky(reason);
        }
        return std::nullopt;
    }

    // The command as the rules read it: the program's own name, one blank
    // between words, and the option spellings the rules know brought to the
    // form the rules are written in.
    static QString normalised(QStringList words)
    {
        // Needs at least one word. The list is taken by value, so the caller still has the words
        // as they were typed. As an example, "/usr/bin/git -C sub push origin" becomes "git push
        // origin", which the table's "git push*" then matches.
        QString program = CommandWalk::programName(words.takeFirst());
        static const QRegularExpression pipName(QStringLiteral("^pip3(\\.[0-9]+)?$"));
        static const QRegularExpression pythonName(QStringLiteral("^python[0-9.]*$"));
        // Pip started as a Python module is turned into pip itself: "python3 -m pip3.11 install x
        // --user" first becomes "pip3.11 install x --user", then "pip3" by the next step, and ends
        // as "pip3 install --user x".
        if (pythonName.match(program).hasMatch() && words.size() >= 2 && words[0] == QLatin1String("-m")
            && (words[1] == QLatin1String("pip") || pipName.match(words[1]).hasMatch())) {
            program = words[1];
            words = words.mid(2);
        }
        if (pipName.match(program).hasMatch())
            program = QStringLiteral("pip3");

        // Drops everything between "git" and its subcommand, since the patterns expect the two
        // side by side. The options in the set take the next word as their value, which has to go
        // with them: in "git -c a=b push" the word "a=b" would otherwise be read as the
        // subcommand. "--git-dir=x" is a single word and is not in the set, so nothing after it is
        // lost.
        if (program == QLatin1String("git")) {
            static const QSet<QString> valued{QStringLiteral("-C"), QStringLiteral("-c"), QStringLiteral("--git-dir"),
                                              QStringLiteral("--work-tree"), QStringLiteral("--namespace"),
                                              QStringLiteral("--exec-path"), QStringLiteral("--config-env"),
                                              QStringLiteral("--super-prefix"), QStringLiteral("--list-cmds")};
            while (!words.isEmpty() && words.first().startsWith(QLatin1Char('-'))) {
                const QString w = words.takeFirst();
                if (valued.contains(w) && !words.isEmpty())
                    words.removeFirst();
            }
        } else if (program == QLatin1String("rm")) {
            // Gathers the flags from wherever they stand into one, ahead of the operands: "rm
            // build -v -f -R" becomes "rm -rf build". Flags other than these two are dropped, as
            // no pattern asks for them.
            bool recursive = false, force = false;
            QStringList operands;
            bool options = true;
            for (const QString &w : std::as_const(words)) {
                // After "--" even a word with a dash names a file, so it is kept as an operand:
                // "rm -r -- -f" removes a file called "-f" and is not a forced delete.
                if (options && w == QLatin1String("--")) {
                    options = false;
                } else if (options && w.startsWith(QLatin1String("--"))) {
                    recursive |= w == QLatin1String("--recursive");
                    force |= w == QLatin1String("--force");
                } else if (options && w.startsWith(QLatin1Char('-')) && w.size() > 1) {
                    recursive |= w.contains(QLatin1Char('r')) || w.contains(QLatin1Char('R'));
                    force |= w.contains(QLatin1Char('f'));
                } else {
                    operands.append(w);
                }
            }
            // The "r" always comes first, so the patterns with "rm -r*" cover both "-r" and "-rf",
            // and "rm -f*" is left for a forced delete that is not recursive.
            QString flags;
            if (recursive)
                flags = QStringLiteral("-r") + (force ? QStringLiteral("f") : QString());
            else if (force)
                flags = QStringLiteral("-f");
            words = (flags.isEmpty() ? QStringList() : QStringList{flags}) + operands;
        } else if (program == QLatin1String("npm") || program == QLatin1String("pnpm")) {
            // The counts are added and not joined with "||", because every spelling has to be
            // removed from the words; "||" would stop at the first one found.
            const bool global = words.removeAll(QStringLiteral("-g")) + words.removeAll(QStringLiteral("--global"))
                    + words.removeAll(QStringLiteral("--location=global")) > 0;
            static const QSet<QString> installs{QStringLiteral("install"), QStringLiteral("i"), QStringLiteral("add"),
                                                QStringLiteral("in"), QStringLiteral("isntall")};
            // npm itself accepts these other words for install, the misspelt one included. "npm i
            // typescript --global" becomes "npm install -g typescript", and pnpm gets "add -g",
            // the spelling its pattern uses. With another subcommand the global flag is simply
            // gone: "npm ls -g" reads "npm ls".
            if (global && !words.isEmpty() && installs.contains(words.first()))
                words = QStringList{program == QLatin1String("npm") ? QStringLiteral("install") : QStringLiteral("add"),
                                    QStringLiteral("-g")} + words.mid(1);
        } else if (program == QLatin1String("pip") || program == QLatin1String("pip3")) {
            // "--user" is only taken out once the subcommand is known to be install; the order of
            // the conditions matters, because removeAll changes the list.
            if (!words.isEmpty() && words.first() == QLatin1String("install") && words.removeAll(QStringLiteral("--user")) > 0)
                words = QStringList{QStringLiteral("install"), QStringLiteral("--user")} + words.mid(1);
        } else if (program == QLatin1String("chmod") || program == QLatin1String("chown")
                   || program == QLatin1String("chgrp")) {
            if (words.removeAll(QStringLiteral("-R")) + words.removeAll(QStringLiteral("--recursive")) > 0)
                words.prepend(QStringLiteral("-R"));
        }
        return (QStringList{program} + words).join(QLatin1Char(' '));
    }

    // Commands that delete or change modes recursively: every path they name
    // must lie inside the copy.
    std::optional<Verdict> outsideOperands(const QStringList &words) const
    {
        // Applies with or without a recursive flag: a plain "rm ../a" is asked about here although
        // no pattern in the table matches it.
        const QString program = CommandWalk::programName(words.first());
        const QStringList rest = words.mid(1);
        const bool rm = program == QLatin1String("rm") || program == QLatin1String("rmdir")
            || program == QLatin1String("shred");
        const bool modes = (program == QLatin1String("chmod") || program == QLatin1String("chown")
                            || program == QLatin1String("chgrp"));
        if (!rm && !modes)
            return std::nullopt;
        // options turns false at "--", after which a word with a leading dash is checked as a
        // path. first marks the one operand of chmod, chown and chgrp that is skipped: in "chmod
        // u+x a.sh" only a.sh is checked.
        bool options = true;
        bool first = true;
        for (const QString &w : rest) {
            if (options && w == QLatin1String("--")) {
                options = false;
                continue;
            }
            if (options && w.startsWith(QLatin1Char('-')) && w.size() > 1)
                continue;
            // The mode or owner of chmod/chown is not a path.
            if (modes && first) {
                first = false;
                continue;
            }
            // One operand outside is enough, whatever the others are. A word with "$" or a
            // backquote counts as outside too, since its real path is not known before the command
            // runs.
            if (!pathInside(w))
                return Verdict::risky(rm ? kOutsideDelete : kOutsideMode);
        }
        return std::nullopt;
    }

    // Every program the line runs, wrappers, shell texts, git's settings,
    // subcommands and aliases followed, judged in the order they run; a
    // line that runs something not followed is risky.
    std::optional<Verdict> line(const QString &text)
    {
        // A line that cannot be parsed is asked about as a whole; no attempt is made to judge the
        // part that was understood.
        const std::optional<QList<ShellLine::Command>> commands = ShellLine::parse(text);
        if (!commands)
            return Verdict::risky(kUnreadable);
        // The copy's own settings can name any word an alias: "git p" with
        // "alias.p = push -f" is a push. They are read as data, never by
        // running git with them; where the agent works outside the copy,
        // the aliases git would use are not known.
        std::optional<GitAliases::Aliases> aliases;
        const CommandWalk::Walk walk = CommandWalk::walk(*commands, [&]() -> const GitAliases::Aliases & {
            // Read at the walk's first request and kept for the rest of the line, so a line that
            // never asks for aliases costs no reading of settings. The walk gets a reference into
            // this variable, which therefore has to be declared before it and must not be reset
            // while it runs.
            if (!aliases && cwdUnknown)
                aliases = GitAliases::Aliases{{}, false};
            if (!aliases)
                aliases = GitAliases::of(GitAliases::checkoutOf(cwd.value_or(worktree), worktree), QDir::homePath());
            return *aliases;
        });
        // Position of the next command not yet judged. Several programs can belong to one command,
        // and the shared counter keeps its words and redirects from being judged twice. If
        // programs point to commands 0, 0 and 2, the first call judges 0, the second nothing, the
        // third 1 and 2.
        qsizetype judged = 0;
        auto commandsUpTo = [&](qsizetype last) -> std::optional<Verdict> {
            for (; judged <= last && judged < walk.commands.size(); ++judged) {
                if (std::optional<Verdict> v = command(walk.commands[judged].command))
                    return v;
            }
            return std::nullopt;
        };
        // A command's words and redirects are judged just before its programs, not all at once in
        // advance, because they depend on the folder reached so far. In "cd /etc; echo x > a" the
        // "cd" makes the folder unknown, and only then is the relative "a" judged, which makes it
        // an outside write.
        for (qsizetype i = 0; i < walk.programs.size(); ++i) {
            const CommandWalk::Walk::Program &run = walk.programs[i];
            if (std::optional<Verdict> v = commandsUpTo(run.command))
                return v;
            // What a program hands on follows it, one step deeper.
            const bool handsOn = i + 1 < walk.programs.size() && walk.programs[i + 1].depth > run.depth;
            if (std::optional<Verdict> v = program(run, handsOn))
                return v;
        }
        // Judges the commands behind the last program's, whose redirects would otherwise go
        // unseen. Passing the size as the limit is fine, as the loop also stops at the end of the
        // list.
        if (std::optional<Verdict> v = commandsUpTo(walk.commands.size()))
            return v;
        // Without a script a shell reads its commands from its input,
        // which is not known here ("curl … | sh").
        if (walk.readsInput)
            return Verdict::risky(kHiddenCommands);
        // Asked last, so a risk found by name earlier in the line, such as a push, is given with
        // its own reason and not with this general one.
        if (!walk.certain)
            return Verdict::risky(kUnreadable);
        return std::nullopt;
    }

    // The app's data folder and the other tasks' request folders carry the
    // answers to permission requests and the Maestro's commands: a file put
    // there could answer for someone else.
    bool namesVarnelFolder(const QString &word) const
    {
        // Plain words such as "status" are not looked up on disk. Only a slash or a leading "~"
        // makes a word a path here.
        const bool pathLike = word.contains(QLatin1Char('/')) || word.startsWith(QLatin1Char('~'));
        // The name is enough by itself, whatever part the word plays in the command. The one way
        // past this test is a path that pathInside accepts; a bare ".varnel" has no slash and is
        // always caught.
        if (word.contains(QLatin1String(".varnel")) && !(pathLike && pathInside(word)))
            return true;
        // The variables lead to the folder without spelling it out. Their values are not known
        // here, so the name has to be caught, with or without a "$".
        if (word.contains(QLatin1String("VARNEL_HOME")) || word.contains(QLatin1String("VARNEL_RPC")))
            return true;
        if (!pathLike || word.contains(QLatin1Char('$')))
            return false;
        QString absolute = word;
        if (word == QLatin1String("~") || word.startsWith(QLatin1String("~/")))
            absolute = QDir::homePath() + word.mid(1);
        else if (!word.startsWith(QLatin1Char('/')))
            absolute = cwd.value_or(worktree) + QLatin1Char('/') + word;
        // Compared after following links, so "l/x" is caught when l is a link in the copy that
        // leads into the data folder.
        const std::optional<QString> target = resolved(absolute);
        const std::optional<QString> data = resolved(Paths::root());
        return target && data && under(*target, *data);
    }

    // What a command names and where it writes, before what it runs.
    std::optional<Verdict> command(const ShellLine::Command &command) const
    {
        for (const QString &word : command.words) {
            if (namesVarnelFolder(word))
                return varnelFolderVerdict();
        }
        // Every redirect is looked at here, reading ones too, and before the write check below. A
        // target in the app's folders usually lies outside the copy as well, and kOutsideWrite
        // would then come first, without leaving the decision to the person alone.
        for (const ShellLine::Redirect &r : command.redirects) {
            if (namesVarnelFolder(r.target))
                return varnelFolderVerdict();
        }
        for (const ShellLine::Redirect &r : command.redirects) {
            // Reading from elsewhere, as in "sort < /etc/hosts", is not held back at this point.
            if (r.kind != ShellLine::Redirect::Kind::Write)
                continue;
            // Devices that store nothing. They lie outside the copy, so without this list the
            // common "2>/dev/null" would be asked about each time.
            static const QSet<QString> harmless{QStringLiteral("/dev/null"), QStringLiteral("/dev/stdout"),
                                                QStringLiteral("/dev/stderr"), QStringLiteral("/dev/tty")};
            // A target that is not literal counts as outside before its text is even compared with
            // the list.
            if (!r.literal || (!harmless.contains(r.target) && !pathInside(r.target)))
                return Verdict::risky(kOutsideWrite);
            // Reached only by targets accepted above. A file such as ".git/config" lies in the
            // copy and would pass as an ordinary write, yet it can change what git runs.
            if (const std::optional<QString> why = settingsReason(r.target))
                return settingsVerdict(*why);
        }
        return std::nullopt;
    }

    // One program as it runs. `handsOn`: it runs others, judged on their own.
    std::optional<Verdict> program(const CommandWalk::Walk::Program &run, bool handsOn)
    {
        // A copy, since the placeholder below is put into it while the walk's own words stay as
        // they are.
        QStringList words = run.words;
        if (run.laterArguments) {
            // Arguments that only exist at run time are judged as if they
            // were an absolute path, the widest thing they could be.
            bool placed = false;
            for (QString &word : words) {
                if (word == QLatin1String("{}")) {
                    word = kUnknownArgument;
                    placed = true;
                }
            }
            if (!placed)
                words.append(kUnknownArgument);
        }
        // The table comes first because its reasons are the more precise ones; the checks after it
        // cover what no pattern describes.
        if (std::optional<Verdict> v = byTable(normalised(words)))
            return v;
        // A push or a reset however git is told to do it.
        for (const QString &form : GitWords::forms(words)) {
            if (std::optional<Verdict> v = byTable(form))
                return v;
        }
        if (std::optional<Verdict> v = outsideOperands(words))
            return v;

        const QString name = words.first();
        const QStringList args = words.mid(1);

        // Moving is not refused here; it only changes how the paths after it are read. The return
        // also means that the remaining checks do not apply to it.
        if (name == QLatin1String("cd") || name == QLatin1String("pushd")) {
            QStringList targets = args;
            // Skips options such as "-P". A lone "-" stays, as it means the previous folder, and
            // "--" ends the options, so the word after it is the target.
            while (!targets.isEmpty() && targets.first().startsWith(QLatin1Char('-'))
                   && targets.first() != QLatin1String("-")) {
                if (targets.takeFirst() == QLatin1String("--"))
                    break;
            }
            // No target means the home folder and "-" the previous one, which is not recorded.
            // Once set, the flag is not cleared by a later "cd", so relative paths count as
            // outside for the rest of the line.
            if (targets.isEmpty() || targets.first() == QLatin1String("-") || !pathInside(targets.first())) {
                cwdUnknown = true;
            } else {
                const QString t = targets.first();
                const QString abs = t.startsWith(QLatin1Char('/')) ? t : cwd.value_or(worktree) + QLatin1Char('/') + t;
                // Stored with its links followed: from /w/c, "cd src" gives /w/c/src, and a later
                // "a.c" is taken from there.
                cwd = resolved(abs);
                if (!cwd)
                    cwdUnknown = true;
            }
            return std::nullopt;
        }
        if (name == QLatin1String("git")) {
            // A one-off alias can make any word run a push or a shell command.
            for (qsizetype i = 0; i + 1 < args.size() && args[i].startsWith(QLatin1Char('-')); ++i) {
                // Git ignores case in section names, so "git -c Alias.p=push p" has to be caught
                // like "alias.p".
                if ((args[i] == QLatin1String("-c") || args[i] == QLatin1String("--config-env"))
                    && args[i + 1].startsWith(QLatin1String("alias."), Qt::CaseInsensitive))
                    return Verdict::risky(kUnreadable);
            }
            const std::optional<QStringList> sub = GitWords::subcommand(words);
            if (sub && sub->first() == QLatin1String("config") && GitSettings::configWrites(sub->mid(1)))
                return Verdict::risky(kGitSettings);
        }
        if (name == QLatin1String("find")) {
            for (qsizetype i = 0; i < args.size(); ++i) {
                // The words before "-delete" that have no dash are checked as starting folders.
                // "find /var/log -name x -delete" fails on /var/log. The value "x" is checked as
                // well, which does no harm while the current folder is known, as it reads as a
                // name inside the copy.
                if (args[i] != QLatin1String("-delete"))
                    continue;
                for (const QString &start : args.mid(0, i))
                    if (!start.startsWith(QLatin1Char('-')) && !pathInside(start))
                        return Verdict::risky(kOutsideDelete);
            }
        }
        // Last, so that a more telling reason wins. A shell is let through when it hands on to
        // other programs: in "bash -c 'make'" bash raises nothing here, and make is then judged by
        // itself and asked about. A shell with nothing behind it in the walk is treated like any
        // other program not on the list.
        if (commands == Commands::unconfined && !(handsOn && isShell(name)) && !writesNothing(name, args))
            return Verdict::risky(kUnconfined);
        return std::nullopt;
    }
};

} // namespace

// The patterns are compared with the output of normalised(), so they must use its spelling: flags
// of rm gathered in front, "install -g" for npm, "--user" right after install. A rule written as
// "rm --recursive*" would miss the commands it is meant for.
const QList<std::pair<QString, QString>> &askRules()
{
    // Built on the first call and kept, so the reference returned stays valid for later callers,
    // and C++ guarantees that simultaneous first calls build it once.
    static const QList<std::pair<QString, QString>> rules = [] {
        const QString publish = QStringLiteral("publica um pacote");
        const QString global = QStringLiteral("instala um programa global");
        const QString foreign = QStringLiteral("instala um pacote fora do projeto");
        const QString system = QStringLiteral("mexe nos programas do sistema");
        const QString services = QStringLiteral("mexe nos serviços do sistema");
        const QString settings = QStringLiteral("muda uma configuração do sistema");
        const QString admin = QStringLiteral("roda como administrador");
        // A pattern that ends in "*" without a blank also matches the bare command: "git push*"
        // covers "git push". Where that would reach too far there are two rules: "su" and "su *",
        // because "su*" would catch "sum". Where two patterns fit, the upper one names the reason:
        // "rm -rf ~/a /b" is reported as an absolute path, not as the home folder.
        return QList<std::pair<QString, QString>>{
            {QStringLiteral("git push*"), QStringLiteral("manda código pro GitHub")},
            {QStringLiteral("gh pr merge*"), QStringLiteral("junta um PR")},
            {QStringLiteral("gh pr close*"), QStringLiteral("fecha um PR")},
            {QStringLiteral("gh release*"), QStringLiteral("mexe numa versão publicada")},
            {QStringLiteral("gh repo *"), QStringLiteral("mexe no repositório no GitHub")},
            {QStringLiteral("npm publish*"), publish},
            {QStringLiteral("pnpm publish*"), publish},
            {QStringLiteral("yarn publish*"), publish},
            {QStringLiteral("yarn npm publish*"), publish},
            {QStringLiteral("cargo publish*"), publish},
            {QStringLiteral("twine upload*"), publish},
            {QStringLiteral("rm -r* /*"), QStringLiteral("apaga uma pasta por caminho absoluto")},
            {QStringLiteral("rm -r* ~*"), QStringLiteral("apaga uma pasta da sua pasta pessoal")},
            {QStringLiteral("rm -r* $HOME*"), QStringLiteral("apaga uma pasta da sua pasta pessoal")},
            {QStringLiteral("rm -r* ..*"), QStringLiteral("apaga uma pasta fora da cópia")},
            {QStringLiteral("rm -f* /*"), QStringLiteral("apaga arquivos por caminho absoluto")},
            {QStringLiteral("brew install*"), QStringLiteral("instala um programa no computador")},
            {QStringLiteral("brew uninstall*"), QStringLiteral("remove um programa do computador")},
            {QStringLiteral("brew upgrade*"), QStringLiteral("atualiza programas do computador")},
            {QStringLiteral("npm install -g*"), global},
            {QStringLiteral("npm i -g*"), global},
            {QStringLiteral("pnpm add -g*"), global},
            {QStringLiteral("yarn global *"), global},
            {QStringLiteral("pip install --user*"), foreign},
            {QStringLiteral("pip3 install --user*"), foreign},
            {QStringLiteral("gem install*"), foreign},
            {QStringLiteral("kill *"), QStringLiteral("encerra um processo")},
            {QStringLiteral("killall *"), QStringLiteral("encerra processos")},
            {QStringLiteral("pkill *"), QStringLiteral("encerra processos")},
            {QStringLiteral("launchctl *"), services},
            {QStringLiteral("defaults write*"), settings},
            {QStringLiteral("osascript*"), QStringLiteral("controla outros apps")},
            {QStringLiteral("docker system prune*"), QStringLiteral("apaga dados do Docker")},
            {QStringLiteral("docker volume rm*"), QStringLiteral("apaga dados do Docker")},
            {QStringLiteral("ssh *"), QStringLiteral("entra em outra máquina")},
            {QStringLiteral("scp *"), QStringLiteral("copia arquivos pra outra máquina")},
            {QStringLiteral("git config --global*"), QStringLiteral("muda o git do usuário")},
            // The same risks under Linux's own programs.
            {QStringLiteral("sudo*"), admin},
            {QStringLiteral("doas*"), admin},
            {QStringLiteral("pkexec*"), admin},
            {QStringLiteral("su"), admin},
            {QStringLiteral("su *"), admin},
            {QStringLiteral("apt *"), system},
            {QStringLiteral("apt-get *"), system},
            {QStringLiteral("aptitude *"), system},
            {QStringLiteral("dpkg -i*"), system},
            {QStringLiteral("dpkg --install*"), system},
            {QStringLiteral("dpkg -r*"), system},
            {QStringLiteral("dpkg --remove*"), system},
            {QStringLiteral("dpkg -P*"), system},
            {QStringLiteral("dpkg --purge*"), system},
            {QStringLiteral("dnf *"), system},
            {QStringLiteral("yum *"), system},
            {QStringLiteral("zypper *"), system},
            {QStringLiteral("pacman -S*"), system},
            {QStringLiteral("pacman -R*"), system},
            {QStringLiteral("pacman -U*"), system},
            {QStringLiteral("snap *"), system},
            {QStringLiteral("flatpak install*"), system},
            {QStringLiteral("flatpak uninstall*"), system},
            {QStringLiteral("flatpak update*"), system},
            {QStringLiteral("systemctl *"), services},
            {QStringLiteral("service *"), services},
            {QStringLiteral("crontab*"), QStringLiteral("muda as tarefas agendadas do sistema")},
            {QStringLiteral("chmod -R* /*"), QStringLiteral("muda permissões por caminho absoluto")},
            {QStringLiteral("chmod -R* ~*"), QStringLiteral("muda permissões na sua pasta pessoal")},
            {QStringLiteral("chmod -R* ..*"), QStringLiteral("muda permissões fora da cópia")},
            {QStringLiteral("chown *"), QStringLiteral("muda o dono de arquivos")},
            {QStringLiteral("gsettings set*"), settings},
            {QStringLiteral("gsettings reset*"), settings},
            {QStringLiteral("dconf write*"), settings},
            {QStringLiteral("dconf load*"), settings},
            {QStringLiteral("dconf reset*"), settings},
            {QStringLiteral("xdotool *"), QStringLiteral("controla outros apps")},
            {QStringLiteral("shutdown*"), QStringLiteral("desliga o computador")},
            {QStringLiteral("reboot*"), QStringLiteral("reinicia o computador")},
            {QStringLiteral("poweroff*"), QStringLiteral("desliga o computador")},
            {QStringLiteral("mkfs*"), QStringLiteral("formata um disco")},
            {QStringLiteral("sftp *"), QStringLiteral("copia arquivos pra outra máquina")},
            {QStringLiteral("rsync *:*"), QStringLiteral("copia arquivos pra outra máquina")},
            // Other spellings of a push, and what could rename one.
            {QStringLiteral("git send-pack*"), QStringLiteral("manda código pro GitHub")},
            // A hard reset onto what the remote holds throws the copy's
            // own commits away.
            {QStringLiteral("git reset --hard origin*"), QStringLiteral("descarta o trabalho da cópia")},
            {QStringLiteral("git config*alias.*"), QStringLiteral("muda os atalhos do git")},
            {QStringLiteral("gh api* -X *"), QStringLiteral("mexe no repositório no GitHub")},
            {QStringLiteral("gh api* --method*"), QStringLiteral("mexe no repositório no GitHub")},
            {QStringLiteral("gh api* -f *"), QStringLiteral("mexe no repositório no GitHub")},
            {QStringLiteral("gh api* -F *"), QStringLiteral("mexe no repositório no GitHub")},
            {QStringLiteral("gh api* --field*"), QStringLiteral("mexe no repositório no GitHub")},
            {QStringLiteral("gh api* --raw-field*"), QStringLiteral("mexe no repositório no GitHub")},
            {QStringLiteral("gh api* --input*"), QStringLiteral("mexe no repositório no GitHub")},
        };
    }();
    return rules;
}

// The tools whose detail classify() takes as a file path. Names are compared exactly, upper and
// lower case included.
const QStringList &fileTools()
{
    static const QStringList tools{QStringLiteral("Edit"), QStringLiteral("MultiEdit"), QStringLiteral("Write"),
                                   QStringLiteral("NotebookEdit")};
    return tools;
}

// True for a path in the copy or in a temporary folder. base replaces the copy as the starting
// point of a relative path and plays no part for the others. Whatever cannot be resolved is
// outside.
bool inside(const QString &path, const QString &worktree, const std::optional<QString> &base)
{
    QString absolute = path;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        absolute = QDir::homePath() + path.mid(1);
    else if (path.startsWith(QLatin1Char('~')))
        return false; // "~user": another user's folder
    else if (!path.startsWith(QLatin1Char('/')))
        absolute = base.value_or(worktree) + QLatin1Char('/') + path;
    const std::optional<QString> target = resolved(absolute);
    if (!target)
        return false;
    // Temporary folders count as inside, so a build or test can leave files there without a
    // question. The two can differ, because the system's one may be set through the environment.
    const QStringList roots{worktree, QStringLiteral("/tmp"), QDir::tempPath()};
    for (const QString &root : roots) {
        // Leaves out an empty worktree; only the temporary folders remain then.
        if (!root.startsWith(QLatin1Char('/')))
            continue;
        // The roots are resolved as well, because they can be links: on macOS /tmp leads to
        // /private/tmp, and a resolved target would never match the unresolved name.
        const std::optional<QString> r = resolved(root);
        if (r && under(*target, *r))
            return true;
    }
    return false;
}

Verdict classify(const QString &tool, const std::optional<QString> &detail, const QString &worktree,
                 const std::optional<QString> &cwd, Commands commands)
{
    Judge judge{worktree, std::nullopt, false, commands};
    // With no folder given, or an empty one, the command is taken to start in the copy's root.
    if (cwd && !cwd->isEmpty()) {
        // The agent's own folder, when it is not inside the copy, makes every
        // relative path unknown.
        judge.cwd = inside(*cwd, worktree) ? resolved(cwd->startsWith(QLatin1Char('/')) ? *cwd : worktree + QLatin1Char('/') + *cwd)
                                           : std::nullopt;
        judge.cwdUnknown = !judge.cwd;
    }
    if (tool == QLatin1String("Bash") && detail)
        return judge.line(*detail).value_or(Verdict::pass());
    if (fileTools().contains(tool) && detail && !detail->trimmed().isEmpty()) {
        const QString path = detail->trimmed();
        // Asked before the outside check for the sake of the stricter verdict: such a file
        // normally lies outside the copy too, and kOutsideFile does not reserve the decision for
        // the person.
        if (judge.fileInVarnelFolder(path)) {
            return varnelFolderVerdict();
        }
        if (!judge.pathInside(path, false))
            return Verdict::risky(kOutsideFile);
        // Only a path accepted above gets here, so this is about settings files within the copy.
        if (const std::optional<QString> why = judge.settingsReason(path))
            return settingsVerdict(*why);
    }
    // Connected tools are asked about whatever their detail is, as their effect cannot be read
    // from it. The label is the last piece of the name: "mcp__docs__search" splits into mcp, docs
    // and search, and gives "search".
    if (tool.startsWith(QLatin1String("mcp__"))) {
        const QStringList pieces = tool.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        const QString label = pieces.isEmpty() ? tool : pieces.last();
        return Verdict::risky(QStringLiteral("usa uma ferramenta conectada (") + label + QLatin1Char(')'));
    }
    // A tool not named above passes without its detail being read, so a new tool that writes files
    // is judged by its path only once it stands in fileTools().
    return Verdict::pass();
}

} // namespace TeamGate
