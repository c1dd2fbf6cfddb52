/*
 * Keeps a fixed list of Portuguese instructions and appends a chosen one to a request text. byId
 * looks an entry up in the list from all, and its optional result can go straight into apply. An
 * unknown id therefore leaves the request as typed.
 */
#include "Model/Recipe.h"

#include "Model/TextRules.h"

// The list is built at the first call and shared afterwards, so the returned reference stays valid
// while the program runs.
const QList<Recipe> &Recipe::all()
{
    static const QList<Recipe> recipes{
        {QStringLiteral("bug"), QStringLiteral("Corrigir bug com teste"), QStringLiteral("ladybug"),
         QStringLiteral("Primeiro escreva um teste que reproduza o problema e falhe. Depois corrija o código até o teste passar, sem mudar comportamento fora do bug. No fim, diga a causa em uma frase.")},
        {QStringLiteral("feature"), QStringLiteral("Feature com revisão"), QStringLiteral("sparkles.rectangle.stack"),
         QStringLiteral("Divida em partes pequenas que possam andar em paralelo. Quando a implementação terminar, peça pra outro agente revisar o diff antes de me entregar e corrija o que ele apontar.")},
        {QStringLiteral("refactor"), QStringLiteral("Refatorar sem mudar comportamento"), QStringLiteral("arrow.triangle.2.circlepath"),
         QStringLiteral("Mantenha o comportamento exatamente igual. Rode os testes antes e depois; se a parte não tiver testes, escreva testes de caracterização primeiro.")},
        {QStringLiteral("tests"), QStringLiteral("Escrever testes"), QStringLiteral("checklist"),
         QStringLiteral("Aumente a cobertura de testes dessa parte sem mudar o código de produção. Cubra os casos de borda e os erros, não só o caminho feliz.")},
        {QStringLiteral("explain"), QStringLiteral("Investigar e explicar"), QStringLiteral("magnifyingglass"),
         QStringLiteral("Não altere nenhum arquivo. Investigue o código e me explique, citando arquivos e linhas. Termine com o que você recomendaria fazer.")},
        {QStringLiteral("deps"), QStringLiteral("Atualizar dependências com cuidado"), QStringLiteral("shippingbox"),
         QStringLiteral("Atualize uma dependência por vez, rodando os testes depois de cada uma. Pare e me avise se alguma quebrar algo ou tiver mudança incompatível.")},
    };
    return recipes;
}

std::optional<Recipe> Recipe::byId(const QString &id)
{
    // Ids must match exactly, letter case included; the caller receives a copy of the entry.
    for (const Recipe &recipe : all())
        if (recipe.id == id)
            return recipe;
    return std::nullopt;
}

QString Recipe::apply(const std::optional<Recipe> &recipe, const QString &text)
{
    if (!recipe)
        return text;
    // The title is lower-cased inside the sentence: with the recipe "tests", the text " Cubra o
    // parser " becomes "Cubra o parser", an empty line and "Como fazer (escrever testes): Aumente
    // a cobertura...".
    return TextRules::trimmed(text) + QStringLiteral("\n\nComo fazer (") + recipe->title.toLower()
        + QStringLiteral("): ") + recipe->instructions;
}
