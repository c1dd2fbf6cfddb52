#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The text of one diff line as the rows draw it. Changed-word ranges count
// user-perceived characters (grapheme clusters) of the line; they become
// runs of marked and plain text. The lines are written by the agent: they
// are only ever shown as plain text, never read as markup.
namespace DiffRowText {

// One stretch of the shown text, marked (a changed word) or plain.
struct Run
{
    QString text;
    bool marked = false;

    bool operator==(const Run &) const = default;
};

// A half-open range of character positions [start, end).
struct Range
{
    int start = 0;
    int end = 0;

    bool operator==(const Range &) const = default;
};

// Columns a tab advances to: the next multiple of this.
inline constexpr int tabWidth = 4;

// Reads ranges given as [start, end] lists or {start, end} / {lower, upper}
// maps; anything else is left out.
QList<Range> rangesFrom(const QVariant &value);

// The line split into runs. A range starting at or past the end of the text
// is skipped, one reaching past it is cut at the end; overlapping and
// unordered ranges are fine. Tabs become spaces up to the next tab column
// (columns count characters), so the runs are what the row shows.
QList<Run> runs(const QString &text, const QList<Range> &ranges);

// The text shown for a line without marks: tabs expanded, and one space for
// an empty line so it keeps its height.
QString display(const QString &text);

// The ranges a line of this kind shows marked: only added and deleted
// lines show their changed words.
QList<Range> shownRanges(const QString &kind, const QVariant &highlights);

// The sign column: "+" for added lines, "−" (minus sign) for deleted ones,
// a space for everything else.
QString sign(const QString &kind);

// "1 linha igual", "12 linhas iguais".
QString foldLabel(int count);

} // namespace DiffRowText
