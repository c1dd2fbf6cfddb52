/*
 * Converts compose modes to and from text, words the composer's placeholder and picks the agents a
 * new race starts with. It keeps no state beyond the constant list of modes. Parsing runs raw()
 * over all(), so a new mode can be read back only once both the switch and that list know it.
 */
#include "ComposeMode.h"

#include <QSet>

namespace ComposeModes {

QString raw(ComposeMode mode)
{
    switch (mode) {
    case ComposeMode::maestro: return QStringLiteral("maestro");
    case ComposeMode::single: return QStringLiteral("single");
    case ComposeMode::race: return QStringLiteral("race");
    case ComposeMode::team: return QStringLiteral("team");
    }
    return QStringLiteral("maestro");
}

std::optional<ComposeMode> fromRaw(const QString &text)
{
    for (ComposeMode mode : all()) {
        if (raw(mode) == text)
            return mode;
    }
    return std::nullopt;
}

const QList<ComposeMode> &all()
{
    static const QList<ComposeMode> modes{ComposeMode::maestro, ComposeMode::single, ComposeMode::race,
                                          ComposeMode::team};
    return modes;
}

QString placeholder(ComposeMode mode, qsizetype agents)
{
    switch (mode) {
    case ComposeMode::maestro: return QStringLiteral("Diga ao maestro o que você quer…");
    case ComposeMode::single: return QStringLiteral("O que o agente deve fazer?");
    case ComposeMode::race:
        // Fewer than three chosen agents read as 2, so none or one chosen still names a pair,
        // while 3 names 3.
        return QStringLiteral("O mesmo pedido vai pra ") + QString::number(agents >= 3 ? agents : 2)
            + QStringLiteral(" agentes…");
    case ComposeMode::team: return QStringLiteral("O pedido passa de etapa em etapa pela equipe…");
    }
    return {};
}

QList<QUuid> defaultRace(const QList<AgentProfile> &profiles)
{
    QList<AgentProfile> firsts;
    QList<AgentProfile> rest;
    QSet<AgentKind> seen;
    for (const AgentProfile &p : profiles) {
        if (!p.enabled || p.kind == AgentKind::shell)
            continue;
        if (seen.contains(p.kind)) {
            rest.append(p);
        } else {
            seen.insert(p.kind);
            firsts.append(p);
        }
    }
    QList<QUuid> ids;
    // Profiles A and B of one kind and C of another give firsts A, C and rest B, so the race
    // starts with A and C. With A and B alone it takes both, and a single usable profile gives
    // just one id.
    for (const AgentProfile &p : firsts + rest) {
        if (ids.size() == 2)
            break;
        ids.append(p.id);
    }
    return ids;
}

} // namespace ComposeModes
