#pragma once

// Text helpers shared by the records: trimming, the optional form of a
// setting, and lengths counted in user-perceived characters.

#include <QString>

#include <optional>

namespace TextRules {

// Removes white space and line breaks at both ends.
QString trimmed(const QString &text);

// The optional form of a text: absent when it holds only white space and
// line breaks, otherwise the text unchanged (not trimmed).
std::optional<QString> nonEmpty(const QString &text);

// Number of user-perceived characters (grapheme clusters).
qsizetype graphemeCount(const QString &text);

// The text itself when it has at most `limit` user-perceived characters;
// otherwise its first `limit - 1` of them followed by "…".
QString shortened(const QString &text, qsizetype limit);

// The first or the last `count` user-perceived characters of a text (a
// letter with its accents, an emoji), so that a cut never splits one.
QString firstCharacters(const QString &text, qsizetype count);
QString lastCharacters(const QString &text, qsizetype count);

// The first non-empty line of the trimmed text (its own blanks kept), or the
// empty text.
QString firstLine(const QString &text);

// Lower case without diacritics, for comparisons that ignore both.
QString folded(const QString &text);

} // namespace TextRules
