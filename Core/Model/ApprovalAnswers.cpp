#include "Model/ApprovalAnswers.h"

#include "Foundation/ConfinedFolder.h"
#include "Model/ApprovalLedger.h"

#include <QJsonArray>
#include <QJsonDocument>

QJsonObject ApprovalAnswers::wrap(const QJsonObject &decision)
{
    return QJsonObject{{QStringLiteral("hookSpecificOutput"),
                        QJsonObject{{QStringLiteral("hookEventName"), QStringLiteral("PermissionRequest")},
                                    {QStringLiteral("decision"), decision}}}};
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
        if (doc.isArray() && !doc.array().isEmpty())
            decision.insert(QStringLiteral("updatedPermissions"), doc.array());
    }
    return wrap(decision);
}

bool ApprovalAnswers::write(const std::optional<QJsonObject> &answer, const QString &requestPath)
{
    const QByteArray bytes =
        answer && !answer->isEmpty() ? QJsonDocument(*answer).toJson(QJsonDocument::Compact) : QByteArray();
    // The folder is opened once and the answer made inside it under a fresh
    // name: nothing planted there can redirect it.
    const qsizetype slash = requestPath.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return false;
    const std::optional<ConfinedFolder> folder = ConfinedFolder::open(requestPath.left(slash));
    if (!folder || !folder->write(requestPath.mid(slash + 1) + QStringLiteral(".res"), bytes, 0600))
        return false;
    // The file is the answer's record; the hook is handed the answer from
    // the app's memory, since anything of the task could write that file.
    ApprovalLedger::answered(requestPath, bytes);
    return true;
}

bool ApprovalAnswers::answerUser(const QString &requestPath, bool approve, bool always,
                                 const std::optional<QByteArray> &suggestions)
{
    return write(forUser(approve, always, suggestions), requestPath);
}
