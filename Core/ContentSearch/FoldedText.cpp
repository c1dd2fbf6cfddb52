/*
 * Folds a text character by character into a searchable string and keeps what is needed to lead a
 * match back to the original. The constructor does the writing: it appends each character's fold,
 * sets a bit in m_starts where the character begins and notes in m_shifts where the two lengths
 * part. find() and findLast() search the folded string and accept a match only when both its ends
 * carry such a bit. original() then turns a character start into an offset of the source text,
 * while previousCharacter() and nextCharacter() walk the bits.
 */
#include "ContentSearch/FoldedText.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <bit>

namespace {

// Below U+0300 no code point extends or joins another (combining marks,
// joiners, prepended and Hangul letters all come later), so between two
// such code units there is always a character boundary, except inside CR LF.
constexpr char16_t kSimpleLimit = 0x300;

bool simplePair(char16_t a, char16_t b)
{
    return a < kSimpleLimit && b < kSimpleLimit && !(a == u'\r' && b == u'\n');
}

// Folds one whole character: "Ç" decomposes to C and a cedilla, loses the mark and becomes "c".
// The result can also be longer than the source: a Hangul syllable decomposes into two or three
// letters, which are not marks and stay.
QString foldCharacter(QStringView character)
{
    const QString decomposed = character.toString().normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size();) {
        qsizetype length = 1;
        char32_t code = decomposed.at(i).unicode();
        if (decomposed.at(i).isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1));
            length = 2;
        }
        if (QChar::category(code) != QChar::Mark_NonSpacing)
            kept.append(QStringView(decomposed).mid(i, length));
        i += length;
    }
    // A character made only of marks (a stray accent) stays itself, so that
    // no character folds to nothing.
    if (kept.isEmpty())
        kept = character.toString();
    kept = kept.toCaseFolded();
    // Full folding of the sharp s ("ẞ" folds to "ß" first).
    kept.replace(QChar(0x00DF), QStringLiteral("ss"));
    return kept;
}

// The folds of the code units below U+0300, each one character alone.
struct SimpleFolds
{
    // Zero means that the fold is not one unit and is looked up in `longer`, as "ss" is for "ß".
    // U+0000 folds to itself and so reads as zero too; its `longer` is empty, and
    // appendCharacter() then takes the source unit.
    std::array<char16_t, kSimpleLimit> unit{};
    std::array<QString, kSimpleLimit> longer;

    SimpleFolds()
    {
        for (char16_t c = 0; c < kSimpleLimit; ++c) {
            const QChar ch(c);
            const QString f = foldCharacter(QStringView(&ch, 1));
            if (f.size() == 1)
                unit[c] = f.at(0).unicode();
            else
                longer[c] = f;
        }
    }
};

const SimpleFolds &simpleFolds()
{
    // Built by the first text folded; the language lets one thread build it while others wait, and
    // it is only read afterwards.
    static const SimpleFolds folds;
    return folds;
}

} // namespace

FoldedText::FoldedText(QStringView text)
{
    const SimpleFolds &folds = simpleFolds();
    const qsizetype n = text.size();
    m_folded.reserve(n);
    m_starts.reserve(std::size_t(n / 64 + 2));
    const char16_t *data = text.utf16();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = data[i];
        // The fast path needs the next unit as well: an "e" before U+0301 is only half a character
        // and must go through the run below.
        if (c < kSimpleLimit && (i + 1 == n || simplePair(c, data[i + 1]))) {
            if (folds.unit[c]) {
                mark(m_folded.size());
                m_folded.append(QChar(folds.unit[c]));
            } else {
                appendCharacter(i, 1, folds.longer[c], text.mid(i, 1));
            }
            ++i;
            continue;
        }
        // A run that needs the full rules: up to the next place where a
        // boundary is certain, so the run's own boundaries are the text's.
        qsizetype j = i + 1;
        // For "e", U+0301, "a", "b" the run is the first three units: only between "a" and "b" are
        // both neighbours below the limit.
        while (j < n && !simplePair(data[j - 1], data[j]))
            ++j;
        const QStringView run = text.mid(i, j - i);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, reinterpret_cast<const QChar *>(run.utf16()),
                                   run.size());
        qsizetype from = 0;
        // toNextBoundary() gives -1 past the end of the run, which ends the loop.
        for (qsizetype to = finder.toNextBoundary(); to > 0; to = finder.toNextBoundary()) {
            const QStringView character = run.mid(from, to - from);
            if (character.size() == 1 && character.at(0).unicode() < kSimpleLimit && folds.unit[character.at(0).unicode()]) {
                mark(m_folded.size());
                m_folded.append(QChar(folds.unit[character.at(0).unicode()]));
            } else {
                appendCharacter(i + from, character.size(), foldCharacter(character), character);
            }
            from = to;
        }
        i = j;
    }
    // The end is marked too, or a match reaching the last character would fail the check of its
    // end in find().
    mark(m_folded.size());
}

QString FoldedText::fold(QStringView text)
{
    return FoldedText(text).m_folded;
}

void FoldedText::mark(qsizetype f)
{
    // One word holds 64 offsets: offset 70 is bit 6 of word 1.
    const std::size_t word = std::size_t(f) >> 6;
    if (word >= m_starts.size())
        m_starts.resize(word + 1, 0);
    m_starts[word] |= std::uint64_t(1) << (f & 63);
}

void FoldedText::appendCharacter(qsizetype originalStart, qsizetype originalLength, QStringView folded,
                                 QStringView source)
{
    mark(m_folded.size());
    m_folded.append(folded.isEmpty() ? source : folded);
    const qsizetype added = folded.isEmpty() ? source.size() : folded.size();
    // In "aßb", folded "assb", the "ß" adds the entry (3, 2): folded offset 3 and original offset
    // 2 both stand just after it.
    if (added != originalLength)
        m_shifts.emplace_back(m_folded.size(), originalStart + originalLength);
}

bool FoldedText::isCharacterStart(qsizetype f) const
{
    if (f < 0 || f > m_folded.size())
        return false;
    const std::size_t word = std::size_t(f) >> 6;
    return word < m_starts.size() && (m_starts[word] >> (f & 63)) & 1;
}

qsizetype FoldedText::previousCharacter(qsizetype f) const
{
    if (f <= 0)
        return 0;
    qsizetype p = f - 1;
    std::size_t word = std::size_t(p) >> 6;
    // Keeps the bits up to p, so the highest one left is the nearest start before f. In "assb" the
    // starts are 0, 1, 3 and the end 4: from 3 the answer is 1, not the middle of "ss".
    std::uint64_t bits = m_starts[word] & (~std::uint64_t(0) >> (63 - (p & 63)));
    while (!bits) {
        if (word == 0)
            return 0;
        bits = m_starts[--word];
    }
    return qsizetype(word * 64 + (63 - std::countl_zero(bits)));
}

qsizetype FoldedText::nextCharacter(qsizetype f) const
{
    const qsizetype end = m_folded.size();
    if (f >= end)
        return end;
    const qsizetype p = f + 1;
    std::size_t word = std::size_t(p) >> 6;
    if (word >= m_starts.size())
        return end;
    // The mirror of previousCharacter(): clears the bits below p, so the lowest one left is the
    // next start.
    std::uint64_t bits = m_starts[word] & (~std::uint64_t(0) << (p & 63));
    while (!bits) {
        if (++word >= m_starts.size())
            return end;
        bits = m_starts[word];
    }
    return std::min(end, qsizetype(word * 64 + std::countr_zero(bits)));
}

qsizetype FoldedText::original(qsizetype f) const
{
    // Finds the last entry at or before f. The initial (0, 0) entry guarantees one for any f from
    // 0 up, so stepping back stays inside the list. In "assb", 4 finds (3, 2) and gives 2 + 1 = 3.
    auto it = std::upper_bound(m_shifts.cbegin(), m_shifts.cend(), f,
                               [](qsizetype value, const std::pair<qsizetype, qsizetype> &s) { return value < s.first; });
    --it;
    return it->second + (f - it->first);
}

qsizetype FoldedText::find(QStringView needle, qsizetype from) const
{
    if (needle.isEmpty())
        return -1;
    const QStringView hay(m_folded);
    while (from <= hay.size() - needle.size()) {
        const qsizetype at = hay.indexOf(needle, from);
        if (at < 0)
            return -1;
        // Searching "s" in "ß" finds both units of "ss", but neither has a character boundary at
        // each end, so the result is -1.
        if (isCharacterStart(at) && isCharacterStart(at + needle.size()))
            return at;
        from = at + 1;
    }
    return -1;
}

qsizetype FoldedText::findLast(QStringView needle) const
{
    if (needle.isEmpty() || needle.size() > m_folded.size())
        return -1;
    const QStringView hay(m_folded);
    qsizetype from = hay.size() - needle.size();
    while (from >= 0) {
        const qsizetype at = hay.lastIndexOf(needle, from);
        if (at < 0)
            return -1;
        if (isCharacterStart(at) && isCharacterStart(at + needle.size()))
            return at;
        // After a refused match at 0 this becomes -1 and the loop ends; passed on to
        // lastIndexOf(), -1 would mean the end of the text.
        from = at - 1;
    }
    return -1;
}

qsizetype FoldedText::bytes() const
{
    return m_folded.capacity() * 2 + qsizetype(m_starts.capacity() * 8) + qsizetype(m_shifts.capacity() * 16);
}
