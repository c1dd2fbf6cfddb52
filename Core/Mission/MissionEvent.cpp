/*
 * Maps event kinds to their raw texts and symbol names through one table, and hashes events. row()
 * finds a kind by position, while missionKindFromRaw() searches the same table by text.
 */
#include "Mission/MissionEvent.h"

#include <array>

namespace {

struct KindRow
{
    MissionEvent::Kind kind;
    const char *raw;
    const char *symbol;
};

// Rows must stand in the order of the enum, because row() uses the kind's value as the index. A
// new kind needs its row at the same position and a larger array size.
constexpr std::array<KindRow, 10> kKinds{{
    {MissionEvent::Kind::plan, "plan", "list.bullet.clipboard"},
    {MissionEvent::Kind::created, "created", "plus.circle"},
    {MissionEvent::Kind::finished, "finished", "checkmark.circle"},
    {MissionEvent::Kind::question, "question", "questionmark.bubble"},
    {MissionEvent::Kind::permission, "permission", "hand.raised"},
    {MissionEvent::Kind::escalated, "escalated", "arrow.up.forward.circle"},
    {MissionEvent::Kind::allowed, "allowed", "checkmark.shield"},
    {MissionEvent::Kind::denied, "denied", "xmark.shield"},
    {MissionEvent::Kind::waiting, "waiting", "hourglass"},
    {MissionEvent::Kind::delivered, "delivered", "arrow.triangle.merge"},
}};

const KindRow &row(MissionEvent::Kind kind)
{
    return kKinds[size_t(kind)];
}

} // namespace

QString rawText(MissionEvent::Kind kind)
{
    return QString::fromLatin1(row(kind).raw);
}

std::optional<MissionEvent::Kind> missionKindFromRaw(const QString &raw)
{
    for (const KindRow &r : kKinds) {
        // The match is case-sensitive: "waiting" gives a kind, "Waiting" gives none.
        if (raw == QLatin1String(r.raw))
            return r.kind;
    }
    return std::nullopt;
}

QString symbolName(MissionEvent::Kind kind)
{
    return QString::fromLatin1(row(kind).symbol);
}

QString MissionEvent::symbol() const
{
    return symbolName(kind);
}

size_t qHash(const MissionEvent::Step &step, size_t seed) noexcept
{
    return qHashMulti(seed, step.index, step.files, step.added, step.deleted);
}

size_t qHash(const MissionEvent &event, size_t seed) noexcept
{
    seed = qHashMulti(seed, event.id, event.date, event.kind, event.text);
    // Hashing whether a value is present keeps a missing taskID distinct from a null one in the
    // hash input; the verb is treated likewise.
    seed = qHashMulti(seed, event.taskID.has_value(), event.taskID.value_or(QUuid()));
    seed = qHashMulti(seed, event.verb.has_value(), event.verb.value_or(QString()));
    if (event.step)
        seed = qHash(*event.step, seed);
    return seed;
}
