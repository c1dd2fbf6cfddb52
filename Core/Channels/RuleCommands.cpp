/*
 * Works out which programs a parsed shell line would run, looking through wrappers such as sudo,
 * inner shells, find actions and git aliases. walk() hands each command to one Walker: program()
 * records the words, then passes a wrapped command back to itself, or command text to line(),
 * which parses it and calls program() again. The depth grows with each such step, so the recursion
 * ends. Results gather in one shared Walk: programs holds what was read, rough holds pieces of
 * what was not, and certain is never set back to true once a doubt has cleared it.
 */
#include "Channels/RuleCommands.h"

#include "Channels/RulePaths.h"
#include "Model/GitWords.h"

#include <QRegularExpression>
#include <QSet>

namespace RuleCommands {

namespace {

// Wrappers inside wrappers and aliases of aliases deeper than this are not
// followed (git itself stops an alias loop).
constexpr int kMaxDepth = 12;

// Anchored at the start only, so the value may hold anything: "A=1", "A+=x" and "a[0]=x" match,
// "1A=x" and "--a=b" do not.
bool isAssignment(const QString &word)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\[[^]]*\\])?\\+?="));
    return re.match(word).hasMatch();
}

// Keeps a word whole through a second parse. A single quote cannot stand inside single quotes, so
// it closes them, adds an escaped one and reopens them: it's becomes 'it'\''s'. An empty word
// becomes '' and still counts as an argument.
QString shellQuoted(const QString &word)
{
    QString out = word;
    out.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// The options of a wrapper read off its words. `valued`: letters or long
// names taking a value (glued, after "=", or as the next word); `flags`:
// letters and long names taking none. Anything else is unknown.
struct Options
{
    QSet<QChar> valuedLetters;
    // Long names are kept with their leading dashes, letters without.
    QSet<QString> valuedNames;
    QSet<QChar> flagLetters;
    QSet<QString> flagNames;
    // "-10" for nice.
    bool numbers = false;
};

struct Read
{
    // What follows the options: the wrapped command, or for timeout the duration and then the
    // command.
    QStringList rest;
    QList<std::pair<QString, QString>> values; // option, value
    // False after an unknown option: it might take the next word as its value, so where the
    // wrapped command begins is then a guess.
    bool known = true;
};

// Reads up to "--", a lone "-" or the first word without a dash. For nice, both "-n 10 make" and
// "-n10 make" give the value ("-n", "10") and the rest {"make"}.
Read readOptions(QStringList words, const Options &options)
{
    Read read;
    while (!words.isEmpty()) {
        const QString w = words.first();
        if (w == QLatin1String("--")) {
            words.removeFirst();
            break;
        }
        // A lone "-" stays in the rest, unlike "--", because it means something to some wrappers;
        // env() removes it itself.
        if (!w.startsWith(QLatin1Char('-')) || w == QLatin1String("-"))
            break;
        words.removeFirst();
        if (w.startsWith(QLatin1String("--"))) {
            // "--signal=KILL" gives the name "--signal" and the value "KILL". Later "=" signs stay
            // in the value.
            const QString name = w.section(QLatin1Char('='), 0, 0);
            if (options.valuedNames.contains(name)) {
                if (w.contains(QLatin1Char('=')))
                    read.values.append({name, w.section(QLatin1Char('='), 1)});
                else if (!words.isEmpty())
                    read.values.append({name, words.takeFirst()});
            } else if (!options.flagNames.contains(name)) {
                read.known = false;
            }
            continue;
        }
        // Text that is no number converts to 0 and goes on to the letter loop, so "-n5" is still
        // read as n with the value 5.
        if (options.numbers && w.mid(1).toInt() != 0)
            continue;
        // Letters may be bundled: in "-0n1" for xargs, 0 is a flag and n takes "1".
        for (qsizetype c = 1; c < w.size(); ++c) {
            const QChar letter = w.at(c);
            if (options.valuedLetters.contains(letter)) {
                const QString glued = w.mid(c + 1);
                if (!glued.isEmpty())
                    read.values.append({QStringLiteral("-") + letter, glued});
                else if (!words.isEmpty())
                    read.values.append({QStringLiteral("-") + letter, words.takeFirst()});
                // The rest of the word was the value; its characters must not be read as more
                // letters.
                break;
            }
            if (!options.flagLetters.contains(letter))
                read.known = false;
        }
    }
    read.rest = words;
    return read;
}

QSet<QChar> letters(const char *text)
{
    QSet<QChar> out;
    for (const char *c = text; *c; ++c)
        out.insert(QLatin1Char(*c));
    return out;
}

QSet<QString> names(std::initializer_list<const char *> list)
{
    QSet<QString> out;
    for (const char *name : list)
        out.insert(QLatin1String(name));
    return out;
}

class Walker
{
public:
    Walker(const AliasSource &aliases, Walk &out, bool moved)
        : m_aliases(aliases)
        , m_out(out)
        , m_moved(moved)
    {
    }

    // Takes text that a shell would parse anew, such as the argument of "sh -c" or eval. Text that
    // does not parse adds nothing to programs.
    void line(const QString &text, int depth)
    {
        if (depth > kMaxDepth) {
            unreadable(text);
            return;
        }
        const std::optional<QList<ShellLine::Command>> commands = ShellLine::parse(text);
        if (!commands) {
            unreadable(text);
            return;
        }
        for (const ShellLine::Command &command : *commands) {
            // A write inside the text is not one an approval has seen.
            for (const ShellLine::Redirect &r : command.redirects) {
                // walk() calls program() directly, so redirects of the outer commands do not clear
                // certain here.
                if (r.kind == ShellLine::Redirect::Kind::Write)
                    m_out.certain = false;
            }
            program(command.words, depth);
        }
    }

    // Records a wrapper as well as what it wraps: "sudo -u bob rm x" adds {sudo, -u, bob, rm, x}
    // at depth 0 and then {rm, x} at depth 1.
    void program(QStringList words, int depth)
    {
        if (depth > kMaxDepth) {
            m_out.certain = false;
            m_out.rough += words.join(QLatin1Char(' '));
            return;
        }
        static const QSet<QString> reserved = names({"if", "then", "else", "elif", "do", "while", "until", "!", "{",
                                                     "}", "fi", "done", "time"});
        // These prefixes can be mixed, hence the loop: "if A=1 ! rm x" leaves "rm x". A bare
        // assignment leaves no words and records nothing.
        while (!words.isEmpty() && (isAssignment(words.first()) || reserved.contains(words.first())))
            words.removeFirst();
        if (words.isEmpty())
            return;
        // The name is compared and recorded without its folder, so "/usr/bin/git" counts as "git".
        words.first() = RulePaths::lastComponent(words.first());
        m_out.programs.append({words, depth});
        const QString name = words.first();
        const QStringList args = words.mid(1);
        const int next = depth + 1;

        static const QSet<QString> shells = names({"sh", "bash", "dash", "zsh", "ksh", "mksh", "ash"});
        if (shells.contains(name)) {
            shell(args, next);
        } else if (name == QLatin1String("busybox")) {
            program(args, next);
        } else if (name == QLatin1String("su")) {
            // su gives its command to a shell as text, so the value goes to line(). program()
            // would take the whole text for a program name.
            const Read r = readOptions(args, {letters("cgGsw"), names({"--command", "--group", "--shell",
                                                                        "--supp-group", "--whitelist-environment"}),
                                              letters("flmpP"), names({"--login", "--preserve-environment",
                                                                        "--pty", "--fast"})});
            for (const auto &[option, value] : r.values) {
                if (option == QLatin1String("-c") || option == QLatin1String("--command"))
                    line(value, next);
            }
        } else if (name == QLatin1String("env")) {
            env(args, next);
        } else if (name == QLatin1String("xargs")) {
            // xargs adds words from its input that are not known here, so the record holds the
            // fixed ones: "xargs -n 1 rm -f" gives {rm, -f}.
            const Read r = readOptions(args, {letters("adEILnPs"),
                                              names({"--arg-file", "--delimiter", "--eof", "--replace",
                                                     "--max-lines", "--max-args", "--max-procs", "--max-chars",
                                                     "--process-slot-var"}),
                                              letters("0eilprtox"),
                                              names({"--null", "--no-run-if-empty", "--interactive", "--verbose",
                                                     "--exit", "--open-tty", "--show-limits"})});
            wrapped(r, r.rest, next);
        } else if (name == QLatin1String("nice")) {
            const Read r = readOptions(args, {letters("n"), names({"--adjustment"}), {}, {}, true});
            wrapped(r, r.rest, next);
        } else if (name == QLatin1String("nohup") || name == QLatin1String("builtin")) {
            // With no options listed, anything with a dash other than "--" or "-" before the
            // command makes the result uncertain.
            const Read r = readOptions(args, {});
            wrapped(r, r.rest, next);
        } else if (name == QLatin1String("timeout")) {
            const Read r = readOptions(args, {letters("ks"), names({"--kill-after", "--signal"}), letters("v"),
                                              names({"--foreground", "--preserve-status", "--verbose"})});
            // The first word of the rest is the duration: "timeout -k 5 10 make" leaves {10,
            // make}, and mid(1) gives {make}.
            wrapped(r, r.rest.mid(1), next);
        } else if (name == QLatin1String("command")) {
            const Read r = readOptions(args, {{}, {}, letters("pvV"), {}});
            if (!args.contains(QStringLiteral("-v")) && !args.contains(QStringLiteral("-V")))
                wrapped(r, r.rest, next);
        } else if (name == QLatin1String("exec")) {
            const Read r = readOptions(args, {letters("a"), {}, letters("cl"), {}});
            wrapped(r, r.rest, next);
        } else if (name == QLatin1String("sudo") || name == QLatin1String("doas")) {
            const Read r = readOptions(
                args, {letters("CDghprtTUu"),
                       names({"--close-from", "--chdir", "--group", "--host", "--prompt", "--role", "--type",
                              "--command-timeout", "--other-user", "--user"}),
                       letters("AbEHiKklLnPSsvN"),
                       names({"--askpass", "--background", "--preserve-env", "--set-home", "--login", "--remove-timestamp",
                              "--reset-timestamp", "--list", "--non-interactive", "--preserve-groups", "--stdin",
                              "--shell", "--validate"})});
            // Settings as in "sudo A=1 make" are still in the rest here; program() strips them.
            wrapped(r, r.rest, next);
        } else if (name == QLatin1String("stdbuf")) {
            const Read r = readOptions(args, {letters("eio"), names({"--error", "--input", "--output"}), {}, {}});
            wrapped(r, r.rest, next);
        } else if (name == QLatin1String("setsid")) {
            const Read r = readOptions(args, {{}, {}, letters("cfw"), names({"--ctty", "--fork", "--wait"})});
            wrapped(r, r.rest, next);
        } else if (name == QLatin1String("eval")) {
            // eval joins its arguments before parsing, so the words "a;" and "b" become two
            // commands.
            line(args.join(QLatin1Char(' ')), next);
        } else if (name == QLatin1String("find")) {
            find(args, next);
        } else if (name == QLatin1String("git")) {
            git(words, next);
        }
    }

private:
    // Without a parse it is not known which parts are commands, so the pieces go to rough and not
    // to programs.
    void unreadable(const QString &text)
    {
        m_out.certain = false;
        m_out.rough += roughPieces(text);
    }

    // An unknown option clears certain, but the walk goes on from the likeliest start of the
    // command. An empty rest, as after "sudo -l", records nothing more.
    void wrapped(const Read &read, const QStringList &rest, int depth)
    {
        if (!read.known)
            m_out.certain = false;
        program(rest, depth);
    }

    // Finds the command text of "-c". In "bash -eo pipefail -c 'ls'", "-eo" drops "pipefail", "-c"
    // sets body, and "ls" goes to line(). Without "-c" the first word names a script, whose
    // contents are not read.
    void shell(QStringList rest, int depth)
    {
        bool body = false;
        while (!rest.isEmpty() && (rest.first().startsWith(QLatin1Char('-')) || rest.first().startsWith(QLatin1Char('+')))
               && rest.first() != QLatin1String("--") && rest.first() != QLatin1String("-")
               && rest.first() != QLatin1String("+")) {
            const QString opt = rest.takeFirst();
            // Long options must be handled before the letter test: "--norc" contains a "c" but
            // announces no command text.
            if (opt.startsWith(QLatin1String("--"))) {
                if ((opt == QLatin1String("--rcfile") || opt == QLatin1String("--init-file")) && !rest.isEmpty())
                    rest.removeFirst();
                continue;
            }
            // The text is the first word after all the options, not always the one right after
            // "-c", so this just takes note.
            if (opt.contains(QLatin1Char('c')))
                body = true;
            // The next word is the name of a shell option; left in place, it would be taken for
            // the command text.
            if ((opt.endsWith(QLatin1Char('o')) || opt.endsWith(QLatin1Char('O'))) && !rest.isEmpty())
                rest.removeFirst();
        }
        if (!rest.isEmpty() && rest.first() == QLatin1String("--"))
            rest.removeFirst();
        // Words after the text are the inner shell's $0 and parameters, not commands.
        if (body && !rest.isEmpty())
            line(rest.first(), depth);
    }

    void env(const QStringList &args, int depth)
    {
        const Read r = readOptions(args, {letters("uCS"), names({"--unset", "--chdir", "--split-string"}),
                                          letters("0iv"),
                                          names({"--ignore-environment", "--null", "--debug", "--ignore-signal",
                                                 "--default-signal", "--block-signal", "--list-signal-handling"})});
        QStringList rest = r.rest;
        // Option reading stopped at the first of these. program() would strip assignments but not
        // the lone "-", which env takes as "-i".
        while (!rest.isEmpty() && (isAssignment(rest.first()) || rest.first() == QLatin1String("-")))
            rest.removeFirst();
        for (const auto &[option, value] : r.values) {
            // "-S" splits one word into the command and its first arguments.
            if (option == QLatin1String("-S") || option == QLatin1String("--split-string")) {
                QStringList quoted;
                // These words are already split, and line() parses again; the quotes keep them
                // whole. "env -S 'perl -w' a.pl" becomes "perl -w 'a.pl'".
                for (const QString &word : std::as_const(rest))
                    quoted << shellQuoted(word);
                // This path does not go through wrapped(), so the doubt is noted here.
                if (!r.known)
                    m_out.certain = false;
                line(value + QLatin1Char(' ') + quoted.join(QLatin1Char(' ')), depth);
                return;
            }
        }
        wrapped(r, rest, depth);
    }

    void find(const QStringList &args, int depth)
    {
        for (qsizetype i = 0; i < args.size(); ++i) {
            static const QSet<QString> runs = names({"-exec", "-execdir", "-ok", "-okdir"});
            if (!runs.contains(args[i]))
                continue;
            QStringList inner;
            // Starts after the action word and stops on its terminator, which the outer loop then
            // steps over, so a second "-exec" is found too. If the terminator is missing, the
            // words up to the end are walked.
            for (++i; i < args.size() && args[i] != QLatin1String(";") && args[i] != QLatin1String("+"); ++i)
                inner << args[i];
            program(inner, depth);
        }
    }

    // Follows an alias to the command it stands for. The call as written is already recorded by
    // program(), so returning early loses nothing.
    void git(const QStringList &words, int depth)
    {
        const std::optional<QStringList> sub = GitWords::subcommand(words);
        if (!sub)
            return;
        // The words between "git" and the subcommand, given that subcommand() returns the tail of
        // words: {git, -C, d, st, -s} with the tail {st, -s} leaves {-C, d}.
        const QStringList options = words.mid(1, words.size() - 1 - sub->size());
        const QString name = sub->first();
        // Options and settings that make git read another repository's or
        // another file's aliases.
        bool elsewhere = m_moved;
        QString inlineAlias;
        bool hasInline = false;
        for (qsizetype i = 0; i < options.size(); ++i) {
            const QString &o = options[i];
            if (o == QLatin1String("-C") || o.startsWith(QLatin1String("--git-dir"))
                || o.startsWith(QLatin1String("--config-env")) || o.startsWith(QLatin1String("--exec-path")))
                elsewhere = true;
            if (o == QLatin1String("-c") && i + 1 < options.size()) {
                const QString setting = options[++i];
                // Alias names ignore case in git, so both sides are lowered. If the same alias is
                // set twice, the later one replaces the earlier, as in git.
                const QString key = setting.section(QLatin1Char('='), 0, 0).toLower();
                if (key == QLatin1String("alias.") + name.toLower()) {
                    hasInline = true;
                    inlineAlias = setting.section(QLatin1Char('='), 1);
                }
                if (key.startsWith(QLatin1String("include")))
                    elsewhere = true;
            }
        }
        // Git does not let an alias replace a builtin. Returning before the checks below keeps "cd
        // x && git status" certain and spares the alias lookup.
        if (GitAliases::isBuiltin(name))
            return;
        const GitAliases::Aliases &known = m_aliases();
        if (elsewhere || !known.complete)
            m_out.certain = false;
        const QString key = name.toLower();
        if (!hasInline && !known.byName.contains(key))
            return;
        // A "-c" setting overrides the configuration files, so it comes before the listed alias.
        const QString value = hasInline ? inlineAlias : known.byName.value(key);
        const std::optional<GitAliases::Expansion> expansion = GitAliases::expand(value);
        if (!expansion) {
            m_out.certain = false;
            m_out.rough += roughPieces(value);
            return;
        }
        const QStringList args = sub->mid(1);
        if (const auto *body = std::get_if<GitAliases::ShellBody>(&*expansion)) {
            // Git runs the line with the command's arguments after it.
            QStringList quoted;
            for (const QString &arg : args)
                quoted << shellQuoted(arg);
            line(body->line + QLatin1Char(' ') + quoted.join(QLatin1Char(' ')), depth);
            return;
        }
        // The options are kept so that a "-c" alias still holds for the next step: with st =
        // "status", "git -c a.b=c st -s" becomes "git -c a.b=c status -s". Aliases that name each
        // other end at kMaxDepth.
        program(QStringList{QStringLiteral("git")} + options + std::get<QStringList>(*expansion) + args, depth);
    }

    // Held by reference, as is the result: both must outlive the walker.
    const AliasSource &m_aliases;
    Walk &m_out;
    // The line changes folder or git's environment first: a git command
    // may read another repository's aliases.
    const bool m_moved;
};

// Looks at each word, not just the first, to find "env GIT_DIR=x git st", and ignores order. It
// leans towards true: "echo cd" counts too, which costs certainty only for git names that are not
// builtin.
bool movesGit(const QList<ShellLine::Command> &commands)
{
    static const QSet<QString> movers = names({"cd", "pushd", "popd", "export", "source", ".", "declare", "typeset"});
    for (const ShellLine::Command &command : commands) {
        for (const QString &word : command.words) {
            if (movers.contains(word) || word.startsWith(QLatin1String("GIT_")))
                return true;
        }
    }
    return false;
}

} // namespace

// Each separator splits the chunks left by the one before: "a && b; c" on "&&" and ";" gives "a",
// "b" and "c". Empty chunks are dropped, so "a;;b" gives two.
QStringList splitOn(const QString &line, const QStringList &separators)
{
    QStringList chunks{line};
    for (const QString &separator : separators) {
        QStringList next;
        for (const QString &chunk : std::as_const(chunks))
            next += chunk.split(separator);
        chunks = next;
    }
    QStringList out;
    for (QString chunk : std::as_const(chunks)) {
        chunk = chunk.trimmed();
        chunk.replace(QLatin1String("  "), QLatin1String(" "));
        if (!chunk.isEmpty())
            out << chunk;
    }
    return out;
}

// Splits inside quotes too: sh -c "a; b" gives sh -c "a and b" with their stray quotes, each
// followed by its form without them.
QStringList roughPieces(const QString &line)
{
    static const QStringList separators{
        QStringLiteral("&&"), QStringLiteral("||"), QStringLiteral(";"),  QStringLiteral("|"),
        QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("&"),  QStringLiteral("$("),
        QStringLiteral("<("), QStringLiteral(">("), QStringLiteral("`"),  QStringLiteral(")"),
    };
    QStringList out;
    for (const QString &chunk : splitOn(line, separators)) {
        out << chunk;
        // The same piece without the quotes that kept it one word.
        QString bare = chunk;
        bare.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
        if (bare != chunk)
            out << bare;
    }
    return out;
}

// The whole line is checked for folder changes before the first command is walked, since the
// Walker takes that answer once, when it is built.
Walk walk(const QList<ShellLine::Command> &commands, const AliasSource &aliases)
{
    Walk out;
    Walker walker(aliases, out, movesGit(commands));
    for (const ShellLine::Command &command : commands)
        walker.program(command.words, 0);
    return out;
}

} // namespace RuleCommands
