/*
 * Picks the tooltip from three cases: no agent chosen, Claude with its own plan mode, and every
 * other kind, whose label goes in front of a shared sentence.
 */
#include "Team/PlanFirst.h"

namespace PlanFirst {

QString help(const std::optional<AgentKind> &kind)
{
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
