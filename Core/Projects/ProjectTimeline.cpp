/*
 * Flattens the steps of one project's tasks into entries, then cuts, labels and filters them for
 * display. The order of calls matters: entries sorts newest first, and group relies on that order
 * because it only compares each entry with the last day it opened. The range names convert both
 * ways through rawText, and lowerBound turns a range into the instant to filter from. Nothing is
 * stored between calls; the current moment and the zone come in as arguments.
 */
#include "ProjectTimeline.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ProjectTimeline {

namespace {

// The day is picked in the given zone first, so one instant may belong to different days in
// different zones. The result is the day's first valid moment, which is later than 00:00 where a
// clock change skips midnight.
QDateTime startOfDay(const QDateTime &when, const QTimeZone &zone)
{
    return when.toTimeZone(zone).date().startOfDay(zone);
}

} // namespace

QString Entry::id() const
{
    return taskID.toString(QUuid::WithoutBraces).toUpper() + u'-' + QString::number(turnIndex);
}

QList<Range> allRanges()
{
    return {Range::today, Range::week, Range::all};
}

QString rawText(Range range)
{
    switch (range) {
    case Range::today: return u"today"_s;
    case Range::week: return u"week"_s;
    case Range::all: return u"all"_s;
    }
    return u"all"_s;
}

// Compares exactly, letter case included: "week" gives Range::week, while "Week" or an empty text
// gives none.
std::optional<Range> rangeFrom(const QString &raw)
{
    for (Range range : allRanges())
        if (rawText(range) == raw)
            return range;
    return std::nullopt;
}

QList<Entry> entries(const QList<TaskItem> &tasks, const QUuid &projectID, bool includeArchived,
                     bool includeDemo, const std::function<QString(const TaskItem &)> &agentName)
{
    QList<Entry> result;
    for (const TaskItem &task : tasks) {
        if (task.projectID != projectID || task.isMaestro())
            continue;
        if (task.isDemo() && !includeDemo)
            continue;
        if (task.archived && !includeArchived)
            continue;
        // Asked outside the step loop, so all steps of a task share one name; an empty function
        // leaves the name blank.
        const QString name = agentName ? agentName(task) : QString();
        for (const Turn &turn : task.ownTurns()) {
            Entry e;
            e.taskID = task.id;
            e.taskTitle = task.title;
            e.agent = task.agent;
            e.agentName = name;
            e.turnIndex = turn.index;
            e.date = turn.date;
            // An aiTitle that is set wins even when its text is empty.
            e.title = turn.aiTitle.value_or(turn.title());
            e.added = turn.added;
            e.deleted = turn.deleted;
            e.files = turn.files;
            // Stays unset when the step has no test result, which keeps "not run" apart from
            // "failed".
            if (turn.tests)
                e.tests = turn.tests->passed;
            for (const FlowResult &flow : turn.flows.value_or(QList<FlowResult>{}))
                ++(flow.passed ? e.flowsPassed : e.flowsFailed);
            e.reviewed = turn.review.has_value();
            e.archived = task.archived;
            result.append(std::move(e));
        }
    }
    std::stable_sort(result.begin(), result.end(), [](const Entry &a, const Entry &b) {
        if (a.date != b.date)
            return a.date > b.date;
        return a.turnIndex > b.turnIndex;
    });
    return result;
}

QList<Day> group(const QList<Entry> &entries, const QDateTime &now, const QTimeZone &zone)
{
    QList<Day> days;
    for (const Entry &entry : entries) {
        const QDateTime day = startOfDay(entry.date, zone);
        // Only the last day is looked at. Entries out of date order would open a second Day for a
        // date already listed.
        if (!days.isEmpty() && days.last().day == day) {
            days.last().entries.append(entry);
            continue;
        }
        days.append(Day{day, dayLabel(day, now, zone), {entry}});
    }
    return days;
}

// A day after today is written out like an old one. The year appears only when it differs from the
// current one, so a December step seen in January carries its year.
QString dayLabel(const QDateTime &when, const QDateTime &now, const QTimeZone &zone)
{
    const QDate day = when.toTimeZone(zone).date();
    const QDate today = now.toTimeZone(zone).date();
    if (day == today)
        return u"Hoje"_s;
    if (today.addDays(-1) == day)
        return u"Ontem"_s;
    // Qt's "dddd" is the full weekday and "MMM" the abbreviated month.
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QString pattern = day.year() == today.year() ? u"dddd, d 'de' MMM"_s
                                                       : u"dddd, d 'de' MMM 'de' yyyy"_s;
    return brazil.toString(day, pattern);
}

QList<Agent> agents(const QList<Entry> &entries)
{
    QList<Agent> result;
    for (const Entry &entry : entries) {
        const bool known = std::any_of(result.cbegin(), result.cend(),
                                       [&](const Agent &a) { return a.name == entry.agentName; });
        if (!known)
            result.append(Agent{entry.agentName, entry.agent});
    }
    // Names compare by the rules of the default locale. Names differing only in letter case count
    // as equal and keep the order in which they first appeared.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(result.begin(), result.end(), [&](const Agent &a, const Agent &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return result;
}

std::optional<QDateTime> lowerBound(Range range, const QDateTime &now, const QTimeZone &zone)
{
    const QDate today = now.toTimeZone(zone).date();
    switch (range) {
    case Range::today: return today.startOfDay(zone);
    case Range::week: {
        // Seven calendar days with today included: on the 10th the range starts on the 4th.
        const QDate first = today.addDays(-6);
        if (!first.isValid())
            return std::nullopt;
        return first.startOfDay(zone);
    }
    case Range::all: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace ProjectTimeline
