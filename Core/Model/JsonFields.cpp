/*
 * Converts between JSON values and the texts, dates, identifiers and numbers of stored records.
 * The readers that take a JSON value check its type first, then hand texts to a parser or lists to
 * the shared list template with a converter for one element. A failed read is reported as an empty
 * optional, which keeps it apart from valid values such as zero, false or an empty text. The
 * functions share no state and can be called in any order.
 */
#include "Model/JsonFields.h"
#include "Foundation/IdText.h"

#include <QTimeZone>

namespace Json {

QString uuidText(const QUuid &id)
{
    return IdText::of(id);
}

// Accepts ASCII digits and letters only, not the digits of other scripts.
static bool isHex(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

std::optional<QUuid> uuidFromText(const QString &text)
{
    // QUuid::fromString also takes braces and other shapes; stored ids are
    // exactly the 8-4-4-4-12 hexadecimal form.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < 36; ++i) {
        // Hyphens sit after 8, 4, 4 and 4 digits, hence at 8, 13, 18 and 23; every other position
        // must be hexadecimal.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text.at(i) != QLatin1Char('-') : !isHex(text.at(i)))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

std::optional<QUuid> uuidFrom(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return uuidFromText(value.toString());
}

QString dateText(const QDateTime &moment)
{
    // A moment that was never set is written as the start of the epoch, so
    // that the document stays readable instead of losing its record.
    const QDateTime utc = moment.isValid() ? moment.toUTC() : QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
    const QDate d = utc.date();
    const QTime t = utc.time();
    // The writer below fills exactly four year digits and expects no negative value, so years
    // outside 0 to 9999 are formatted here instead.
    if (d.year() < 0 || d.year() > 9999)
        return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", d.year(), d.month(), d.day(),
                                 t.hour(), t.minute(), t.second());
    // Exactly the 20 characters of "2026-12-16T02:36:12Z", with no terminator; the length is
    // passed when the string is made.
    char16_t out[20];
    const auto put = [&out](int at, int value, int width) {
        // Fills from the right, so short values get leading zeros: 7 with width 2 writes "7", then
        // "0" before it.
        for (int i = width - 1; i >= 0; --i) {
            out[at + i] = char16_t('0' + value % 10);
            value /= 10;
        }
    };
    put(0, d.year(), 4);
    out[4] = '-';
    put(5, d.month(), 2);
    out[7] = '-';
    put(8, d.day(), 2);
    out[10] = 'T';
    put(11, t.hour(), 2);
    out[13] = ':';
    put(14, t.minute(), 2);
    out[16] = ':';
    put(17, t.second(), 2);
    out[19] = 'Z';
    // This constructor copies the characters, which it must, as the array ends with the function.
    return QString(reinterpret_cast<const QChar *>(out), 20);
}

// Reads `count` decimal digits at `at`; -1 when one is not a digit.
static int digits(const QString &text, qsizetype at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text.at(at + i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<QDateTime> dateFromText(const QString &text)
{
    // yyyy-MM-ddTHH:mm:ss, then an optional fraction, then Z or an offset.
    if (text.size() < 20)
        return std::nullopt;
    // The length check above makes every fixed position up to 19 readable: 19 characters of date
    // and time, and at least one more for the zone.
    const QChar sep = text.at(10);
    if (text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-')
        || (sep != QLatin1Char('T') && sep != QLatin1Char('t') && sep != QLatin1Char(' '))
        || text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':'))
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Digits alone are not enough: "2026-02-30" or hour 24 is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    qsizetype at = 19;
    if (text.at(at) == QLatin1Char('.') || text.at(at) == QLatin1Char(',')) {
        ++at;
        const qsizetype first = at;
        while (at < text.size() && text.at(at).unicode() >= '0' && text.at(at).unicode() <= '9')
            ++at;
        // A fraction needs at least one digit and a zone after it, so "12.Z" and a text ending in
        // "12.5" are both refused.
        if (at == first || at >= text.size())
            return std::nullopt;
    }

    int offset = 0;
    // The zone is all that remains, so extra characters after "Z" or an offset make the read fail.
    const QStringView zone = QStringView(text).mid(at);
    if (zone == QLatin1String("Z") || zone == QLatin1String("z")) {
        offset = 0;
    } else if ((zone.size() == 6 || zone.size() == 5)
               && (zone.at(0) == QLatin1Char('+') || zone.at(0) == QLatin1Char('-'))) {
        const bool colon = zone.size() == 6;
        if (colon && zone.at(3) != QLatin1Char(':'))
            return std::nullopt;
        const int hours = digits(text, at + 1, 2);
        // Minutes start one place later when there is a colon: the fourth character after the
        // sign's position in "+02:00", the third in "+0200".
        const int minutes = digits(text, at + (colon ? 4 : 3), 2);
        if (hours < 0 || minutes < 0 || hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 3600 + minutes * 60) * (zone.at(0) == QLatin1Char('-') ? -1 : 1);
    } else {
        return std::nullopt;
    }
    // The offset is subtracted to reach UTC: "04:36:12+02:00" has offset 7200 and becomes
    // 02:36:12.
    return QDateTime(date, time, QTimeZone::utc()).addSecs(-offset);
}

std::optional<QDateTime> dateFrom(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return dateFromText(value.toString());
}

std::optional<QString> textFrom(const QJsonValue &value)
{
    // Without this check toString() would turn a number into an empty text that looks like a real
    // value.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> boolFrom(const QJsonValue &value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<double> numberFrom(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<qint64> integerFrom(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger gives its fallback for fractions and out-of-range numbers;
    // two different fallbacks tell such a value from a real integer.
    const qint64 a = value.toInteger(0);
    // For 3.5 the calls give 0 and 1, which differ; a stored 0 gives 0 twice and is read as 0.
    const qint64 b = value.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

// An empty array gives an empty list; an empty optional means that the value is no array or that
// some element is not a text.
std::optional<QStringList> textListFrom(const QJsonValue &value)
{
    std::optional<QList<QString>> list = listFrom<QString>(value, textFrom);
    if (!list)
        return std::nullopt;
    return QStringList(*list);
}

std::optional<QList<qint64>> integerListFrom(const QJsonValue &value)
{
    return listFrom<qint64>(value, integerFrom);
}

QJsonArray textArray(const QStringList &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return array;
}

} // namespace Json
