#pragma once

// Which words of a deleted line and of the added line that replaces it
// actually changed, so the diff rows can tint just those characters.
//
// Every position here counts user-perceived characters (grapheme clusters)
// of the line's text without its "+", "-" or " " marker: never bytes, never
// UTF-16 units. A precomposed and a decomposed "é" are one character each
// and compare equal. Everything is pure: safe on any thread.

#include "DiffDoc/DiffRanges.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace WordDiff {

// The changed-character ranges of the old and of the new line.
using RangesPair = std::pair<QList<IntRange>, QList<IntRange>>;

// The token cap the diff document compares with: a line of more tokens gets
// no word marks at all.
inline constexpr int defaultMaxTokens = 300;

// The smallest share of non-blank characters two lines must have in common
// for word marks to be worth showing.
inline constexpr double minimumKeptShare = 0.3;

// Splits a text into tokens: maximal runs of letters, digits and "_"
// (words), maximal runs of white space (blanks), and every other character
// alone. Concatenated, the tokens give back the text exactly.
QStringList tokens(const QString &text);

// Compares two lines token by token (longest common subsequence). Returns
// the changed ranges of each side; two empty lists when the lines are equal;
// nothing when either side has more than maxTokens tokens or the two share
// less than three tenths of their non-blank characters.
std::optional<RangesPair> compare(const QString &oldText, const QString &newText,
                                  int maxTokens = defaultMaxTokens);

// The merged character ranges of one side's changed tokens (kept[i] false):
// touching changes join, and a kept blank between two changes joins them
// into one span. kept has one flag per token.
QList<IntRange> ranges(const QStringList &tokens, const QList<bool> &kept);

// The number of user-perceived characters of a text.
int characterCount(QStringView text);

// Where each user-perceived character of a text starts, in UTF-16 units,
// followed by the text's length: entry k is the start of character k, so a
// character range a..<b covers the UTF-16 units starts[a]..<starts[b]. The
// rows use it to tint the highlights in the text they draw.
QList<int> characterStarts(QStringView text);

} // namespace WordDiff
