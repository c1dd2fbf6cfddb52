/*
 * Turns a finished search into the Portuguese text shown to the user, without looking for anything
 * itself. found() labels each program through where(), and missingDetails() puts a heading over
 * the lines of lookedAt().
 */
#include "Agents/AgentSearch.h"

namespace AgentSearchText {

QString where(AgentSearch::Source source)
{
    return source == AgentSearch::Source::application ? QStringLiteral("no PATH do app")
                                                      : QStringLiteral("no PATH do shell de login");
}

QStringList found(const AgentSearch &search)
{
    // The values go into one arg() call, which fills all places in a single pass, so a path that
    // holds "%1" is not expanded again.
    QStringList lines;
    for (const AgentSearch::Found &f : search.found)
        lines << QStringLiteral("%1: %2 (%3)").arg(rawText(f.kind), f.path, where(f.source));
    return lines;
}

QStringList lookedAt(const AgentSearch &search)
{
    const QString shell = search.shell.isEmpty() ? QStringLiteral("?") : search.shell;
    QStringList lines;
    // Only a missing path means that the shell did not answer; an empty one is still printed as a
    // path line.
    if (search.loginPath)
        lines << QStringLiteral("PATH do shell de login (%1): %2").arg(shell, *search.loginPath);
    else
        lines << QStringLiteral("O shell de login (%1) não respondeu.").arg(shell);
    lines << QStringLiteral("PATH do app: %1").arg(search.appPath.isEmpty() ? QStringLiteral("(vazio)") : search.appPath);
    return lines;
}

QString missingTitle()
{
    return QStringLiteral("Nenhum agente ainda");
}

QString missingText()
{
    return QStringLiteral(
        "Não achei nenhuma CLI de agente (claude, codex, gemini, opencode) no seu PATH. Instale uma "
        "(a seção \"Agents\" do README mostra como) ou ponha o programa numa das pastas abaixo, "
        "depois clique em Detectar.");
}

QString missingDetails(const std::optional<AgentSearch> &search)
{
    // Without a search there are no places to list, so the heading is left out too.
    if (!search)
        return QString();
    return QStringLiteral("Onde procurei:\n") + lookedAt(*search).join(QLatin1Char('\n'));
}

} // namespace AgentSearchText
