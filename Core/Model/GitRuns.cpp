/*
 * Works out which commands git itself would start because of a setting, an environment variable or
 * a subcommand's arguments, by looking at the text alone and running nothing. setting() and
 * variable() sort a name and value into harmless, running a given shell line, or unknown.
 * subcommand() collects shell lines from the arguments, returns the settings given to clone as
 * pairs without judging them, and raises a flag for what it cannot follow. For "config" it relies
 * on setting(), so the two key lists shape that answer too.
 */
#include "Model/GitRuns.h"

#include <QRegularExpression>
#include <QSet>

#include <fnmatch.h>

namespace GitRuns {

namespace {

bool anyMatch(const QStringList &patterns, const QString &key)
{
    // The flags are 0, so "*" also matches dots and slashes: "diff.*.command" covers
    // "diff.my.tool.command", and "credential.*.helper" covers a key with a URL in the middle.
    // Matching is case-sensitive, so the key must already be in lower case, as must the patterns.
    const QByteArray text = key.toUtf8();
    for (const QString &pattern : patterns) {
        if (::fnmatch(pattern.toUtf8().constData(), text.constData(), 0) == 0)
            return true;
    }
    return false;
}

QString shellQuoted(const QString &word)
{
    QString out = word;
    // A single quote cannot be escaped inside single quotes, so the text is closed, an escaped
    // quote added, and the text opened again: it's becomes 'it'\''s'. An empty word becomes '' and
    // so stays an argument.
    out.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// A program and its arguments as git hands them to a shell: the first word
// is shell text itself, the rest are passed as arguments.
QString shellish(const QStringList &words)
{
    // The list must not be empty, which the callers check. {"make -k", "a b"} gives make -k 'a b':
    // the first word is split by the shell, the second is not.
    QStringList out{words.first()};
    for (const QString &word : words.mid(1))
        out << shellQuoted(word);
    return out.join(QLatin1Char(' '));
}

bool switchValue(const QString &value)
{
    // Some program settings also take a boolean, as core.fsmonitor and pager.* do, and then name
    // no program. The empty value is in the set as well, and case and outer blanks do not matter.
    static const QSet<QString> words{QString(),          QStringLiteral("true"), QStringLiteral("false"),
                                     QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("on"),
                                     QStringLiteral("off"), QStringLiteral("0"),  QStringLiteral("1")};
    return words.contains(value.trimmed().toLower());
}

// The pagers and editors agents name to keep git from waiting on a person:
// programs that only show or pass on text.
bool plainViewer(const QString &value)
{
    // Anchored at both ends, so anything beyond the bare name fails: "less -F -R" matches, while
    // "cat notes" and "less --help" do not. Only less may carry options, and only letters after a
    // single dash.
    static const QRegularExpression viewer(QStringLiteral("^(cat|true|false|:|more|less( -[A-Za-z]+)*)$"));
    return viewer.match(value.trimmed()).hasMatch();
}

// Settings git acts on without running anything of their value.
const QStringList &harmlessKeys()
{
    // setting() asks this list first, so a key matched here is harmless whatever its value and
    // never reaches programKeys(). An entry ending in ".*" takes in every deeper key too, so one
    // may be added only if no key below it names a program. Write entries in lower case.
    static const QStringList keys{
        "user.*", "author.*", "committer.*", "color.*", "advice.*", "i18n.*", "column.*", "status.*", "log.*",
        "format.*", "pretty.*", "blame.*", "grep.*", "feature.*", "index.*", "versionsort.*", "branch.sort",
        "branch.autosetupmerge", "branch.autosetuprebase", "tag.sort", "tag.gpgsign", "tag.forcesignannotated",
        "init.defaultbranch", "core.quotepath", "core.autocrlf", "core.safecrlf", "core.eol", "core.filemode",
        "core.abbrev", "core.whitespace", "core.commentchar", "core.commentstring", "core.ignorecase",
        "core.precomposeunicode", "core.longpaths", "core.symlinks", "core.preloadindex", "core.untrackedcache",
        "core.splitindex", "core.compression", "core.loosecompression", "core.bigfilethreshold",
        "core.checkstat", "core.trustctime", "core.multipackindex", "commit.gpgsign", "commit.verbose",
        "commit.status", "commit.cleanup", "push.default", "push.autosetupremote", "push.followtags",
        "pull.rebase", "pull.ff", "merge.ff", "merge.conflictstyle", "merge.renames", "merge.stat", "merge.log",
        "merge.autostash", "rebase.autostash", "rebase.autosquash", "rebase.updaterefs", "rebase.stat",
        "rebase.abbreviatecommands", "diff.noprefix", "diff.renames", "diff.renamelimit", "diff.algorithm",
        "diff.colormoved", "diff.colormovedws", "diff.mnemonicprefix", "diff.relative", "diff.context",
        "diff.interhunkcontext", "diff.statgraphwidth", "diff.statnamewidth", "diff.indentheuristic",
        "diff.submodule", "diff.ignoresubmodules", "diff.wserrorhighlight", "diff.suppressblankempty",
        "diff.dirstat", "fetch.prune", "fetch.prunetags", "fetch.parallel", "fetch.writecommitgraph",
        "checkout.defaultremote", "checkout.workers", "gc.auto", "gc.autodetach", "maintenance.auto",
        "transfer.fsckobjects", "fetch.fsckobjects", "receive.fsckobjects", "pack.threads", "protocol.version",
        "am.threeway", "apply.whitespace", "rerere.enabled", "rerere.autoupdate", "worktree.guessremote",
        "clone.defaultremotename", "reset.quiet", "stash.showpatch", "stash.showstat",
        "stash.showincludeuntracked", "add.ignoreerrors", "submodule.recurse", "submodule.fetchjobs",
    };
    return keys;
}

// Settings whose value is a command git runs through the shell.
const QStringList &programKeys()
{
    // Keys are in lower case, since setting() lowers the name before matching. A key found in
    // neither list is reported as unknown, not as harmless.
    static const QStringList keys{
        "core.sshcommand", "core.pager", "core.editor", "core.askpass", "core.fsmonitor", "core.gitproxy",
        "core.alternaterefscommand", "sequence.editor", "diff.external", "diff.*.command", "diff.*.textconv",
        "filter.*.clean", "filter.*.smudge", "filter.*.process", "merge.*.driver", "difftool.*.cmd",
        "difftool.*.path", "mergetool.*.cmd", "mergetool.*.path", "pager.*", "credential.helper",
        "credential.*.helper", "gpg.program", "gpg.*.program", "gpg.ssh.defaultkeycommand",
        "interactive.difffilter", "sendemail.*cmd", "sendemail.smtpserver", "sendemail.*.smtpserver",
        "uploadpack.packobjectshook", "remote.*.receivepack", "remote.*.uploadpack", "browser.*.cmd",
        "browser.*.path", "man.*.cmd", "man.*.path", "trailer.*.command", "trailer.*.cmd", "hook.*.command",
        "imap.tunnel", "alias.*", "submodule.*.update",
    };
    return keys;
}

// Options of a subcommand whose value is a shell line: long names, and a
// short letter. `optional`: the value is only ever glued to the option.
struct RunOption
{
    QStringList names;
    // A null letter means the option has no short form.
    QChar letter;
    bool optional = false;
};

QList<RunOption> runOptions(const QString &sub)
{
    // Subcommands not listed give an empty list, and subcommand() then finds no shell lines among
    // their options.
    if (sub == QLatin1String("rebase"))
        return {{{"exec"}, QLatin1Char('x')}};
    if (sub == QLatin1String("difftool"))
        return {{{"extcmd"}, QLatin1Char('x')}};
    // The pager of grep's -O is optional and must be glued on, so the word after a bare -O is not
    // its value; hence the true.
    if (sub == QLatin1String("grep"))
        return {{{"open-files-in-pager"}, QLatin1Char('O'), true}};
    if (sub == QLatin1String("push") || sub == QLatin1String("send-pack"))
        return {{{"receive-pack", "exec"}, QChar()}};
    if (sub == QLatin1String("fetch") || sub == QLatin1String("pull") || sub == QLatin1String("ls-remote"))
        return {{{"upload-pack"}, QChar()}};
    if (sub == QLatin1String("fetch-pack"))
        return {{{"upload-pack", "exec"}, QChar()}};
    if (sub == QLatin1String("clone"))
        return {{{"upload-pack"}, QLatin1Char('u')}};
    if (sub == QLatin1String("archive"))
        return {{{"exec"}, QChar()}};
    if (sub == QLatin1String("filter-branch"))
        return {{{"env-filter", "tree-filter", "index-filter", "parent-filter", "msg-filter", "commit-filter",
                  "tag-name-filter", "setup"},
                 QChar()}};
    if (sub == QLatin1String("send-email"))
        return {{{"to-cmd", "cc-cmd", "header-cmd", "sendmail-cmd", "smtp-server"}, QChar()}};
    return {};
}

// "git config" that writes a setting not known to be harmless, or opens an
// editor on the file.
bool writesRiskySetting(const QStringList &args)
{
    static const QSet<QString> reads{"--get",       "--get-all",   "--get-regexp", "--get-urlmatch",
                                     "--get-color", "--get-colorbool", "--list",  "-l",
                                     "--show-origin", "--show-scope", "--name-only", "get", "list",
                                     "--unset",     "--unset-all", "unset",       "--remove-section",
                                     "remove-section"};
    // These options take the next word as their value. It is skipped with them, or the file name
    // in "--file x key value" would be read as the key.
    static const QSet<QString> valued{"-f", "--file", "--blob", "--type", "--default", "--comment", "--value"};
    QStringList operands;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &w = args[i];
        if (reads.contains(w))
            return false;
        // A bare "edit" counts only as the first operand; later it may be a plain value.
        if (w == QLatin1String("-e") || w == QLatin1String("--edit") || (operands.isEmpty() && w == QLatin1String("edit")))
            return true;
        if (w.startsWith(QLatin1Char('-'))) {
            if (valued.contains(w))
                ++i;
            continue;
        }
        operands << w;
    }
    if (!operands.isEmpty() && (operands.first() == QLatin1String("set") || operands.first() == QLatin1String("rename-section")))
        operands.removeFirst();
    // A key without a value only reads the setting.
    if (operands.size() < 2)
        return false;
    // Unknown counts as risky along with Runs. "set core.editor vi" loses "set" and is judged as
    // core.editor with "vi", which is Runs, so true; "user.name Me" is harmless, so false. For
    // rename-section the operands are section names, and one like "foo" is in neither list, so it
    // is risky as well.
    return setting(operands.first(), operands.at(1)).kind != Setting::Kind::Harmless;
}

} // namespace

Setting setting(const QString &key, const QString &value)
{
    // Git ignores case in section and variable names, so "Core.Pager" has to find "core.pager".
    const QString name = key.trimmed().toLower();
    if (anyMatch(harmlessKeys(), name))
        return {Setting::Kind::Harmless, {}};
    if (!anyMatch(programKeys(), name))
        return {Setting::Kind::Unknown, {}};
    QString line = value.trimmed();
    // The mark is remembered before it is cut off, because the steps below treat a value with "!"
    // as a shell line in any case: even "!true" is reported as running "true".
    const bool bang = line.startsWith(QLatin1Char('!'));
    if (bang)
        line.remove(0, 1);
    if (name.startsWith(QLatin1String("alias.")) || name.startsWith(QLatin1String("submodule."))) {
        // Without "!", an alias stands for git words and an update mode for
        // git's own way of updating: the caller reads aliases itself.
        if (!bang)
            return {Setting::Kind::Harmless, {}};
    } else if (!bang && (switchValue(line) || plainViewer(line))) {
        return {Setting::Kind::Harmless, {}};
    }
    // Git turns a helper's short name into a command of its own: "cache --timeout=9" runs as "git
    // credential-cache --timeout=9". A value with "!" or an absolute path is used as given. This
    // comes after the empty-value check, so an empty helper is already harmless here.
    if ((name == QLatin1String("credential.helper") || name.startsWith(QLatin1String("credential.")))
        && !bang && !line.startsWith(QLatin1Char('/')))
        line = QStringLiteral("git credential-") + line;
    return {Setting::Kind::Runs, line};
}

// Names are compared exactly, since the case of environment variables matters. A name in neither
// set is harmless, the reverse of setting(), so a variable that can make something run has to be
// added to one of the sets.
Setting variable(const QString &name, const QString &value)
{
    static const QSet<QString> lines{"GIT_SSH_COMMAND", "GIT_SSH",       "GIT_PAGER",       "PAGER",
                                     "MANPAGER",        "GIT_EDITOR",    "EDITOR",          "VISUAL",
                                     "GIT_SEQUENCE_EDITOR", "GIT_EXTERNAL_DIFF", "GIT_ASKPASS", "SSH_ASKPASS",
                                     "SUDO_ASKPASS",    "GIT_PROXY_COMMAND"};
    // These change how a shell, the loader, an interpreter, less or git itself starts up. Their
    // value is not simply a command line, so no line is returned with the result.
    static const QSet<QString> unknown{"BASH_ENV",        "ENV",             "LD_PRELOAD",      "LD_AUDIT",
                                       "LD_LIBRARY_PATH", "GIT_CONFIG_PARAMETERS", "GIT_CONFIG_COUNT",
                                       "GIT_CONFIG",      "GIT_CONFIG_GLOBAL", "GIT_CONFIG_SYSTEM",
                                       "GIT_EXEC_PATH",   "GIT_TEMPLATE_DIR", "LESSOPEN",       "LESSCLOSE",
                                       "PROMPT_COMMAND",  "SHELLOPTS",       "BASHOPTS",        "PS4",
                                       "PERL5OPT",        "NODE_OPTIONS",    "RUBYOPT",         "PYTHONSTARTUP",
                                       "PYTHONINSPECT",   "GIT_SSH_VARIANT"};
    if (lines.contains(name)) {
        if (value.trimmed().isEmpty() || plainViewer(value))
            return {Setting::Kind::Harmless, {}};
        return {Setting::Kind::Runs, value};
    }
    // Git numbers these variables, as in GIT_CONFIG_KEY_0, so only the beginning of the name can
    // be compared.
    if (unknown.contains(name) || name.startsWith(QLatin1String("GIT_CONFIG_KEY_"))
        || name.startsWith(QLatin1String("GIT_CONFIG_VALUE_")))
        return {Setting::Kind::Unknown, {}};
    return {Setting::Kind::Harmless, {}};
}

Runs subcommand(const QStringList &sub)
{
    Runs runs;
    if (sub.isEmpty())
        return runs;
    const QString name = sub.first();
    const QStringList args = sub.mid(1);

    // Done ahead of the branches that return early, so it covers the arguments of config, bisect
    // and submodule too. It only sets the flag; shell lines are still collected afterwards.
    for (const QString &arg : args) {
        // A remote helper that runs any command it is given.
        if (arg.startsWith(QLatin1String("ext::"), Qt::CaseInsensitive))
            runs.unknown = true;
    }

    if (name == QLatin1String("config")) {
        // Uses |= so that a flag set by the loop above is not lost.
        runs.unknown |= writesRiskySetting(args);
        return runs;
    }
    if (name == QLatin1String("bisect")) {
        // Two arguments at least, "run" and a program, so shellish() never gets an empty list.
        if (args.size() >= 2 && args.first() == QLatin1String("run"))
            runs.lines << shellish(args.mid(1));
        return runs;
    }
    if (name == QLatin1String("submodule")) {
        // Options may stand before and after "foreach". "--quiet foreach --recursive -- git pull"
        // is peeled down to git and pull and gives the line git 'pull'.
        QStringList rest = args;
        while (!rest.isEmpty() && rest.first().startsWith(QLatin1Char('-')))
            rest.removeFirst();
        if (!rest.isEmpty() && rest.first() == QLatin1String("foreach")) {
            rest.removeFirst();
            // Stops at "--", which is then removed once, so words after it that begin with a dash
            // stay part of the command.
            while (!rest.isEmpty() && rest.first().startsWith(QLatin1Char('-')) && rest.first() != QLatin1String("--"))
                rest.removeFirst();
            if (!rest.isEmpty() && rest.first() == QLatin1String("--"))
                rest.removeFirst();
            if (!rest.isEmpty())
                runs.lines << shellish(rest);
        }
        return runs;
    }

    const QList<RunOption> options = runOptions(name);
    const bool configs = name == QLatin1String("clone");
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &w = args[i];
        if (w == QLatin1String("--"))
            break;
        if (w.startsWith(QLatin1String("--"))) {
            // Only the first "=" splits name from value: "--exec=A=1 make" gives the name "exec"
            // and the line "A=1 make".
            const QString given = w.mid(2).section(QLatin1Char('='), 0, 0);
            const bool glued = w.contains(QLatin1Char('='));
            // Shortened forms from "--co" on are accepted. The value may be glued on or be the
            // next word; if it is missing, an empty pair is added.
            if (configs && QStringLiteral("config").startsWith(given) && given.size() >= 2) {
                const QString value = glued ? w.section(QLatin1Char('='), 1) : (i + 1 < args.size() ? args[++i] : QString());
                runs.settings.append({value.section(QLatin1Char('='), 0, 0), value.section(QLatin1Char('='), 1)});
                continue;
            }
            for (const RunOption &option : options) {
                // Git takes any unambiguous beginning of a long option.
                const bool named = !given.isEmpty()
                    && std::any_of(option.names.cbegin(), option.names.cend(),
                                   [&](const QString &n) { return n.startsWith(given); });
                if (!named)
                    continue;
                if (glued)
                    runs.lines << w.section(QLatin1Char('='), 1);
                else if (option.optional)
                    runs.unknown = true; // git picks the pager itself
                else if (i + 1 < args.size())
                    runs.lines << args[++i];
                // One word names one option, so the search ends at the first match. A value taken
                // from the next word has already moved `i` on, which keeps it from being read as
                // an option itself.
                break;
            }
            // Long options end here; otherwise the search for a short letter below would also hit
            // letters inside their names.
            continue;
        }
        // Operands and a lone "-" are no options.
        if (!w.startsWith(QLatin1Char('-')) || w.size() < 2)
            continue;
        if (configs && w == QLatin1String("-c") && i + 1 < args.size()) {
            const QString value = args[++i];
            runs.settings.append({value.section(QLatin1Char('='), 0, 0), value.section(QLatin1Char('='), 1)});
            continue;
        }
        // A cluster of short options; the letter that takes a shell line
        // takes the rest of the word, or the next word.
        for (const RunOption &option : options) {
            // Options without a short form have nothing to look for in a cluster.
            if (option.letter.isNull())
                continue;
            // The search starts after the dash. For rebase, "-ix" finds "x" at 2 with nothing
            // behind it, so the next word is the shell line, while "-xmake" gives "make" directly.
            // For grep, "-Oless" gives "less" and a bare "-O" sets the unknown flag.
            const qsizetype at = w.indexOf(option.letter, 1);
            if (at < 0)
                continue;
            const QString glued = w.mid(at + 1);
            if (!glued.isEmpty())
                runs.lines << glued;
            else if (option.optional)
                runs.unknown = true;
            else if (i + 1 < args.size())
                runs.lines << args[++i];
            break;
        }
    }
    return runs;
}

} // namespace GitRuns
