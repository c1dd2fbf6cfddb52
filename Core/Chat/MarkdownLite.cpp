#include "Chat/MarkdownLite.h"

#include <QStringList>
#include <QUrl>

#include <optional>

namespace {

// Spaces and tabs in the Unicode sense; line breaks are not among them.
bool isBlank(QChar c)
{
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
    if (n < 1 || n > 3 || n + 1 >= line.size())
        return 0;
    const QChar delimiter = line.at(n);
    if ((delimiter == QLatin1Char('.') || delimiter == QLatin1Char(')')) && line.at(n + 1) == QLatin1Char(' '))
        return n + 2;
    return 0;
}

int depthOf(const QString &line)
{
    int spaces = 0;
    while (spaces < line.size() && line.at(spaces) == QLatin1Char(' '))
        ++spaces;
    return spaces < 8 ? spaces / 2 : 3;
}

} // namespace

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
            out.append(MarkdownBlock::code(pipes.join(QLatin1Char('\n'))));
            pipes.clear();
        }
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = trimmedBlanks(line);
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
            code->append(line);
            continue;
        }
        if (trimmed.startsWith(QLatin1Char('|'))) {
            flushParagraph();
            pipes.append(trimmed);
            continue;
        }
        flushPipes();
        if (trimmed.isEmpty()) {
            flushParagraph();
            continue;
        }
        if (trimmed == QLatin1String("---") || trimmed == QLatin1String("***") || trimmed == QLatin1String("___")) {
            flushParagraph();
            out.append(MarkdownBlock::rule());
            continue;
        }
        if (const qsizetype h = headingPrefix(trimmed)) {
            flushParagraph();
            out.append(MarkdownBlock::heading(int(h - 1), trimmed.mid(h)));
            continue;
        }
        const int depth = depthOf(line);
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
            if (!out.isEmpty() && out.last().kind == MarkdownBlock::Kind::quote)
                out.last().text += QLatin1Char('\n') + content;
            else
                out.append(MarkdownBlock::quote(content));
            continue;
        }
        paragraph.append(trimmed);
    }
    if (code)
        out.append(MarkdownBlock::code(code->join(QLatin1Char('\n'))));
    flushParagraph();
    flushPipes();
    return out;
}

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
    InlineStyler(const QString &text, const QString &codeColor, const QString &linkColor)
        : m_text(text)
        , m_codeColor(codeColor)
        , m_linkColor(linkColor)
    {
    }

    QString run()
    {
        QString out;
        styleRange(0, m_text.size(), 0, out);
        return out;
    }

private:
    static constexpr int maxNesting = 6;

    void literal(QStringView piece, QString &out)
    {
        for (const QChar c : piece) {
            switch (c.unicode()) {
            case '<': out += QLatin1String("&lt;"); break;
            case '>': out += QLatin1String("&gt;"); break;
            case '&': out += QLatin1String("&amp;"); break;
            case '"': out += QLatin1String("&quot;"); break;
            case '\'': out += QLatin1String("&#39;"); break;
            case '\n': out += QLatin1String("<br>"); m_lastSpace = true; continue;
            case '\t': out += QLatin1String("&nbsp;&nbsp;&nbsp;&nbsp;"); m_lastSpace = true; continue;
            case ' ':
                // Rich text folds runs of spaces; every second one is hard.
                out += m_lastSpace ? QLatin1String("&nbsp;") : QLatin1String(" ");
                m_lastSpace = true;
                continue;
            default: out += c; break;
            }
            m_lastSpace = false;
        }
    }

    bool isWordChar(qsizetype i) const { return i >= 0 && i < m_text.size() && m_text.at(i).isLetterOrNumber(); }
    bool isSpaceAt(qsizetype i) const { return i < 0 || i >= m_text.size() || m_text.at(i).isSpace(); }

    // The position of the closing `marker` for an opening one at `open`
    // (content starts at `from`), within `end`; -1 when it does not close.
    qsizetype closing(const QString &marker, qsizetype from, qsizetype end) const
    {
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
        qsizetype labelEnd = -1;
        qsizetype addressStart = -1;
        qsizetype addressEnd = -1;
    };
    std::optional<LinkParts> link(qsizetype i, qsizetype end) const
    {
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

    void wrap(const char *tag, qsizetype from, qsizetype to, int nesting, QString &out)
    {
        out += QLatin1Char('<') + QLatin1String(tag) + QLatin1Char('>');
        styleRange(from, to, nesting + 1, out);
        out += QLatin1String("</") + QLatin1String(tag) + QLatin1Char('>');
    }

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
                while ((j = m_text.indexOf(fence, j)) >= 0 && j + n <= end) {
                    if (runLength(j, c, end) == n) {
                        found = j;
                        break;
                    }
                    j += runLength(j, c, end);
                }
                if (found > i + n) {
                    out += m_codeColor.isEmpty() ? QStringLiteral("<code>")
                                                 : QStringLiteral("<code><font color=\"%1\">").arg(m_codeColor);
                    literal(QStringView(m_text).mid(i + n, found - i - n), out);
                    out += m_codeColor.isEmpty() ? QStringLiteral("</code>") : QStringLiteral("</font></code>");
                    i = found + n;
                } else {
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
                    const qsizetype at = image ? i + 1 : i;
                    if (const std::optional<LinkParts> parts = link(at, end)) {
                        const QString address =
                            m_text.mid(parts->addressStart, parts->addressEnd - parts->addressStart);
                        if (image) {
                            styleRange(at + 1, parts->labelEnd, nesting + 1, out);
                        } else if (MarkdownLite::isOpenableLink(address)) {
                            out += QLatin1String("<a href=\"");
                            const bool last = m_lastSpace;
                            literal(address, out);
                            m_lastSpace = last;
                            out += QLatin1String("\">") + openLinkColor();
                            styleRange(at + 1, parts->labelEnd, nesting + 1, out);
                            out += closeLinkColor() + QLatin1String("</a>");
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
                        if (MarkdownLite::isOpenableLink(address) && !address.contains(QLatin1Char(' '))) {
                            out += QLatin1String("<a href=\"");
                            literal(address, out);
                            out += QLatin1String("\">") + openLinkColor();
                            literal(address, out);
                            out += closeLinkColor() + QLatin1String("</a>");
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
    bool m_lastSpace = true;
};

} // namespace

QString MarkdownLite::inlineHtml(const QString &text, const QString &codeColor, const QString &linkColor)
{
    // Only a plain colour name may reach the markup.
    static const auto isHex = [](const QString &s) {
        if (s.size() != 7 || s.at(0) != QLatin1Char('#'))
            return false;
        for (qsizetype i = 1; i < s.size(); ++i) {
            if (!isxdigit(s.at(i).toLatin1()))
                return false;
        }
        return true;
    };
    return InlineStyler(text, isHex(codeColor) ? codeColor : QString(), isHex(linkColor) ? linkColor : QString()).run();
}
