#pragma once

// The small Markdown that agents write, cut into a flat list of blocks line
// by line (fenced code, tables, rules, headings, list items, quotes and
// paragraphs), and the styling of one block as rich text. Agent text is
// outside input: the styled text is built only from escaped pieces, so no
// tag, entity or image of the source ever reaches the rich-text engine, and
// only web addresses become links. Every view of an agent's Markdown (the
// chat, the step card, the plan) goes through here. Pure; any thread.

#include <QList>
#include <QString>

struct MarkdownBlock
{
    enum class Kind { paragraph, heading, bullet, quote, code, rule, table };

    Kind kind = Kind::paragraph;
    QString text;    // table: its source lines
    int level = 0;   // heading: 1 to 6
    QString marker;  // bullet: "•", or the item's number with "." or ")"
    int depth = 0;   // bullet: 0 to 3
    // table: the header row first, then the body rows, each as many cells
    // as the header; `align` holds one of "left", "center", "right" or ""
    // per column.
    QList<QStringList> cells;
    QStringList align;

    bool operator==(const MarkdownBlock &) const = default;

    // The block's kind as the views name it: "paragraph", "heading", …
    QString kindName() const;

    static MarkdownBlock paragraph(const QString &text) { return make(Kind::paragraph, text); }
    static MarkdownBlock heading(int level, const QString &text)
    {
        MarkdownBlock b = make(Kind::heading, text);
        b.level = level;
        return b;
    }
    static MarkdownBlock bullet(const QString &marker, const QString &text, int depth)
    {
        MarkdownBlock b = make(Kind::bullet, text);
        b.marker = marker;
        b.depth = depth;
        return b;
    }
    static MarkdownBlock quote(const QString &text) { return make(Kind::quote, text); }
    static MarkdownBlock code(const QString &text) { return make(Kind::code, text); }
    static MarkdownBlock rule() { return make(Kind::rule, {}); }

private:
    static MarkdownBlock make(Kind kind, const QString &text)
    {
        MarkdownBlock b;
        b.kind = kind;
        b.text = text;
        return b;
    }
};

namespace MarkdownLite {

// The blocks of a text; never fails. Windows line ends count as line feeds.
QList<MarkdownBlock> blocks(const QString &text);

// One block's text as rich text for the views: emphasis, strong emphasis,
// strike-through, code spans and links styled; line feeds and runs of spaces
// kept; everything else shown literally. Markers that do not close stay
// as written. `codeColor` tints code spans and `linkColor` links (each a
// "#rrggbb" name, or empty).
QString inlineHtml(const QString &text, const QString &codeColor = {}, const QString &linkColor = {});

// A block as the views show it: its inline styling, or for a table the whole
// table, header cells strong; empty for code and rules, which the views
// show as plain text. `lineColor` draws a table's cell borders.
QString blockHtml(const MarkdownBlock &block, const QString &linkColor = {}, const QString &lineColor = {});

// One block's text with its inline markers taken away, for places that show
// a single plain line (titles): "**a** `b`" reads "a b".
QString plainText(const QString &text);

// Whether a link address may be opened outside the app: web addresses only.
bool isOpenableLink(const QString &address);

} // namespace MarkdownLite
