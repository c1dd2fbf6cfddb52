/*
 * Folds the mission log into display entries and words their lines. entries() walks the log once,
 * collecting like neighbours in a run that it closes as a group or as single entries. groupLabel()
 * supplies the counted text for a kind, and phrase() splits one event into subject and rest.
 */
#include "Mission/MissionEntry.h"

#include "Foundation/ShortId.h"
#include "Model/TextRules.h"

#include <algorithm>

MissionEntry MissionEntry::single(const MissionEvent &event)
{
    MissionEntry entry;
    entry.m_events = {event};
    return entry;
}

MissionEntry MissionEntry::group(const QList<MissionEvent> &events)
{
    MissionEntry entry;
    entry.m_group = true;
    entry.m_events = events;
    return entry;
}

QString MissionEntry::id() const
{
    if (!m_group)
        return m_events.isEmpty() ? QString() : m_events.first().id;
    return QStringLiteral("grupo-") + (m_events.isEmpty() ? QString() : m_events.first().id);
}

size_t qHash(const MissionEntry &entry, size_t seed) noexcept
{
    // The group flag is hashed because equality compares it too; the events are then chained
    // through the seed, so their order counts.
    seed = qHashMulti(seed, entry.isGroup());
    for (const MissionEvent &event : entry.events())
        seed = qHash(event, seed);
    return seed;
}

namespace Mission {

QList<MissionEntry> entries(const QList<MissionEvent> &log, int minGroup)
{
    // A smaller minGroup is raised to 2, so a lone event never becomes a group.
    const qsizetype threshold = std::max(2, minGroup);
    QList<MissionEntry> out;
    QList<MissionEvent> run;
    // Closes the current run; on an empty run, as at the first event, it adds nothing. With
    // minGroup 3, three finished steps of one subagent become one group, while two stay two single
    // entries.
    auto flush = [&] {
        if (run.size() >= threshold) {
            out.append(MissionEntry::group(run));
        } else {
            for (const MissionEvent &event : run)
                out.append(MissionEntry::single(event));
        }
        run.clear();
    };
    for (const MissionEvent &event : log) {
        // Comparing with the last event is enough, since a run holds only like events. An event
        // without a taskID never joins, so the Maestro's plan notes stay single.
        const bool joins = !run.isEmpty() && event.taskID && run.last().taskID == event.taskID
            && run.last().kind == event.kind;
        if (!joins)
            flush();
        run.append(event);
    }
    // The last run has no following event to close it, so without this call the end of the log
    // would be lost.
    flush();
    return out;
}

QString groupLabel(MissionEvent::Kind kind, int count)
{
    QString word;
    switch (kind) {
    case MissionEvent::Kind::plan:
        word = QStringLiteral(" versões do plano");
        break;
    case MissionEvent::Kind::finished:
        word = QStringLiteral(" passos");
        break;
    case MissionEvent::Kind::question:
        word = QStringLiteral(" perguntas");
        break;
    case MissionEvent::Kind::permission:
        word = QStringLiteral(" pedidos de permissão");
        break;
    case MissionEvent::Kind::escalated:
        word = QStringLiteral(" pedidos pra você");
        break;
    case MissionEvent::Kind::allowed:
        word = QStringLiteral(" liberados");
        break;
    case MissionEvent::Kind::denied:
        word = QStringLiteral(" negados");
        break;
    case MissionEvent::Kind::waiting:
        word = QStringLiteral(" esperas");
        break;
    // These two kinds share a general word: 2 arrivals read "2 eventos".
    case MissionEvent::Kind::created:
    case MissionEvent::Kind::delivered:
        word = QStringLiteral(" eventos");
        break;
    }
    return QString::number(count) + word;
}

Phrase phrase(const MissionEvent &event, const std::optional<QString> &title)
{
    // Here the subject is fixed and any title passed in is ignored.
    if (event.kind == MissionEvent::Kind::plan && !event.taskID)
        return Phrase{QStringLiteral("Maestro"), event.verb.value_or(event.text)};

    Phrase parts;
    if (event.verb) {
        parts.rest = *event.verb;
    } else {
        parts.rest = event.text;
        if (event.taskID) {
            // The blank belongs to the prefix, so what remains starts at the first word; text that
            // does not begin with the short id is left whole.
            const QString prefix = shortTaskId(*event.taskID) + QLatin1Char(' ');
            if (parts.rest.startsWith(prefix))
                parts.rest = parts.rest.mid(prefix.size());
        }
    }
    if (title)
        parts.subject = TextRules::shortened(*title, 40);
    return parts;
}

} // namespace Mission
