#pragma once

// The mission log made ready for display: runs of like events of one
// subagent folded into one counted group, and each line split into its
// subject (the subagent's title, or "Maestro") and the rest of the sentence.

#include "Mission/MissionEvent.h"

#include <QList>
#include <QString>

#include <optional>

// One line of the log: a single event, or a group of two or more
// consecutive events of one subagent and one kind, oldest first.
class MissionEntry
{
public:
    static MissionEntry single(const MissionEvent &event);
    static MissionEntry group(const QList<MissionEvent> &events);

    bool isGroup() const { return m_group; }
    // The single event, or the group's events, oldest first.
    const QList<MissionEvent> &events() const { return m_events; }
    // A single entry: its event's id; a group: "grupo-" and its oldest
    // event's id, so the id stays while later events join.
    QString id() const;

    friend bool operator==(const MissionEntry &, const MissionEntry &) = default;

private:
    bool m_group = false;
    QList<MissionEvent> m_events;
};

size_t qHash(const MissionEntry &entry, size_t seed = 0) noexcept;

namespace Mission {

// The two parts of an event's line.
struct Phrase
{
    std::optional<QString> subject;
    QString rest;
    friend bool operator==(const Phrase &, const Phrase &) = default;
};

// Folds runs of at least `minGroup` (never below 2) like events of one
// subagent into groups; the order of the events is kept.
QList<MissionEntry> entries(const QList<MissionEvent> &log, int minGroup);

// "3 passos", "2 perguntas", ...
QString groupLabel(MissionEvent::Kind kind, int count);

// `title` is the title of the event's task, when that task exists.
Phrase phrase(const MissionEvent &event, const std::optional<QString> &title);

} // namespace Mission
