#pragma once

// A project's history by day: every saved step of every task of one project
// flattened into one list, newest first, cut into calendar days headed
// "Hoje", "Ontem" or a written-out date. Pure: the operations read only
// their arguments, so the sheet recomputes them on every change.
//
// Days are cut with the time zone passed in (the user's own by default) and
// their arithmetic is calendar arithmetic (QDate::addDays, startOfDay), so a
// day that is 23 or 25 hours long across a clock change stays one day.

#include "Model/AgentKind.h"
#include "Model/TaskItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <optional>

namespace ProjectTimeline {

struct Entry
{
    QUuid taskID;
    QString taskTitle;
    AgentKind agent = AgentKind::custom;
    QString agentName;
    qint64 turnIndex = 0;
    QDateTime date;
    QString title;
    qint64 added = 0;
    qint64 deleted = 0;
    qint64 files = 0;
    std::optional<bool> tests;
    qint64 flowsPassed = 0;
    qint64 flowsFailed = 0;
    bool reviewed = false;
    bool archived = false;

    // "<TASK UUID>-<index>".
    QString id() const;
    bool operator==(const Entry &) const = default;
};

struct Day
{
    QDateTime day; // the start of the calendar day
    QString label;
    QList<Entry> entries;
    bool operator==(const Day &) const = default;
};

enum class Range { today, week, all };
QList<Range> allRanges();
QString rawText(Range range);
std::optional<Range> rangeFrom(const QString &raw);

struct Agent
{
    QString name;
    AgentKind kind = AgentKind::custom;
    bool operator==(const Agent &) const = default;
};

// The steps of the project's own tasks, newest first; ties put the higher
// step index first, then keep the input order. A Maestro's task is never
// listed. `agentName` is called once for each task kept.
QList<Entry> entries(const QList<TaskItem> &tasks, const QUuid &projectID, bool includeArchived,
                     bool includeDemo, const std::function<QString(const TaskItem &)> &agentName);

// One Day per run of neighbouring entries on the same calendar day.
QList<Day> group(const QList<Entry> &entries, const QDateTime &now,
                 const QTimeZone &zone = QTimeZone::systemTimeZone());

QString dayLabel(const QDateTime &when, const QDateTime &now,
                 const QTimeZone &zone = QTimeZone::systemTimeZone());

// One pair per agent name, the kind of its first entry, sorted by name
// without regard to letter case.
QList<Agent> agents(const QList<Entry> &entries);

// The earliest instant a range shows, from `now`: the start of today, the
// start of the sixth calendar day before it, or none for `all`.
std::optional<QDateTime> lowerBound(Range range, const QDateTime &now,
                                    const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace ProjectTimeline
