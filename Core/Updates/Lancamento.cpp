/*
 * Converts a release record between JSON bytes and a Lancamento. decode passes each field through
 * a small reader that fails on the wrong type, and a single failure drops the whole record. encode
 * writes the known keys in a fixed order, so a key decode does not know is ignored and does not
 * survive a round trip.
 */
#include "Updates/Lancamento.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

bool readText(const QJsonObject &o, const char *key, QString &out)
{
    // A missing key yields an undefined value, which is not a string, so absence fails just as a
    // wrong type does. An empty string passes.
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

// Absent and null are both "not there"; any other type fails.
bool readOptionalText(const QJsonObject &o, const char *key, std::optional<QString> &out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) {
        out.reset();
        return true;
    }
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

// A JSON number that is a whole number within the exactly representable range.
bool readInteger(const QJsonObject &o, const char *key, qint64 &out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // The limit is 2^53, where doubles stop holding every whole number. The test must precede the
    // cast, which is undefined for values qint64 cannot hold. 1.5 fails because its truncation is
    // 1; negative whole numbers pass, so callers check the sign themselves.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740992.0)
        return false;
    out = qint64(d);
    return true;
}

} // namespace

std::optional<Lancamento> Lancamento::decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    Lancamento r;
    if (!readText(o, "versao", r.versao) || !readInteger(o, "build", r.build)
        || !readOptionalText(o, "commit", r.commit) || !readOptionalText(o, "data", r.data)
        || !readText(o, "url", r.url) || !readInteger(o, "tamanho", r.tamanho)
        || !readText(o, "sha256", r.sha256) || !readText(o, "assinatura", r.assinatura)
        || !readOptionalText(o, "macosMinimo", r.macosMinimo))
        return std::nullopt;
    const QJsonValue notas = o.value(QLatin1String("notas"));
    // The notes are required: a missing key fails here, while an empty array is accepted.
    if (!notas.isArray())
        return std::nullopt;
    for (const QJsonValue &note : notas.toArray()) {
        if (!note.isString())
            return std::nullopt;
        r.notas.append(note.toString());
    }
    return r;
}

QByteArray Lancamento::encode() const
{
    // QJsonObject sorts its keys, so the record is written by hand in its
    // own order, each value through the JSON writer.
    const auto value = [](const QJsonValue &v) {
        // A QJsonDocument holds an array or an object, not a bare value, so the value travels in a
        // one-item array: x becomes ["x"], and cutting one byte from each end leaves "x" with its
        // escapes intact.
        return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    };
    QList<QPair<const char *, QJsonValue>> fields;
    fields.append({"versao", versao});
    // Exact up to 2^53, the same bound readInteger accepts, so a decoded number is written back
    // unchanged.
    fields.append({"build", double(build)});
    if (commit)
        fields.append({"commit", *commit});
    if (data)
        fields.append({"data", *data});
    fields.append({"url", url});
    fields.append({"tamanho", double(tamanho)});
    fields.append({"sha256", sha256});
    fields.append({"assinatura", assinatura});
    if (macosMinimo)
        fields.append({"macosMinimo", *macosMinimo});
    fields.append({"notas", QJsonArray::fromStringList(notas)});
    QByteArray out("{");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            out += ',';
        out += '"';
        out += fields[i].first;
        out += "\":";
        out += value(fields[i].second);
    }
    out += '}';
    return out;
}
