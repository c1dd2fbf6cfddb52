/*
 * Turns the build's identity into JSON and back, and reads it from an install tree. Reading is
 * strict about what the update decisions rest on, the id and the build number, and lenient about
 * the rest. A file that fails any check counts as no marker.
 */
#include "Updates/BuildInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<BuildInfo> BuildInfo::decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue build = o.value(QLatin1String("build"));
    if (!id.isString() || id.toString().isEmpty() || !build.isDouble())
        return std::nullopt;
    const double number = build.toDouble();
    // The round trip through an integer refuses fractions: 12.5 becomes 12, which differs.
    if (number != double(qint64(number)))
        return std::nullopt;
    BuildInfo info;
    info.id = id.toString();
    info.build = qint64(number);
    // A missing or non-text value becomes an empty string; for `updates` that means the tree
    // doesn't replace itself.
    info.version = o.value(QLatin1String("version")).toString();
    info.commit = o.value(QLatin1String("commit")).toString();
    info.updates = o.value(QLatin1String("updates")).toString();
    return info;
}

std::optional<BuildInfo> BuildInfo::readTree(const QString &folder)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(fileName);
    const QFileInfo file(path);
    // isFile() follows links, hence the separate link test. The size limit comes before readAll()
    // loads everything into memory.
    if (file.isSymLink() || !file.isFile() || file.size() > 64 * 1024)
        return std::nullopt;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decode(in.readAll());
}

QByteArray BuildInfo::encode() const
{
    QJsonObject o;
    o.insert(QLatin1String("id"), id);
    o.insert(QLatin1String("version"), version);
    // Written as a JSON number, since decode refuses a build given as text.
    o.insert(QLatin1String("build"), double(build));
    o.insert(QLatin1String("commit"), commit);
    o.insert(QLatin1String("updates"), updates);
    return QJsonDocument(o).toJson();
}
