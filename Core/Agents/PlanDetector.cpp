/*
 * Derives a plan label and an account name from the JSON login files of Claude Code and Codex.
 * detect() expands the profile's folder and picks the reader by agent kind; without a folder, each
 * reader falls back to its program's usual place under the home directory. Both load their file
 * through readObject(), so one that cannot be read or is no JSON object ends as an empty Info
 * instead of an error.
 */
#include "Agents/PlanDetector.h"

#include "Agents/Launch.h"
#include "Foundation/LogFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace PlanDetector {
namespace {

std::optional<QJsonObject> readObject(const QString &path)
{
    // Login files are small; a huge file, a link or a fifo is not one of
    // them (the agent can write its own folder).
    const std::optional<QByteArray> bytes = LogFile::readSmall(path, 4 * 1024 * 1024);
    if (!bytes)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
    // Covers broken JSON as well, since a failed parse gives a null document, which is no object.
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

// A missing key and a value of another type both read as empty text, so callers need no type
// checks of their own.
QString textOf(const QJsonObject &object, const char *key)
{
    const QJsonValue v = object.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// Raises the first letter of each word and leaves the rest alone; only white space starts a new
// word, so "a_b c" becomes "A_b C".
QString capitalizeWords(const QString &text)
{
    QString out = text;
    bool atStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i).isSpace()) {
            atStart = true;
        } else if (atStart) {
            out[i] = out.at(i).toUpper();
            atStart = false;
        }
    }
    return out;
}

} // namespace

Info detect(AgentKind kind, const QString &configDir)
{
    const QString folder = Launch::expandFolder(configDir);
    // An empty folder becomes no folder, which makes the readers use their own defaults.
    const std::optional<QString> given = folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
    switch (kind) {
    case AgentKind::codex: return codex(given);
    case AgentKind::claude: return claude(given);
    default: return {};
    }
}

Info claude(const std::optional<QString> &folder)
{
    // The default is the home directory itself: the file is ~/.claude.json, not a file inside
    // ~/.claude.
    const QString path = QDir(folder.value_or(QDir::homePath())).filePath(QStringLiteral(".claude.json"));
    const auto root = readObject(path);
    if (!root)
        return {};
    const QJsonValue oauth = root->value(QLatin1String("oauthAccount"));
    // An account object settles the answer, even when neither plan nor account can be read from
    // it; the API key below counts only without one.
    if (oauth.isObject()) {
        const QJsonObject account = oauth.toObject();
        const QString tier = textOf(account, "organizationRateLimitTier").toLower();
        const QString type = textOf(account, "organizationType").toLower();
        const QString billing = textOf(account, "billingType");
        Info info;
        // Goes from the most specific source to the least: a tier holding "max_20x" gives "Max
        // 20x", while a type holding "max" without a known tier gives just "Max".
        if (tier.contains(QLatin1String("max_20x")))
            info.plan = QStringLiteral("Max 20x");
        else if (tier.contains(QLatin1String("max_5x")))
            info.plan = QStringLiteral("Max 5x");
        else if (type.contains(QLatin1String("max")))
            info.plan = QStringLiteral("Max");
        else if (type.contains(QLatin1String("pro")))
            info.plan = QStringLiteral("Pro");
        else if (type.contains(QLatin1String("team")))
            info.plan = QStringLiteral("Team");
        else if (type.contains(QLatin1String("enterprise")))
            info.plan = QStringLiteral("Enterprise");
        else if (billing.contains(QLatin1String("api")))
            info.plan = QStringLiteral("API");
        const QString email = textOf(account, "emailAddress");
        const QString display = textOf(account, "displayName");
        // Trimming serves only the test for blank text; the name is stored as found, with the
        // email preferred over the display name.
        if (!email.trimmed().isEmpty())
            info.account = email;
        else if (!display.trimmed().isEmpty())
            info.account = display;
        return info;
    }
    if (root->contains(QLatin1String("primaryApiKey")))
        return {QStringLiteral("API"), std::nullopt};
    return {};
}

Info codex(const std::optional<QString> &folder)
{
    // Here the default is a folder of its own, ~/.codex, with auth.json inside.
    const QString base = folder.value_or(QDir::home().filePath(QStringLiteral(".codex")));
    const auto root = readObject(QDir(base).filePath(QStringLiteral("auth.json")));
    if (!root)
        return {};
    const QJsonValue mode = root->value(QLatin1String("auth_mode"));
    // API use is settled before the tokens are looked at, and it carries no account name.
    if (mode.isString() && mode.toString().toLower().contains(QLatin1String("api")))
        return {QStringLiteral("API"), std::nullopt};

    const QJsonValue tokens = root->value(QLatin1String("tokens"));
    if (!tokens.isObject())
        return {};
    const QJsonValue idToken = tokens.toObject().value(QLatin1String("id_token"));
    if (!idToken.isString())
        return {};
    // The identity token is a JWT, three parts joined by dots: header, payload and signature. The
    // claims are in the second part.
    const QStringList pieces = idToken.toString().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return {};
    QByteArray segment = pieces.at(1).toLatin1();
    // JWTs use the URL form of Base64, whose "-" and "_" would make the strict decoding below
    // fail. They are mapped to "+" and "/", and the padding that JWTs leave out is put back: 10
    // characters get two "=" to reach 12.
    segment.replace('-', '+').replace('_', '/');
    while (segment.size() % 4 != 0)
        segment.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(segment, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const QJsonDocument payloadDoc = QJsonDocument::fromJson(*decoded);
    if (!payloadDoc.isObject())
        return {};
    const QJsonObject payload = payloadDoc.object();

    QString planType;
    const QJsonValue claims = payload.value(QLatin1String(codexAuthClaim));
    if (claims.isObject())
        planType = textOf(claims.toObject(), "chatgpt_plan_type");
    planType = planType.toLower();

    // Keys are lower case because planType has been lowered by now. "business" shares the label
    // "Team".
    static const QMap<QString, QString> labels{
        {QStringLiteral("free"), QStringLiteral("Free")}, {QStringLiteral("plus"), QStringLiteral("Plus")},
        {QStringLiteral("pro"), QStringLiteral("Pro")}, {QStringLiteral("team"), QStringLiteral("Team")},
        {QStringLiteral("business"), QStringLiteral("Team")}, {QStringLiteral("enterprise"), QStringLiteral("Enterprise")},
        {QStringLiteral("edu"), QStringLiteral("Edu")},
    };
    Info info;
    // A plan missing from the table is still shown, with its words capitalized; an absent or blank
    // one leaves the plan unset.
    if (labels.contains(planType))
        info.plan = labels.value(planType);
    else if (!planType.trimmed().isEmpty())
        info.plan = capitalizeWords(planType);
    const QJsonValue email = payload.value(QLatin1String("email"));
    if (email.isString())
        info.account = email.toString();
    return info;
}

} // namespace PlanDetector
