/*
 * Splits a shell line into the commands it would run, with their words and redirections, and gives
 * up on the whole line when it meets syntax it does not follow. Reader::list() walks the text and
 * hands pieces to word() and redirect(); substitutions lead back into list(), so their commands
 * join the same output, ahead of the command that contains them. The reading methods share one
 * position, which they leave just past what they read. After a failure the position and the output
 * are half-done, so false must travel up to parse(), which drops everything.
 */
#include "Model/ShellLine.h"

namespace {

using ShellLine::Command;
using ShellLine::Redirect;

// Deeper nesting of substitutions than this is not followed.
constexpr int kMaxDepth = 16;

// A newline is not a blank: it ends a command and starts the here-document texts.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool endsWord(QChar c)
{
    return isBlank(c) || QStringView(u";&|()<>\n").contains(c);
}

bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool isSpecialParameter(QChar c)
{
    // One character is the whole parameter, so "$10" is read as "$1" followed by a plain "0", as
    // the shell does.
    return QStringView(u"@*#?$!-0123456789").contains(c);
}

// Accepts ASCII digits alone and refuses empty text, so a missing number never passes as a
// descriptor.
bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Carriage returns, escapes and the like make a line look unlike what the
// shell runs.
bool hasControlCharacters(const QString &line)
{
    for (const QChar c : line) {
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')) || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// One word in two forms: raw is the source as typed, plain has its quotes removed but keeps
// variables unexpanded. literal turns false when plain may differ from what the shell passes on.
// The source "a b"$X gives the plain text a b$X and literal false.
struct Word
{
    QString raw;
    QString plain;
    bool literal = true;
    // A leading "~" the shell expands to the home folder.
    bool homeTilde = false;
};

// A here-document whose redirection has been read but whose text, starting after the next newline,
// has not. It refers to its command and redirection by index, because appending to the lists can
// move their elements.
struct HereDoc
{
    QString delimiter;
    bool quoted = false;
    bool stripTabs = false;
    // Where its redirection is kept: the command's place in the output (-1
    // until the command is finished) and the redirection's in the command.
    qsizetype command = -1;
    qsizetype redirect = 0;
};

class Reader
{
public:
    // The output list is held by reference and appended to, so it must outlive the reader; a
    // nested reader for backticks shares it.
    Reader(QString text, int depth, QList<Command> &out)
        : m_s(std::move(text))
        , m_depth(depth)
        , m_out(out)
    {
    }

    // Reads commands up to the end of the text or, nested, up to the ")"
    // that closes a substitution. False: the line is not read with confidence.
    bool list(bool nested);

private:
    // Gives a null character past the end, so callers can look ahead without a bounds check.
    // parse() refuses control characters beforehand, so a null here does mean the end.
    QChar at(int k) const { return k < m_s.size() ? m_s.at(k) : QChar(); }
    bool word(Word &w);
    bool nestedList(Word &w, int skip);
    bool backticks(Word &w);
    bool parameter(Word &w);
    bool dollar(Word &w);
    bool doubleQuoted(Word &w);
    bool redirect(Command &command);
    bool hereDocBodies();

    const QString m_s;
    int m_pos = 0;
    int m_depth;
    // Subshells opened by "(" and not yet closed in the list being read.
    int m_groups = 0;
    QList<HereDoc> m_hereDocs;
    QList<Command> &m_out;
};

// Collects pieces into one command until a separator, then calls finish() to store it. Which
// separator it was is not recorded: "a && b" and "a | b" both give the commands a and b.
bool Reader::list(bool nested)
{
    Command command;
    QStringList raws;
    QStringList plains;
    int start = -1;
    int end = -1;

    auto finish = [&] {
        // A redirection without words still counts, since "> out" alone creates or empties a file.
        // Blank lines and repeated separators add nothing.
        if (!command.words.isEmpty() || !command.redirects.isEmpty()) {
            command.text = raws.join(QLatin1Char(' '));
            command.plain = plains.join(QLatin1Char(' '));
            command.raws = raws;
            command.source = m_s.mid(start, end - start).trimmed();
            m_out.append(command);
            // Here-documents still at -1 were read as part of this command, so they take the place
            // it just got.
            for (HereDoc &doc : m_hereDocs) {
                if (doc.command < 0)
                    doc.command = m_out.size() - 1;
            }
        }
        command = Command();
        raws.clear();
        plains.clear();
        start = -1;
    };
    // Widens the command's source range over the piece just read. Comments never call this, so "ls
    // -l # all" has the source "ls -l".
    auto mark = [&](int from) {
        if (start < 0)
            start = from;
        end = m_pos;
    };

    for (;;) {
        while (isBlank(at(m_pos)))
            ++m_pos;
        if (m_pos >= m_s.size()) {
            finish();
            // The end is acceptable just at top level with nothing open: "(ls" or a here-document
            // without its text fails.
            return !nested && m_groups == 0 && m_hereDocs.isEmpty();
        }
        const QChar c = m_s.at(m_pos);
        const QChar next = at(m_pos + 1);
        const int from = m_pos;

        if (c == QLatin1Char('\\') && next == QLatin1Char('\n')) {
            m_pos += 2;
        } else if (c == QLatin1Char('#')) {
            // A "#" is seen here just where a word could start; inside a word, as in "a#b", word()
            // keeps it. The newline is left for the next round, which must still end the command.
            while (m_pos < m_s.size() && m_s.at(m_pos) != QLatin1Char('\n'))
                ++m_pos;
        } else if (c == QLatin1Char('\n')) {
            // finish() has to run before the texts are read, because it gives the waiting
            // here-documents the command index under which their text is stored.
            finish();
            ++m_pos;
            if (!hereDocBodies())
                return false;
        } else if (c == QLatin1Char(';')) {
            // ";;" and ";&" belong to "case", which is not followed here.
            if (next == QLatin1Char(';') || next == QLatin1Char('&'))
                return false;
            finish();
            ++m_pos;
        } else if (c == QLatin1Char('&') && next == QLatin1Char('>')) {
            if (!redirect(command))
                return false;
            mark(from);
        } else if (c == QLatin1Char('&') || c == QLatin1Char('|')) {
            finish();
            // "&&", "||" and "|&" take two characters, a single "&" or "|" takes one.
            m_pos += (next == QLatin1Char('&') || next == QLatin1Char('|')) ? 2 : 1;
        } else if (c == QLatin1Char('(')) {
            // A subshell opens only where a command starts; "((" is
            // arithmetic, and "(" after a word defines a function.
            if (next == QLatin1Char('(') || !command.words.isEmpty() || !command.redirects.isEmpty())
                return false;
            ++m_groups;
            ++m_pos;
        } else if (c == QLatin1Char(')')) {
            finish();
            ++m_pos;
            // An open subshell is closed first; with none open, the ")" must belong to a
            // substitution, and at top level it is an error.
            if (m_groups > 0) {
                --m_groups;
            } else {
                return nested && m_hereDocs.isEmpty();
            }
        } else if ((c == QLatin1Char('<') || c == QLatin1Char('>')) && next != QLatin1Char('(')) {
            if (!redirect(command))
                return false;
            mark(from);
        } else {
            Word w;
            if (!word(w))
                return false;
            const QChar after = at(m_pos);
            // "echo 2>f" has the single word echo, while in "echo 2 >f" the blank makes 2 an
            // argument. Comparing raw with plain keeps a quoted "2" an argument as well.
            if ((after == QLatin1Char('<') || after == QLatin1Char('>')) && at(m_pos + 1) != QLatin1Char('(')
                && w.raw == w.plain && allDigits(w.raw)) {
                // "2>file": the digits name the descriptor.
                if (!redirect(command))
                    return false;
            } else {
                command.words.append(w.plain);
                raws.append(w.raw);
                plains.append(w.plain);
                // The patterns of "case" end in an unpaired ")", which would be taken here for the
                // end of a group.
                if (command.words.size() == 1 && w.plain == QLatin1String("case"))
                    return false;
            }
            mark(from);
        }
    }
}

// Reads up to the first unquoted character that ends a word. A command substitution adds nothing
// to plain: a$(b)c gives the plain text ac, while raw keeps it whole and literal is false.
bool Reader::word(Word &w)
{
    const int start = m_pos;
    bool quotedStart = false;
    while (m_pos < m_s.size()) {
        const QChar c = m_s.at(m_pos);
        const QChar next = at(m_pos + 1);
        if (m_pos == start && (c == QLatin1Char('<') || c == QLatin1Char('>')) && next == QLatin1Char('(')) {
            // Process substitution: its commands run too.
            if (!nestedList(w, 2))
                return false;
            continue;
        }
        if (endsWord(c))
            break;
        if (c == QLatin1Char('\\')) {
            if (next.isNull())
                return false;
            if (m_pos == start)
                quotedStart = true;
            // A backslash before a newline joins two lines, so neither character reaches plain.
            if (next != QLatin1Char('\n'))
                w.plain += next;
            m_pos += 2;
        } else if (c == QLatin1Char('\'')) {
            // Nothing is special between single quotes, not even a backslash, so the next quote
            // closes them.
            const int close = m_s.indexOf(QLatin1Char('\''), m_pos + 1);
            if (close < 0)
                return false;
            if (m_pos == start)
                quotedStart = true;
            w.plain += m_s.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
        } else if (c == QLatin1Char('"')) {
            if (m_pos == start)
                quotedStart = true;
            if (!doubleQuoted(w))
                return false;
        } else if (c == QLatin1Char('`')) {
            if (!backticks(w))
                return false;
        } else if (c == QLatin1Char('$')) {
            if (!dollar(w))
                return false;
        } else {
            // Unquoted wildcards and braces may expand to other text. Quoted ones are taken by the
            // branches above and leave literal as it was.
            if (QStringView(u"*?[]{}").contains(c))
                w.literal = false;
            if (c == QLatin1Char('~') && m_pos == start) {
                if (next.isNull() || next == QLatin1Char('/') || endsWord(next))
                    w.homeTilde = true;
                else
                    w.literal = false; // "~user", "~+"
            }
            w.plain += c;
            ++m_pos;
        }
    }
    w.raw = m_s.mid(start, m_pos - start);
    // A "~" the shell leaves alone would be read here as the home folder.
    if (quotedStart && w.plain.startsWith(QLatin1Char('~')))
        w.literal = false;
    // A call that consumed nothing fails, so list() cannot loop without moving on.
    return m_pos > start;
}

// Reads a "$(" or "<(" substitution with this same reader, skip being the length of its opening.
// It refuses while a here-document waits, because finish() in the inner list would tie that
// document to an inner command.
bool Reader::nestedList(Word &w, int skip)
{
    if (m_depth >= kMaxDepth || !m_hereDocs.isEmpty())
        return false;
    m_pos += skip;
    const int groups = m_groups;
    // Starting from zero lets the substitution's own ")" end the inner list instead of closing a
    // subshell outside it.
    m_groups = 0;
    ++m_depth;
    const bool ok = list(true);
    --m_depth;
    m_groups = groups;
    w.literal = false;
    return ok;
}

bool Reader::backticks(Word &w)
{
    // The quoting rules inside backticks differ from the rest of the line;
    // a backslash among them is not followed.
    int close = m_pos + 1;
    while (close < m_s.size() && m_s.at(close) != QLatin1Char('`')) {
        if (m_s.at(close) == QLatin1Char('\\'))
            return false;
        ++close;
    }
    if (close >= m_s.size() || m_depth >= kMaxDepth)
        return false;
    // The inner text gets its own reader and must be complete by itself. Waiting here-documents of
    // the outer line stay untouched, since each reader has its own list, while the depth carries
    // on from this one.
    Reader inner(m_s.mid(m_pos + 1, close - m_pos - 1), m_depth + 1, m_out);
    if (!inner.list(false))
        return false;
    m_pos = close + 1;
    w.literal = false;
    return true;
}

bool Reader::parameter(Word &w)
{
    // "${name}", "${name:-word}": anything that could nest another
    // expansion or quote, or an indirect "${!name}", is not followed.
    int k = m_pos + 2;
    if (at(k) == QLatin1Char('!'))
        return false;
    for (; k < m_s.size(); ++k) {
        const QChar c = m_s.at(k);
        if (c == QLatin1Char('}'))
            break;
        if (QStringView(u"$`\\\"'{").contains(c))
            return false;
    }
    if (k >= m_s.size())
        return false;
    // The expansion stays in plain as typed: ${HOME}/x is kept in that form with literal false.
    w.plain += m_s.mid(m_pos, k + 1 - m_pos);
    m_pos = k + 1;
    w.literal = false;
    return true;
}

// Handles what follows a "$", both in bare words and inside double quotes, and refuses the forms
// it cannot follow.
bool Reader::dollar(Word &w)
{
    const QChar next = at(m_pos + 1);
    if (next == QLatin1Char('(')) {
        // "$((": arithmetic can run commands through array subscripts.
        if (at(m_pos + 2) == QLatin1Char('('))
            return false;
        return nestedList(w, 2);
    }
    if (next == QLatin1Char('{'))
        return parameter(w);
    // "$[" is an older bash spelling of arithmetic, refused like "$((".
    if (next == QLatin1Char('['))
        return false;
    if (next == QLatin1Char('\'')) {
        // $'...': escapes can spell any text.
        int k = m_pos + 2;
        // A backslash takes the next character with it, so an escaped quote does not end the text.
        // A backslash at the very end pushes k past the size and fails below.
        while (k < m_s.size() && m_s.at(k) != QLatin1Char('\''))
            k += m_s.at(k) == QLatin1Char('\\') ? 2 : 1;
        if (k >= m_s.size())
            return false;
        w.plain += m_s.mid(m_pos, k + 1 - m_pos);
        m_pos = k + 1;
        w.literal = false;
        return true;
    }
    if (next == QLatin1Char('"')) {
        ++m_pos;
        return doubleQuoted(w);
    }
    if (isNameStart(next)) {
        int k = m_pos + 1;
        // The longest run of name characters counts, so "$HOMEdir" is the variable HOMEdir.
        while (isNameChar(at(k)))
            ++k;
        w.plain += m_s.mid(m_pos, k - m_pos);
        m_pos = k;
        w.literal = false;
        return true;
    }
    if (isSpecialParameter(next)) {
        w.plain += m_s.mid(m_pos, 2);
        m_pos += 2;
        w.literal = false;
        return true;
    }
    w.plain += QLatin1Char('$');
    ++m_pos;
    return true;
}

// Starts on the opening quote. Wildcards and "~" are added without touching literal, as the shell
// does not expand them here; variables and substitutions still clear it through dollar() and
// backticks().
bool Reader::doubleQuoted(Word &w)
{
    ++m_pos;
    while (m_pos < m_s.size()) {
        const QChar c = m_s.at(m_pos);
        const QChar next = at(m_pos + 1);
        if (c == QLatin1Char('"')) {
            ++m_pos;
            return true;
        }
        if (c == QLatin1Char('\\')) {
            if (QStringView(u"$`\"\\").contains(next)) {
                w.plain += next;
                m_pos += 2;
            } else if (next == QLatin1Char('\n')) {
                m_pos += 2;
            } else {
                // Before any other character the backslash is ordinary text and stays, so "\d"
                // keeps both characters.
                w.plain += c;
                ++m_pos;
            }
        } else if (c == QLatin1Char('$')) {
            if (next == QLatin1Char('\'')) { // no special meaning inside double quotes
                w.plain += c;
                ++m_pos;
            } else if (!dollar(w)) {
                return false;
            }
        } else if (c == QLatin1Char('`')) {
            if (!backticks(w))
                return false;
        } else {
            w.plain += c;
            ++m_pos;
        }
    }
    return false;
}

// Reads an operator and its target word and appends the result to the command. A descriptor number
// before the operator has already been consumed by list() and is not kept.
bool Reader::redirect(Command &command)
{
    // The first match wins, so longer operators must stand before their own prefixes. With ">"
    // ahead of ">>", the text ">>f" would be read as ">" without a target and refused.
    static const QStringList operators{
        QStringLiteral("&>>"), QStringLiteral("&>"), QStringLiteral(">>"), QStringLiteral(">|"),
        QStringLiteral(">&"),  QStringLiteral(">"),  QStringLiteral("<<<"), QStringLiteral("<<-"),
        QStringLiteral("<<"),  QStringLiteral("<>"), QStringLiteral("<&"), QStringLiteral("<"),
    };
    QString op;
    for (const QString &candidate : operators) {
        if (QStringView(m_s).mid(m_pos).startsWith(candidate)) {
            op = candidate;
            break;
        }
    }
    if (op.isEmpty())
        return false;
    m_pos += op.size();
    while (isBlank(at(m_pos)))
        ++m_pos;
    const QChar c = at(m_pos);
    // A target must follow the operator, and a process substitution counts as one, as in "> >(tee
    // log)".
    if (c.isNull() || (endsWord(c) && !((c == QLatin1Char('<') || c == QLatin1Char('>')) && at(m_pos + 1) == QLatin1Char('('))))
        return false;
    Word w;
    if (!word(w))
        return false;

    Redirect r{Redirect::Kind::Read, w.plain, w.literal, {}};
    if (op == QLatin1String("<<") || op == QLatin1String("<<-")) {
        if (!w.literal && !w.homeTilde)
            return false;
        r.kind = Redirect::Kind::HereDoc;
        // The redirection is appended at the end of this method, so the current size is the index
        // it will have. Quotes anywhere in the delimiter make raw differ from plain, which marks
        // the text as not expanded by the shell.
        m_hereDocs.append({w.plain, w.raw != w.plain, op == QLatin1String("<<-"), -1, command.redirects.size()});
    } else if (op == QLatin1String(">&") || op == QLatin1String("<&")) {
        // "2>&1", ">&-" and ">&3-" copy, close or move a descriptor and touch no file; ">&out"
        // names a file and counts as a write.
        const bool descriptor = w.literal
            && (w.plain == QLatin1String("-") || allDigits(w.plain)
                || (w.plain.endsWith(QLatin1Char('-')) && allDigits(w.plain.chopped(1))));
        if (descriptor)
            r.kind = Redirect::Kind::Duplicate;
        else
            r.kind = op == QLatin1String(">&") ? Redirect::Kind::Write : Redirect::Kind::Read;
    } else if (op == QLatin1String("<<<")) {
        // The word is the text itself, not a file.
        r = Redirect{Redirect::Kind::HereDoc, QString(), true, w.plain + QLatin1Char('\n')};
    } else if (op == QLatin1String("<")) {
        r.kind = Redirect::Kind::Read;
    } else {
        // Includes "<>", which opens its file for reading and writing.
        r.kind = Redirect::Kind::Write;
    }
    command.redirects.append(r);
    return true;
}

// Called with the position just after a newline; reads the waiting texts in the order of their
// operators and leaves the position after the last delimiter line. With none waiting it succeeds
// at once.
bool Reader::hereDocBodies()
{
    for (const HereDoc &doc : std::as_const(m_hereDocs)) {
        QString body;
        for (;;) {
            if (m_pos >= m_s.size())
                return false; // the text ends before its delimiter
            int eol = m_s.indexOf(QLatin1Char('\n'), m_pos);
            // The last line may lack a newline, so a delimiter at the very end of the text is
            // still found.
            if (eol < 0)
                eol = m_s.size();
            QString line = m_s.mid(m_pos, eol - m_pos);
            m_pos = qMin(eol + 1, int(m_s.size()));
            // "<<-" drops leading tabs, not spaces, from the delimiter line too, so this has to
            // come before the comparison.
            if (doc.stripTabs) {
                while (line.startsWith(QLatin1Char('\t')))
                    line.remove(0, 1);
            }
            if (line == doc.delimiter)
                break;
            body += line + QLatin1Char('\n');
            // An unquoted delimiter lets the shell expand the text.
            if (!doc.quoted
                && (line.contains(QLatin1Char('`')) || line.contains(QLatin1String("$("))
                    || line.contains(QLatin1String("${")) || line.contains(QLatin1String("$["))
                    || line.contains(QLatin1Char('\\'))))
                return false;
        }
        // Fills the text that redirect() left empty when it stored the redirection.
        if (doc.command >= 0 && doc.command < m_out.size()
            && doc.redirect < m_out[doc.command].redirects.size())
            m_out[doc.command].redirects[doc.redirect].text = body;
    }
    // list() does not succeed while entries remain here, so they are cleared once read.
    m_hereDocs.clear();
    return true;
}

} // namespace

// An empty list is a success, given for a blank line or a lone comment; no value means the line
// could not be read, and callers must tell the two apart. "cd a && ls > f" gives two commands, the
// second with the word ls and a write to f.
std::optional<QList<Command>> ShellLine::parse(const QString &line)
{
    if (hasControlCharacters(line))
        return std::nullopt;
    QList<Command> commands;
    Reader reader(line, 0, commands);
    if (!reader.list(false))
        return std::nullopt;
    return commands;
}
