/*
 * Translates one line of inline Markdown into escaped rich text. The reader walks the line from
 * left to right and, at each possible marker, tries a code span, a link or emphasis. Such an
 * attempt returns the position after the construct when it succeeds, or its own start when it
 * fails, and writes to the output only on success. The words inside links and emphasis go through
 * the same walk again, so constructs nest. Plain text, code and unmatched markers go through the
 * escaping function, which keeps the plan's own characters from becoming tags.
 */
#include "PlanInline.h"

namespace PlanInline {

namespace {

// Works on UTF-16 units: the two halves of a surrogate pair are not control characters, so they
// pass through in order and the pair survives. A line feed is a control character and becomes
// U+FFFD, so callers pass single lines.
QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default:
            // Control characters draw nothing useful and could fool the eye.
            if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
                out += QChar(0xFFFD);
            else
                out += c;
        }
    }
    return out;
}

// Symbols are tested apart because Qt does not count characters such as "+" or "$" as punctuation,
// yet they too end a word.
bool isPunctuationOrSpace(QChar c)
{
    return c.isSpace() || c.isPunct() || c.isSymbol();
}

class Reader
{
public:
    explicit Reader(QStringView text)
        : m_text(text)
    {
    }

    // Renders the half-open range from..to. Each nested call gets a strictly smaller range, so the
    // recursion ends.
    QString run(qsizetype from, qsizetype to) const
    {
        QString out;
        qsizetype i = from;
        while (i < to) {
            const QChar c = m_text.at(i);
            // Both characters are consumed here, so the star in "\*" is written out and cannot
            // open emphasis on the next turn.
            if (c == QLatin1Char('\\') && i + 1 < to && m_text.at(i + 1).isPunct()) {
                out += escaped(m_text.mid(i + 1, 1));
                i += 2;
                continue;
            }
            if (c == QLatin1Char('`')) {
                if (const qsizetype end = codeSpan(i, to, out); end > i) {
                    i = end;
                    continue;
                }
                // The whole unmatched run is written at once. Stepping by one would let the second
                // backtick of "``a`" pair with the last one and make a code span.
                const qsizetype ticks = runLength(i, to, c);
                out += escaped(m_text.mid(i, ticks));
                i += ticks;
                continue;
            }
            // The link is tried from the bracket, so success drops the "!". On failure the "!"
            // falls through to the plain text below.
            if (c == QLatin1Char('!') && i + 1 < to && m_text.at(i + 1) == QLatin1Char('[')) {
                if (const qsizetype end = link(i + 1, to, out); end > i + 1) {
                    i = end;
                    continue;
                }
            }
            if (c == QLatin1Char('[')) {
                if (const qsizetype end = link(i, to, out); end > i) {
                    i = end;
                    continue;
                }
            }
            if (c == QLatin1Char('*') || c == QLatin1Char('_') || c == QLatin1Char('~')) {
                if (const qsizetype end = emphasis(i, to, out); end > i) {
                    i = end;
                    continue;
                }
                // As with backticks, the run is written whole, so the second star of an unclosed
                // "**a*" cannot start an emphasis of its own.
                const qsizetype marks = runLength(i, to, c);
                out += escaped(m_text.mid(i, marks));
                i += marks;
                continue;
            }
            out += escaped(m_text.mid(i, 1));
            ++i;
        }
        return out;
    }

private:
    qsizetype runLength(qsizetype at, qsizetype to, QChar c) const
    {
        qsizetype n = 0;
        while (at + n < to && m_text.at(at + n) == c)
            ++n;
        return n;
    }

    // `code`: a run of backticks closed by a run of the same length; the
    // content is shown literally.
    qsizetype codeSpan(qsizetype at, qsizetype to, QString &out) const
    {
        const qsizetype ticks = runLength(at, to, QLatin1Char('`'));
        qsizetype i = at + ticks;
        while (i < to) {
            if (m_text.at(i) != QLatin1Char('`')) {
                ++i;
                continue;
            }
            const qsizetype closing = runLength(i, to, QLatin1Char('`'));
            if (closing == ticks) {
                QStringView content = m_text.mid(at + ticks, i - at - ticks);
                // One space is taken from each end, which lets a span begin or end with a
                // backtick. Content made of spaces alone is kept.
                if (content.size() >= 2 && content.startsWith(QLatin1Char(' ')) && content.endsWith(QLatin1Char(' '))
                    && !content.trimmed().isEmpty())
                    content = content.mid(1, content.size() - 2);
                out += QLatin1String("<code>") + escaped(content) + QLatin1String("</code>");
                return i + closing;
            }
            // A run of another length is content and is skipped whole, so part of a longer run
            // cannot close the span.
            i += closing;
        }
        return at;
    }

    // [words](address) shows its words; ![description](address) its
    // description. The address is never used.
    qsizetype link(qsizetype open, qsizetype to, QString &out) const
    {
        // Depth pairs the brackets: in "[a [b] c](d)" it goes 1, 2, 1, 0, and the last bracket
        // closes the words.
        int depth = 0;
        qsizetype close = -1;
        for (qsizetype i = open; i < to; ++i) {
            const QChar c = m_text.at(i);
            // An escaped character is stepped over, so an escaped bracket does not change the
            // depth.
            if (c == QLatin1Char('\\')) {
                ++i;
                continue;
            }
            if (c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(']') && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close < 0 || close + 1 >= to || m_text.at(close + 1) != QLatin1Char('('))
            return open;
        const qsizetype end = m_text.indexOf(QLatin1Char(')'), close + 2);
        // The search runs to the end of the line, but a parenthesis beyond this range belongs to
        // the text outside it.
        if (end < 0 || end >= to)
            return open;
        out += QLatin1String("<u>") + run(open + 1, close) + QLatin1String("</u>");
        return end + 1;
    }

    // **strong**, __strong__, *emphasis*, _emphasis_, ~~struck~~: the
    // opening run must touch text after it, the closing run text before it;
    // underscores only count at word edges (snake_case stays as it is).
    qsizetype emphasis(qsizetype at, qsizetype to, QString &out) const
    {
        const QChar mark = m_text.at(at);
        const qsizetype available = runLength(at, to, mark);
        // Stars and underscores use one or two marks, two when available; a strike needs exactly
        // two tildes.
        qsizetype width = mark == QLatin1Char('~') ? 2 : qMin<qsizetype>(available, 2);
        if (available < width || (mark == QLatin1Char('~') && available != 2))
            return at;
        const qsizetype inner = at + width;
        if (inner >= to || m_text.at(inner).isSpace())
            return at;
        if (mark == QLatin1Char('_') && at > 0 && !isPunctuationOrSpace(m_text.at(at - 1)))
            return at;
        // Starting one past the inner text's first character guarantees that the content is not
        // empty.
        for (qsizetype i = inner + 1; i + width <= to; ++i) {
            if (m_text.at(i) == QLatin1Char('`')) {
                // Markers inside a code span do not close anything.
                QString ignored;
                const qsizetype end = codeSpan(i, to, ignored);
                if (end > i) {
                    // The loop's own increment then lands on the first character after the code
                    // span.
                    i = end - 1;
                    continue;
                }
            }
            if (m_text.at(i) != mark)
                continue;
            const qsizetype closing = runLength(i, to, mark);
            // The closing run must have the same length as the opening: in "**a*b**" the single
            // star is skipped and the final pair closes the bold.
            if (closing != width || m_text.at(i - 1).isSpace()) {
                i += closing - 1;
                continue;
            }
            // In "_a_b_" the middle underscore is followed by a letter, so it stays inside and the
            // last one closes.
            if (mark == QLatin1Char('_') && i + width < to && !isPunctuationOrSpace(m_text.at(i + width)))
                continue;
            const char *tag = mark == QLatin1Char('~') ? "s" : width == 2 ? "b" : "i";
            out += QStringLiteral("<%1>").arg(QLatin1String(tag)) + run(inner, i)
                + QStringLiteral("</%1>").arg(QLatin1String(tag));
            return i + width;
        }
        return at;
    }

    // A view, not a copy: the line must outlive the reader, as it does within the single
    // expression in markup.
    QStringView m_text;
};

} // namespace

QString markup(const QString &line)
{
    return QLatin1String("<span style=\"white-space:pre-wrap\">") + Reader(line).run(0, line.size())
        + QLatin1String("</span>");
}

} // namespace PlanInline
