#include "Model/JsonFields.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace Json {

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(const QString &text)
{
    // QUuid::fromString also takes braces and other shapes; stored ids are
    // exactly the 8-4-4-4-12 hexadecimal form.
    static const QRegularExpression shape(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (text.size() != 36 || !shape.match(text).hasMatch())
        return std::nullopt;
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
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", d.year(), d.month(), d.day(),
                             t.hour(), t.minute(), t.second());
}

std::optional<QDateTime> dateFromText(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})[Tt ](\\d{2}):(\\d{2}):(\\d{2})(?:[.,]\\d+)?"
        "(?:([Zz])|([+-])(\\d{2}):?(\\d{2}))$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime moment(date, time, QTimeZone::utc());
    if (m.captured(7).isEmpty()) {
        const int hours = m.captured(9).toInt();
        const int minutes = m.captured(10).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        const int offset = (hours * 3600 + minutes * 60) * (m.captured(8) == QLatin1String("-") ? -1 : 1);
        moment = moment.addSecs(-offset);
    }
    return moment;
}

std::optional<QDateTime> dateFrom(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return dateFromText(value.toString());
}

std::optional<QString> textFrom(const QJsonValue &value)
{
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
    const qint64 b = value.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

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
