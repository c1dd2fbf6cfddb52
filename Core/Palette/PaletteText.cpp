#include "Palette/PaletteText.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace PaletteText {
namespace {

// One code point with its case and accents folded: the canonical
// decomposition without its combining marks, in case-folded form. A letter
// whose decomposition is not a single letter plus marks (a Hangul syllable)
// keeps its own form, case-folded.
QString foldCodePoint(char32_t c)
{
    if (c < 0x80) {
        const char16_t u = char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return QString(QChar(u));
    }
    thread_local QHash<char32_t, QString> cache;
    if (const auto it = cache.constFind(c); it != cache.cend())
        return *it;
    const QString whole = QString::fromUcs4(&c, 1);
    QString out;
    if (QChar::isLetter(c)) {
        const QString decomposed = whole.normalized(QString::NormalizationForm_D);
        QString bare;
        for (qsizetype i = 0; i < decomposed.size();) {
            const char32_t d = decomposed.at(i).isHighSurrogate() && i + 1 < decomposed.size()
                ? QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1))
                : decomposed.at(i).unicode();
            i += QChar::requiresSurrogates(d) ? 2 : 1;
            if (QChar::category(d) != QChar::Mark_NonSpacing)
                bare += QString::fromUcs4(&d, 1);
        }
        const qsizetype letters = bare.toUcs4().size();
        out = (letters == 1 ? bare : whole).toCaseFolded();
    } else {
        out = whole.toCaseFolded();
    }
    cache.insert(c, out);
    return out;
}

// Whether this code unit stands alone as one whole character, whatever
// follows it: no surrogate, no combining or joining mark, no format
// character, no Hangul jamo, no carriage return (CR LF is one character).
bool standsAlone(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u != '\r';
    if (c.isSurrogate())
        return false;
    if ((u >= 0x1100 && u <= 0x11FF) || (u >= 0xA960 && u <= 0xA97F) || (u >= 0xD7B0 && u <= 0xD7FF))
        return false;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return false;
    default:
        break;
    }
    // Halfwidth voiced sound marks extend the character before them.
    return u != 0xFF9E && u != 0xFF9F;
}

bool allStandAlone(QStringView text)
{
    return std::all_of(text.begin(), text.end(), standsAlone);
}

} // namespace

bool Folded::isBound(qsizetype at) const
{
    if (at < 0 || at > text.size())
        return false;
    if (bounds.isEmpty())
        return true;
    return std::binary_search(bounds.cbegin(), bounds.cend(), at);
}

Folded fold(QStringView text, bool withOrigins)
{
    Folded out;
    if (allStandAlone(text)) {
        // One character per code unit, each folding to one code unit.
        out.text.resize(text.size());
        QChar *dst = out.text.data();
        bool oneToOne = true;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            if (u < 0x80) {
                dst[i] = QChar(char16_t(u >= 'A' && u <= 'Z' ? u + 32 : u));
                continue;
            }
            const QString f = foldCodePoint(u);
            if (f.size() != 1) {
                oneToOne = false;
                break;
            }
            dst[i] = f.at(0);
        }
        if (oneToOne) {
            if (withOrigins) {
                out.origins.resize(text.size() + 1);
                for (qsizetype i = 0; i <= text.size(); ++i)
                    out.origins[i] = i;
            }
            return out;
        }
        out.text.clear();
    }

    // Character by character.
    const QString whole = text.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    qsizetype start = 0;
    out.bounds.append(0);
    if (withOrigins)
        out.origins.append(0);
    while (start < whole.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start)
            end = whole.size();
        const QStringView cluster = QStringView(whole).mid(start, end - start);
        const QList<uint> points = cluster.toUcs4();
        const bool letterBase = !points.isEmpty() && QChar::isLetter(points.first());
        for (qsizetype i = 0; i < points.size(); ++i) {
            const char32_t p = points.at(i);
            // The accents of a letter go; the marks of anything else (an
            // emoji's presentation selector, a keycap) stay.
            if (i > 0 && letterBase && QChar::category(p) == QChar::Mark_NonSpacing)
                continue;
            out.text += foldCodePoint(p);
        }
        out.bounds.append(out.text.size());
        if (withOrigins)
            out.origins.append(end);
        start = end;
    }
    return out;
}

qsizetype find(const Folded &hay, const Folded &needle, qsizetype from)
{
    if (needle.text.isEmpty())
        return hay.isBound(from) ? from : -1;
    qsizetype at = from;
    while (true) {
        at = hay.text.indexOf(needle.text, at);
        if (at < 0)
            return -1;
        if (hay.isBound(at) && hay.isBound(at + needle.text.size()))
            return at;
        ++at;
    }
}

QPair<qsizetype, qsizetype> originalRange(const Folded &folded, qsizetype start, qsizetype end,
                                          qsizetype originalLength)
{
    if (folded.origins.isEmpty())
        return {std::clamp<qsizetype>(start, 0, originalLength), std::clamp<qsizetype>(end, 0, originalLength)};
    const auto originOf = [&](qsizetype at) -> qsizetype {
        if (folded.bounds.isEmpty())
            return folded.origins.value(std::clamp<qsizetype>(at, 0, folded.origins.size() - 1));
        // The character that holds `at`, from its start.
        const auto it = std::upper_bound(folded.bounds.cbegin(), folded.bounds.cend(), at);
        const qsizetype index = std::max<qsizetype>(0, (it - folded.bounds.cbegin()) - 1);
        return folded.origins.value(index);
    };
    qsizetype s = originOf(start);
    qsizetype e = originOf(end);
    if (!folded.bounds.isEmpty() && !folded.isBound(end)) {
        const auto it = std::upper_bound(folded.bounds.cbegin(), folded.bounds.cend(), end);
        e = it == folded.bounds.cend() ? originalLength : folded.origins.value(it - folded.bounds.cbegin());
    }
    return {s, std::max(s, e)};
}

} // namespace PaletteText
