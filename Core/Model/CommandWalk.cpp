/*
 * Follows shell commands that are already parsed down to the programs they would start, through
 * wrappers, nested shell lines, interpreters and git aliases. walk() hands each command to one
 * Walker; command() records it, program() records its program and picks a branch by name, and text
 * that is itself a shell line goes back through line() with a greater depth. The results share one
 * Walk: the commands and programs read, `rough` pieces of text that could not be followed, and two
 * flags. `certain` is only cleared here, never set, so one doubtful word marks the whole walk,
 * while reading goes on where it can.
 */
#include "Model/CommandWalk.h"

#include "Model/GitRuns.h"
#include "Model/GitWords.h"

#include <QRegularExpression>
#include <QSet>

#include <utility>

namespace CommandWalk {

namespace {

// Wrappers inside wrappers and aliases of aliases deeper than this are not
// followed (git itself stops an alias loop).
constexpr int kMaxDepth = 12;

// Accepts a name, an optional index and an optional "+" before the "=": "A=1" and "arr[0]+=x"
// match, while "1A=x" and "--user=x" do not, so options glued with "=" are not taken for
// assignments.
bool isAssignment(const QString &word)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\[[^]]*\\])?\\+?="));
    return re.match(word).hasMatch();
}

// Makes one word safe to put back into a line that will be parsed again. A single quote inside
// closes the quoting, adds an escaped quote and opens it again, so it's becomes 'it'\''s' and
// reads back as the same word.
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
    QSet<QString> valuedNames;
    QSet<QChar> flagLetters;
    QSet<QString> flagNames;
    // "-10" for nice.
    bool numbers = false;
};

struct Read
{
    // The words from the first one that is not an option, or those after "--". For many wrappers
    // this is where the command starts; some have an operand of their own in front of it.
    QStringList rest;
    QList<std::pair<QString, QString>> values; // option, value
    // Becomes false at an option in neither table. Such an option might take the next word as its
    // value, so `rest` may then start at the wrong word.
    bool known = true;
};

// Reads from the left and stops at the first word that is not an option, since later options
// belong to the wrapped command. With "n" as a valued letter, "-n 5 make -j" gives the pair "-n",
// "5" and leaves "make -j".
Read readOptions(QStringList words, const Options &options)
{
    Read read;
    while (!words.isEmpty()) {
        const QString w = words.first();
        if (w == QLatin1String("--")) {
            words.removeFirst();
            break;
        }
        // A lone "-" is an operand and stays in `rest` for the caller.
        if (!w.startsWith(QLatin1Char('-')) || w == QLatin1String("-"))
            break;
        words.removeFirst();
        if (w.startsWith(QLatin1String("--"))) {
            // The name keeps its dashes, as the tables do, and ends at the first "=". A value
            // given to a plain flag this way, as in "--preserve-env=PATH", is dropped and the flag
            // still counts as known.
            const QString name = w.section(QLatin1Char('='), 0, 0);
            if (options.valuedNames.contains(name)) {
                // The value is all that follows the first "=", so "--command=A=1 make" gives "A=1
                // make". When the option is the last word and has no value, no pair is added.
                if (w.contains(QLatin1Char('=')))
                    read.values.append({name, w.section(QLatin1Char('='), 1)});
                else if (!words.isEmpty())
                    read.values.append({name, words.takeFirst()});
            } else if (!options.flagNames.contains(name)) {
                read.known = false;
            }
            continue;
        }
        // toInt() gives 0 for text that is not a number, so "-10" is accepted here while "-n5"
        // goes on to be read letter by letter.
        if (options.numbers && w.mid(1).toInt() != 0)
            continue;
        // Letters may be bundled: flags are stepped over until a valued letter takes the rest of
        // the word, or the next word if nothing is left. For sudo, "-nu root" reads "n" as a flag
        // and gives the pair "-u", "root".
        for (qsizetype c = 1; c < w.size(); ++c) {
            const QChar letter = w.at(c);
            if (options.valuedLetters.contains(letter)) {
                const QString glued = w.mid(c + 1);
                if (!glued.isEmpty())
                    read.values.append({QStringLiteral("-") + letter, glued});
                else if (!words.isEmpty())
                    read.values.append({QStringLiteral("-") + letter, words.takeFirst()});
                // What follows the letter was its value and must not be read as more letters.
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

// What a program reads on its standard input.
struct Input
{
    // Inherited means that no redirect of the command itself gives the input, so a pipe or the
    // terminal may feed it. Text means that the input stands in the line and can be read here.
    enum class Kind { Inherited, File, Text };
    Kind kind = Kind::Inherited;
    // Filled for Kind::Text; empty for the other kinds.
    QString text;
};

// Redirects are read in order and the last one that concerns input wins, as in the shell: a
// here-document followed by a read from a file gives File with no text.
Input inputOf(const ShellLine::Command &command)
{
    Input input;
    for (const ShellLine::Redirect &r : command.redirects) {
        if (r.kind == ShellLine::Redirect::Kind::Read)
            input = {Input::Kind::File, {}};
        else if (r.kind == ShellLine::Redirect::Kind::HereDoc)
            input = {Input::Kind::Text, r.text};
    }
    return input;
}

// A word the shell turns into something else before the program sees it.
bool expands(const QString &raw)
{
    // The test is on characters alone, so a "$" or a backquote counts wherever it stands in the
    // word.
    return raw.contains(QLatin1Char('$')) || raw.contains(QLatin1Char('`'));
}

bool hasGlob(const QString &word)
{
    return word.contains(QLatin1Char('*')) || word.contains(QLatin1Char('?')) || word.contains(QLatin1Char('['));
}

// Names a program reading its script from standard input.
bool namesStdin(const QString &path)
{
    return path == QLatin1String("-") || path == QLatin1String("/dev/stdin") || path == QLatin1String("/dev/fd/0")
        || path == QLatin1String("/proc/self/fd/0");
}

// How an interpreter is told to run code given in the line itself.
struct Interpreter
{
    // Short option letters whose value (or the next word) is code.
    QString codeLetters;
    // Long options whose value is code.
    QStringList codeNames;
    // Short letters that take a value (glued, or the next word).
    QString valuedLetters;
    // Short letters that take the rest of their word as a value, if any.
    QString gluedLetters;
    // Long options taking the next word as a value unless glued with "=".
    QStringList valuedNames;
    // A letter after which a module name, not a script, follows.
    QString moduleLetters;
    // Long options after which the program runs files of its own choosing
    // ("node --test"), never its input.
    QStringList ownFiles;
};

// Returns the option table for a known interpreter, or nullopt, which lets program() go on to its
// later branches. The braces fill the fields in the order they are declared, so a new field in the
// middle of Interpreter shifts the values in each of these lines.
std::optional<Interpreter> interpreterOf(const QString &name)
{
    // Digits and dots may follow the name, so "python3" and "pypy3" match; another ending, as in
    // "python-config", does not.
    static const QRegularExpression python(QStringLiteral("^(python|pypy)[0-9.]*$"));
    static const QRegularExpression lua(QStringLiteral("^lua(jit)?[0-9.]*$"));
    if (python.match(name).hasMatch())
        return Interpreter{"c", {}, "WXQ", {}, {"--check-hash-based-pycs"}, "m", {}};
    if (name == QLatin1String("node") || name == QLatin1String("nodejs") || name == QLatin1String("bun"))
        return Interpreter{"ep", {"--eval", "--print"}, "rC", {}, {"--require", "--import", "--loader",
                                                                   "--experimental-loader", "--conditions"},
                           {}, {"--test", "--run"}};
    if (name == QLatin1String("perl") || name.startsWith(QLatin1String("perl5")))
        return Interpreter{"eE", {}, {}, "IMmlx0iCdDF", {}, {}, {}};
    if (name == QLatin1String("ruby") || name == QLatin1String("jruby"))
        return Interpreter{"e", {}, "IrCEF", "xWKT0", {}, {}, {}};
    if (name == QLatin1String("php"))
        return Interpreter{"rBRE", {}, "cdzt", {}, {}, {}, {}};
    if (lua.match(name).hasMatch())
        return Interpreter{"e", {}, "l", {}, {}, {}, {}};
    if (name == QLatin1String("Rscript") || name == QLatin1String("R"))
        return Interpreter{"e", {"--expr"}, {}, {}, {}, {}, {}};
    if (name == QLatin1String("julia"))
        return Interpreter{"eE", {"--eval", "--print"}, "LJC", {}, {}, {}, {}};
    if (name == QLatin1String("osascript"))
        return Interpreter{"e", {}, {}, {}, {}, {}, {}};
    // Shells whose language is not read here.
    static const QSet<QString> otherShells{"fish", "csh", "tcsh", "nu", "xonsh", "elvish", "rc", "es"};
    // Marking "-c" as code makes interpreter() clear `certain`; the text is not given to line(),
    // which parses another language.
    if (otherShells.contains(name))
        return Interpreter{"c", {"--command"}, {}, {}, {"--init-command", "-C"}, {}, {}};
    return std::nullopt;
}

// Programs that run another program under options not read here: what
// they run is looked at by deny rules, and the line is never approved.
bool unreadRunner(const QString &name)
{
    // Names are compared whole, after program() has cut any folder off the word.
    static const QSet<QString> runners = names(
        {"strace", "ltrace", "valgrind", "gdb", "lldb", "unshare", "nsenter", "chroot", "firejail", "bwrap",
         "systemd-run", "run0", "setpriv", "numactl", "xvfb-run", "dbus-run-session", "dbus-launch", "faketime",
         "proot", "fakeroot", "catchsegv", "cpulimit", "prlimit", "tmux", "screen", "parallel", "sshpass", "entr",
         "expect", "daemonize", "start-stop-daemon", "ssh-agent", "sg", "setarch", "linux32", "linux64",
         "cgexec", "systemd-inhibit", "torsocks", "proxychains", "proxychains4", "flatpak-spawn", "pwsh",
         "powershell", "deno", "tclsh", "wish", "busybox-run", "perf", "ld.so", "ld-linux.so.2",
         "ld-linux-x86-64.so.2", "ld-linux-aarch64.so.1"});
    return runners.contains(name);
}

// An awk program that runs commands or writes files.
bool awkActs(const QString &program)
{
    // Four signs are looked for: "system", a "|", "@load", or a print with a ">" later in the same
    // statement. {print $1 > "out"} matches, and $1 > 5 {print $1} does not, because the ">" comes
    // before the print. It leans towards yes: a logical "||" matches as well.
    static const QRegularExpression acts(QStringLiteral("system|\\||@load|\\bprintf?\\b[^;{}\\n]*>"));
    return acts.match(program).hasMatch();
}

// One instance serves a whole walk and its methods call each other recursively. The way back from
// a nested program or line to another runs through program(), which passes on a depth one greater,
// and this is what ends aliases that name each other. New branches must pass `next`, not `depth`.
class Walker
{
public:
    Walker(const AliasSource &aliases, Walk &out, bool moved)
        : m_aliases(aliases)
        , m_out(out)
        , m_moved(moved)
    {
    }

    // Parses text as a shell line and walks its commands, all at the depth given. For "sudo sh -c
    // 'a; b'", sudo is at depth 0, sh at 1, and both a and b at 2.
    void line(const QString &text, int depth)
    {
        // A depth equal to the limit is still walked; the first one refused is 13.
        if (depth > kMaxDepth) {
            unreadable(text);
            return;
        }
        const std::optional<QList<ShellLine::Command>> commands = ShellLine::parse(text);
        if (!commands) {
            unreadable(text);
            return;
        }
        for (const ShellLine::Command &command : *commands)
            this->command(command, depth);
    }

    // One command of a line: its program name and git's subcommand must be
    // what the line says, not what a variable or substitution makes them.
    void command(const ShellLine::Command &command, int depth)
    {
        // Recorded before anything inside it is read, so an outer command stands in the list ahead
        // of the commands nested in it.
        m_out.commands.append({command, depth});
        // Programs found from here on carry this index. Nested lines come back into this method
        // and change it, so the outer index is kept and put back at the end; without that, a
        // second "-exec" of a find would be tied to a command nested in the first.
        const qsizetype outer = std::exchange(m_command, m_out.commands.size() - 1);
        // Leading assignments are stepped over only to find the program's word. They stay in
        // command.words, because program() judges them itself.
        qsizetype i = 0;
        while (i < command.words.size() && isAssignment(command.words[i]))
            ++i;
        if (i < command.words.size() && i < command.raws.size()) {
            if (expands(command.raws[i]))
                m_out.certain = false;
            if (const std::optional<QStringList> sub = GitWords::subcommand(command.words.mid(i))) {
                // The subcommand with its arguments is the tail of the words, so its place is
                // found from the end. In "A=1 git -C x push origin" there are six words and two in
                // the tail, which gives index 4, the word "push".
                const qsizetype at = command.words.size() - sub->size();
                if (at < command.raws.size() && expands(command.raws[at]))
                    m_out.certain = false;
            }
        }
        program(command.words, depth, inputOf(command));
        m_command = outer;
    }

    // Records one program with its arguments, then looks by its name for something it would run in
    // turn. A name no branch knows ends here with its entry in `programs` and leaves `certain` as
    // it was.
    void program(QStringList words, int depth, const Input &input = {})
    {
        // Taken and cleared before any return, so the mark set by xargs or find applies to the
        // very next program and cannot leak to a later one, not even when the list of words is
        // empty.
        const bool later = std::exchange(m_laterArguments, false);
        if (depth > kMaxDepth) {
            m_out.certain = false;
            m_out.rough += words.join(QLatin1Char(' '));
            return;
        }
        static const QSet<QString> reserved = names({"if", "then", "else", "elif", "do", "while", "until", "!", "{",
                                                     "}", "fi", "done", "time"});
        // Assignments and shell words are dropped in any mix from the front: "if ! A=1 make" comes
        // down to "make", with "A=1" judged on the way.
        while (!words.isEmpty() && (isAssignment(words.first()) || reserved.contains(words.first()))) {
            if (isAssignment(words.first()))
                assignment(words.first(), depth + 1);
            words.removeFirst();
        }
        // A command of assignments or shell words alone starts no program and gets no entry.
        if (words.isEmpty())
            return;
        // The folder is cut off so that "/bin/sh" takes the same branch as "sh". The entry below
        // therefore holds the bare name, with the arguments unchanged.
        words.first() = programName(words.first());
        // The entry is made before the name is checked, so a program whose name cannot be known is
        // listed too.
        m_out.programs.append({words, depth, m_command, later});
        const QString name = words.first();
        const QStringList args = words.mid(1);
        const int next = depth + 1;
        // A name a variable, substitution or pattern makes: what runs is
        // not known.
        if (name.isEmpty() || name.contains(QLatin1Char('$')) || hasGlob(name)) {
            // An empty name comes from a word that is empty or ends in "/". The arguments are not
            // followed, since what they mean depends on the program.
            m_out.certain = false;
            return;
        }

        static const QSet<QString> shells = names({"sh", "bash", "dash", "zsh", "ksh", "mksh", "ash"});
        if (shells.contains(name)) {
            // The input goes along because a here-document may hold the commands the shell runs.
            shell(args, next, input);
        } else if (name == QLatin1String("busybox")) {
            // The first argument is the name of the tool to act as, so the arguments are read as a
            // program of their own.
            program(args, next, input);
        } else if (const std::optional<Interpreter> spec = interpreterOf(name)) {
            interpreter(*spec, args, input);
        } else if (name == QLatin1String("awk") || name == QLatin1String("gawk") || name == QLatin1String("mawk")
                   || name == QLatin1String("nawk")) {
            awk(args);
        } else if (unreadRunner(name)) {
            m_out.certain = false;
            tails(words, next);
        } else if (name == QLatin1String("export") || name == QLatin1String("declare")
                   || name == QLatin1String("typeset") || name == QLatin1String("readonly")
                   || name == QLatin1String("local")) {
            // Arguments without a value, and options, set nothing and are passed over.
            for (const QString &arg : args) {
                if (isAssignment(arg))
                    assignment(arg, next);
            }
        } else if (name == QLatin1String("chrt")) {
            // The first operand is the priority, so mid(1) drops it: "chrt -f 10 make" leaves "10
            // make" and walks "make".
            const Read r = readOptions(args, {letters("TPD"), names({"--sched-runtime", "--sched-period",
                                                                     "--sched-deadline"}),
                                              letters("abdfiormRvhV"),
                                              names({"--all-tasks", "--batch", "--deadline", "--fifo", "--idle",
                                                     "--other", "--rr", "--reset-on-fork", "--verbose"})});
            // "-p": a running process's policy, no command.
            if (!args.contains(QStringLiteral("-p")) && !args.contains(QStringLiteral("--pid")))
                wrapped(r, r.rest.mid(1), next, input);
        } else if (name == QLatin1String("ionice")) {
            const Read r = readOptions(args, {letters("cn"), names({"--class", "--classdata"}), letters("t"),
                                              names({"--ignore"})});
            // With one of these the operands are ids of processes or users, not a command, so
            // there is nothing to walk.
            static const QSet<QString> targets{"-p", "-P", "-u", "--pid", "--pgid", "--uid"};
            if (std::none_of(args.cbegin(), args.cend(), [](const QString &a) { return targets.contains(a); }))
                wrapped(r, r.rest, next, input);
        } else if (name == QLatin1String("taskset")) {
            // "c" is a flag here, not a valued letter: it changes how the first operand is read,
            // and mid(1) drops that operand in both forms. "taskset -c 0,1 make" walks "make".
            const Read r = readOptions(args, {{}, {}, letters("acf"), names({"--all-tasks", "--cpu-list"})});
            if (!args.contains(QStringLiteral("-p")) && !args.contains(QStringLiteral("--pid")))
                wrapped(r, r.rest.mid(1), next, input);
        } else if (name == QLatin1String("time")) {
            // A plain "time" is already dropped above as a shell word, so this branch is reached
            // by the program given with a path, such as "/usr/bin/time".
            const Read r = readOptions(args, {letters("fo"), names({"--format", "--output"}), letters("apqvV"),
                                              names({"--append", "--portability", "--verbose", "--quiet"})});
            // "-o": a file written that no approval has seen.
            for (const auto &[option, value] : r.values) {
                if (option == QLatin1String("-o") || option == QLatin1String("--output"))
                    m_out.certain = false;
            }
            wrapped(r, r.rest, next, input);
        } else if (name == QLatin1String("flock")) {
            const Read r = readOptions(args, {letters("wE"), names({"--timeout", "--wait", "--conflict-exit-code"}),
                                              letters("sxunoF"),
                                              names({"--shared", "--exclusive", "--unlock", "--nonblock", "--nb",
                                                     "--close", "--no-fork", "--verbose"})});
            // Drops the lock file. The option reading stopped at that file, so a "-c" after it is
            // still in place: "flock lock -c 'make all'" leaves "-c" and the text, which is read
            // as a line.
            const QStringList rest = r.rest.mid(1);
            if (!r.known)
                m_out.certain = false;
            if (rest.size() >= 2 && (rest.first() == QLatin1String("-c") || rest.first() == QLatin1String("--command")))
                line(rest.at(1), next);
            else
                program(rest, next, input);
        } else if (name == QLatin1String("watch")) {
            const Read r = readOptions(args, {letters("nq"), names({"--interval", "--equexit"}),
                                              letters("bcdegprtwx"),
                                              names({"--beep", "--color", "--no-color", "--differences", "--errexit",
                                                     "--chgexit", "--exec", "--precise", "--no-title", "--no-wrap",
                                                     "--no-linewrap"})});
            if (!r.known)
                m_out.certain = false;
            // With "-x" the words are run as they are. Otherwise watch hands them, joined by
            // spaces, to a shell, so one quoted word such as "a | b" has to be parsed as a
            // pipeline.
            if (args.contains(QStringLiteral("-x")) || args.contains(QStringLiteral("--exec")))
                program(r.rest, next, input);
            else if (!r.rest.isEmpty())
                line(r.rest.join(QLatin1Char(' ')), next);
        } else if (name == QLatin1String("unbuffer")) {
            const Read r = readOptions(args, {{}, {}, letters("p"), {}});
            wrapped(r, r.rest, next, input);
        } else if (name == QLatin1String("pkexec")) {
            const Read r = readOptions(args, {{}, names({"--user"}), {},
                                              names({"--disable-internal-agent", "--keep-cwd"})});
            wrapped(r, r.rest, next, input);
        } else if (name == QLatin1String("runuser")) {
            const Read r = readOptions(args, {letters("cgGsuw"), names({"--command", "--group", "--shell",
                                                                       "--supp-group", "--user"}),
                                              letters("flmpP"), names({"--login", "--preserve-environment",
                                                                        "--pty", "--fast"})});
            // The text after "-c" is a shell line. Only when there is none are the remaining words
            // the command itself, as in "runuser -u root -- make".
            bool ran = false;
            for (const auto &[option, value] : r.values) {
                if (option == QLatin1String("-c") || option == QLatin1String("--command")) {
                    line(value, next);
                    ran = true;
                }
            }
            if (!ran)
                wrapped(r, r.rest, next, input);
        } else if (name == QLatin1String("script")) {
            const Read r = readOptions(args, {letters("cEIOBTm"), names({"--command", "--echo", "--log-in",
                                                                        "--log-out", "--log-io", "--log-timing",
                                                                        "--logging-format"}),
                                              letters("aefqk"), names({"--append", "--return", "--flush", "--force",
                                                                        "--quiet", "--log-keys"})});
            bool ran = false;
            for (const auto &[option, value] : r.values) {
                if (option == QLatin1String("-c") || option == QLatin1String("--command")) {
                    line(value, next);
                    ran = true;
                }
            }
            // Without a command it starts a shell; a file named is written.
            if (!ran || !r.known || !r.rest.isEmpty())
                m_out.certain = false;
        } else if (name == QLatin1String("trap")) {
            // A trap needs an action and at least one signal, so a single argument has no action
            // to read. A first word of "-" resets the trap, and other words starting with "-" are
            // options.
            if (args.size() >= 2 && args.first() != QLatin1String("-") && !args.first().startsWith(QLatin1Char('-')))
                line(args.first(), next);
        } else if (name == QLatin1String("npx")) {
            // The text after "-c" is followed as a line; a package named as a plain word stays
            // among the arguments of npx's own entry.
            const Read r = readOptions(args, {letters("cp"), names({"--call", "--package"}), letters("y"),
                                              names({"--yes", "--no", "--quiet"})});
            for (const auto &[option, value] : r.values) {
                if (option == QLatin1String("-c") || option == QLatin1String("--call"))
                    line(value, next);
            }
        } else if (name == QLatin1String("su")) {
            // The operands are not walked as they are for runuser, because the first one names a
            // user, not a program.
            const Read r = readOptions(args, {letters("cgGsw"), names({"--command", "--group", "--shell",
                                                                        "--supp-group", "--whitelist-environment"}),
                                              letters("flmpP"), names({"--login", "--preserve-environment",
                                                                        "--pty", "--fast"})});
            for (const auto &[option, value] : r.values) {
                if (option == QLatin1String("-c") || option == QLatin1String("--command"))
                    line(value, next);
            }
        } else if (name == QLatin1String("env")) {
            env(args, next, input);
        } else if (name == QLatin1String("xargs")) {
            const Read r = readOptions(args, {letters("adEILnPs"),
                                              names({"--arg-file", "--delimiter", "--eof", "--replace",
                                                     "--max-lines", "--max-args", "--max-procs", "--max-chars",
                                                     "--process-slot-var"}),
                                              letters("0eilprtox"),
                                              names({"--null", "--no-run-if-empty", "--interactive", "--verbose",
                                                     "--exit", "--open-tty", "--show-limits"})});
            // Must stand right before the call that leads to program(), which takes the mark: in
            // "xargs rm" the entry for rm shows that more arguments will come from the input.
            m_laterArguments = true;
            wrapped(r, r.rest, next, input);
        } else if (name == QLatin1String("nice")) {
            const Read r = readOptions(args, {letters("n"), names({"--adjustment"}), {}, {}, true});
            wrapped(r, r.rest, next, input);
        } else if (name == QLatin1String("nohup") || name == QLatin1String("builtin")) {
            // With empty tables any option makes the line uncertain; only a leading "--" is
            // stripped.
            const Read r = readOptions(args, {});
            wrapped(r, r.rest, next, input);
        } else if (name == QLatin1String("timeout")) {
            // The first operand is the duration, dropped by mid(1): "timeout -k 5 60 make" reads
            // "-k 5", leaves "60 make" and walks "make".
            const Read r = readOptions(args, {letters("ks"), names({"--kill-after", "--signal"}), letters("v"),
                                              names({"--foreground", "--preserve-status", "--verbose"})});
            wrapped(r, r.rest.mid(1), next, input);
        } else if (name == QLatin1String("command")) {
            // With "-v" or "-V" the shell only tells what the name stands for and runs nothing.
            const Read r = readOptions(args, {{}, {}, letters("pvV"), {}});
            if (!args.contains(QStringLiteral("-v")) && !args.contains(QStringLiteral("-V")))
                wrapped(r, r.rest, next, input);
        } else if (name == QLatin1String("exec")) {
            // An exec that has redirects but no words leaves an empty list, on which program()
            // simply returns.
            const Read r = readOptions(args, {letters("a"), {}, letters("cl"), {}});
            wrapped(r, r.rest, next, input);
        } else if (name == QLatin1String("sudo") || name == QLatin1String("doas")) {
            // Assignments may stand between the options and the command. They stay in `rest` and
            // are judged by program(): "sudo -u root A=1 make" passes on "A=1 make".
            const Read r = readOptions(
                args, {letters("CDghprtTUu"),
                       names({"--close-from", "--chdir", "--group", "--host", "--prompt", "--role", "--type",
                              "--command-timeout", "--other-user", "--user"}),
                       letters("AbEHiKklLnPSsvN"),
                       names({"--askpass", "--background", "--preserve-env", "--set-home", "--login", "--remove-timestamp",
                              "--reset-timestamp", "--list", "--non-interactive", "--preserve-groups", "--stdin",
                              "--shell", "--validate"})});
            wrapped(r, r.rest, next, input);
        } else if (name == QLatin1String("stdbuf")) {
            const Read r = readOptions(args, {letters("eio"), names({"--error", "--input", "--output"}), {}, {}});
            wrapped(r, r.rest, next, input);
        } else if (name == QLatin1String("setsid")) {
            const Read r = readOptions(args, {{}, {}, letters("cfw"), names({"--ctty", "--fork", "--wait"})});
            wrapped(r, r.rest, next, input);
        } else if (name == QLatin1String("eval")) {
            // The shell joins the arguments with spaces and parses the result again, so the same
            // is done here: the arguments "a;" and "b" become "a; b", which is two commands.
            line(args.join(QLatin1Char(' ')), next);
        } else if (name == QLatin1String("find")) {
            find(args, next);
        } else if (name == QLatin1String("git") || name.startsWith(QLatin1String("git-"))) {
            // The words are passed with the name, because in "git-push" the subcommand is part of
            // it.
            git(words, next);
        }
    }

private:
    // Parsing is given up but the text is not lost: its pieces go to `rough`, where they can still
    // be compared.
    void unreadable(const QString &text)
    {
        m_out.certain = false;
        m_out.rough += roughPieces(text);
    }

    // An unknown option does not stop the walk. The words left are still recorded, with `certain`
    // cleared because they may start at an option's value.
    void wrapped(const Read &read, const QStringList &rest, int depth, const Input &input = {})
    {
        if (!read.known)
            m_out.certain = false;
        program(rest, depth, input);
    }

    // Every later word that could start a program, as what may run: deny
    // rules look at them; the walk is already uncertain.
    void tails(const QStringList &words, int depth)
    {
        static const QRegularExpression programWord(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
        // Starts at 1 because the runner has its own entry. "strace -f make all" adds "make all"
        // and "all", since which word is the program cannot be told.
        for (qsizetype i = 1; i < words.size(); ++i) {
            if (words[i].startsWith(QLatin1Char('-')) || !programWord.match(words[i]).hasMatch())
                continue;
            QStringList tail = words.mid(i);
            tail.first() = programName(tail.first());
            // Added directly and not through program(), so a wrapper in the tail is not followed;
            // the word after it gets its own entry from this loop anyway.
            m_out.programs.append({tail, depth, m_command});
        }
    }

    // "NAME=value" before a command or exported: a variable that makes a
    // program run a line is judged as that line.
    void assignment(const QString &word, int depth)
    {
        // Cuts at "=", then at "[", then removes the "+" of an append: "A[0]+=x" becomes "A[0]+",
        // then "A". The value below is all that follows the first "=", with any further "=" kept.
        const QString name = word.section(QLatin1Char('='), 0, 0).section(QLatin1Char('['), 0, 0).remove(QLatin1Char('+'));
        const GitRuns::Setting setting = GitRuns::variable(name, word.section(QLatin1Char('='), 1));
        if (setting.kind == GitRuns::Setting::Kind::Unknown)
            m_out.certain = false;
        else if (setting.kind == GitRuns::Setting::Kind::Runs)
            line(setting.line, depth);
    }

    // Decides where the code comes from. A script file or a module returns with `certain`
    // untouched, code in the line clears it, and leaving the loop means that the program reads
    // standard input. A `break` out of the outer loop and a `return` thus have opposite meanings
    // here.
    void interpreter(const Interpreter &spec, const QStringList &args, const Input &input)
    {
        static const QSet<QString> informational{"--version", "-V", "-v", "--help", "-h"};
        if (!args.isEmpty() && informational.contains(args.first()))
            return;
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString &w = args[i];
            if (w == QLatin1String("--")) {
                // After "--" the next word is the script even if it starts with a dash. With no
                // such word, or with one that names standard input, the code is read from the
                // input.
                if (i + 1 < args.size() && !namesStdin(args[i + 1]))
                    return; // a script file
                break;
            }
            if (!w.startsWith(QLatin1Char('-')) || w == QLatin1String("-")) {
                if (namesStdin(w))
                    break;
                return; // a script file: the agent's own code
            }
            if (w.startsWith(QLatin1String("--"))) {
                const QString option = w.section(QLatin1Char('='), 0, 0);
                if (spec.codeNames.contains(option)) {
                    m_out.certain = false;
                    return;
                }
                // The program finds its own files, so the lack of a script does not mean that it
                // reads its input.
                if (spec.ownFiles.contains(option))
                    return;
                // The value must be skipped or it would pass for a script. In "node --require ./x"
                // nothing is left after the value, so the loop ends and the input counts as the
                // code.
                if (spec.valuedNames.contains(option) && !w.contains(QLatin1Char('=')))
                    ++i;
                continue;
            }
            // Bundled letters are read in turn, and letters in no table count as flags: in
            // "python3 -Bc code", "B" is passed over and "c" marks code.
            for (qsizetype c = 1; c < w.size(); ++c) {
                const QChar letter = w.at(c);
                if (spec.codeLetters.contains(letter)) {
                    m_out.certain = false;
                    return;
                }
                if (spec.moduleLetters.contains(letter))
                    return; // a module: installed code, or the agent's own
                if (spec.gluedLetters.contains(letter)) {
                    // Perl's "-M" can carry code after the module's name.
                    static const QRegularExpression plainModule(QStringLiteral("^[A-Za-z0-9_:=,.-]*$"));
                    // A plain import such as "-MList::Util=sum" matches the pattern. A space, a
                    // quote or a ";" does not, since Perl would run what follows as code.
                    if ((letter == QLatin1Char('M') || letter == QLatin1Char('m'))
                        && !plainModule.match(w.mid(c + 1)).hasMatch())
                        m_out.certain = false;
                    // The rest of the word is the value, and the next word is left alone: it may
                    // be the script.
                    break;
                }
                if (spec.valuedLetters.contains(letter)) {
                    // Nothing glued on means that the value is the next word: "-W d" skips "d",
                    // while "-Wd" skips nothing.
                    if (c + 1 == w.size())
                        ++i;
                    break;
                }
            }
        }
        // No script named: the code comes from standard input.
        if (input.kind != Input::Kind::File)
            m_out.certain = false;
        // Set only when the source of the input lies outside the command. A here-document has
        // cleared `certain` above, but its text stands in the line.
        if (input.kind == Input::Kind::Inherited)
            m_out.readsInput = true;
    }

    // Gathers the program texts given in the line and tests each with awkActs(). A program read
    // from a file is not opened; it only means that the first operand is data and not a program.
    void awk(const QStringList &args)
    {
        bool fromFile = false;
        QStringList programs;
        qsizetype i = 0;
        for (; i < args.size(); ++i) {
            const QString &w = args[i];
            if (w == QLatin1String("--")) {
                ++i;
                break;
            }
            if (!w.startsWith(QLatin1Char('-')) || w == QLatin1String("-"))
                break;
            const QString option = w.section(QLatin1Char('='), 0, 0);
            const bool glued = w.contains(QLatin1Char('='));
            // Yields the option's value, glued or from the next word, and in the second case moves
            // `i` past it. Branches that ignore the result still need the call: in "awk -F :
            // '{print $1}'" it keeps ":" from being taken for the program.
            auto value = [&]() -> QString {
                if (w.startsWith(QLatin1String("--")))
                    return glued ? w.section(QLatin1Char('='), 1) : (i + 1 < args.size() ? args[++i] : QString());
                return w.size() > 2 ? w.mid(2) : (i + 1 < args.size() ? args[++i] : QString());
            };
            if (option == QLatin1String("-f") || option.startsWith(QLatin1String("-f")) || option == QLatin1String("--file")
                || option == QLatin1String("-E") || option == QLatin1String("--exec")) {
                value();
                fromFile = true;
            } else if (option.startsWith(QLatin1String("-e")) || option == QLatin1String("--source")) {
                programs << value();
            } else if (option.startsWith(QLatin1String("-l")) || option == QLatin1String("--load")) {
                value();
                m_out.certain = false; // loads a library
            } else if (option.startsWith(QLatin1String("-v")) || option.startsWith(QLatin1String("-F"))
                       || option == QLatin1String("--assign") || option == QLatin1String("--field-separator")) {
                value();
            }
        }
        // The first operand is the program only when no option has given one; otherwise it is an
        // input file.
        if (!fromFile && programs.isEmpty() && i < args.size())
            programs << args[i];
        for (const QString &program : std::as_const(programs)) {
            if (awkActs(program))
                m_out.certain = false;
        }
    }

    // Strips the shell's options, then finds the commands it will run: the text after "-c", or
    // else its standard input. A script file named as an operand is not opened and leaves
    // `certain` as it was.
    void shell(QStringList rest, int depth, const Input &input = {})
    {
        bool body = false;
        bool fromStdin = false;
        // Options may start with "-" or "+". A lone "-", a lone "+" and "--" end them.
        while (!rest.isEmpty() && (rest.first().startsWith(QLatin1Char('-')) || rest.first().startsWith(QLatin1Char('+')))
               && rest.first() != QLatin1String("--") && rest.first() != QLatin1String("-")
               && rest.first() != QLatin1String("+")) {
            const QString opt = rest.takeFirst();
            if (opt.startsWith(QLatin1String("--"))) {
                if ((opt == QLatin1String("--rcfile") || opt == QLatin1String("--init-file")) && !rest.isEmpty())
                    rest.removeFirst();
                continue;
            }
            // Looks anywhere in the word because letters are bundled, as in "-lc". The text is not
            // taken yet, since more options may stand before it.
            if (opt.contains(QLatin1Char('c')))
                body = true;
            if (opt.startsWith(QLatin1Char('-')) && opt.contains(QLatin1Char('s')))
                fromStdin = true;
            // A word ending in "o" or "O" takes the name of a setting from the next word. In "bash
            // -eo pipefail -c text", dropping "pipefail" lets the loop reach "-c"; left in place,
            // it would look like a script file.
            if ((opt.endsWith(QLatin1Char('o')) || opt.endsWith(QLatin1Char('O'))) && !rest.isEmpty())
                rest.removeFirst();
        }
        if (!rest.isEmpty() && rest.first() == QLatin1String("--"))
            rest.removeFirst();
        if (body) {
            // Only the first word is code; the words after it become the parameters $0, $1 and so
            // on.
            if (!rest.isEmpty())
                line(rest.first(), depth);
            return;
        }
        // Without a script file the shell reads its commands from standard
        // input: a text in the line is read as commands; a pipe is not seen.
        if (fromStdin || rest.isEmpty() || namesStdin(rest.first())) {
            // A file as input matches neither branch and is treated like a script file: not
            // opened, and no reason to clear `certain`.
            if (input.kind == Input::Kind::Text) {
                line(input.text, depth);
            } else if (input.kind == Input::Kind::Inherited) {
                m_out.certain = false;
                m_out.readsInput = true;
            }
        }
    }

    // Takes off the options, then the assignments, and walks what is left as a command. An option
    // that splits a string turns the rest into a line to be parsed instead.
    void env(const QStringList &args, int depth, const Input &input)
    {
        const Read r = readOptions(args, {letters("uCS"), names({"--unset", "--chdir", "--split-string"}),
                                          letters("0iv"),
                                          names({"--ignore-environment", "--null", "--debug", "--ignore-signal",
                                                 "--default-signal", "--block-signal", "--list-signal-handling"})});
        QStringList rest = r.rest;
        // A lone "-" is an old way of writing "-i". readOptions() stops at it, so it is dropped
        // here, along with assignments before or after it.
        while (!rest.isEmpty() && (isAssignment(rest.first()) || rest.first() == QLatin1String("-"))) {
            if (isAssignment(rest.first()))
                assignment(rest.first(), depth);
            rest.removeFirst();
        }
        for (const auto &[option, value] : r.values) {
            // "-S" splits one word into the command and its first arguments.
            if (option == QLatin1String("-S") || option == QLatin1String("--split-string")) {
                // The remaining words are quoted again so that parsing the joined text keeps each
                // as one word: the value "make -j" with the word "my dir" gives make -j 'my dir'.
                QStringList quoted;
                for (const QString &word : std::as_const(rest))
                    quoted << shellQuoted(word);
                // Checked here because this path returns without going through wrapped().
                if (!r.known)
                    m_out.certain = false;
                line(value + QLatin1Char(' ') + quoted.join(QLatin1Char(' ')), depth);
                return;
            }
        }
        wrapped(r, rest, depth, input);
    }

    void find(const QStringList &args, int depth)
    {
        for (qsizetype i = 0; i < args.size(); ++i) {
            static const QSet<QString> runs = names({"-exec", "-execdir", "-ok", "-okdir"});
            if (!runs.contains(args[i]))
                continue;
            QStringList inner;
            // Collects the command up to ";" or "+", or to the end if neither comes: "-exec rm {}
            // ;" gives "rm {}". The loop then stands on the end mark, so the outer loop goes on
            // behind it and finds further "-exec" parts.
            for (++i; i < args.size() && args[i] != QLatin1String(";") && args[i] != QLatin1String("+"); ++i)
                inner << args[i];
            // find fills in the file names at run time. The mark is set again for each part, since
            // program() clears it.
            m_laterArguments = true;
            program(inner, depth);
        }
    }

    // Judges git's own options first, then the programs that the subcommand's options name, and
    // last the subcommand as an alias. The order matters for aliases: the options tell whether the
    // known ones apply and may define one themselves.
    void git(const QStringList &words, int depth)
    {
        // Both forms end in the subcommand and its arguments. For "git -C x push origin", five
        // words less one less two leaves two option words, "-C x"; for "git-push origin" the sum
        // is -1 and is raised to 0.
        const std::optional<QStringList> sub = GitWords::subcommand(words);
        if (!sub)
            return;
        // "git-push …" names its subcommand itself and has no git options.
        const QStringList options = words.mid(1, qMax<qsizetype>(0, words.size() - 1 - sub->size()));
        const QString name = sub->first();
        if (name.isEmpty() || name.contains(QLatin1Char('$')) || hasGlob(name))
            m_out.certain = false;
        // Options and settings that make git read another repository's or
        // another file's aliases.
        bool elsewhere = m_moved;
        QString inlineAlias;
        // Kept apart from the text, so that an alias defined as empty still counts as defined.
        bool hasInline = false;
        for (qsizetype i = 0; i < options.size(); ++i) {
            const QString &o = options[i];
            if (o == QLatin1String("-C") || o.startsWith(QLatin1String("--git-dir"))
                || o.startsWith(QLatin1String("--config-env")) || o.startsWith(QLatin1String("--exec-path")))
                elsewhere = true;
            // Git's helper programs taken from another folder.
            if (o.startsWith(QLatin1String("--exec-path=")))
                m_out.certain = false;
            if (o.startsWith(QLatin1String("--config-env"))) {
                // The option's value is a setting's name, "=", and the name of a variable. Only
                // the first part can be judged, so "?" is passed as the value, and a setting that
                // runs a program clears `certain` as an unknown one does.
                QString spec = o.contains(QLatin1Char('=')) ? o.section(QLatin1Char('='), 1)
                                                            : (i + 1 < options.size() ? options[++i] : QString());
                // The value comes from the environment: only a harmless
                // setting may be given that way.
                if (GitRuns::setting(spec.section(QLatin1Char('='), 0, 0), QStringLiteral("?")).kind
                    != GitRuns::Setting::Kind::Harmless)
                    m_out.certain = false;
            }
            if (o == QLatin1String("-c") && i + 1 < options.size()) {
                const QString setting = options[++i];
                // Setting and alias names are compared in lower case: "-c alias.St=status" matches
                // the subcommand "st". If an alias is given twice, the later one replaces the
                // earlier.
                const QString key = setting.section(QLatin1Char('='), 0, 0).toLower();
                if (key == QLatin1String("alias.") + name.toLower()) {
                    hasInline = true;
                    inlineAlias = setting.section(QLatin1Char('='), 1);
                }
                if (key.startsWith(QLatin1String("include")))
                    elsewhere = true;
                // Called for aliases too; configured() sorts out which of them are left for later.
                configured(key, setting.section(QLatin1Char('='), 1), depth);
            }
        }
        // What the subcommand's own options hand to a shell.
        const GitRuns::Runs runs = GitRuns::subcommand(*sub);
        if (runs.unknown)
            m_out.certain = false;
        for (const QString &text : runs.lines)
            line(text, depth);
        for (const auto &[key, value] : runs.settings)
            configured(key, value, depth);
        // Git does not let an alias replace a builtin command, so no lookup is needed, and
        // `elsewhere` has no effect for these.
        if (GitAliases::isBuiltin(name))
            return;
        // With another repository or an incomplete list, the alias found may not be the one git
        // uses. It is still followed, so that its programs are recorded.
        const GitAliases::Aliases &known = m_aliases();
        if (elsewhere || !known.complete)
            m_out.certain = false;
        const QString key = name.toLower();
        // Not a known alias: the entry that program() made for git is all there is to record.
        if (!hasInline && !known.byName.contains(key))
            return;
        // An alias given on the line wins over a stored one, as it does in git.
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
            // The arguments were quoted above so that each stays one word in the new parse: an
            // alias "!make" called with "a b" becomes make 'a b'.
            line(body->line + QLatin1Char(' ') + quoted.join(QLatin1Char(' ')), depth);
            return;
        }
        // Builds the command that git would run, so an alias of an alias is followed in turn: with
        // "co" standing for "checkout -q", "git -C x co main" becomes "git -C x checkout -q main".
        // The options are kept because a "-c" among them may define the next alias.
        program(QStringList{QStringLiteral("git")} + options + std::get<QStringList>(*expansion) + args, depth);
    }

    // A setting given on git's line: a program it names is judged as a line;
    // a setting not known to be harmless leaves the line to a person.
    void configured(const QString &key, const QString &value, int depth)
    {
        // An alias is followed where it is used.
        if (key.startsWith(QLatin1String("alias.")) && !value.trimmed().startsWith(QLatin1Char('!')))
            return;
        // A shell alias, whose value starts with "!", also comes here and is judged as a setting,
        // whether or not the subcommand uses it.
        const GitRuns::Setting setting = GitRuns::setting(key, value);
        if (setting.kind == GitRuns::Setting::Kind::Unknown)
            m_out.certain = false;
        else if (setting.kind == GitRuns::Setting::Kind::Runs)
            line(setting.line, depth);
    }

    // Not owned, like m_out, so both must outlive the walker. It is asked only in git(), and only
    // for a subcommand that is not builtin.
    const AliasSource &m_aliases;
    Walk &m_out;
    // The line changes folder or git's environment first: a git command
    // may read another repository's aliases.
    const bool m_moved;
    // The entry of the walk's commands being read.
    qsizetype m_command = -1;
    // The next program is run with arguments added at run time.
    bool m_laterArguments = false;
};

// Looks at each word of each command, not just at program names, and ignores order: "echo cd"
// counts, and so does a cd after the git command. A wrong yes costs little, since it only makes
// subcommands that are not builtin uncertain.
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

// Cuts each chunk again at every separator in turn, without regard to quotes, and drops chunks
// that are empty after trimming: "a && b;c" cut at "&&" and ";" gives "a", "b" and "c".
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

// Used where a real parse failed. It cuts inside quotes as well, giving too many pieces rather
// than too few: echo 'a;b' yields echo 'a and b', each followed by its form without quotes, echo a
// and b.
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

// Without a "/" lastIndexOf() gives -1, so mid(0) returns the whole word. "/bin/sh" gives "sh",
// and a word ending in "/" gives an empty name.
QString programName(const QString &word)
{
    return word.mid(word.lastIndexOf(QLatin1Char('/')) + 1);
}

Walk walk(const QList<ShellLine::Command> &commands, const AliasSource &aliases)
{
    Walk out;
    // Whether the line moves git is settled from all its commands before the first one is read.
    // The walker writes into `out` by reference, so the result is complete once the loop ends.
    Walker walker(aliases, out, movesGit(commands));
    for (const ShellLine::Command &command : commands)
        walker.command(command, 0);
    return out;
}

} // namespace CommandWalk
