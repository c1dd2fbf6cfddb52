/*
 * Supplies the wording and the JSON answer for holding an agent to a plan before it edits.
 * Claude's request goes out unchanged and its plan is answered through response(), while other
 * agents get the rule as text added to the request. The texts the user and the agents see are in
 * Portuguese; the JSON keys and mode names are protocol words and must stay exactly as written.
 */
#include "Model/PlanFirst.h"

#include "Model/TextRules.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

namespace PlanFirst {

namespace {

// The plan split at line feeds, empty pieces dropped. A carriage return
// right before a line feed is one character with it, so that pair does not
// split the plan.
QStringList lineFeedPieces(const QString &plan)
{
    // Walks the plan once, with `start` at the beginning of the open piece. "a\n\nb\r\nc" gives
    // "a" and "b\r\nc": the second line feed closes an empty piece, and the one after the carriage
    // return is passed over.
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < plan.size(); ++i) {
        if (plan.at(i) != QLatin1Char('\n') || (i > 0 && plan.at(i - 1) == QLatin1Char('\r')))
            continue;
        if (i > start)
            pieces.append(plan.mid(start, i - start));
        start = i + 1;
    }
    // The last piece has no line feed to close it, so it is added here.
    if (start < plan.size())
        pieces.append(plan.mid(start));
    return pieces;
}

} // namespace

QString prompt(const QString &request, AgentKind agent)
{
    if (agent == AgentKind::claude)
        return request;
    return request
        + QStringLiteral("\n\n(Plano primeiro: antes de mudar qualquer arquivo, leia o código e responda só com um "
                         "plano curto, em passos numerados, do que vai mudar e onde. Não edite nada nem rode comandos "
                         "que mudem arquivos até eu responder aprovando o plano.)");
}

QString preview(const QString &plan, int max)
{
    // Static, so the pattern is built once. The white space is optional: "## Steps" becomes
    // "Steps" and "#1" becomes "1".
    static const QRegularExpression headingMarks(QStringLiteral("^#+\\s*"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
    QStringList lines;
    for (const QString &piece : lineFeedPieces(plan)) {
        // Trimming comes before the marks are removed because the pattern matches only at the
        // start, and an indented heading would otherwise keep its marks.
        QString line = piece.trimmed();
        if (line.isEmpty())
            continue;
        lines.append(line.remove(headingMarks));
    }
    // The length is cut after joining, so the separators count towards it. A `max` of zero or less
    // is treated as 1.
    return TextRules::shortened(lines.join(QStringLiteral(" · ")), qMax(max, 1));
}

// `autonomous` matters only when approving and `feedback` only when refusing.
QJsonObject response(bool approve, bool autonomous, const std::optional<QString> &feedback)
{
    QJsonObject decision;
    if (approve) {
        decision.insert(QStringLiteral("behavior"), QStringLiteral("allow"));
        decision.insert(QStringLiteral("updatedPermissions"),
                        QJsonArray{QJsonObject{
                            {QStringLiteral("type"), QStringLiteral("setMode")},
                            {QStringLiteral("mode"), autonomous ? QStringLiteral("acceptEdits") : QStringLiteral("default")},
                            {QStringLiteral("destination"), QStringLiteral("session")}}});
    } else {
        // Missing feedback and feedback of blanks alone both end up empty, so both lead to the
        // message that has the agent ask what to change.
        const QString asked = feedback.value_or(QString()).trimmed();
        decision.insert(QStringLiteral("behavior"), QStringLiteral("deny"));
        decision.insert(QStringLiteral("message"),
                        asked.isEmpty()
                            ? QStringLiteral("O usuário ainda não aprovou o plano. Pergunte o que ele quer mudar e "
                                             "apresente um plano revisado.")
                            : QStringLiteral("O usuário pediu mudanças no plano: ") + asked
                                  + QStringLiteral("\nRevise o plano e apresente de novo."));
    }
    return QJsonObject{{QStringLiteral("hookSpecificOutput"),
                        QJsonObject{{QStringLiteral("hookEventName"), QStringLiteral("PermissionRequest")},
                                    {QStringLiteral("decision"), decision}}}};
}

QString help(const std::optional<AgentKind> &kind)
{
    // With no agent known yet the text stays general. This check must come first, since the lines
    // below read the value.
    if (!kind)
        return QStringLiteral("O agente escreve um plano e espera você aprovar antes de editar.");
    if (*kind == AgentKind::claude)
        return QStringLiteral("O Claude abre no modo plano: lê o código e escreve um plano sem editar nada. O plano "
                              "aparece na ilha pra você aprovar ou pedir mudanças.");
    return label(*kind)
        + QStringLiteral(" não tem modo plano: o pedido ganha uma instrução pra escrever o plano e esperar. Você "
                         "aprova respondendo no terminal.");
}

} // namespace PlanFirst
