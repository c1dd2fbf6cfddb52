#pragma once

// Element-by-element reading of stored arrays: one record that cannot be
// read is dropped (silently, as documented for every stored list) and never
// costs the others.

#include "Model/JsonFields.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QList>

#include <optional>

template <typename T>
struct Lossy
{
    // The element as read; absent when it could not be read as a T.
    std::optional<T> value;

    static Lossy read(const QJsonValue &element) { return Lossy{T::fromJson(element)}; }

    // A keyed array inside a document: absent, null or not an array gives
    // the empty list.
    static QList<T> list(const QJsonValue &array)
    {
        return Json::lossyList<T>(array, [](const QJsonValue &v) { return T::fromJson(v); });
    }

    // A whole document whose top level is an array: data that is not JSON,
    // or whose top level is not an array, gives the empty list.
    static QList<T> document(const QByteArray &data)
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            return {};
        return list(QJsonValue(doc.array()));
    }
};
