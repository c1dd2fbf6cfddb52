#pragma once

// The command, path or address a decision asks about, as the prompt shows
// it: every character that could hide or reorder text (line breaks,
// terminal controls, direction overrides, zero-width marks) drawn as a
// visible sign, and a text too long for its box cut in the middle, so both
// its start and its end stay in view.

#include <QFont>
#include <QString>

#include <functional>

namespace DetailText {

// The text with each control or invisible formatting character replaced by
// a visible stand-in: the usual terminal controls by their names ("<LF>",
// "<TAB>", "<ESC>" ...), every other one by its code ("<U+202E>").
QString visible(const QString &text);

// The longest form of `text` that `fits`: the text itself, or its first and
// last characters (whole graphemes, the end getting the odd one) around
// "…". Nothing fits: "…" alone.
QString elideMiddle(const QString &text, const std::function<bool(const QString &)> &fits);

// Whether `text`, wrapped at any character to `width`, takes at most
// `maxLines` lines in `font`.
bool fitsLines(const QString &text, const QFont &font, qreal width, int maxLines);

// visible() of `raw`, cut in the middle to `maxLines` lines of `width`.
QString fitted(const QString &raw, const QFont &font, qreal width, int maxLines);

} // namespace DetailText
