#pragma once

// A text folded for searching without regard to case or accents, made once
// and searched many times. Every user-perceived character (grapheme
// cluster: a letter with its combining accents, an emoji with its skin tone,
// a flag, a line break written as CR LF) is folded on its own: decomposed,
// stripped of its non-spacing marks and case-folded ("Ação" and
// "ac\u0327a\u0303o" both fold to "acao", "STRASSE" and "straße" to
// "strasse"). A match counts only when it begins and ends on character
// boundaries of the text, so a search never finds half of a character
// ("👍" is not found inside "👍🏽", one flag is not found across two), and
// every match maps back to whole characters of the original text.
//
// A plain value: safe to share between threads once made.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <utility>
#include <vector>

class FoldedText
{
public:
    FoldedText() = default;
    explicit FoldedText(QStringView text);

    // The folded form of a needle, folded exactly as texts are.
    static QString fold(QStringView text);

    const QString &folded() const { return m_folded; }
    qsizetype size() const { return m_folded.size(); }

    // The folded offset of the first match of an already folded needle at
    // or after `from` (a character start), or -1. The empty needle is never
    // found.
    qsizetype find(QStringView needle, qsizetype from = 0) const;
    // The folded offset of the last match, or -1.
    qsizetype findLast(QStringView needle) const;
    bool contains(QStringView needle) const { return find(needle) >= 0; }

    // Whether a folded offset begins a character (the end counts as one).
    bool isCharacterStart(qsizetype f) const;
    // The start of the character before the one at `f` (f > 0), and of the
    // one after it (f < size()).
    qsizetype previousCharacter(qsizetype f) const;
    qsizetype nextCharacter(qsizetype f) const;
    // The offset in the original text of a character start `f`.
    qsizetype original(qsizetype f) const;

    // Memory held, for the cache's accounting.
    qsizetype bytes() const;

private:
    void appendCharacter(qsizetype originalStart, qsizetype originalLength, QStringView folded, QStringView source);
    void mark(qsizetype f);

    QString m_folded;
    // One bit per folded code unit (and one for the end): set where a
    // character begins.
    std::vector<std::uint64_t> m_starts;
    // Where folded and original lengths part: (folded end, original end)
    // after each character whose folded form is not as long as itself.
    // Between two entries both texts advance together.
    std::vector<std::pair<qsizetype, qsizetype>> m_shifts{{0, 0}};
};
