#pragma once

// One line of a Maestro's mission log: something its team did. Some events
// are recorded as they happen (permission and question traffic, which
// leaves no other trace); the rest are derived from the task records when
// the log is shown.

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <optional>

struct MissionEvent
{
    // In this order; the raw values never leave the process.
    enum class Kind { plan, created, finished, question, permission, escalated, allowed, denied, waiting, delivered };

    // The numbers of a finished step.
    struct Step
    {
        qint64 index = 0;
        qint64 files = 0;
        qint64 added = 0;
        qint64 deleted = 0;
        friend bool operator==(const Step &, const Step &) = default;
    };

    // A recorded event: a fresh UUID's text; a derived one: a prefix and
    // the id of the record it comes from.
    QString id;
    QDateTime date;
    Kind kind = Kind::plan;
    // The subagent the event is about; none for the Maestro's own plan.
    std::optional<QUuid> taskID;
    // The whole sentence; for a subagent's event it starts with the
    // subagent's short id and one blank.
    QString text;
    // The same sentence without the short id, for lines that already name
    // the subagent.
    std::optional<QString> verb;
    // Only on finished steps.
    std::optional<Step> step;

    // The symbol name of the event's kind.
    QString symbol() const;

    friend bool operator==(const MissionEvent &, const MissionEvent &) = default;
};

QString rawText(MissionEvent::Kind kind);
// Only the exact raw value makes a kind.
std::optional<MissionEvent::Kind> missionKindFromRaw(const QString &raw);
QString symbolName(MissionEvent::Kind kind);

size_t qHash(const MissionEvent::Step &step, size_t seed = 0) noexcept;
size_t qHash(const MissionEvent &event, size_t seed = 0) noexcept;
inline size_t qHash(MissionEvent::Kind kind, size_t seed = 0) noexcept
{
    return ::qHash(int(kind), seed);
}
