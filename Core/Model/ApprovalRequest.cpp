#include "Model/ApprovalRequest.h"

#include "Model/TextRules.h"
#include "Model/PlanFirst.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

constexpr int kDetailMax = 400;
constexpr int kReasonMax = 160;
constexpr int kPlanPreviewMax = 300;

std::optional<QString> nonEmpty(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QString cut(const QString &text, int max)
{
    return TextRules::shortened(text, max);
}

std::optional<QString> stringMember(const QJsonObject &object, const char *key)
{
    // A missing key gives an undefined value, so absent, null and non-text members all end as
    // nothing. An empty string counts as present.
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

std::optional<QString> ApprovalRequest::reasonOf(const QJsonObject &toolInput)
{
    const std::optional<QString> description = stringMember(toolInput, "description");
    if (!description || description->trimmed().isEmpty())
        return std::nullopt;
    // Splits at each kind of line break, including vertical tab, form feed and the Unicode
    // separators. "a\r\nb" leaves an empty piece between the two breaks, which is skipped, so the
    // result is "a b".
    const QStringList lines = description->trimmed().split(
        QRegularExpression(QStringLiteral("[\\r\\n\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]")), Qt::SkipEmptyParts);
    return cut(lines.join(QLatin1Char(' ')), kReasonMax);
}

std::optional<ApprovalRequest> ApprovalRequest::parse(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();

    ApprovalRequest request;
    // The fallback also completes the generic title below: "Quer usar uma ferramenta".
    request.tool = stringMember(root, "tool_name").value_or(QStringLiteral("uma ferramenta"));
    // A missing or non-object input becomes an empty object, so the lookups below need no check of
    // their own.
    const QJsonObject input = root.value(QLatin1String("tool_input")).toObject();
    const QString &tool = request.tool;

    if (tool == QLatin1String("ExitPlanMode")) {
        request.title = QStringLiteral("Plano pronto pra revisar");
        const QString plan = stringMember(input, "plan").value_or(QString()).trimmed();
        // The placeholder keeps plan set for each ExitPlanMode request, even one that came without
        // text; the preview is then made from the placeholder.
        request.plan = plan.isEmpty() ? QStringLiteral("(o agente não mandou o texto do plano)") : plan;
        request.detail = nonEmpty(PlanFirst::preview(*request.plan, kPlanPreviewMax));
        // Leaves before raw, suggestions, reason and cwd are filled, so a plan request has none of
        // them.
        return request;
    }

    std::optional<QString> subject;
    if (tool == QLatin1String("Bash")) {
        request.title = QStringLiteral("Quer rodar um comando");
        subject = stringMember(input, "command");
    } else if (tool == QLatin1String("Edit") || tool == QLatin1String("MultiEdit")
               || tool == QLatin1String("NotebookEdit") || tool == QLatin1String("Write")) {
        request.title = tool == QLatin1String("Write") ? QStringLiteral("Quer criar ou reescrever um arquivo")
                                                       : QStringLiteral("Quer editar um arquivo");
        subject = stringMember(input, "file_path");
        // Tried only when file_path is missing or not text; an empty file_path is kept as the
        // subject.
        if (!subject)
            subject = stringMember(input, "notebook_path");
    } else if (tool == QLatin1String("WebFetch")) {
        request.title = QStringLiteral("Quer abrir uma página");
        subject = stringMember(input, "url");
    } else if (tool == QLatin1String("WebSearch")) {
        request.title = QStringLiteral("Quer pesquisar na web");
        subject = stringMember(input, "query");
    } else {
        QString name = tool;
        if (tool.startsWith(QLatin1String("mcp__"))) {
            // Only the last piece between underscores is shown: mcp__files__read becomes "Quer
            // usar read".
            const QStringList chunks = tool.split(QLatin1Char('_'), Qt::SkipEmptyParts);
            name = chunks.isEmpty() ? QString() : chunks.last();
        }
        request.title = QStringLiteral("Quer usar ") + name;
        // With no known member to show, the whole input serves as the subject; an empty one leaves
        // detail and raw unset.
        if (!input.isEmpty())
            subject = QString::fromUtf8(QJsonDocument(input).toJson(QJsonDocument::Compact));
    }

    if (subject) {
        // Only detail is cut. raw starts again from the subject, so a rule can match text beyond
        // the 400 characters displayed. A blank subject leaves both unset.
        request.detail = nonEmpty(cut(*subject, kDetailMax));
        request.raw = nonEmpty(*subject);
    }
    // Kept as bytes because ApprovalAnswers::forUser parses them again to send them back on an
    // "always" answer.
    const QJsonValue suggestions = root.value(QLatin1String("permission_suggestions"));
    if (suggestions.isArray() && !suggestions.toArray().isEmpty())
        request.suggestions = QJsonDocument(suggestions.toArray()).toJson(QJsonDocument::Compact);
    request.reason = reasonOf(input);
    request.cwd = stringMember(root, "cwd");
    return request;
}
