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
        if (count > limit)
            return text.left(cutAt) + QChar(0x2026);
    }
    return text;
}

QString firstLine(const QString &text)
{
    const QStringList lines = trimmed(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.first();
}

QString folded(const QString &text)
{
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
