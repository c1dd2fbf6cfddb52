/*
 * Reads git configuration files as plain text, collects the aliases they define and works out what
 * an alias's value would run. of() hands the files to addFile() from the widest scope to the
 * narrowest; addFile() loads each through readConfigFile(), has parse() scan it and merges the
 * outcome. Doubt travels in the complete flag, which goes from true to false and not back, while
 * aliases found before the doubt stay in the map. checkoutOf(), isBuiltin() and expand() stand
 * apart from that path and share no state with it.
 */
#include "Git/GitAliases.h"

#include "Git/GitDirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace GitAliases {

namespace {

// A configuration larger than this is not one a person wrote.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

bool isKeyChar(QChar c)
{
    // An underscore or a dot ends a key here, and parse() then gives up on the file as incomplete
    // because neither "=" nor a line end follows.
    return c.isLetterOrNumber() || c == QLatin1Char('-');
}

// One value after "=": quotes removed, escapes taken, a comment outside
// quotes ends it, a backslash at the end of a line continues it.
struct Value
{
    QString text;
    bool ok = true;
};

// Starts just after the "=" and moves the caller's `i` along. After a good value `i` rests on the
// newline or at the end of the text, and parse() skips that newline as space.
Value readValue(const QString &s, qsizetype &i)
{
    Value value;
    bool quoted = false;
    // Blanks wait here until another character follows, so inner ones survive while leading and
    // trailing ones vanish: "=  a  b  # x" gives "a  b".
    QString pendingSpace;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\n')) {
            // A quoted part may cross a line only when a backslash stands before the newline,
            // which the escape branch below consumes.
            if (quoted)
                value.ok = false;
            break;
        }
        if (!quoted && (c == QLatin1Char('#') || c == QLatin1Char(';'))) {
            while (i < s.size() && s.at(i) != QLatin1Char('\n'))
                ++i;
            break;
        }
        ++i;
        if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (!value.text.isEmpty())
                pendingSpace += c;
            continue;
        }
        value.text += pendingSpace;
        pendingSpace.clear();
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char('\\')) {
            if (i >= s.size()) {
                value.ok = false;
                break;
            }
            const QChar next = s.at(i++);
            // The newline is already consumed, so the value runs on: "pu", a backslash, a newline
            // and "sh" give "push".
            if (next == QLatin1Char('\n'))
                continue;
            if (next == QLatin1Char('n'))
                value.text += QLatin1Char('\n');
            else if (next == QLatin1Char('t'))
                value.text += QLatin1Char('\t');
            else if (next == QLatin1Char('b'))
                value.text.chop(1);
            else if (next == QLatin1Char('"') || next == QLatin1Char('\\'))
                value.text += next;
            else
                value.ok = false;
        } else {
            value.text += c;
        }
    }
    if (quoted)
        value.ok = false;
    return value;
}

// The file's bytes when it is a plain file of a sensible size; an empty
// text when it does not exist; nothing when it cannot be told. Opened
// without waiting, so a pipe put in its place cannot hold the caller.
std::optional<QByteArray> readConfigFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A missing file simply defines no aliases, so it counts as empty. Other failures, such as a
    // denied permission, answer nothing, which addFile() turns into an incomplete result.
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    std::optional<QByteArray> out;
    struct stat info;
    // Type and size are asked of the open descriptor, not of the path, so they describe the very
    // file that is read below even if the path is replaced meanwhile.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileBytes) {
        QByteArray bytes(qsizetype(info.st_size), '\0');
        qsizetype done = 0;
        // One read may return fewer bytes than asked, hence the loop. If the file shrank since
        // fstat(), `done` stays short and nothing is returned instead of half a configuration.
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        if (done == bytes.size())
            out = bytes;
    }
    ::close(fd);
    return out;
}

// Merges one file over what `into` already holds: an alias defined again replaces the earlier
// value, so the order of calls decides which file wins.
void addFile(Aliases &into, const QString &path)
{
    const std::optional<QByteArray> bytes = readConfigFile(path);
    if (!bytes) {
        into.complete = false;
        return;
    }
    const Aliases found = parse(*bytes);
    for (auto it = found.byName.cbegin(); it != found.byName.cend(); ++it)
        into.byName.insert(it.key(), it.value());
    into.complete = into.complete && found.complete;
}

} // namespace

// A single pass in which `section` and `subsection` hold for all keys until the next header. At
// the first text it cannot read it stops and returns the aliases gathered so far, with complete
// set to false.
Aliases parse(const QByteArray &bytes)
{
    Aliases aliases;
    const QString s = QString::fromUtf8(bytes);
    QString section;
    QString subsection;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('#') || c == QLatin1Char(';')) {
            while (i < s.size() && s.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('[')) {
            // A header must close on its own line. A key may follow on that same line, as in
            // "[alias] p = push", since scanning resumes right after the bracket.
            const qsizetype close = s.indexOf(QLatin1Char(']'), i);
            const qsizetype newline = s.indexOf(QLatin1Char('\n'), i);
            if (close < 0 || (newline >= 0 && newline < close)) {
                aliases.complete = false;
                return aliases;
            }
            const QString header = s.mid(i + 1, close - i - 1).trimmed();
            i = close + 1;
            // The quoted form keeps the subsection's case and the dotted form lowers it: [alias
            // "Foo"] yields "Foo", [alias.Foo] yields "foo".
            const qsizetype quote = header.indexOf(QLatin1Char('"'));
            if (quote >= 0) {
                section = header.left(quote).trimmed().toLower();
                subsection = header.mid(quote + 1).chopped(header.endsWith(QLatin1Char('"')) ? 1 : 0);
                subsection.remove(QLatin1Char('\\'));
            } else {
                const qsizetype dot = header.indexOf(QLatin1Char('.'));
                section = (dot < 0 ? header : header.left(dot)).toLower();
                subsection = dot < 0 ? QString() : header.mid(dot + 1).toLower();
            }
            continue;
        }
        qsizetype end = i;
        while (end < s.size() && isKeyChar(s.at(end)))
            ++end;
        if (end == i) {
            aliases.complete = false;
            return aliases;
        }
        const QString key = s.mid(i, end - i).toLower();
        i = end;
        while (i < s.size() && (s.at(i) == QLatin1Char(' ') || s.at(i) == QLatin1Char('\t')))
            ++i;
        // A key without "=" keeps this default, an empty text that is ok. An alias written so is
        // still recorded, and expand() answers nothing for it.
        Value value;
        if (i < s.size() && s.at(i) == QLatin1Char('=')) {
            ++i;
            value = readValue(s, i);
        } else if (i < s.size() && s.at(i) != QLatin1Char('\n') && s.at(i) != QLatin1Char('#')
                   && s.at(i) != QLatin1Char(';')) {
            aliases.complete = false;
            return aliases;
        }
        if (!value.ok) {
            aliases.complete = false;
            return aliases;
        }
        // Another file's settings join these where this cannot see them.
        if ((section == QLatin1String("include") || section == QLatin1String("includeif"))
            && key == QLatin1String("path"))
            aliases.complete = false;
        // With a subsection the name is joined by a dot: P = push under [alias "Foo"] is stored as
        // "foo.p", under plain [alias] as "p".
        if (section == QLatin1String("alias"))
            aliases.byName.insert(subsection.isEmpty() ? key : subsection.toLower() + QLatin1Char('.') + key,
                                  value.text);
    }
    return aliases;
}

// The order of the addFile() calls is the precedence, lowest first; moving one would let the wrong
// definition win.
Aliases of(const QString &checkout, const QString &home)
{
    Aliases aliases;
    if (qEnvironmentVariableIsEmpty("GIT_CONFIG_NOSYSTEM"))
        addFile(aliases, QStringLiteral("/etc/gitconfig"));
    const QString global = qEnvironmentVariable("GIT_CONFIG_GLOBAL");
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // GIT_CONFIG_GLOBAL stands in for both personal files. "/dev/null" means no personal file; it
    // is skipped because readConfigFile() refuses anything but a regular file and would make the
    // result incomplete.
    if (!global.isEmpty()) {
        if (global != QLatin1String("/dev/null"))
            addFile(aliases, global);
    } else {
        if (!xdg.isEmpty())
            addFile(aliases, xdg + QStringLiteral("/git/config"));
        else if (!home.isEmpty())
            addFile(aliases, home + QStringLiteral("/.config/git/config"));
        if (!home.isEmpty())
            addFile(aliases, home + QStringLiteral("/.gitconfig"));
    }
    // Uses fromFiles() and not GitDirs::of(), which may start git. When the folders are not found,
    // the system and personal aliases are still returned, marked incomplete.
    const std::optional<GitDirs::Dirs> dirs = checkout.isEmpty() ? std::nullopt : GitDirs::fromFiles(checkout);
    if (!dirs) {
        aliases.complete = false;
        return aliases;
    }
    addFile(aliases, dirs->commonDir + QStringLiteral("/config"));
    // The two folders differ in a linked worktree, whose own settings come last and so override
    // the shared ones. A missing config.worktree reads as empty and does no harm to complete.
    if (dirs->gitDir != dirs->commonDir)
        addFile(aliases, dirs->gitDir + QStringLiteral("/config.worktree"));
    return aliases;
}

QString checkoutOf(const QString &folder, const QString &top)
{
    const QString root = QDir::cleanPath(top);
    QString current = QDir::cleanPath(folder);
    // The added slash makes the prefix test respect folder borders: "/a/bc" is not below "/a/b".
    if (root.isEmpty() || !(current == root || current.startsWith(root + QLatin1Char('/'))))
        return top;
    // Each step drops the last path component until `root` is reached. `root` itself needs no
    // test, as `top` is the answer either way.
    while (current.size() > root.size()) {
        // exists() follows links and is false for a dangling one, so the link test is needed to
        // stop at such a ".git" too.
        if (QFileInfo::exists(current + QStringLiteral("/.git")) || QFileInfo(current + QStringLiteral("/.git")).isSymLink())
            return current;
        current = QFileInfo(current).path();
    }
    return top;
}

bool isBuiltin(const QString &subcommand)
{
    // Built once, on the first call; C++ makes that initialization safe across threads. The lookup
    // is exact, so "Log" is not found.
    static const QSet<QString> builtins = [] {
        QSet<QString> out;
        for (const char *name :
             {"add", "am", "annotate", "apply", "archive", "bisect", "blame", "branch", "bugreport", "bundle",
              "cat-file", "check-attr", "check-ignore", "check-mailmap", "check-ref-format", "checkout",
              "checkout-index", "cherry", "cherry-pick", "clean", "clone", "column", "commit", "commit-graph",
              "commit-tree", "config", "count-objects", "credential", "describe", "diagnose", "diff", "diff-files",
              "diff-index", "diff-tree", "difftool", "fast-export", "fast-import", "fetch", "fetch-pack",
              "fmt-merge-msg", "for-each-ref", "for-each-repo", "format-patch", "fsck", "gc", "grep",
              "hash-object", "help", "hook", "index-pack", "init", "interpret-trailers", "log", "ls-files",
              "ls-remote", "ls-tree", "mailinfo", "mailsplit", "maintenance", "merge", "merge-base",
              "merge-file", "merge-index", "merge-tree", "mktag", "mktree", "multi-pack-index", "mv", "name-rev",
              "notes", "pack-objects", "pack-refs", "patch-id", "prune", "pull", "push", "range-diff",
              "read-tree", "rebase", "receive-pack", "reflog", "remote", "repack", "replace", "rerere", "reset",
              "restore", "rev-list", "rev-parse", "revert", "rm", "send-pack", "shortlog", "show", "show-branch",
              "show-index", "show-ref", "sparse-checkout", "stage", "stash", "status", "stripspace", "submodule",
              "switch", "symbolic-ref", "tag", "unpack-file", "unpack-objects", "update-index", "update-ref",
              "update-server-info", "upload-archive", "upload-pack", "var", "verify-commit", "verify-pack",
              "verify-tag", "version", "whatchanged", "worktree", "write-tree"})
            out.insert(QLatin1String(name));
        return out;
    }();
    return builtins.contains(subcommand);
}

// Only a "!" as the very first character marks a shell line. Otherwise log --format="%h %s"
// becomes two words, "log" and "--format=%h %s".
std::optional<Expansion> expand(const QString &value)
{
    if (value.startsWith(QLatin1Char('!')))
        return Expansion(ShellBody{value.mid(1)});
    // Split as git splits an alias: blanks apart, quotes grouping, a
    // backslash taking the next character.
    QStringList words;
    QString word;
    // Tells an empty quoted word from no word at all: a pair of quotes alone still adds an empty
    // argument.
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (quote.isNull() && c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        // Within single quotes a backslash is an ordinary character. Elsewhere it needs a
        // character after it, so one at the very end makes the value unsplittable.
        if (c == QLatin1Char('\\') && quote != QLatin1Char('\'')) {
            if (++i >= value.size())
                return std::nullopt;
            word += value.at(i);
        } else if ((c == QLatin1Char('"') || c == QLatin1Char('\'')) && (quote.isNull() || quote == c)) {
            // A quote closes only on its own kind; the other kind inside it falls through to the
            // plain branch and is kept.
            quote = quote.isNull() ? c : QChar();
        } else {
            word += c;
        }
    }
    if (!quote.isNull())
        return std::nullopt;
    if (inWord)
        words << word;
    if (words.isEmpty())
        return std::nullopt;
    return Expansion(words);
}

} // namespace GitAliases
