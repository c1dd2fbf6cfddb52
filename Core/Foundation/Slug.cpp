#include "Foundation/Slug.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

constexpr int maxLength = 40;

// Latin letters that have no canonical decomposition ("ß", "ł", "ø", "æ")
// would fold to nothing; ICU's Latin-to-ASCII transliteration spells them
// out ("ss", "l", "o", "ae") and leaves other scripts alone. Letters that
// decompose come out as the folding below gives them, so such names stay.
QString spelledInAscii(const QString &text)
{
    static QMutex lock;
    static std::unique_ptr<icu::Transliterator> latinAscii = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance(icu::UnicodeString("Latin-ASCII"), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    if (!latinAscii)
        return text;
    icu::UnicodeString unicode(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    {
        // One transliterator serves every thread, one at a time.
        const QMutexLocker locked(&lock);
        latinAscii->transliterate(unicode);
    }
    return QString(reinterpret_cast<const QChar *>(unicode.getBuffer()), unicode.length());
}

// Case and accent folding: canonical decomposition splits "ã" into "a" and a
// combining tilde; the combining marks are dropped and the rest is case folded.
QString folded(const QString &text)
{
    const QString decomposed = spelledInAscii(text).normalized(QString::NormalizationForm_D);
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
