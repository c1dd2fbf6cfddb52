/*
 * Finds the session log that a task's own processes are writing and turns its JSON lines into
 * Events. To find it, heldLogs lists the logs open for writing in a process tree through Linux's
 * /proc, and find narrows them by folder and time to the newest. To read it, parse maps one line
 * to at most one Event, with describe and describeCommand wording the activity shown to the
 * person. Nothing is kept between calls, and input that is malformed or of another kind gives an
 * empty result instead of an error.
 */
#include "Chat/CodexSessions.h"

#include "Foundation/LogFile.h"
#include "Model/TextRules.h"
#include "Model/TokenCount.h"
#include "Terminal/ProcessTree.h"
#include "Usage/CodexHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace CodexSessions {

// These makers set the kind and the one field that belongs to it; the others keep their defaults,
// which lets operator== compare whole events.
Event Event::prompt(const QString &text)
{
    Event e;
    e.kind = Kind::prompt;
    e.text = text;
    return e;
}

Event Event::activity(const QString &text)
{
    Event e;
    e.kind = Kind::activity;
    e.text = text;
    return e;
}

Event Event::todos(const TodoProgress &progress)
{
    Event e;
    e.kind = Kind::todos;
    e.progress = progress;
    return e;
}

Event Event::finished(const std::optional<QString> &message)
{
    Event e;
    e.kind = Kind::finished;
    e.message = message;
    return e;
}

Event Event::tokenTotal(qint64 total)
{
    Event e;
    e.kind = Kind::tokens;
    e.tokens = total;
    return e;
}

// Relies on the kind a default Event has, so changing that default changes what this returns.
Event Event::started()
{
    return Event();
}

// Compares field by field, with the progress taken apart into its two counts. A field added to
// Event has no effect here until it is listed.
bool Event::operator==(const Event &o) const
{
    return kind == o.kind && text == o.text && message == o.message && progress.done == o.progress.done
        && progress.total == o.progress.total && tokens == o.tokens;
}

namespace {

// A missing key and a value of another type both give a null string, so callers need not tell them
// apart.
QString textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// A whole number stored as JSON; anything else is no integer.
std::optional<qint64> integerOf(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The first test catches NaN, which differs from itself. The bounds keep the cast defined and
    // stay below 2^53, up to where a double holds every whole number exactly. The last test
    // refuses fractions: 12.5 casts to 12 and no longer matches, while 12.0 passes.
    if (d != d || d < -9.0e15 || d > 9.0e15 || double(qint64(d)) != d)
        return std::nullopt;
    return qint64(d);
}

} // namespace

namespace {

// Items without a text are skipped, and the rest are joined by line breaks. Trimming comes last,
// so a message of blanks alone ends up empty.
QString joinedTexts(const QJsonArray &content)
{
    QStringList texts;
    for (const QJsonValue &item : content) {
        const QJsonValue t = item.toObject().value(QStringLiteral("text"));
        if (t.isString())
            texts.append(t.toString());
    }
    return TextRules::trimmed(texts.join(QLatin1Char('\n')));
}

} // namespace

// Brings two spellings of one folder to the same text. It only works if both sides of a comparison
// go through it, as in find.
QString normalised(const QString &path)
{
    if (path.isEmpty())
        return path;
    // Resolves the links of the part that exists, keeping the rest as given.
    QString resolved = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist. Such a path is only tidied as
    // text: "/a/./b/../c" becomes "/a/c".
    if (resolved.isEmpty())
        resolved = QDir::cleanPath(path);
    // Cuts eight characters and keeps the slash after them: "/private/tmp/x" becomes "/tmp/x".
    if (resolved.startsWith(QLatin1String("/private/")))
        resolved = resolved.mid(8);
    return resolved;
}

namespace {

// The session folder named by the first line of a log's first bytes.
std::optional<QString> cwdOf(const QByteArray &bytes)
{
    // Blank lines before the first real one are passed over.
    QByteArray first;
    for (const QByteArray &l : bytes.split('\n')) {
        if (!l.isEmpty()) {
            first = l;
            break;
        }
    }
    if (first.isEmpty())
        return std::nullopt;
    // The caller reads a limited number of bytes, so a first line longer than that arrives cut,
    // fails to parse and gives no folder.
    const QJsonDocument doc = QJsonDocument::fromJson(first);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("type")).toString() != QStringLiteral("session_meta"))
        return std::nullopt;
    const QJsonValue payload = o.value(QStringLiteral("payload"));
    if (!payload.isObject())
        return std::nullopt;
    const QJsonValue cwd = payload.toObject().value(QStringLiteral("cwd"));
    if (!cwd.isString())
        return std::nullopt;
    return cwd.toString();
}

// No home and an empty one both fall back to CodexHome's answer for an empty setting. The result
// is normalised because heldLogs compares it with link targets from /proc, which are resolved
// paths.
QString sessionsRootOf(const std::optional<QString> &codexHome)
{
    const QString home = codexHome && !codexHome->isEmpty() ? *codexHome : CodexHome::of(QString());
    return normalised(CodexHome::sessions(home));
}

} // namespace

// Reads just the head of the file, as the folder stands in its first line.
std::optional<QString> sessionCwd(const QString &path)
{
    LogFile file;
    if (!file.open(path))
        return std::nullopt;
    const std::optional<QByteArray> bytes = file.read(0, std::uint64_t(kMetaBytes));
    if (!bytes)
        return std::nullopt;
    return cwdOf(*bytes);
}

namespace {

// The access mode an open descriptor of another process was opened with, from
// the "flags:" line of /proc/<pid>/fdinfo/<fd> (octal). A descriptor whose
// flags cannot be read is not counted.
bool openForWriting(qint64 pid, const QString &fd)
{
    // The process may end at any time; its entry is then gone and the descriptor counts as not
    // writable.
    QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
    if (!info.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : info.read(4096).split('\n')) {
        if (!line.startsWith("flags:"))
            continue;
        bool ok = false;
        // The low bits hold the access mode. "0100001" read as octal leaves 1 under O_ACCMODE,
        // which is write-only, so the answer is true; "0100000" leaves 0, read-only, and gives
        // false.
        const uint flags = line.mid(6).trimmed().toUInt(&ok, 8);
        return ok && (flags & O_ACCMODE) != O_RDONLY;
    }
    return false;
}

} // namespace

// Goes through each process that ProcessTree lists under the given roots and follows its
// descriptors to the files behind them. Each log appears once, with the device and inode of the
// open file, so callers can check that the name still leads to it.
QList<HeldLog> heldLogs(const QList<qint64> &processes, const QString &sessionsRoot)
{
    QList<HeldLog> held;
    if (processes.isEmpty() || sessionsRoot.isEmpty())
        return held;
    // The closing slash keeps a sibling folder out: "/s/sessions/" does not match
    // "/s/sessions-old/a.jsonl".
    const QString prefix = sessionsRoot + QLatin1Char('/');
    const QMap<qint64, QList<qint64>> tree = ProcessTree::children();
    QSet<qint64> seen;
    for (const qint64 root : processes) {
        for (const qint64 pid : ProcessTree::visitOrder(root, tree)) {
            // Roots may lie in one another's trees, so each process is looked at once.
            if (pid <= 0 || seen.contains(pid))
                continue;
            seen.insert(pid);
            const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
            // A process that has ended, or whose descriptors may not be listed, gives an empty
            // list and adds nothing.
            const QStringList fds = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &fd : fds) {
                const QByteArray link = QFile::encodeName(folder + QLatin1Char('/') + fd);
                char target[4096];
                const ssize_t length = ::readlink(link.constData(), target, sizeof target);
                // readlink writes no closing zero, so the length marks the end. A result that
                // fills the buffer may be cut short and is skipped.
                if (length <= 0 || size_t(length) >= sizeof target)
                    continue;
                const QString path = QFile::decodeName(QByteArray(target, qsizetype(length)));
                // Linux adds " (deleted)" to the target of a removed file, so such a log fails the
                // ending test and is left out.
                if (!path.startsWith(prefix) || !path.endsWith(QLatin1String(".jsonl")))
                    continue;
                // Codex reads other sessions' logs too (to resume or to fill its
                // own index), so a log it merely reads is not its own: only the
                // one it holds open for writing is.
                if (!openForWriting(pid, fd))
                    continue;
                // The open file itself, not whatever its name leads to now.
                struct stat info {};
                if (::stat(link.constData(), &info) != 0 || !S_ISREG(info.st_mode))
                    continue;
                const HeldLog log{path, quint64(info.st_dev), quint64(info.st_ino)};
                // Compared by device and inode, as several descriptors or processes may hold the
                // same file.
                const bool known = std::any_of(held.cbegin(), held.cend(), [&](const HeldLog &h) {
                    return h.device == log.device && h.inode == log.inode;
                });
                if (!known)
                    held.append(log);
            }
        }
    }
    return held;
}

// Takes the held logs and drops those whose name leads elsewhere, that are too old or that belong
// to another folder. The latest modified of the rest wins; with none left the result is empty.
QString find(const QString &worktree, const std::optional<QString> &codexHome, const QDateTime &after,
             const QList<qint64> &processes)
{
    const QString wanted = normalised(worktree);
    if (wanted.isEmpty())
        return {};
    // Leaves five seconds of slack. With `after` at 10:00:03 the limit is 09:59:58, so a log last
    // changed at 10:00:00 counts and one from 09:59:57 does not.
    const QDateTime earliest = after.addSecs(-5);
    QString newest;
    QDateTime newestTime;
    for (const HeldLog &held : heldLogs(processes, sessionsRootOf(codexHome))) {
        LogFile file;
        // The name may lead to a different file by now; the opened one has to be the very file the
        // process holds.
        if (!file.open(held.path) || file.device() != held.device || file.inode() != held.inode)
            continue;
        const QDateTime modified = QFileInfo(held.path).lastModified();
        if (!modified.isValid() || modified < earliest)
            continue;
        const std::optional<QByteArray> bytes = file.read(0, std::uint64_t(kMetaBytes));
        if (!bytes)
            continue;
        const std::optional<QString> cwd = cwdOf(*bytes);
        // The folders must be equal; a session started in a subfolder of the worktree does not
        // match.
        if (!cwd || normalised(*cwd) != wanted)
            continue;
        // On equal times the log found first stays.
        if (newest.isEmpty() || modified > newestTime) {
            newest = held.path;
            newestTime = modified;
        }
    }
    return newest;
}

// Compares identity rather than name, so it answers whether the file now at `path` is the one
// being written. The follower asks this when a log's identity changes between reads.
bool isHeld(const QString &path, const std::optional<QString> &codexHome, const QList<qint64> &processes)
{
    // Looked at, not opened: an open here would itself hold the file when
    // the asking process is part of the tree.
    struct stat info {};
    // lstat does not follow links, so a symbolic link at `path` is not a regular file and gives
    // false.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const QList<HeldLog> held = heldLogs(processes, sessionsRootOf(codexHome));
    return std::any_of(held.cbegin(), held.cend(), [&](const HeldLog &h) {
        return h.device == quint64(info.st_dev) && h.inode == quint64(info.st_ino);
    });
}

// Judged by the opening characters alone, so the text has to be trimmed first, as joinedTexts
// does.
bool isContextText(const QString &text)
{
    return text.startsWith(QLatin1Char('<')) || text.startsWith(QLatin1String("# AGENTS.md instructions"));
}

// Tries the form with milliseconds first, then the one without. A line with no readable time gives
// none, which the follower treats as not old.
std::optional<QDateTime> lineTime(const QJsonObject &line)
{
    const QJsonValue v = line.value(QStringLiteral("timestamp"));
    if (!v.isString())
        return std::nullopt;
    const QString s = v.toString();
    QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(s, Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Covers a case parse does not: "turn_aborted" ends the turn but makes no Event. The follower
// recognises an interrupted turn by that difference.
bool endsTurn(const QJsonObject &line)
{
    if (line.value(QStringLiteral("type")).toString() != QStringLiteral("event_msg"))
        return false;
    const QString kind = line.value(QStringLiteral("payload")).toObject().value(QStringLiteral("type")).toString();
    return kind == QStringLiteral("task_complete") || kind == QStringLiteral("turn_aborted");
}

// For a line still in bytes; one that is not a complete JSON object gives none.
std::optional<Event> parse(const QByteArray &line)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return parse(doc.object());
}

// The outer type picks the family and the payload's type the case. "event_msg" lines give turn
// starts, turn ends and token totals; "response_item" lines give prompts and tool calls.
std::optional<Event> parse(const QJsonObject &line)
{
    const QJsonValue typeValue = line.value(QStringLiteral("type"));
    const QJsonValue payloadValue = line.value(QStringLiteral("payload"));
    if (!typeValue.isString() || !payloadValue.isObject())
        return std::nullopt;
    const QString type = typeValue.toString();
    const QJsonObject payload = payloadValue.toObject();
    const QJsonValue kindValue = payload.value(QStringLiteral("type"));
    if (!kindValue.isString())
        return std::nullopt;
    const QString kind = kindValue.toString();

    if (type == QStringLiteral("event_msg")) {
        if (kind == QStringLiteral("task_started"))
            return Event::started();
        // A closing message that is missing or blank becomes none, so a turn can finish without
        // one.
        if (kind == QStringLiteral("task_complete"))
            return Event::finished(TextRules::nonEmpty(TextRules::trimmed(textOf(payload, "last_agent_message"))));
        if (kind == QStringLiteral("token_count")) {
            const QJsonValue info = payload.value(QStringLiteral("info"));
            if (!info.isObject())
                return std::nullopt;
            const QJsonValue total = info.toObject().value(QStringLiteral("total_token_usage"));
            if (!total.isObject())
                return std::nullopt;
            const QJsonObject t = total.toObject();
            // Held to a sane range: the log cannot make the total negative.
            const auto count = [&t](const char *key) {
                // A count that is missing or not a whole number is taken as 0.
                return TokenCount::clamped(integerOf(t.value(QLatin1String(key))).value_or(0));
            };
            const qint64 input = count("input_tokens");
            const qint64 cached = count("cached_input_tokens");
            const qint64 output = count("output_tokens");
            // Cached input is part of the input count and is taken out: 1000 input with 800 cached
            // and 50 output gives 250. If the cached count is the larger, the difference is held
            // at 0 and only the output remains.
            return Event::tokenTotal(output + std::max<qint64>(0, input - cached));
        }
        return std::nullopt;
    }
    if (type != QStringLiteral("response_item"))
        return std::nullopt;

    if (kind == QStringLiteral("message")) {
        // Messages of other roles are in the log too, but only the user's can be a prompt.
        if (textOf(payload, "role") != QStringLiteral("user"))
            return std::nullopt;
        const QJsonValue content = payload.value(QStringLiteral("content"));
        if (!content.isArray())
            return std::nullopt;
        const QJsonArray items = content.toArray();
        for (const QJsonValue &item : items) {
            // One item that is not an object discards the whole message.
            if (!item.isObject())
                return std::nullopt;
        }
        const QString text = joinedTexts(items);
        // Codex's own context (the environment block, the folder's
        // AGENTS.md) arrives in the person's role: not a prompt.
        if (text.isEmpty() || isContextText(text))
            return std::nullopt;
        return Event::prompt(text);
    }
    if (kind == QStringLiteral("function_call") || kind == QStringLiteral("custom_tool_call")) {
        // The text of a call stands under "input" or "arguments"; the first that is a string is
        // used. With neither it stays empty and the activity is worded from the name.
        QString input;
        if (payload.value(QStringLiteral("input")).isString())
            input = payload.value(QStringLiteral("input")).toString();
        else if (payload.value(QStringLiteral("arguments")).isString())
            input = payload.value(QStringLiteral("arguments")).toString();
        const QString name = textOf(payload, "name");
        if (name == QStringLiteral("update_plan")) {
            // A plan that cannot be read still shows as activity, just without progress.
            if (const std::optional<TodoProgress> plan = TodoProgress::fromCodexPlan(input.toUtf8()))
                return Event::todos(*plan);
            return Event::activity(QStringLiteral("Atualizando o plano"));
        }
        return Event::activity(describe(name, input));
    }
    return std::nullopt;
}

// Drops one leading change of folder so the line shows the real command: "cd /x && make test"
// gives "Rodando make test". A lone "cd /x" has no separator after it and stays whole.
QString describeCommand(const QString &command)
{
    static const QRegularExpression leadingCd(QStringLiteral("^cd [^&;]+(&&|;)\\s*"));
    QString text = TextRules::trimmed(command);
    const QRegularExpressionMatch m = leadingCd.match(text);
    if (m.hasMatch())
        text.remove(m.capturedStart(), m.capturedLength());
    // Counted and cut in whole characters, never inside one.
    text = TextRules::shortened(text, 44);
    // Reached when the command was blank or held nothing but the removed "cd".
    if (text.isEmpty())
        return QStringLiteral("Rodando um comando");
    return QStringLiteral("Rodando ") + text;
}

// Tries the forms from most to least specific: a patch, a `cmd:` inside script text, JSON
// arguments and at last the tool's name. The order matters, since a patch can arrive inside a
// shell command and would otherwise be shown as one.
QString describe(const QString &name, const QString &input)
{
    static const QRegularExpression patchHeader(QStringLiteral("\\*\\*\\* (Update|Add) File: ([^\\s\\\\\"]+)"));
    static const QRegularExpression embedded(QStringLiteral("cmd:\\s*\\\\?\"(.*?)\\\\?\"\\s*[,}]"));
    static const QRegularExpression head(QStringLiteral("^cmd:\\s*\\\\?\""));
    static const QRegularExpression tail(QStringLiteral("\\\\?\"\\s*[,}]$"));

    if (input.contains(QLatin1String("apply_patch")) || name == QStringLiteral("apply_patch")) {
        // The path ends at a space, a backslash or a quote, as the patch may sit in an escaped
        // string where a line break is written "\n". Only the first updated or added file is
        // named.
        const QRegularExpressionMatch m = patchHeader.match(input);
        if (!m.hasMatch())
            return QStringLiteral("Editando arquivos");
        // The match splits into "***", "Update", "File:" and the path, so "src/ui/Main.cpp" is
        // last and its final section gives "Editando Main.cpp".
        const QStringList pieces = m.captured(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString file = pieces.isEmpty() ? QString() : pieces.last().section(QLatin1Char('/'), -1);
        return QStringLiteral("Editando ") + file;
    }

    // Matches a key without quotes, as in script text. A JSON key has a quote before its colon and
    // falls through to the parser below.
    const QRegularExpressionMatch cmd = embedded.match(input);
    if (cmd.hasMatch()) {
        QString text = cmd.captured(0);
        // Strips the key with its opening quote, then the closing quote with what follows: cmd:"cd
        // /a && ls"} becomes cd /a && ls, which is shown as "Rodando ls".
        const QRegularExpressionMatch h = head.match(text);
        if (h.hasMatch())
            text.remove(h.capturedStart(), h.capturedLength());
        const QRegularExpressionMatch t = tail.match(text);
        if (t.hasMatch())
            text.remove(t.capturedStart(), t.capturedLength());
        // The doubly escaped quote goes first. In the other order its inner part would be replaced
        // and a stray backslash would remain.
        text.replace(QStringLiteral("\\\\\""), QStringLiteral("\""));
        text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        return describeCommand(text);
    }

    const QJsonDocument doc = QJsonDocument::fromJson(input.toUtf8());
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        const QJsonValue command = o.value(QStringLiteral("command"));
        if (command.isArray()) {
            QStringList words;
            // One word that is not a string rules out the array, and "cmd" and then the name are
            // tried instead.
            bool allTexts = true;
            for (const QJsonValue &w : command.toArray()) {
                if (!w.isString()) {
                    allTexts = false;
                    break;
                }
                words.append(w.toString());
            }
            // The words are joined as they are, without unwrapping a shell: "bash", "-lc", "ls"
            // gives "Rodando bash -lc ls".
            if (allTexts)
                return describeCommand(words.join(QLatin1Char(' ')));
        }
        if (o.value(QStringLiteral("cmd")).isString())
            return describeCommand(o.value(QStringLiteral("cmd")).toString());
    }

    if (name.isEmpty())
        return QStringLiteral("Trabalhando");
    return QStringLiteral("Usando ") + name;
}

} // namespace CodexSessions
