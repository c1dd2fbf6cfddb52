#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The answers the app writes back to a waiting permission hook. Each is
// Claude Code's hook answer: {"hookSpecificOutput": {"hookEventName":
// "PermissionRequest", "decision": {...}}}.
namespace ApprovalAnswers {

// Wraps a decision object ("behavior" and the rest) in the hook answer.
QJsonObject wrap(const QJsonObject &decision);

// The answer for a user's decision. On an "always" allow the agent's own
// suggestions go back as "updatedPermissions" when they are a non-empty
// JSON array.
QJsonObject forUser(bool approve, bool always, const std::optional<QByteArray> &suggestions);

// Writes "<requestPath>.res" through a fresh temporary in the same folder and
// a rename; a link planted in the folder is never followed.
// No answer (or an empty object) writes an empty file: no decision, the
// agent asks in its own terminal. False when the file could not be written.
bool write(const std::optional<QJsonObject> &answer, const QString &requestPath);

// Writes the user's decision for the request at this path; false when it
// could not be written.
bool answerUser(const QString &requestPath, bool approve, bool always, const std::optional<QByteArray> &suggestions);

} // namespace ApprovalAnswers
