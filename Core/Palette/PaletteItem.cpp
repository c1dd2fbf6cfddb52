/*
 * Holds the fixed order and Portuguese names of the palette's groups, and composes the spoken name
 * of a row from its title, subtitle and task.
 */
#include "Palette/PaletteItem.h"

namespace PaletteGroups {

const QList<PaletteGroup> &all()
{
    static const QList<PaletteGroup> groups{PaletteGroup::tasks, PaletteGroup::actions, PaletteGroup::prompts,
                                            PaletteGroup::steps, PaletteGroup::plan,    PaletteGroup::code};
    return groups;
}

std::optional<PaletteGroup> fromRaw(int raw)
{
    // The bounds repeat the enumeration's values, so a new group needs a wider range here as well
    // as a place in all(), which the ranking walks to build its sections.
    if (raw < 0 || raw > 5)
        return std::nullopt;
    return PaletteGroup(raw);
}

QString header(PaletteGroup group)
{
    switch (group) {
    case PaletteGroup::tasks: return QStringLiteral("Tarefas");
    case PaletteGroup::actions: return QStringLiteral("Ações");
    case PaletteGroup::prompts: return QStringLiteral("Pedidos salvos");
    case PaletteGroup::steps: return QStringLiteral("Nas conversas");
    case PaletteGroup::plan: return QStringLiteral("Plano do maestro");
    case PaletteGroup::code: return QStringLiteral("No código");
    }
    // Reached only by a value that is no enumerator, since each group returns above.
    return {};
}

QString label(PaletteGroup group)
{
    switch (group) {
    case PaletteGroup::tasks: return QStringLiteral("Tarefa");
    case PaletteGroup::actions: return QStringLiteral("Ação");
    case PaletteGroup::prompts: return QStringLiteral("Pedido salvo");
    case PaletteGroup::steps: return QStringLiteral("Conversa");
    case PaletteGroup::plan: return QStringLiteral("Plano");
    case PaletteGroup::code: return QStringLiteral("Código");
    }
    return {};
}

} // namespace PaletteGroups

QString paletteSpokenName(const PaletteItem &item)
{
    if (item.group != PaletteGroup::steps && item.group != PaletteGroup::code)
        return item.title;
    QString where = item.subtitle.value_or(QString());
    if (item.task) {
        const QString task = item.task->isMaestro() ? QStringLiteral("Maestro") : item.task->title;
        // The task name is added only when the subtitle lacks it, so it is not spoken twice: title
        // "foo()", subtitle "a.cpp:12" and task "Login" give "foo(), em Login · a.cpp:12".
        if (!task.isEmpty() && !where.contains(task))
            where = where.isEmpty() ? task : task + QStringLiteral(" · ") + where;
    }
    return where.isEmpty() ? item.title : item.title + QStringLiteral(", em ") + where;
}
