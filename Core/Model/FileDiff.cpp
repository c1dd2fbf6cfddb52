/*
 * Turns git's diff text into FileDiff records. parse() walks the patch line by line, opening a
 * record at each "diff --git" header and filling it until the next one. rawEntries() reads the
 * NUL-separated list instead, which parseRaw() uses alone and parseRawPatch() pairs with the
 * patches by position, so both must stay in git's order. Paths taken from headers pass through
 * headerPath() and the unquoting helpers, while paths from the list are used untouched. No state
 * outlives a call.
 */
#include "Model/FileDiff.h"

#include <QByteArray>

#include <optional>

QString DiffLine::kindText() const
{
    // There is no default label, so a compiler can warn when a new Kind has no text here; the
    // return after the switch covers values outside the enum.
    switch (kind) {
    case Kind::add:
        return QStringLiteral("add");
    case Kind::del:
        return QStringLiteral("del");
    case Kind::ctx:
        return QStringLiteral("ctx");
    case Kind::hunk:
        return QStringLiteral("hunk");
    case Kind::info:
        return QStringLiteral("info");
    }
    return QStringLiteral("ctx");
}

namespace DiffParser {

namespace {

// Reads one C-quoted token starting at `from` (which holds the opening
// quote); returns the decoded text and moves `from` past the closing quote.
QString readQuoted(const QString &text, qsizetype &from)
{
    // Bytes are collected first and decoded as UTF-8 once at the end, because git escapes one
    // character as several octal bytes: \303\241 gives 0xC3 0xA1, which only together make "á".
    QByteArray bytes;
    qsizetype i = from + 1;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            ++i;
            break;
        }
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar e = text.at(i + 1);
            if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
                int value = 0;
                int digits = 0;
                qsizetype j = i + 1;
                // At most three octal digits belong to one escape, so a digit that follows as
                // plain text is kept: \0601 is the byte 060 ("0") and then "1".
                while (digits < 3 && j < text.size() && text.at(j) >= QLatin1Char('0')
                       && text.at(j) <= QLatin1Char('7')) {
                    value = value * 8 + (text.at(j).unicode() - '0');
                    ++j;
                    ++digits;
                }
                bytes.append(char(value & 0xFF));
                i = j;
                continue;
            }
            // Zero means "no letter escape matched", which works because none of the cases yields
            // a NUL. The character after the backslash then stands for itself, as in \" and \\.
            char decoded = 0;
            switch (e.unicode()) {
            case 'a': decoded = '\a'; break;
            case 'b': decoded = '\b'; break;
            case 't': decoded = '\t'; break;
            case 'n': decoded = '\n'; break;
            case 'v': decoded = '\v'; break;
            case 'f': decoded = '\f'; break;
            case 'r': decoded = '\r'; break;
            default: decoded = 0; break;
            }
            if (decoded)
                bytes.append(decoded);
            else
                bytes.append(QString(e).toUtf8());
            i += 2;
            continue;
        }
        bytes.append(QString(c).toUtf8());
        ++i;
    }
    // Without a closing quote the loop runs to the end of the text, and `from` lands there.
    from = i;
    return QString::fromUtf8(bytes);
}

QString dropPrefix(const QString &path, const QString &prefix)
{
    return path.startsWith(prefix) ? path.mid(prefix.size()) : path;
}

} // namespace

QString unquotePath(const QString &text)
{
    // The size check keeps a lone quote character, which both starts and ends with a quote, from
    // being taken as a quoted path.
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"')))
        return text;
    qsizetype at = 0;
    return readQuoted(text, at);
}

QString headerPath(const QString &line)
{
    static const QString head = QStringLiteral("diff --git ");
    const QString rest = line.startsWith(head) ? line.mid(head.size()) : line;

    // Both sides quoted, or the old side quoted.
    if (rest.startsWith(QLatin1Char('"'))) {
        qsizetype at = 0;
        // The old side is decoded only to move `at` past its closing quote; its text is dropped.
        readQuoted(rest, at);
        if (at < rest.size() && rest.at(at) == QLatin1Char(' '))
            ++at;
        const QString second = rest.mid(at);
        const QString path = second.startsWith(QLatin1Char('"')) ? unquotePath(second) : second;
        return dropPrefix(path, QStringLiteral("b/"));
    }
    // The new side quoted.
    if (rest.endsWith(QLatin1Char('"'))) {
        // Searching from the right for the blank, quote and "b/" together finds where the new side
        // starts; `at + 1` then leaves the blank out and keeps the quote for unquotePath().
        const qsizetype at = rest.lastIndexOf(QStringLiteral(" \"b/"));
        if (at > 0)
            return dropPrefix(unquotePath(rest.mid(at + 1)), QStringLiteral("b/"));
    }
    // "a/X b/X": the same name on both sides, whatever it holds.
    if (rest.startsWith(QStringLiteral("a/"))) {
        const qsizetype n = rest.size();
        // With equal names the length is 5 + 2 * len: "a/", " b/" and the name twice. For "a/x b/y
        // b/x b/y", n is 15 and len is 5, so the name is "x b/y", where a search for the first "
        // b/" would cut it wrongly.
        if (n >= 5 && (n - 5) % 2 == 0) {
            const qsizetype len = (n - 5) / 2;
            if (rest.mid(2 + len, 3) == QStringLiteral(" b/") && rest.mid(2, len) == rest.mid(5 + len))
                return rest.mid(2, len);
        }
    }
    // The names differ, as in a rename, so the first " b/" is taken as the border. A line without
    // one comes back whole.
    const qsizetype at = line.indexOf(QStringLiteral(" b/"));
    return at < 0 ? line : line.mid(at + 3);
}

QList<FileDiff> parse(const QString &text, int maxLines)
{
    QList<FileDiff> result;
    if (text.isEmpty())
        return result;

    std::optional<FileDiff> current;
    // Counts lines over all files, not per file, and doubles as the line id, so ids stay unique
    // across the whole result.
    int counter = 0;
    bool inHunk = false;

    // Needs `current` to be set; the loop skips everything before the first header, so it is by
    // the time this is called.
    auto push = [&](DiffLine::Kind kind, const QString &lineText) {
        DiffLine l;
        l.id = counter++;
        l.kind = kind;
        l.text = lineText;
        current->lines.append(std::move(l));
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Tested even inside a hunk: content lines there start with "+", "-" or a blank, so a
        // changed line that holds this text cannot match.
        if (line.startsWith(QStringLiteral("diff --git "))) {
            if (current)
                result.append(std::move(*current));
            current.emplace();
            current->path = headerPath(line);
            inHunk = false;
            continue;
        }
        if (!current)
            continue;
        // Headers are handled above this check, so files past the limit still get their record.
        // With maxLines 2, the third line of file A becomes a marker with id 2, and the first line
        // after file B's header becomes one with id 3. The added and deleted counts stop at the
        // cut too.
        if (counter >= maxLines) {
            if (current->lines.isEmpty() || current->lines.last().text != cutMarker)
                push(DiffLine::Kind::info, cutMarker);
            continue;
        }
        // The state decides what a leading "-" or "+" means: before the first "@@" the "---" and
        // "+++" file lines are ignored, after it such a line is a change.
        if (inHunk) {
            if (line.startsWith(QStringLiteral("@@"))) {
                push(DiffLine::Kind::hunk, line);
            } else if (line.startsWith(QLatin1Char('+'))) {
                push(DiffLine::Kind::add, line.mid(1));
                ++current->added;
            } else if (line.startsWith(QLatin1Char('-'))) {
                push(DiffLine::Kind::del, line.mid(1));
                ++current->deleted;
            } else if (line.startsWith(QLatin1Char(' '))) {
                push(DiffLine::Kind::ctx, line.mid(1));
            }
            continue;
        }
        if (line.startsWith(QStringLiteral("new file mode"))) {
            push(DiffLine::Kind::info, QStringLiteral("Arquivo novo"));
        } else if (line.startsWith(QStringLiteral("deleted file mode"))) {
            push(DiffLine::Kind::info, QStringLiteral("Arquivo apagado"));
        } else if (line.startsWith(QStringLiteral("rename from "))) {
            current->oldPath = unquotePath(line.mid(12));
            push(DiffLine::Kind::info, QStringLiteral("Renomeado de ") + current->oldPath);
        } else if (line.startsWith(QStringLiteral("rename to "))) {
            // The header line cannot always be split without doubt; this
            // line names the new path exactly.
            current->path = unquotePath(line.mid(10));
        } else if (line.startsWith(QStringLiteral("Binary files"))) {
            push(DiffLine::Kind::info, QStringLiteral("Arquivo binário"));
        } else if (line.startsWith(QStringLiteral("@@"))) {
            push(DiffLine::Kind::hunk, line);
            inHunk = true;
        }
    }
    if (current)
        result.append(std::move(*current));
    return result;
}

namespace {

struct RawEntry
{
    QChar status;
    QString path;
    QString oldPath;
};

// The NUL-separated list `git diff --raw -z` writes first; `at` ends past it.
QList<RawEntry> rawEntries(const QString &text, qsizetype &at)
{
    QList<RawEntry> entries;
    const QChar nul(0);
    at = 0;
    // Takes the text up to the next NUL and steps over it. If no NUL is left it takes the rest and
    // puts `at` at the end, so the loop below stops on truncated input.
    auto field = [&]() {
        const qsizetype end = text.indexOf(nul, at);
        const QString value = text.mid(at, end < 0 ? -1 : end - at);
        at = end < 0 ? text.size() : end + 1;
        return value;
    };
    // ":100644 100644 <old> <new> M\0path\0", two paths for a move or copy.
    while (at < text.size() && text.at(at) == QLatin1Char(':')) {
        const QString meta = field();
        const QString status = meta.section(QLatin1Char(' '), -1);
        RawEntry e;
        // Only the letter counts: a rename comes as "R100", where the number is the similarity
        // score.
        e.status = status.isEmpty() ? QLatin1Char('M') : status.at(0);
        const QString first = field();
        if (e.status == QLatin1Char('R') || e.status == QLatin1Char('C')) {
            e.oldPath = first;
            e.path = field();
        } else {
            e.path = first;
        }
        entries.append(std::move(e));
    }
    return entries;
}

} // namespace

QList<FileDiff> parseRaw(const QString &text)
{
    qsizetype at = 0;
    QList<FileDiff> files;
    for (const RawEntry &e : rawEntries(text, at)) {
        FileDiff f;
        f.path = e.path;
        f.oldPath = e.oldPath;
        files.append(std::move(f));
    }
    return files;
}

QList<FileDiff> parseRawPatch(const QString &text, int maxLines)
{
    const QChar nul(0);
    qsizetype at = 0;
    const QList<RawEntry> entries = rawEntries(text, at);
    if (entries.isEmpty())
        return parse(text, maxLines);
    // Skips the NUL that separates the list from the patches.
    while (at < text.size() && text.at(at) == nul)
        ++at;
    QList<FileDiff> sections = parse(text.mid(at), maxLines);

    // A type change ("T") has two patches, so one "M" and one "T" entry need three sections.
    // Checking the total first also keeps the `next` index below within bounds.
    qsizetype expected = 0;
    for (const RawEntry &e : entries)
        expected += e.status == QLatin1Char('T') ? 2 : 1;
    if (expected != sections.size())
        return sections; // not the shape asked for: the headers are all there is

    QList<FileDiff> files;
    files.reserve(entries.size());
    qsizetype next = 0;
    for (const RawEntry &e : entries) {
        FileDiff file = std::move(sections[next++]);
        if (e.status == QLatin1Char('T')) {
            // The old kind's removal, then the new kind's creation.
            FileDiff &second = sections[next++];
            for (DiffLine &line : second.lines) {
                // Both patches may have been cut at the limit; joined, the file keeps a single
                // marker. Line ids stay distinct because one parse() call numbered both halves.
                const bool cutTwice = line.text == cutMarker && !file.lines.isEmpty()
                                      && file.lines.last().text == cutMarker;
                if (!cutTwice)
                    file.lines.append(std::move(line));
            }
            file.added += second.added;
            file.deleted += second.deleted;
        }
        file.path = e.path;
        file.oldPath = e.oldPath;
        files.append(std::move(file));
    }
    return files;
}

} // namespace DiffParser
