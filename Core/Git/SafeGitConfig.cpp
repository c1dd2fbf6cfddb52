/*
 * Turns the configuration git reports into overriding entries, so that the repository has no say
 * in which programs these keys start. The caller asks git for the keys matching keysPattern, gives
 * the output to parse, lets entries choose a value for each key and has addTo write the result
 * into the environment of the command to run. withDiffOptions stands apart from that path and
 * works on the argument list. Nothing here runs git or keeps state between calls.
 */
#include "Git/SafeGitConfig.h"

#include <QRegularExpression>
#include <QSet>

namespace SafeGitConfig {

namespace {

// Any other scope, local and worktree included, counts as the repository's, so an unknown or empty
// one gets the stricter treatment.
bool personScope(const QString &scope)
{
    // "command" is what the app's own environment carries
    // (GIT_CONFIG_PARAMETERS), the person's as much as their global file.
    return scope == QLatin1String("system") || scope == QLatin1String("global") || scope == QLatin1String("command");
}

// What a key set only by the repository is replaced with.
QString neutral(const QString &key)
{
    // Lowered only for comparing: entries() writes the key as git printed it, because the middle
    // part (a filter's or driver's name) is case-sensitive.
    const QString lower = key.toLower();
    if (lower.startsWith(QLatin1String("filter."))) {
        // Git refuses a file whose required filter has no working command, so this must be false
        // once the commands are emptied.
        if (lower.endsWith(QLatin1String(".required")))
            return QStringLiteral("false");
        return QString(); // an empty command is no filter
    }
    if (lower.startsWith(QLatin1String("merge.")))
        return QStringLiteral("false"); // the driver fails: the file stays a conflict
    if (lower == QLatin1String("commit.gpgsign") || lower == QLatin1String("tag.gpgsign"))
        return QStringLiteral("false");
    if (lower == QLatin1String("gpg.format"))
        return QStringLiteral("openpgp");
    if (lower == QLatin1String("gpg.x509.program"))
        return QStringLiteral("gpgsm");
    if (lower == QLatin1String("gpg.ssh.program"))
        return QStringLiteral("ssh-keygen");
    if (lower == QLatin1String("gpg.program") || lower == QLatin1String("gpg.openpgp.program"))
        return QStringLiteral("gpg");
    // Of the pattern's keys, gpg.ssh.defaultkeycommand ends here and is emptied; core.hookspath is
    // settled in entries() and isn't passed in.
    return QString();
}

const QSet<QString> diffCommands = {
    QStringLiteral("diff"),       QStringLiteral("log"),        QStringLiteral("show"),
    QStringLiteral("diff-tree"),  QStringLiteral("diff-index"), QStringLiteral("diff-files"),
    QStringLiteral("whatchanged"), QStringLiteral("format-patch"),
};

} // namespace

QString keysPattern()
{
    // Git matches against keys whose section and last part are already in lower case, hence
    // "hookspath". The ".+" lets a filter's or driver's name contain dots.
    return QStringLiteral("^(filter\\..+\\.(clean|smudge|process|required)|merge\\..+\\.driver|core\\.hookspath|"
                          "commit\\.gpgsign|tag\\.gpgsign|gpg\\.(format|program|openpgp\\.program|x509\\.program|"
                          "ssh\\.program|ssh\\.defaultkeycommand))$");
}

QList<Found> parse(const QByteArray &output)
{
    // "<scope>\0<key>\n<value>\0" per entry; a key without a value has no
    // "\n<value>".
    QList<Found> found;
    const QList<QByteArray> fields = output.split('\0');
    // The closing NUL leaves one empty field at the end: a single entry splits into three fields,
    // and the bound stops before reading the third as a scope.
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        const QByteArray &entry = fields.at(i + 1);
        // Only the first newline separates key from value; later ones belong to the value.
        const qsizetype newline = entry.indexOf('\n');
        Found one;
        one.scope = QString::fromUtf8(fields.at(i));
        one.key = QString::fromUtf8(newline < 0 ? entry : entry.left(newline));
        one.value = newline < 0 ? QString() : QString::fromUtf8(entry.mid(newline + 1));
        if (!one.key.isEmpty())
            found << one;
    }
    return found;
}

Entries entries(const QList<Found> &found, Hooks hooks, const QString &hooksFolder)
{
    Entries out{
        {QStringLiteral("core.fsmonitor"), QStringLiteral("false")},
        {QStringLiteral("log.showSignature"), QStringLiteral("false")},
    };

    // Per key, in the order git read them: the person's last value, and
    // whether the repository set it.
    QStringList keys;
    QMap<QString, QString> personValue;
    QSet<QString> personSet;
    QSet<QString> repositorySet;
    for (const Found &entry : found) {
        const QString key = entry.key;
        if (!keys.contains(key))
            keys << key;
        if (personScope(entry.scope)) {
            // insert overwrites, so the last of several values wins, as it does in git.
            personValue.insert(key, entry.value);
            personSet.insert(key);
        } else {
            repositorySet.insert(key);
        }
    }

    QString hooksPath = QStringLiteral("/dev/null");
    if (hooks == Hooks::person) {
        const QString key = QStringLiteral("core.hookspath");
        // Testing the set tells an empty path from an unset one: unset falls back to hooksFolder,
        // while empty becomes /dev/null below.
        hooksPath = personSet.contains(key) ? personValue.value(key) : hooksFolder;
        if (hooksPath.isEmpty())
            hooksPath = QStringLiteral("/dev/null");
    }
    out << std::pair{QStringLiteral("core.hooksPath"), hooksPath};

    for (const QString &key : std::as_const(keys)) {
        // A key the repository never set already has the person's value and needs no entry. With
        // filter.x.clean at A globally and B locally, the entry restores A; with only B, it is
        // empty.
        if (key == QLatin1String("core.hookspath") || !repositorySet.contains(key))
            continue;
        out << std::pair{key, personSet.contains(key) ? personValue.value(key) : neutral(key)};
    }
    return out;
}

QStringList withDiffOptions(const QStringList &arguments)
{
    // The command name has to come first: a list that starts with a global option such as -C is
    // returned unchanged.
    if (arguments.isEmpty() || !diffCommands.contains(arguments.first()))
        return arguments;
    QStringList out = arguments;
    // Both go in at index 1, so the later insert ends up first: "log -1" becomes "log
    // --no-ext-diff --no-textconv -1", ahead of any "--" and paths.
    out.insert(1, QStringLiteral("--no-textconv"));
    out.insert(1, QStringLiteral("--no-ext-diff"));
    return out;
}

void addTo(QMap<QString, QString> &environment, const Entries &entries)
{
    bool ok = false;
    // Numbering goes on from the existing count: with 2 entries present, two more become 2 and 3
    // and the count 4. A missing, unreadable or negative count starts at 0.
    int count = environment.value(QStringLiteral("GIT_CONFIG_COUNT")).toInt(&ok);
    if (!ok || count < 0)
        count = 0;
    for (const auto &[key, value] : entries) {
        const QString n = QString::number(count++);
        environment.insert(QStringLiteral("GIT_CONFIG_KEY_") + n, key);
        environment.insert(QStringLiteral("GIT_CONFIG_VALUE_") + n, value);
    }
    environment.insert(QStringLiteral("GIT_CONFIG_COUNT"), QString::number(count));
}

} // namespace SafeGitConfig
