/*
 * Builds the recipe table once, on the first call to all(), and hands out references to that one
 * list. Each row names its stages by role and preferred agent kind; stage() looks the role up in a
 * second table to fill in the instruction, so a role must be spelled the same in both.
 */
#include "Team/TeamRecipe.h"

namespace {

TeamRecipe::Stage stage(const char16_t *role, AgentKind prefers)
{
    static const QList<std::pair<QString, QString>> instructions{
        {QStringLiteral("planeja"),
         QStringLiteral("Etapa de planejamento: leia o código e responda com um plano curto, em passos numerados, do "
                        "que precisa mudar e onde. Não edite nenhum arquivo nesta etapa.")},
        {QStringLiteral("implementa"),
         QStringLiteral("Etapa de implementação: implemente o pedido (seguindo o plano da etapa anterior, se houver). "
                        "Rode os testes se o projeto tiver.")},
        {QStringLiteral("revisa"),
         QStringLiteral("Etapa de revisão: revise o que foi feito até aqui (git diff), rode os testes, corrija "
                        "problemas pequenos e resuma o que mudou e o que ainda falta.")},
        {QStringLiteral("testa"),
         QStringLiteral("Etapa de testes: escreva testes para o que foi implementado na etapa anterior, rode e "
                        "corrija o que quebrar.")},
    };
    TeamRecipe::Stage s;
    s.role = QString::fromUtf16(role);
    s.prefers = prefers;
    // The comparison is exact: u"testa" gets the text that opens with "Etapa de testes". A role
    // with no row here keeps an empty instruction, and nothing reports it.
    for (const auto &[name, text] : instructions) {
        if (name == s.role)
            s.instruction = text;
    }
    return s;
}

} // namespace

const QList<TeamRecipe> &TeamRecipe::all()
{
    static const QList<TeamRecipe> recipes{
        {QStringLiteral("plan-build-review"),
         QStringLiteral("Planeja → implementa → revisa"),
         {stage(u"planeja", AgentKind::claude), stage(u"implementa", AgentKind::codex),
          stage(u"revisa", AgentKind::claude)}},
        {QStringLiteral("build-review"),
         QStringLiteral("Implementa → revisa"),
         {stage(u"implementa", AgentKind::codex), stage(u"revisa", AgentKind::claude)}},
        {QStringLiteral("build-tests"),
         QStringLiteral("Implementa → escreve testes"),
         {stage(u"implementa", AgentKind::codex), stage(u"testa", AgentKind::claude)}},
    };
    return recipes;
}

// Ids match exactly, case included. The caller gets a copy of the recipe, or an empty optional for
// an unknown id.
std::optional<TeamRecipe> TeamRecipe::byId(const QString &id)
{
    for (const TeamRecipe &r : all()) {
        if (r.id == id)
            return r;
    }
    return std::nullopt;
}
