#pragma once

// The small Markdown that agents write, cut into a flat list of blocks line
// by line (fenced code, pipe lines, rules, headings, list items, quotes and
// paragraphs), and the inline styling of one block's text. Agent text is
// outside input: the styled text is built only from escaped pieces, so no
// tag, entity or image of the source ever reaches the rich-text engine, and
// only web addresses become links. Pure; any thread.

#include <QList>
#include <QString>

struct MarkdownBlock
{
    enum class Kind { paragraph, heading, bullet, quote, code, rule };

    Kind kind = Kind::paragraph;
    QString text;
    int level = 0;   // heading: 1 to 6
    QString marker;  // bullet: "•", or the item's number with "." or ")"
    int depth = 0;   // bullet: 0 to 3

    bool operator==(const MarkdownBlock &) const = default;

    static MarkdownBlock paragraph(const QString &text) { return {Kind::paragraph, text, 0, {}, 0}; }
    static MarkdownBlock heading(int level, const QString &text) { return {Kind::heading, text, level, {}, 0}; }
    static MarkdownBlock bullet(const QString &marker, const QString &text, int depth)
    {
        return {Kind::bullet, text, 0, marker, depth};
    }
    static MarkdownBlock quote(const QString &text) { return {Kind::quote, text, 0, {}, 0}; }
    static MarkdownBlock code(const QString &text) { return {Kind::code, text, 0, {}, 0}; }
    static MarkdownBlock rule() { return {Kind::rule, {}, 0, {}, 0}; }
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

// Whether a link address may be opened outside the app: web addresses only.
bool isOpenableLink(const QString &address);

} // namespace MarkdownLite
