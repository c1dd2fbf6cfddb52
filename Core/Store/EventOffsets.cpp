/*
 * Reads and writes the per-task byte offsets as one JSON object, with the task id as key and the
 * offset as value. Both `decode` and `read` go through one strict parser; `read` keeps its failure
 * apart from an empty map, while `load` and `decode` flatten it to one.
 */
#include "Store/EventOffsets.h"

#include "Foundation/IdText.h"
#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"
#include "Store/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

QString EventOffsets::path()
{
    return QDir(Paths::root()).filePath(QStringLiteral("event-offsets.json"));
}

namespace {

// An empty object is usable and gives an empty map; none means the bytes could not be trusted as a
// whole.
std::optional<QMap<QUuid, quint64>> decodeIfUsable(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    QMap<QUuid, quint64> out;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // Every value must be a whole, non-negative number; one that is not
        // makes the whole file unusable.
        if (!it.value().isDouble())
            return std::nullopt;
        const double d = it.value().toDouble();
        if (d < 0 || d != std::floor(d) || d > double(std::numeric_limits<quint64>::max()))
            return std::nullopt;
        // The value was checked first, so 1.5 under an unreadable key still rejects the file,
        // while 15 under that key is merely skipped.
        const QUuid id = UserSettings::parseId(it.key());
        if (id.isNull())
            continue;
        // A double is exact only up to 2^53: 9007199254740993 would come back one lower. The
        // integer read keeps it, and -1 marks a value that does not fit, which then uses the
        // double.
        const qint64 exact = it.value().toInteger(-1);
        out.insert(id, exact >= 0 ? quint64(exact) : quint64(d));
    }
    return out;
}

} // namespace

QMap<QUuid, quint64> EventOffsets::decode(const QByteArray &bytes)
{
    return decodeIfUsable(bytes).value_or(QMap<QUuid, quint64>());
}

QByteArray EventOffsets::encode(const QMap<QUuid, quint64> &offsets)
{
    QJsonObject object;
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it)
        object.insert(IdText::of(it.key()), qint64(it.value()));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QMap<QUuid, quint64> EventOffsets::load()
{
    return read().value_or(QMap<QUuid, quint64>());
}

std::optional<QMap<QUuid, quint64>> EventOffsets::read()
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeIfUsable(file.readAll());
}

bool EventOffsets::save(const QMap<QUuid, quint64> &offsets)
{
    return PrivateFiles::writeAtomically(path(), encode(offsets));
}
