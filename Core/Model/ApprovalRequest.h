#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// One permission request of an agent, read from the file the hook script
// leaves in the approvals folder (Claude Code's PermissionRequest input).
struct ApprovalRequest
{
    // The question shown to the user ("Quer rodar um comando", ...).
    QString title;
    // The subject cut for display: at most 400 characters.
    std::optional<QString> detail;
    // The agent's "permission_suggestions", compact JSON, when it offers any.
    std::optional<QByteArray> suggestions;
    QString tool;
    // The subject in full, trimmed: what the project rules are matched against.
    std::optional<QString> raw;
    // The plan of an agent leaving plan mode.
    std::optional<QString> plan;
    // The agent's own explanation, at most 160 characters.
    std::optional<QString> reason;
    // The agent's working folder when it asked ("cwd" of the hook input):
    // where the relative paths of the call start.
    std::optional<QString> cwd;

    // Nothing when the bytes are not a JSON object.
    static std::optional<ApprovalRequest> parse(const QByteArray &bytes);

    // The "description" of a tool input as one line of at most 160
    // characters, or nothing when it is missing or blank.
    static std::optional<QString> reasonOf(const QJsonObject &toolInput);
};
