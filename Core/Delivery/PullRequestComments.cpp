/*
 * Reads a pull request's state, head commit and comments from gh's JSON, and builds keys that
 * identify a comment or a check. parseView() takes the whole output and calls trustedComments(),
 * which goes through conversation comments and then reviews and keeps those whose author
 * association is accepted. Each kept comment has an id, taken from the JSON or derived from its
 * content, and commentKey() relies on it.
 */
#include "Delivery/PullRequestComments.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace PullRequests {

namespace {

QString text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// A missing field or one of another type gives an empty array, so the callers can loop without a
// check.
QJsonArray objects(const QJsonObject &view, const char *key)
{
    const QJsonValue value = view.value(QLatin1String(key));
    return value.isArray() ? value.toArray() : QJsonArray();
}

std::optional<Comment> trusted(const QJsonObject &item)
{
    if (!trustedAssociation(text(item, "authorAssociation")))
        return std::nullopt;
    const QJsonValue authorValue = item.value(QLatin1String("author"));
    const QString author = authorValue.isObject() ? text(authorValue.toObject(), "login") : QString();
    const QString body = text(item, "body");
    QString id = text(item, "id");
    if (id.isEmpty()) {
        // Without an id, one is computed from author and body, so the same comment gets the same
        // id on every reading. Two comments with equal author and body therefore share one.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(author.toUtf8());
        // The zero byte marks where the author ends; without it "ab" with "c" and "a" with "bc"
        // would hash alike.
        hash.addData(QByteArray(1, '\0'));
        hash.addData(body.toUtf8());
        id = QStringLiteral("sem-id-") + QString::fromLatin1(hash.result().toHex());
    }
    return Comment{id, author, body};
}

} // namespace

// The match is exact, capitals included. Any other association, such as "CONTRIBUTOR", or an empty
// one is refused.
bool trustedAssociation(const QString &association)
{
    return association == QLatin1String("OWNER") || association == QLatin1String("MEMBER")
        || association == QLatin1String("COLLABORATOR");
}

// The result holds comments first and reviews after them, each in the order of the JSON, not
// merged by time.
QList<Comment> trustedComments(const QJsonObject &view)
{
    QList<Comment> out;
    for (const QJsonValue &value : objects(view, "comments")) {
        if (!value.isObject())
            continue;
        if (const std::optional<Comment> comment = trusted(value.toObject()))
            out.append(*comment);
    }
    for (const QJsonValue &value : objects(view, "reviews")) {
        if (!value.isObject())
            continue;
        // An approval without words says nothing to act on.
        if (text(value.toObject(), "body").trimmed().isEmpty())
            continue;
        if (const std::optional<Comment> comment = trusted(value.toObject()))
            out.append(*comment);
    }
    return out;
}

// Gives none only when the output is not a JSON object. Missing fields leave empty strings or an
// empty comment list, which a caller has to expect.
std::optional<Status> parseView(const QByteArray &output)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject view = document.object();
    Status status;
    status.state = text(view, "state");
    status.head = text(view, "headRefOid");
    status.comments = trustedComments(view);
    return status;
}

QString commentKey(const Comment &comment)
{
    return QStringLiteral("c:") + comment.id;
}

// The head commit is part of the key, so the same check on a new commit gets a new key:
// "ci:abc:build" and "ci:def:build" differ. The "ci:" and "c:" prefixes keep checks and comments
// apart.
QString checkKey(const QString &head, const Check &check)
{
    return QStringLiteral("ci:") + head + QLatin1Char(':') + check.name;
}

} // namespace PullRequests
