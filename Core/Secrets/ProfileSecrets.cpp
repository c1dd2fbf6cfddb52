/*
 * Divides a profile's extra environment between the state file and the keychain. On saving, split
 * takes the editor's text apart and write carries the values to SecretsStore; for editing, shown
 * puts a mask where split left a bare "NAME=". Each step reads a line through lineName, so the
 * halves agree on what counts as a name.
 */
#include "Secrets/ProfileSecrets.h"

#include "Secrets/SecretsStore.h"

#include <QUuid>

namespace ProfileSecrets {

bool looksSecret(const QString &name)
{
    const QString upper = name.trimmed().toUpper();
    if (upper.isEmpty())
        return false;
    return upper.endsWith(QLatin1String("_KEY")) || upper.endsWith(QLatin1String("_TOKEN"))
        || upper.endsWith(QLatin1String("_SECRET")) || upper.contains(QLatin1String("PASSWORD"));
}

// Leading "=" signs are passed over before the separating one is sought: "==API_KEY = x" gives
// "API_KEY", while "=API_KEY" has no separator left and gives none.
std::optional<QString> lineName(const QString &line)
{
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == QLatin1Char('='))
        ++start;
    const qsizetype eq = line.indexOf(QLatin1Char('='), start);
    if (eq < 0)
        return std::nullopt;
    const QString name = line.mid(start, eq - start).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

namespace {

// The value part of a line that has a name.
QString lineValue(const QString &line)
{
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == QLatin1Char('='))
        ++start;
    return line.mid(line.indexOf(QLatin1Char('='), start) + 1);
}

} // namespace

// Expects the text as the editor shows it, not the stored form, whose bare "NAME=" lines would be
// dropped here as emptied secrets.
Split split(const QString &extraEnv)
{
    Split out;
    QStringList lines;
    for (const QString &line : extraEnv.split(QLatin1Char('\n'))) {
        const std::optional<QString> name = lineName(line);
        if (!name || !looksSecret(*name)) {
            lines.append(line);
            continue;
        }
        const QString value = lineValue(line).trimmed();
        // A secret line left without a value keeps nothing: it goes, and
        // so does its keychain item unless another line still names it.
        if (value.isEmpty())
            continue;
        if (!out.names.contains(*name))
            out.names.append(*name);
        // The mask marks an untouched value, so writing it would replace the real secret with
        // dots. When a name repeats with new values, the last one wins.
        if (value != kept)
            out.values.insert(*name, value);
        lines.append(*name + QLatin1Char('='));
    }
    out.stored = lines.join(QLatin1Char('\n'));
    return out;
}

QStringList storedNames(const QString &stored)
{
    QStringList names;
    for (const QString &line : stored.split(QLatin1Char('\n'))) {
        const std::optional<QString> name = lineName(line);
        if (name && looksSecret(*name) && lineValue(line).trimmed().isEmpty() && !names.contains(*name))
            names.append(*name);
    }
    return names;
}

QString shown(const QString &stored)
{
    QStringList lines = stored.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        const std::optional<QString> name = lineName(line);
        if (name && looksSecret(*name) && lineValue(line).trimmed().isEmpty())
            line = *name + QLatin1Char('=') + kept;
    }
    return lines.join(QLatin1Char('\n'));
}

// Spellings of one UUID, with or without braces and in either case, lead to the same key; an id
// that is no UUID is used as it stands.
QString owner(const QString &profileID)
{
    const QUuid id(profileID);
    return id.isNull() ? profileID : id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QString> write(const SecretsStore &keychain, const QString &profileID,
                             const QMap<QString, QString> &values, const QStringList &gone)
{
    try {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            keychain.set(owner(profileID), it.key(), it.value());
        // A name that also has a new value is skipped, or the removal would undo the write just
        // made. The first failure ends the work, and writes already made remain.
        for (const QString &name : gone) {
            if (!values.contains(name))
                keychain.remove(owner(profileID), name);
        }
    } catch (const SecretsStore::Failure &failure) {
        return failure.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

QMap<QString, QString> environment(const SecretsStore &keychain, const QString &profileID)
{
    return keychain.environment(owner(profileID));
}

} // namespace ProfileSecrets
