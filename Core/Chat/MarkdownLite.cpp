/*
 * Turns a small Markdown dialect into a list of blocks, and a block's text into rich-text HTML or
 * plain text. Blocks are found first, line by line, with buffers for an open paragraph, pipe run
 * or code fence that are emitted once a line of another sort ends them. Inline markers stay in the
 * text until blockHtml, inlineHtml or plainText hands it to a fresh InlineStyler, which scans it
 * by index and calls itself for nested ranges. Source text is escaped on its way into the HTML,
 * and colours are checked before they enter it.
 */
#include "Chat/MarkdownLite.h"

#include <QStringList>
#include <QUrl>

#include <optional>

namespace {

// Spaces and tabs in the Unicode sense; line breaks are not among them.
bool isBlank(QChar c)
{
    // The category takes in the no-break space, but the tab is a control character in Unicode and
    // needs its own test.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedBlanks(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isBlank(line.at(start)))
        ++start;
    while (end > start && isBlank(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

// "^#{1,6} ": the length of the match, or 0.
qsizetype headingPrefix(const QString &line)
{
    // Counting up to seven tells a run that is too long from a valid one: "## Title" stops at n =
    // 2 and returns 3, while seven hash signs give n = 7 and return 0.
    qsizetype n = 0;
    while (n < line.size() && n < 7 && line.at(n) == QLatin1Char('#'))
        ++n;
    if (n >= 1 && n <= 6 && n < line.size() && line.at(n) == QLatin1Char(' '))
        return n + 1;
    return 0;
}

// "^\d{1,3}[.)] ": the length of the match, or 0. Digits are any Unicode
// decimal digits, as in the usual regular-expression engines.
qsizetype numberPrefix(const QString &line)
{
    qsizetype n = 0;
    while (n < line.size() && n < 4 && line.at(n).isDigit())
        ++n;
    // The test of n + 1 keeps both at() calls below in range. For "12. x", n is 2 and the result
    // is 4, so the caller takes "12." as the marker and "x" as the text.
    if (n < 1 || n > 3 || n + 1 >= line.size())
        return 0;
    const QChar delimiter = line.at(n);
    if ((delimiter == QLatin1Char('.') || delimiter == QLatin1Char(')')) && line.at(n + 1) == QLatin1Char(' '))
        return n + 2;
    return 0;
}

// The cells of a pipe line: split at pipes that are not escaped, the outer
// pipes dropped, each cell trimmed; "\|" stands for a pipe inside a cell.
QStringList pipeCells(const QString &line)
{
    QStringList cells;
    QString cell;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // Only the backslash of an escaped pipe is dropped here; other escapes stay in the cell
        // for the inline styler to resolve.
        if (c == QLatin1Char('\\') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('|')) {
            cell += QLatin1Char('|');
            ++i;
        } else if (c == QLatin1Char('|')) {
            cells.append(trimmedBlanks(cell));
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.append(trimmedBlanks(cell));
    // The line starts with a pipe, so the first cell is always empty; a
    // closing pipe leaves an empty last one.
    cells.removeFirst();
    // The split of "|a|b|" is "", "a", "b" and "", which leaves two cells. A line that is a single
    // pipe keeps one empty cell.
    if (cells.size() > 1 && cells.last().isEmpty() && trimmedBlanks(line).endsWith(QLatin1Char('|')))
        cells.removeLast();
    return cells;
}

// The alignment of each column from a table's delimiter line ("|:--|--:|"),
// or nothing when the line is not one.
std::optional<QStringList> delimiterRow(const QString &line)
{
    QStringList align;
    for (const QString &cell : pipeCells(line)) {
        const bool left = cell.startsWith(QLatin1Char(':'));
        const bool right = cell.endsWith(QLatin1Char(':'));
        // What remains without the optional colons must be one dash or more: ":--:" leaves "--"
        // and means center, while an empty cell or a lone ":" leaves nothing and rejects the whole
        // line.
        const QStringView dashes = QStringView(cell).mid(left ? 1 : 0, cell.size() - (left ? 1 : 0) - (right ? 1 : 0));
        if (dashes.isEmpty())
            return std::nullopt;
        for (const QChar c : dashes) {
            if (c != QLatin1Char('-'))
                return std::nullopt;
        }
        align.append(left && right ? QStringLiteral("center")
                     : right       ? QStringLiteral("right")
                     : left        ? QStringLiteral("left")
                                   : QString());
    }
    return align;
}

// A run of pipe lines as a table: a header line, a delimiter line with as
// many columns, then body lines cut or padded to that many cells.
std::optional<MarkdownBlock> table(const QStringList &lines)
{
    if (lines.size() < 2)
        return std::nullopt;
    const QStringList header = pipeCells(lines.at(0));
    const std::optional<QStringList> align = delimiterRow(lines.at(1));
    if (!align || align->size() != header.size())
        return std::nullopt;
    MarkdownBlock block;
    block.kind = MarkdownBlock::Kind::table;
    block.text = lines.join(QLatin1Char('\n'));
    block.align = *align;
    block.cells.append(header);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QStringList row = pipeCells(lines.at(i));
        // Drops cells past the header's width and fills short rows with empty strings, so each row
        // has as many cells as align has entries: under a two-column header, "|a|" becomes "a" and
        // "".
        row.resize(header.size());
        block.cells.append(row);
    }
    return block;
}

// Nesting level of a list item, from 0 to 3, at two leading spaces a level: 3 spaces give 1, 5
// give 2, and 6 or more give 3. A tab ends the count. It needs the untrimmed line, as trimming
// would make every level 0.
int depthOf(const QString &line)
{
    int spaces = 0;
    while (spaces < line.size() && line.at(spaces) == QLatin1Char(' '))
        ++spaces;
    return spaces < 8 ? spaces / 2 : 3;
}

} // namespace

// Each line goes to the first test that matches, so the order of the tests is part of the syntax.
// At most one of the paragraph, pipes and code buffers holds lines at a time, because a line that
// starts one flushes the others; this keeps the blocks in source order.
QList<MarkdownBlock> MarkdownLite::blocks(const QString &source)
{
    QString text = source;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));

    QList<MarkdownBlock> out;
    QStringList paragraph;
    QStringList pipes;
    std::optional<QStringList> code;

    const auto flushParagraph = [&] {
        if (!paragraph.isEmpty()) {
            out.append(MarkdownBlock::paragraph(paragraph.join(QLatin1Char('\n'))));
            paragraph.clear();
        }
    };
    const auto flushPipes = [&] {
        if (!pipes.isEmpty()) {
            // Pipe lines that do not make a table keep their columns as
            // written.
            out.append(table(pipes).value_or(MarkdownBlock::code(pipes.join(QLatin1Char('\n')))));
            pipes.clear();
        }
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = trimmedBlanks(line);
        // Tested before anything else, so inside a fence only a line starting with three
        // back-ticks has a meaning. Whatever follows the back-ticks on that line is dropped.
        if (trimmed.startsWith(QLatin1String("```"))) {
            if (code) {
                out.append(MarkdownBlock::code(code->join(QLatin1Char('\n'))));
                code.reset();
            } else {
                flushParagraph();
                flushPipes();
                code.emplace();
            }
            continue;
        }
        if (code) {
            // The untrimmed line is stored, so code keeps its indentation.
            code->append(line);
            continue;
        }
        if (trimmed.startsWith(QLatin1Char('|'))) {
            flushParagraph();
            pipes.append(trimmed);
            continue;
        }
        // Any line that gets this far ends a pipe run, and the run must be emitted before the line
        // adds a block of its own.
        flushPipes();
        if (trimmed.isEmpty()) {
            flushParagraph();
            continue;
        }
        // Exactly three characters make a rule; "----" passes all the tests below and ends up in a
        // paragraph.
        if (trimmed == QLatin1String("---") || trimmed == QLatin1String("***") || trimmed == QLatin1String("___")) {
            flushParagraph();
            out.append(MarkdownBlock::rule());
            continue;
        }
        if (const qsizetype h = headingPrefix(trimmed)) {
            flushParagraph();
            // The prefix is the hash signs and one space, so h - 1 is the level: "### Plan" gives
            // h = 4 and level 3.
            out.append(MarkdownBlock::heading(int(h - 1), trimmed.mid(h)));
            continue;
        }
        const int depth = depthOf(line);
        // The space after the marker keeps "**bold**" out of the lists. A marker with nothing
        // after it has lost its space to the trimming and becomes paragraph text.
        if (trimmed.size() >= 2 && QStringView(u"-*+").contains(trimmed.at(0)) && trimmed.at(1) == QLatin1Char(' ')) {
            flushParagraph();
            out.append(MarkdownBlock::bullet(QStringLiteral("\u2022"), trimmed.mid(2), depth));
            continue;
        }
        if (const qsizetype n = numberPrefix(trimmed)) {
            flushParagraph();
            out.append(MarkdownBlock::bullet(trimmed.left(n - 1), trimmed.mid(n), depth));
            continue;
        }
        if (trimmed.startsWith(QLatin1String("> ")) || trimmed == QLatin1String(">")) {
            flushParagraph();
            const QString content = trimmed.size() >= 2 ? trimmed.mid(2) : QString();
            // Quote lines in a row grow one block: "> a" and "> b" give "a" and "b" with a line
            // break between them. The paragraph has to be flushed first, or out.last() might not
            // be what precedes this line. A blank line adds no block, so it does not separate two
            // quotes.
            if (!out.isEmpty() && out.last().kind == MarkdownBlock::Kind::quote)
                out.last().text += QLatin1Char('\n') + content;
            else
                out.append(MarkdownBlock::quote(content));
            continue;
        }
        paragraph.append(trimmed);
    }
    // A fence that is never closed still yields its code. The other two buffers are empty in that
    // case, since they were flushed when it opened.
    if (code)
        out.append(MarkdownBlock::code(code->join(QLatin1Char('\n'))));
    flushParagraph();
    flushPipes();
    return out;
}

// Requires an address that parses strictly, has a host and uses http or https. Comparing with
// lower-case names is enough because QUrl lower-cases the scheme; a relative path fails for want
// of a host.
bool MarkdownLite::isOpenableLink(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

namespace {

// The inline styler: one pass with look-ahead for closing markers. Every
// piece of source text leaves through `literal`, which escapes it.
class InlineStyler
{
public:
    // The text is held by reference and must outlive the styler. An empty colour means no font
    // tag. With `plain` set, markers are parsed in the same way, but tags and escaping are left
    // out.
    InlineStyler(const QString &text, const QString &codeColor, const QString &linkColor, bool plain = false)
        : m_text(text)
        , m_codeColor(codeColor)
        , m_linkColor(linkColor)
        , m_plain(plain)
    {
    }

    QString run()
    {
        QString out;
        styleRange(0, m_text.size(), 0, out);
        return out;
    }

private:
    // Bounds the recursion of styleRange whatever the input holds. At this depth escapes and code
    // spans still work, while other markers come out as text.
    static constexpr int maxNesting = 6;

    void literal(QStringView piece, QString &out)
    {
        if (m_plain) {
            out += piece;
            return;
        }
        for (const QChar c : piece) {
            switch (c.unicode()) {
            case '<': out += QLatin1String("&lt;"); break;
            case '>': out += QLatin1String("&gt;"); break;
            case '&': out += QLatin1String("&amp;"); break;
            case '"': out += QLatin1String("&quot;"); break;
            case '\'': out += QLatin1String("&#39;"); break;
            // The `continue` goes on with the loop and so skips the reset of m_lastSpace below. As
            // a break counts as a space, a space right after it comes out hard and indentation
            // survives.
            case '\n': out += QLatin1String("<br>"); m_lastSpace = true; continue;
            case '\t': out += QLatin1String("&nbsp;&nbsp;&nbsp;&nbsp;"); m_lastSpace = true; continue;
            case ' ':
                // Rich text folds runs of spaces; every second one is hard.
                out += m_lastSpace ? QLatin1String("&nbsp;") : QLatin1String(" ");
                // The flag stays set through the run: three spaces between two letters give one
                // plain space and then two hard ones.
                m_lastSpace = true;
                continue;
            default: out += c; break;
            }
            m_lastSpace = false;
        }
    }

    // Positions outside the text are no word character here and a space in isSpaceAt, so callers
    // may look one past either end.
    bool isWordChar(qsizetype i) const { return i >= 0 && i < m_text.size() && m_text.at(i).isLetterOrNumber(); }
    bool isSpaceAt(qsizetype i) const { return i < 0 || i >= m_text.size() || m_text.at(i).isSpace(); }

    // The position of the closing `marker` for an opening one at `open`
    // (content starts at `from`), within `end`; -1 when it does not close.
    qsizetype closing(const QString &marker, qsizetype from, qsizetype end) const
    {
        // A marker followed by a space does not open, which leaves "2 * 3 * 4" as written.
        if (from >= end || isSpaceAt(from))
            return -1;
        const QChar first = marker.at(0);
        for (qsizetype j = from + 1; j + marker.size() <= end; ++j) {
            if (m_text.at(j) == QLatin1Char('\\')) {
                ++j;
                continue;
            }
            if (QStringView(m_text).mid(j, marker.size()) != marker || isSpaceAt(j - 1))
                continue;
            // A single marker does not close on half of a double one.
            if (marker.size() == 1 && j + 1 < end && m_text.at(j + 1) == first)
                continue;
            // An underscore followed by a letter or digit does not close. styleRange checks the
            // character before an opening one, so "snake_case_name" stays whole.
            if (first == QLatin1Char('_') && isWordChar(j + marker.size()))
                continue;
            return j;
        }
        return -1;
    }

    qsizetype runLength(qsizetype i, QChar c, qsizetype end) const
    {
        qsizetype n = 0;
        while (i + n < end && m_text.at(i + n) == c)
            ++n;
        return n;
    }

    // A link "[label](address)" at i: the end of the label and the address
    // range, or nothing.
    struct LinkParts
    {
        // Indexes of the "]", of the first character after the "(", and of the ")", so the label
        // and the address are both half-open ranges.
        qsizetype labelEnd = -1;
        qsizetype addressStart = -1;
        qsizetype addressEnd = -1;
    };
    std::optional<LinkParts> link(qsizetype i, qsizetype end) const
    {
        // Counts brackets so that a label may hold a balanced pair; the caller starts on a "[",
        // which makes it 1 after the first step. For "[ab](u)" at i = 0 the result is labelEnd 3,
        // addressStart 5 and addressEnd 6.
        int open = 0;
        for (qsizetype j = i; j < end; ++j) {
            const QChar c = m_text.at(j);
            if (c == QLatin1Char('\\')) {
                ++j;
            } else if (c == QLatin1Char('[')) {
                ++open;
            } else if (c == QLatin1Char(']') && --open == 0) {
                if (j + 1 >= end || m_text.at(j + 1) != QLatin1Char('('))
                    return std::nullopt;
                for (qsizetype k = j + 2; k < end; ++k) {
                    const QChar d = m_text.at(k);
                    if (d == QLatin1Char(')'))
                        return LinkParts{j, j + 2, k};
                    if (d.isSpace() || d == QLatin1Char('(') || d == QLatin1Char('<'))
                        return std::nullopt;
                }
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    QString openLinkColor() const
    {
        return m_linkColor.isEmpty() ? QString() : QStringLiteral("<font color=\"%1\">").arg(m_linkColor);
    }
    QString closeLinkColor() const { return m_linkColor.isEmpty() ? QString() : QStringLiteral("</font>"); }

    // Markup of the styler's own; plain text leaves it out.
    void tag(const QString &markup, QString &out) const
    {
        if (!m_plain)
            out += markup;
    }

    // Styles the range between two markers one level deeper, inside its tag; in plain mode only
    // the content is left.
    void wrap(const char *name, qsizetype from, qsizetype to, int nesting, QString &out)
    {
        tag(QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>'), out);
        styleRange(from, to, nesting + 1, out);
        tag(QLatin1String("</") + QLatin1String(name) + QLatin1Char('>'), out);
    }

    void openLink(const QString &address, QString &out)
    {
        if (m_plain)
            return;
        out += QLatin1String("<a href=\"");
        // The address goes into an attribute, not into visible text, so the state from before it
        // is put back. Otherwise a space at the start of the label would be judged by the last
        // character of the address.
        const bool last = m_lastSpace;
        literal(address, out);
        m_lastSpace = last;
        out += QLatin1String("\">") + openLinkColor();
    }
    void closeLink(QString &out) const { tag(closeLinkColor() + QLatin1String("</a>"), out); }

    // Tries each construct at i in turn. One that matches writes its output, moves i past its end
    // and starts the loop again; if none does, the last two lines emit a single character, so i
    // grows on every turn. Closing markers count only when they lie within `end`, which keeps
    // nested tags inside their parent.
    void styleRange(qsizetype start, qsizetype end, int nesting, QString &out)
    {
        qsizetype i = start;
        while (i < end) {
            const QChar c = m_text.at(i);
            // Backslash escapes of punctuation.
            if (c == QLatin1Char('\\') && i + 1 < end && m_text.at(i + 1).isPunct() ) {
                literal(QStringView(m_text).mid(i + 1, 1), out);
                i += 2;
                continue;
            }
            // Unicode files the back-tick, "~", "<", ">" and "|" under symbols, not punctuation,
            // so the test above does not cover them. A backslash before a letter stays as written.
            if (c == QLatin1Char('\\') && i + 1 < end && m_text.at(i + 1).isSymbol()) {
                literal(QStringView(m_text).mid(i + 1, 1), out);
                i += 2;
                continue;
            }
            // Code spans: the same number of back-ticks closes; their
            // content is never styled.
            if (c == QLatin1Char('`')) {
                const qsizetype n = runLength(i, c, end);
                const QString fence(n, QLatin1Char('`'));
                qsizetype j = i + n;
                qsizetype found = -1;
                // indexOf finds a run of at least n back-ticks and runLength then demands exactly
                // n; a longer run is skipped whole, so its tail cannot match. In "``a`b``", n is 2
                // and the content is "a`b".
                while ((j = m_text.indexOf(fence, j)) >= 0 && j + n <= end) {
                    if (runLength(j, c, end) == n) {
                        found = j;
                        break;
                    }
                    j += runLength(j, c, end);
                }
                if (found > i + n) {
                    tag(m_codeColor.isEmpty() ? QStringLiteral("<code>")
                                              : QStringLiteral("<code><font color=\"%1\">").arg(m_codeColor),
                        out);
                    literal(QStringView(m_text).mid(i + n, found - i - n), out);
                    tag(m_codeColor.isEmpty() ? QStringLiteral("</code>") : QStringLiteral("</font></code>"), out);
                    i = found + n;
                } else {
                    // An unclosed run is written in one piece, so that its remaining back-ticks do
                    // not open a shorter span.
                    literal(QStringView(m_text).mid(i, n), out);
                    i += n;
                }
                continue;
            }
            if (nesting < maxNesting) {
                // Strong emphasis, strike-through, emphasis.
                if ((c == QLatin1Char('*') || c == QLatin1Char('_') || c == QLatin1Char('~')) && i + 1 < end
                    && m_text.at(i + 1) == c && !(c == QLatin1Char('_') && isWordChar(i - 1))) {
                    const QString marker(2, c);
                    // Without a close, the single form is not tried on this turn: one character
                    // goes out and the next turn starts at the second. "**a*" thus becomes a
                    // literal asterisk and an emphasised "a".
                    const qsizetype j = closing(marker, i + 2, end);
                    if (j > i + 2) {
                        wrap(c == QLatin1Char('~') ? "s" : "b", i + 2, j, nesting, out);
                        i = j + 2;
                        continue;
                    }
                } else if ((c == QLatin1Char('*') || c == QLatin1Char('_'))
                           && !(c == QLatin1Char('_') && isWordChar(i - 1))) {
                    const qsizetype j = closing(QString(c), i + 1, end);
                    if (j > i + 1) {
                        wrap("i", i + 1, j, nesting, out);
                        i = j + 1;
                        continue;
                    }
                }
                // Images show their description only: nothing is loaded.
                const bool image = c == QLatin1Char('!') && i + 1 < end && m_text.at(i + 1) == QLatin1Char('[');
                if (c == QLatin1Char('[') || image) {
                    // link() has to start on the "[", which for an image is one past i.
                    const qsizetype at = image ? i + 1 : i;
                    if (const std::optional<LinkParts> parts = link(at, end)) {
                        const QString address =
                            m_text.mid(parts->addressStart, parts->addressEnd - parts->addressStart);
                        if (image) {
                            styleRange(at + 1, parts->labelEnd, nesting + 1, out);
                        } else if (MarkdownLite::isOpenableLink(address)) {
                            openLink(address, out);
                            styleRange(at + 1, parts->labelEnd, nesting + 1, out);
                            closeLink(out);
                        } else {
                            // Any other address stays as written, so the
                            // reader sees where it points.
                            literal(QStringView(m_text).mid(i, parts->addressEnd + 1 - i), out);
                        }
                        i = parts->addressEnd + 1;
                        continue;
                    }
                }
                // "<https://…>"
                if (c == QLatin1Char('<')) {
                    const qsizetype j = m_text.indexOf(QLatin1Char('>'), i + 1);
                    if (j > i + 1 && j < end) {
                        const QString address = m_text.mid(i + 1, j - i - 1);
                        // Anything else in angle brackets, such as an HTML tag, falls through and
                        // is shown as text.
                        if (MarkdownLite::isOpenableLink(address) && !address.contains(QLatin1Char(' '))) {
                            openLink(address, out);
                            literal(address, out);
                            closeLink(out);
                            i = j + 1;
                            continue;
                        }
                    }
                }
            }
            literal(QStringView(m_text).mid(i, 1), out);
            ++i;
        }
    }

    const QString &m_text;
    QString m_codeColor;
    QString m_linkColor;
    bool m_plain = false;
    // Starts as true so that a leading space comes out hard.
    bool m_lastSpace = true;
};

// Only a plain colour name may reach the markup.
bool isColourName(const QString &s)
{
    // The form is "#" and six hexadecimal digits, so "#12ab9F" passes while "red" and "#fff" do
    // not.
    if (s.size() != 7 || s.at(0) != QLatin1Char('#'))
        return false;
    for (qsizetype i = 1; i < s.size(); ++i) {
        if (!isxdigit(s.at(i).toLatin1()))
            return false;
    }
    return true;
}

QString tableHtml(const MarkdownBlock &block, const QString &linkColor, const QString &lineColor)
{
    QString out = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"5\" border=\"1\" style=\"border-collapse: collapse;");
    if (isColourName(lineColor))
        out += QStringLiteral(" border-color: %1;").arg(lineColor);
    out += QStringLiteral("\">");
    for (qsizetype r = 0; r < block.cells.size(); ++r) {
        const char *cell = r == 0 ? "th" : "td";
        out += QLatin1String("<tr>");
        const QStringList &row = block.cells.at(r);
        for (qsizetype c = 0; c < row.size(); ++c) {
            // Empty for a column whose delimiter cell had no colon; it becomes "left" below.
            const QString align = block.align.value(c);
            out += QLatin1Char('<') + QLatin1String(cell);
            // The header's own centring is the rich-text default; every
            // cell states its side.
            out += QStringLiteral(" align=\"%1\">").arg(align.isEmpty() ? QStringLiteral("left") : align);
            // Each cell gets its own styler, so an unclosed marker cannot reach into the next
            // cell.
            out += MarkdownLite::inlineHtml(row.at(c), {}, linkColor);
            out += QLatin1String("</") + QLatin1String(cell) + QLatin1Char('>');
        }
        out += QLatin1String("</tr>");
    }
    out += QLatin1String("</table>");
    return out;
}

} // namespace

// A colour that fails the check is replaced by an empty string, which drops the font tag and keeps
// the text.
QString MarkdownLite::inlineHtml(const QString &text, const QString &codeColor, const QString &linkColor)
{
    return InlineStyler(text, isColourName(codeColor) ? codeColor : QString(),
                        isColourName(linkColor) ? linkColor : QString())
        .run();
}

QString MarkdownLite::plainText(const QString &text)
{
    return InlineStyler(text, {}, {}, true).run();
}

// Gives an empty string for code and rules, so their text never passes through the inline styler
// here. Headings, bullets and quotes yield only their inline content: level, marker and depth are
// not in the result.
QString MarkdownLite::blockHtml(const MarkdownBlock &block, const QString &linkColor, const QString &lineColor)
{
    switch (block.kind) {
    case MarkdownBlock::Kind::code:
    case MarkdownBlock::Kind::rule:
        return QString();
    case MarkdownBlock::Kind::table:
        return tableHtml(block, isColourName(linkColor) ? linkColor : QString(), lineColor);
    case MarkdownBlock::Kind::paragraph:
    case MarkdownBlock::Kind::heading:
    case MarkdownBlock::Kind::bullet:
    case MarkdownBlock::Kind::quote:
        break;
    }
    return inlineHtml(block.text, {}, linkColor);
}

QString MarkdownBlock::kindName() const
{
    switch (kind) {
    case Kind::paragraph: return QStringLiteral("paragraph");
    case Kind::heading: return QStringLiteral("heading");
    case Kind::bullet: return QStringLiteral("bullet");
    case Kind::quote: return QStringLiteral("quote");
    case Kind::code: return QStringLiteral("code");
    case Kind::rule: return QStringLiteral("rule");
    case Kind::table: return QStringLiteral("table");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("paragraph");
}
