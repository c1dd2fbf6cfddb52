/*
 * Walks the stored value recursively and looks up the counterpart of each part in the rewritten
 * one, stopping at the first loss. The check runs in one direction, so extra object members pass,
 * while arrays must agree in length. Plain values end in sameNumber and sameText, which accept a
 * different spelling of the same value.
 */
#include "Model/ReadBack.h"

#include "Model/JsonFields.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ReadBack {

namespace {

bool sameText(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // Once a reads as an identifier the answer is final: b must be the same identifier, and dates
    // are not tried.
    if (const auto idA = Json::uuidFromText(a)) {
        const auto idB = Json::uuidFromText(b);
        return idB && *idA == *idB;
    }
    if (const auto dateA = Json::dateFromText(a)) {
        const auto dateB = Json::dateFromText(b);
        return dateB && *dateA == *dateB;
    }
    return false;
}

bool sameNumber(const QJsonValue &a, const QJsonValue &b)
{
    // Integers are compared first because a double cannot tell 9007199254740993 from
    // 9007199254740992.
    const auto intA = Json::integerFrom(a);
    const auto intB = Json::integerFrom(b);
    if (intA && intB)
        return *intA == *intB;
    return a.toDouble() == b.toDouble();
}

} // namespace

bool keepsAll(const QJsonValue &stored, const QJsonValue &rewritten)
{
    switch (stored.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return true;
    case QJsonValue::Bool:
        return rewritten.isBool() && rewritten.toBool() == stored.toBool();
    case QJsonValue::Double:
        return rewritten.isDouble() && sameNumber(stored, rewritten);
    case QJsonValue::String:
        return rewritten.isString() && sameText(stored.toString(), rewritten.toString());
    case QJsonValue::Array: {
        if (!rewritten.isArray())
            return false;
        const QJsonArray a = stored.toArray();
        const QJsonArray b = rewritten.toArray();
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!keepsAll(a.at(i), b.at(i)))
                return false;
        }
        return true;
    }
    case QJsonValue::Object: {
        if (!rewritten.isObject())
            return false;
        const QJsonObject a = stored.toObject();
        const QJsonObject b = rewritten.toObject();
        for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
            if (Json::isAbsent(it.value()))
                continue;
            // A key missing from b yields Undefined, which fails the type checks, so a dropped
            // member counts as a loss.
            if (!keepsAll(it.value(), b.value(it.key())))
                return false;
        }
        return true;
    }
    }
    return false;
}

} // namespace ReadBack
