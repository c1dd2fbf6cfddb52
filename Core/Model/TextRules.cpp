/*
 * Trims, measures, cuts and folds text for the records. Lengths and cuts walk grapheme boundaries
 * with QTextBoundaryFinder, whose positions are code units and can therefore be passed straight to
 * left() and mid(). The functions keep no state and return new values.
 */
#include "Model/TextRules.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace TextRules {

QString trimmed(const QString &text)
{
    // QString::trimmed() removes exactly the Unicode white space, which
    // includes the line breaks.
    return text.trimmed();
}

std::optional<QString> nonEmpty(const QString &text)
{
    if (trimmed(text).isEmpty())
        return std::nullopt;
    return text;
}

qsizetype graphemeCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString shortened(const QString &text, qsizetype limit)
{
    if (limit < 1)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    qsizetype cutAt = 0; // code-unit position after the first limit-1 graphemes
    qsizetype position = 0;
    while ((position = finder.toNextBoundary()) != -1) {
        ++count;
        if (count == limit - 1)
            cutAt = position;
        // With limit 3 and "abcd", cutAt becomes 2 at the second grapheme and the fourth one
        // triggers the cut, giving "ab…". With limit 1, cutAt stays 0 and only the ellipsis is
        // left.
        if (count > limit)
            return text.left(cutAt) + QChar(0x2026);
    }
    return text;
}

QString firstCharacters(const QString &text, qsizetype count)
{
    // A character is at least one code unit, so a text no longer than the
    // limit in code units is within it.
    if (text.size() <= count)
        return text;
    if (count <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype position = 0;
    while (seen < count && (position = finder.toNextBoundary()) != -1)
        ++seen;
    // The finder returns -1 when the text has fewer graphemes than asked for, although it has more
    // code units; the whole text is then the answer.
    return position == -1 ? text : text.left(position);
}

QString lastCharacters(const QString &text, qsizetype count)
{
    if (text.size() <= count)
        return text;
    if (count <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype seen = 0;
    qsizetype position = text.size();
    while (seen < count && (position = finder.toPreviousBoundary()) != -1)
        ++seen;
    return position == -1 ? text : text.mid(position);
}

QString firstLine(const QString &text)
{
    // Trimming first means a leading blank line is never picked. Skipping empty parts turns an
    // empty text into an empty list.
    const QStringList lines = trimmed(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.first();
}

QString folded(const QString &text)
{
    // Form D splits "é" into "e" and a combining mark, so the loop can drop the mark. Form C at
    // the end joins again what was split but kept, such as Hangul syllables.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining
            || cat == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded().normalized(QString::NormalizationForm_C);
}

} // namespace TextRules
