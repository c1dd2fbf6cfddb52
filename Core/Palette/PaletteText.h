#pragma once

// The palette's text matching on whole characters. A text is folded the way
// the palette compares: letters lose case and accents ("Ação" -> "acao"),
// everything else stays. A character here is what a person sees as one
// (a grapheme cluster: a letter with combining accents, an emoji with its
// skin tone or joined family, a flag); a match never starts or ends inside
// one, so "🇷🇧" is not found in "🇧🇷🇷🇧" and "👩" is not found in "👩‍👧".

#include <QList>
#include <QString>
#include <QStringView>

namespace PaletteText {

struct Folded
{
    QString text;
    // Where each whole character of `text` starts, and the end; empty when
    // every code unit is a character of its own (the usual case).
    QList<qsizetype> bounds;
    // For each entry of `bounds` (or each code unit when `bounds` is empty),
    // the matching position in the original text. Filled only on request.
    QList<qsizetype> origins;

    bool isBound(qsizetype at) const;
};

// Case and accents folded; with `withOrigins`, positions back into `text`.
Folded fold(QStringView text, bool withOrigins = false);

// The first position at or after `from` where `needle` occurs in `hay` on
// whole characters of both; -1 when it does not.
qsizetype find(const Folded &hay, const Folded &needle, qsizetype from = 0);

// The original range [start, end) of the folded range [start, end) of a
// text folded with origins; both ends are character boundaries.
QPair<qsizetype, qsizetype> originalRange(const Folded &folded, qsizetype start, qsizetype end,
                                          qsizetype originalLength);

} // namespace PaletteText
