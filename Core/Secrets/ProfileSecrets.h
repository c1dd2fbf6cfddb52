#pragma once

// The secret values of an agent profile's extra environment ("Variáveis
// extras"): a line whose name looks like a key, a token, a secret or a
// password keeps its value in the system keychain, under the profile's id,
// and the state file keeps only "NAME=" in its place. The launch lays the
// keychain's values back over the agent's environment.

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class SecretsStore;

namespace ProfileSecrets {

// What an editor shows in place of a value kept in the keychain. A line
// saved with it unchanged keeps the keychain's value.
inline const QString kept = QStringLiteral("••••••••");

// Whether a variable's name reads as a secret: ends in _KEY, _TOKEN or
// _SECRET, or holds PASSWORD (any case). "API_KEY" and "GITHUB_TOKEN" are;
// "KEYBOARD" and "TOKENIZER_PATH" are not.
bool looksSecret(const QString &name);

// One line's variable name, read the way the launch reads it (leading "="
// skipped, blanks around the name trimmed); none when the line has no "=".
std::optional<QString> lineName(const QString &line);

// The extra environment split for saving: `stored` is the text for the
// state file (every line as typed, except that a secret line keeps only its
// name and "="), `values` the secret values to write to the keychain (a
// value left as `kept` is not among them), `names` every secret name the
// text still has (kept ones included).
struct Split
{
    QString stored;
    QMap<QString, QString> values;
    QStringList names;
};
Split split(const QString &extraEnv);

// The names of the secret lines a stored text has (each "NAME=" line).
QStringList storedNames(const QString &stored);

// What the editor shows for a stored text: each secret line that holds its
// value in the keychain reads "NAME=" followed by `kept`.
QString shown(const QString &stored);

// The keychain account key of a profile's secrets: the id in upper case.
QString owner(const QString &profileID);

// Writes the new values and removes the names that are gone, on the
// caller's thread (a worker: the keychain is a D-Bus call away). The
// failure's sentence, or none when every write went through.
std::optional<QString> write(const SecretsStore &keychain, const QString &profileID,
                             const QMap<QString, QString> &values, const QStringList &gone);

// The profile's secrets as environment variables (the launch's).
QMap<QString, QString> environment(const SecretsStore &keychain, const QString &profileID);

} // namespace ProfileSecrets
