/*
 * Turns phone.json into a PhoneSettings value and back. load reads the file and hands the bytes to
 * decode, falling back to defaults when decode refuses them, and save writes what encode builds.
 * Reading is all or nothing: one bad field drops the whole file, and the token and alert topic are
 * then new ones.
 */
#include "Phone/PhoneSettings.h"

#include "Foundation/PrivateFiles.h"
#include "Phone/PhoneToken.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

PhoneSettings PhoneSettings::defaults()
{
    PhoneSettings s;
    s.token = PhoneToken::generate().value_or(QString());
    s.ntfy.topic = NtfySettings::makeTopic();
    return s;
}

std::optional<PhoneSettings> PhoneSettings::decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    PhoneSettings s;
    // An absent key leaves the member's default and counts as success; a key that is there but not
    // true or false, such as 1 or null, fails.
    auto boolean = [&o](const char *key, bool &into) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isBool())
            return false;
        into = v.toBool();
        return true;
    };
    if (!boolean("enabled", s.enabled) || !boolean("remote", s.remote))
        return std::nullopt;
    const QJsonValue token = o.value(u"token");
    if (!token.isUndefined() && !token.isString())
        return std::nullopt;
    s.token = token.toString();
    if (s.token.isEmpty())
        return std::nullopt;
    const QJsonValue port = o.value(u"port");
    if (!port.isUndefined()) {
        if (!port.isDouble())
            return std::nullopt;
        const double p = port.toDouble();
        // Checked before the cast, since a double outside quint16's range has no defined
        // conversion. 8787 passes; 8787.5 and 65536 are refused.
        if (p != std::floor(p) || p < 0 || p > 65535)
            return std::nullopt;
        s.port = quint16(p);
    }
    if (o.contains(u"ntfy")) {
        const auto ntfy = NtfySettings::fromJson(o.value(u"ntfy"));
        if (!ntfy)
            return std::nullopt;
        s.ntfy = *ntfy;
    } else {
        s.ntfy.topic = NtfySettings::makeTopic();
    }
    if (!PhoneToken::isWellFormed(s.token))
        s.token = PhoneToken::generate().value_or(QString());
    return s;
}

QByteArray PhoneSettings::encode() const
{
    // A one-element array lets Qt do the JSON escaping: ["abc"] loses its first and last byte and
    // leaves "abc" with its quotes. The object is put together by hand because QJsonObject would
    // sort the keys by name.
    const QByteArray quoted = QJsonDocument(QJsonArray{token}).toJson(QJsonDocument::Compact);
    return "{\"enabled\":" + QByteArray(enabled ? "true" : "false") + ",\"token\":" + quoted.mid(1, quoted.size() - 2)
        + ",\"port\":" + QByteArray::number(port) + ",\"remote\":" + QByteArray(remote ? "true" : "false")
        + ",\"ntfy\":" + ntfy.toJson() + "}";
}

PhoneSettings PhoneSettings::load(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // A settings file is small; anything bigger is not ours.
        const QByteArray bytes = file.read(1 << 20);
        if (auto s = decode(bytes))
            return *s;
    }
    return defaults();
}

bool PhoneSettings::save(const QString &path) const
{
    PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
    return PrivateFiles::writeAtomically(path, encode(), PrivateFiles::dataFile);
}
