/*
 * Builds the JSON that answers a permission request, from a project rule or the user's choice, and
 * stores it beside the request. The builders share one envelope through wrap(); write() takes the
 * finished object, or nothing when there is no decision.
 */
#include "Channels/ApprovalAnswers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

QJsonObject ApprovalAnswers::wrap(const QJsonObject &decision)
{
    return QJsonObject{{QStringLiteral("hookSpecificOutput"),
                        QJsonObject{{QStringLiteral("hookEventName"), QStringLiteral("PermissionRequest")},
                                    {QStringLiteral("decision"), decision}}}};
}

QJsonObject ApprovalAnswers::forRule(const SafetyRules::Verdict &verdict)
{
    if (verdict.kind == SafetyRules::Kind::Allow)
        return wrap({{QStringLiteral("behavior"), QStringLiteral("allow")}});
    // Any kind other than Allow ends here as a denial.
    return wrap({{QStringLiteral("behavior"), QStringLiteral("deny")},
                 {QStringLiteral("message"),
                  QStringLiteral("Bloqueado por uma regra do projeto no Varnel (%1). Siga sem isso ou peça pro usuário.")
                      .arg(verdict.rule)}});
}

QJsonObject ApprovalAnswers::forUser(bool approve, bool always, const std::optional<QByteArray> &suggestions)
{
    if (!approve) {
        return wrap({{QStringLiteral("behavior"), QStringLiteral("deny")},
                     {QStringLiteral("message"), QStringLiteral("O usuário negou pelo Varnel.")}});
    }
    QJsonObject decision{{QStringLiteral("behavior"), QStringLiteral("allow")}};
    if (always && suggestions) {
        const QJsonDocument doc = QJsonDocument::fromJson(*suggestions);
        // Text that doesn't parse gives a null document, so it is dropped like an empty array and
        // a plain allow goes out.
        if (doc.isArray() && !doc.array().isEmpty())
            decision.insert(QStringLiteral("updatedPermissions"), doc.array());
    }
    return wrap(decision);
}

bool ApprovalAnswers::write(const std::optional<QJsonObject> &answer, const QString &requestPath)
{
    // No answer and an empty object both become a zero-byte file.
    const QByteArray bytes =
        answer && !answer->isEmpty() ? QJsonDocument(*answer).toJson(QJsonDocument::Compact) : QByteArray();
    const QString temporary = requestPath + QStringLiteral(".res.tmp");
    const QString final = requestPath + QStringLiteral(".res");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    // For request "x" the bytes go to "x.res.tmp", which then becomes "x.res" in one step, so a
    // reader of "x.res" never meets a half-written answer. Unlike QFile::rename, std::rename
    // replaces an earlier file here.
    if (!written || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(final).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}
