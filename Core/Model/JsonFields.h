#pragma once

// Small typed readers and writers shared by every persisted record.
//
// The stored documents are read type-strictly: a number is never taken from a
// text, a Boolean never from a number. Each converter returns an empty
// optional when the JSON value does not have the wanted form; the record
// decoders then decide, field by field, whether that makes the whole record
// unreadable (Strict) or gives the field its default (Lenient).

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace Json {

// Identifiers are written as 36 upper-case characters; both cases are read.
QString uuidText(const QUuid &id);
std::optional<QUuid> uuidFrom(const QJsonValue &value);
std::optional<QUuid> uuidFromText(const QString &text);

// Dates are written in UTC with whole seconds: "2026-12-16T02:36:12Z".
//
// Reading accepts what other tools commonly write for the same moment:
// fractions of a second (dropped, as writing drops them), a "+hh:mm" /
// "-hh:mm" / "+hhmm" offset instead of "Z" (converted to UTC), a lower-case
// "t"/"z", and a space instead of "T". A text without any zone is refused:
// it names no single moment.
QString dateText(const QDateTime &moment);
std::optional<QDateTime> dateFrom(const QJsonValue &value);
std::optional<QDateTime> dateFromText(const QString &text);

std::optional<QString> textFrom(const QJsonValue &value);
std::optional<bool> boolFrom(const QJsonValue &value);
std::optional<double> numberFrom(const QJsonValue &value);
// A JSON number with no fractional part that fits a signed 64-bit integer
// (3 and 3.0 are read, 3.5 and 1e30 are not).
std::optional<qint64> integerFrom(const QJsonValue &value);

inline bool isAbsent(const QJsonValue &value) { return value.isUndefined() || value.isNull(); }

// An array read whole: one element of the wrong form spoils the list.
template <typename T, typename Conv>
std::optional<QList<T>> listFrom(const QJsonValue &value, Conv conv)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue &element : array) {
        std::optional<T> item = conv(element);
        if (!item)
            return std::nullopt;
        out.append(std::move(*item));
    }
    return out;
}

// An array read element by element: elements that cannot be read are
// dropped silently, the rest keep their order. Anything that is not an array
// (absent, null, an object, a text) gives the empty list.
template <typename T, typename Conv>
QList<T> lossyList(const QJsonValue &value, Conv conv)
{
    QList<T> out;
    if (!value.isArray())
        return out;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue &element : array) {
        std::optional<T> item = conv(element);
        if (item)
            out.append(std::move(*item));
    }
    return out;
}

std::optional<QStringList> textListFrom(const QJsonValue &value);
std::optional<QList<qint64>> integerListFrom(const QJsonValue &value);

// Field reader for records whose fields are required, and whose optional
// fields, when present, must have the right form. The first bad field marks
// the whole record as failed; the caller checks ok() once at the end.
class Strict
{
public:
    explicit Strict(const QJsonObject &object) : m_object(object) {}

    template <typename T, typename Conv>
    T required(const char *key, Conv conv)
    {
        std::optional<T> value = conv(m_object.value(QLatin1String(key)));
        if (!value) {
            m_ok = false;
            return T{};
        }
        return std::move(*value);
    }

    // Absent or null gives no value; present with the wrong form fails.
    template <typename T, typename Conv>
    std::optional<T> optional(const char *key, Conv conv)
    {
        const QJsonValue raw = m_object.value(QLatin1String(key));
        if (isAbsent(raw))
            return std::nullopt;
        std::optional<T> value = conv(raw);
        if (!value)
            m_ok = false;
        return value;
    }

    bool ok() const { return m_ok; }

private:
    QJsonObject m_object;
    bool m_ok = true;
};

// Field reader for records that forgive every field: a value that is
// absent, null or of the wrong form gives the default.
class Lenient
{
public:
    explicit Lenient(const QJsonObject &object) : m_object(object) {}

    template <typename T, typename Conv>
    T get(const char *key, Conv conv, T fallback)
    {
        std::optional<T> value = conv(m_object.value(QLatin1String(key)));
        return value ? std::move(*value) : std::move(fallback);
    }

    template <typename T, typename Conv>
    std::optional<T> optional(const char *key, Conv conv)
    {
        const QJsonValue raw = m_object.value(QLatin1String(key));
        if (isAbsent(raw))
            return std::nullopt;
        return conv(raw);
    }

    QJsonValue raw(const char *key) const { return m_object.value(QLatin1String(key)); }

private:
    QJsonObject m_object;
};

// Writing helpers: optional values are left out when absent, never null.
template <typename T, typename Enc>
void putOptional(QJsonObject &object, const char *key, const std::optional<T> &value, Enc enc)
{
    if (value)
        object.insert(QLatin1String(key), enc(*value));
}

template <typename T, typename Enc>
QJsonArray arrayOf(const QList<T> &items, Enc enc)
{
    QJsonArray array;
    for (const T &item : items)
        array.append(enc(item));
    return array;
}

QJsonArray textArray(const QStringList &texts);

} // namespace Json
