/*
 * Picks fixed Portuguese sentences by flag or step kind, and builds the counted ones from numbers.
 * The functions share no state, so they can be called in any order.
 */
#include "ChangesTexts.h"

#include <algorithm>

namespace ChangesTexts {

QString emptyCounts(bool loading, bool cumulative)
{
    // Loading is tested first: until the list has arrived, an empty one does not mean that nothing
    // changed.
    if (loading)
        return QStringLiteral("carregando…");
    return cumulative ? QStringLiteral("nada mudou ainda") : QStringLiteral("nenhum arquivo mudou");
}

QString fileCount(qsizetype count)
{
    // Only exactly 1 takes the singular, so 0 gives "0 arquivos"; listHeader catches zero before
    // it gets here.
    return QString::number(count) + (count == 1 ? QStringLiteral(" arquivo") : QStringLiteral(" arquivos"));
}

QString listHeader(qsizetype count)
{
    return count == 0 ? QStringLiteral("Nenhum arquivo mudou") : fileCount(count);
}

QString position(int current, int blocks)
{
    // `current` counts from 0 and the text from 1: with 5 blocks, 1 shows as 2, 7 is cut to 4 and
    // shows as 5, and -1 shows as 1.
    const int shown = std::max(0, std::min(current, blocks - 1)) + 1;
    return QStringLiteral("Mudança %1 de %2").arg(shown).arg(blocks);
}

QString restoreBeforeStep(const Turn &turn)
{
    // Without a parent step no title is made; otherwise the index is printed unshifted.
    if (turn.parent.isEmpty())
        return {};
    return QStringLiteral("Voltar este arquivo pra antes do passo ") + QString::number(turn.index);
}

QString restoreBeforeTaskTitle()
{
    return QStringLiteral("Voltar este arquivo pra como estava antes da tarefa");
}

QString noStepTitle() { return QStringLiteral("Nenhum passo ainda"); }

QString noStepMessage()
{
    return QStringLiteral("Quando o agente terminar uma resposta, o Varnel guarda como os arquivos "
                          "ficaram. Aqui você vê o que mudou em cada passo e pode voltar pra qualquer um.");
}

QString noChangesHeading(bool cumulative)
{
    return cumulative ? QStringLiteral("Nada mudou ainda") : QStringLiteral("Nenhum arquivo mudou neste passo");
}

QString saidLabel(TurnKind kind)
{
    // Any kind other than agent, including one added later, gets the neutral label.
    return kind == TurnKind::agent ? QStringLiteral("O agente respondeu") : QStringLiteral("Sobre este passo");
}

QString onlyTalked() { return QStringLiteral("O agente só conversou ou leu arquivos."); }

QStringList previousKeys() { return {QStringLiteral("Alt"), QStringLiteral("↑")}; }
QStringList nextKeys() { return {QStringLiteral("Alt"), QStringLiteral("↓")}; }
QString previousHelp() { return QStringLiteral("Mudança anterior"); }
QString nextHelp() { return QStringLiteral("Próxima mudança (no fim, vai pro próximo arquivo)"); }

} // namespace ChangesTexts
