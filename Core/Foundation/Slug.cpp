#include "Foundation/Slug.h"

#include <QList>

namespace {

constexpr int maxLength = 40;

// Case and accent folding: canonical decomposition splits "ã" into "a" and a
// combining tilde; the combining marks are dropped and the rest is case folded.
QString folded(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (const uint code : decomposed.toUcs4()) {
        const char32_t scalar = code;
        const auto category = QChar::category(scalar);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        result += QString::fromUcs4(&scalar, 1);
    }
    return result.toCaseFolded().toLower();
}

} // namespace

QString slugify(const QString &text)
{
    QString slug;
    for (const uint code : folded(text).toUcs4()) {
        const char32_t scalar = code;
        const bool asciiLetterOrDigit =
            (scalar >= U'a' && scalar <= U'z') || (scalar >= U'0' && scalar <= U'9');
        if (asciiLetterOrDigit)
            slug += QChar(char16_t(scalar));
        else if (!slug.isEmpty() && !slug.endsWith(QLatin1Char('-')))
            slug += QLatin1Char('-');
    }
    slug.truncate(maxLength);
    while (slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    return slug.isEmpty() ? QStringLiteral("tarefa") : slug;
}
