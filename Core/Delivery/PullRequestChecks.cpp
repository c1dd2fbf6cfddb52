/*
 * Turns two forms of gh output, a tab-separated table and a JSON rollup, into the same list of
 * checks. Each check ends up with a name, a result word and a link that may be empty. The table
 * already carries result words, which are only normalised, while the JSON carries raw states that
 * are mapped to those words first. Nothing is kept between calls, and entries without a name are
 * dropped in both forms.
 */
#include "Delivery/PullRequestChecks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace PullRequests {

namespace {

// " Cancel " becomes "fail". Any other word is only trimmed and lowercased, so a word not known
// here passes through as it is.
QString normalBucket(const QString &word)
{
    const QString lower = word.trimmed().toLower();
    if (lower == QLatin1String("cancel"))
        return QStringLiteral("fail");
    return lower;
}

// gh's own sorting of a check's state into its result words.
QString bucketOfState(const QString &state)
{
    if (state == QLatin1String("SUCCESS"))
        return QStringLiteral("pass");
    if (state == QLatin1String("SKIPPED") || state == QLatin1String("NEUTRAL"))
        return QStringLiteral("skipping");
    if (state == QLatin1String("ERROR") || state == QLatin1String("FAILURE") || state == QLatin1String("CANCELLED")
        || state == QLatin1String("TIMED_OUT") || state == QLatin1String("ACTION_REQUIRED")
        || state == QLatin1String("STARTUP_FAILURE"))
        return QStringLiteral("fail");
    // Everything not listed, including an empty or unknown state, counts as pending, so a new
    // state word is never read as a pass.
    return QStringLiteral("pending");
}

QString text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

QList<Check> parseCheckTable(const QByteArray &output)
{
    QList<Check> checks;
    const QString all = QString::fromUtf8(output);
    for (QString line : all.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Empty fields are kept, so the columns do not shift: in "build\tpass\t\tlink" the link is
        // still field 3 although the time is empty.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 2)
            continue;
        const QString name = fields.at(0).trimmed();
        const QString bucket = normalBucket(fields.at(1));
        if (name.isEmpty() || bucket.isEmpty())
            continue;
        // The name is compared in capitals and the result in lower case because only the result
        // went through normalBucket().
        if (name == QLatin1String("NAME") && bucket == QLatin1String("status"))
            continue; // a header row
        QString link;
        if (fields.size() >= 4)
            link = fields.at(3).trimmed();
        checks.append(Check{name, bucket, link});
    }
    return checks;
}

std::optional<QList<Check>> parseCheckRollup(const QByteArray &output)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue rollup = document.object().value(QLatin1String("statusCheckRollup"));
    // A missing or null field means the checks were not reported, which gives none. A value of
    // another type gives an empty list, the same answer as a rollup without entries.
    if (!rollup.isArray())
        return rollup.isUndefined() || rollup.isNull() ? std::nullopt : std::optional<QList<Check>>(QList<Check>());
    QList<Check> checks;
    for (const QJsonValue &value : rollup.toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject item = value.toObject();
        // A commit status has a context and a state; a check run a name, a
        // status and, once completed, a conclusion.
        QString name = text(item, "name");
        if (name.isEmpty())
            name = text(item, "context");
        // A state is used as it stands. Without one, status "COMPLETED" with conclusion "SUCCESS"
        // gives "SUCCESS" and so "pass", while "IN_PROGRESS" is passed on and becomes "pending".
        QString state = text(item, "state");
        if (state.isEmpty()) {
            const QString status = text(item, "status");
            state = status == QLatin1String("COMPLETED") ? text(item, "conclusion") : status;
        }
        QString link = text(item, "detailsUrl");
        if (link.isEmpty())
            link = text(item, "targetUrl");
        if (name.isEmpty())
            continue;
        checks.append(Check{name, bucketOfState(state), link});
    }
    return checks;
}

} // namespace PullRequests
