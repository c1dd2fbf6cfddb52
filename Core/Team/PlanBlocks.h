#pragma once

// An agent's plan cut into the line blocks the plan views draw: headings,
// list items with their nesting, plain lines, fenced code and the gaps
// between them. Only line structure is read here; emphasis, code spans and
// links stay in the text for the view's inline rendering. The plan is agent
// text: nothing here trusts its shape, every input gives some list.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace PlanMarkdown {

struct Block
{
    enum class Kind { heading, bullet, numbered, text, code, gap };

    Kind kind = Kind::gap;
    // The line's text: heading title, item text, trimmed line or the code
    // lines joined by line feeds (kept exactly). Empty for a gap.
    QString text;
    // A numbered item's marker as written ("3." or "2)"); empty otherwise.
    QString number;
    // Nesting of a list item, 0 to 3; 0 for every other kind.
    int level = 0;

    static Block heading(const QString &text) { return {Kind::heading, text, {}, 0}; }
    static Block bullet(const QString &text, int level) { return {Kind::bullet, text, {}, level}; }
    static Block numbered(const QString &number, const QString &text, int level)
    {
        return {Kind::numbered, text, number, level};
    }
    static Block plain(const QString &text) { return {Kind::text, text, {}, 0}; }
    static Block code(const QString &text) { return {Kind::code, text, {}, 0}; }
    static Block gap() { return {Kind::gap, {}, {}, 0}; }

    friend bool operator==(const Block &a, const Block &b)
    {
        return a.kind == b.kind && a.text == b.text && a.number == b.number && a.level == b.level;
    }
    friend bool operator!=(const Block &a, const Block &b) { return !(a == b); }
};

size_t qHash(const Block &block, size_t seed = 0);

// The plan's blocks in text order. Never begins or ends with a gap, never
// has two gaps in a row; levels never exceed 3.
QList<Block> blocks(const QString &plan);

} // namespace PlanMarkdown
