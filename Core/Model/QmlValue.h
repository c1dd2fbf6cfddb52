#pragma once

// Conversion of the store's C++ field values into what QML reads.
// Records stay plain C++ values inside the store; QML sees lists as
// JavaScript arrays, sets as sorted arrays of texts, maps keyed by id as
// objects keyed by the upper-case id text, and ids as upper-case texts
// (an absent id reads as undefined).

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <type_traits>

namespace StoreQml {

inline QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

template<class T>
QVariant toQml(const T &value);

inline QVariant toQmlImpl(bool v) { return v; }
inline QVariant toQmlImpl(int v) { return v; }
inline QVariant toQmlImpl(qint64 v) { return v; }
inline QVariant toQmlImpl(quint64 v) { return QVariant::fromValue(v); }
inline QVariant toQmlImpl(double v) { return v; }
inline QVariant toQmlImpl(const QString &v) { return v; }
inline QVariant toQmlImpl(const QDateTime &v) { return v; }
inline QVariant toQmlImpl(const QVariant &v) { return v; }
inline QVariant toQmlImpl(const QImage &v) { return v; }
inline QVariant toQmlImpl(const QUuid &v)
{
    return v.isNull() ? QVariant() : QVariant(idText(v));
}

template<class T>
QVariant toQmlImpl(const std::optional<T> &v)
{
    return v ? toQml(*v) : QVariant();
}

template<class T>
QVariant toQmlImpl(const QList<T> &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const T &e : list)
        out.append(toQml(e));
    return out;
}

inline QVariant toQmlImpl(const QSet<QUuid> &set)
{
    QStringList out;
    for (const QUuid &id : set)
        out.append(idText(id));
    std::sort(out.begin(), out.end());
    return out;
}

inline QVariant toQmlImpl(const QSet<QString> &set)
{
    QStringList out(set.begin(), set.end());
    std::sort(out.begin(), out.end());
    return out;
}

template<class V>
QVariant toQmlImpl(const QMap<QUuid, V> &map)
{
    QVariantMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(idText(it.key()), toQml(it.value()));
    return out;
}

template<class V>
QVariant toQmlImpl(const QMap<QString, V> &map)
{
    QVariantMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(), toQml(it.value()));
    return out;
}

// Anything else (records, live event records) goes to QML as a gadget value
// or through its own toQmlImpl overload found by argument-dependent lookup.
template<class T>
QVariant toQmlImpl(const T &value)
{
    return QVariant::fromValue(value);
}

template<class T>
QVariant toQml(const T &value)
{
    return toQmlImpl(value);
}

// Conversion of a value written from QML into the field's C++ type; none
// when the value does not fit (the write is then ignored).
template<class T>
std::optional<T> fromQml(const QVariant &v);

template<>
inline std::optional<bool> fromQml<bool>(const QVariant &v)
{
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

template<>
inline std::optional<double> fromQml<double>(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || d != d)
        return std::nullopt;
    return d;
}

template<>
inline std::optional<int> fromQml<int>(const QVariant &v)
{
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? std::optional<int>(i) : std::nullopt;
}

template<>
inline std::optional<QString> fromQml<QString>(const QVariant &v)
{
    return v.toString();
}

template<>
inline std::optional<std::optional<QString>> fromQml<std::optional<QString>>(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::optional<QString>();
    return std::optional<QString>(v.toString());
}

template<>
inline std::optional<std::optional<int>> fromQml<std::optional<int>>(const QVariant &v)
{
    std::optional<std::optional<int>> out;
    if (!v.isValid() || v.isNull()) {
        out.emplace();
        return out;
    }
    bool ok = false;
    const int i = v.toInt(&ok);
    if (ok)
        out.emplace(std::in_place, i);
    return out;
}

template<>
inline std::optional<std::optional<QUuid>> fromQml<std::optional<QUuid>>(const QVariant &v)
{
    if (!v.isValid() || v.isNull() || v.toString().isEmpty())
        return std::optional<QUuid>();
    const QUuid id = QUuid::fromString(v.toString());
    if (id.isNull())
        return std::nullopt;
    return std::optional<QUuid>(id);
}

} // namespace StoreQml
