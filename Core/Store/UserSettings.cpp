/*
 * Each call opens its own short-lived QSettings, so nothing is kept here between calls. Flags,
 * numbers and lists go through a converter that judges the raw QVariant by its stored type and
 * gives none for a form it does not accept; the reader then turns none into the caller's fallback
 * or an empty set. Sets are written as sorted text lists and read back through the same list
 * converter.
 */
#include "Store/UserSettings.h"
#include "Foundation/IdText.h"

#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace UserSettings {

std::optional<bool> flagValue(const QVariant &v)
{
    // The type is tested first because QVariant::toBool alone would turn a text such as "maybe"
    // into true instead of leaving the choice to the fallback.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s == QLatin1String("true"))
            return true;
        if (s == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

std::optional<double> numberValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const double d = v.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    case QMetaType::QString: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QStringList> textListValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() == QMetaType::QVariantList) {
        QStringList out;
        for (const QVariant &e : v.toList()) {
            if (e.typeId() == QMetaType::QString)
                out.append(e.toString());
        }
        return out;
    }
    // An INI file stores a one-element list as plain text, so without this case a set with a
    // single entry would read back as empty.
    if (v.typeId() == QMetaType::QString)
        return QStringList{v.toString()};
    return std::nullopt;
}

bool readFlag(const char *key, bool fallback)
{
    return flagValue(QSettings().value(QLatin1String(key))).value_or(fallback);
}

double readNumber(const char *key, double fallback)
{
    return numberValue(QSettings().value(QLatin1String(key))).value_or(fallback);
}

QString readText(const char *key)
{
    const QVariant v = QSettings().value(QLatin1String(key));
    // A missing key, a value of another type and a stored empty text all come back as an empty
    // text; a caller cannot tell them apart.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

QSet<QUuid> readIdSet(const char *key)
{
    QSet<QUuid> out;
    const auto list = textListValue(QSettings().value(QLatin1String(key)));
    if (!list)
        return out;
    for (const QString &text : *list) {
        const QUuid id = parseId(text);
        // A text that is not a UUID is dropped without failing the rest, and it is gone from the
        // settings after the next writeIdSet of this result.
        if (!id.isNull())
            out.insert(id);
    }
    return out;
}

QSet<QString> readTextSet(const char *key)
{
    const auto list = textListValue(QSettings().value(QLatin1String(key)));
    if (!list)
        return {};
    return QSet<QString>(list->begin(), list->end());
}

void writeFlag(const char *key, bool value)
{
    QSettings().setValue(QLatin1String(key), value);
}

void writeNumber(const char *key, double value)
{
    QSettings().setValue(QLatin1String(key), value);
}

void writeText(const char *key, const QString &value)
{
    QSettings().setValue(QLatin1String(key), value);
}

void writeIdSet(const char *key, const QSet<QUuid> &value)
{
    QStringList texts;
    for (const QUuid &id : value)
        texts.append(IdText::of(id));
    // The order of a QSet can differ between runs; sorting makes equal sets produce the same
    // stored list.
    std::sort(texts.begin(), texts.end());
    QSettings().setValue(QLatin1String(key), texts);
}

void writeTextSet(const char *key, const QSet<QString> &value)
{
    QStringList texts(value.begin(), value.end());
    std::sort(texts.begin(), texts.end());
    QSettings().setValue(QLatin1String(key), texts);
}

QUuid parseId(const QString &text)
{
    // QUuid::fromString also takes the form in braces, so the pattern narrows the input to the
    // plain hyphenated one before it is parsed.
    static const QRegularExpression form(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!form.match(text).hasMatch())
        return QUuid();
    return QUuid::fromString(text);
}

} // namespace UserSettings
