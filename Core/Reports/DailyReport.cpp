/*
 * Builds one day's report from the store's tasks and adds up what each spent in tokens that day.
 * The work falls into a store part and a log part: build and tokenSources read the store, while
 * readDayTokens works from the copied sources and reads logs. As tokenSources needs a report, a
 * first build with empty counts can supply it, and a second build can then take the counts read.
 * The totals on DailyReport are worked out from its entries at each call.
 */
#include "Reports/DailyReport.h"

#include "Costs/CostReader.h"
#include "Costs/StoreCosts.h"
#include "Foundation/LogFile.h"
#include "Model/TaskItem.h"
#include "Model/TokenCount.h"
#include "Model/WallClock.h"
#include "Steps/TaskChanges.h"
#include "Store/Catalog.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

QList<DailyReport::Entry> DailyReport::delivered() const
{
    QList<Entry> result;
    for (const Entry &e : entries)
        if (e.delivered)
            result.append(e);
    return result;
}

// An entry delivered on the report's day is left out here even if its status is still waiting or
// review, so no entry is in both lists.
QList<DailyReport::Entry> DailyReport::pending() const
{
    QList<Entry> result;
    for (const Entry &e : entries)
        if (!e.delivered && (e.status == TaskStatus::waiting || e.status == TaskStatus::review))
            result.append(e);
    return result;
}

// An entry with unknown tokens adds 0, so the total may be lower than what was spent.
qint64 DailyReport::tokens() const
{
    qint64 total = 0;
    for (const Entry &e : entries)
        total = TokenCount::plus(total, e.tokens.value_or(0));
    return total;
}

// Totals are keyed by the agent's shown name, so tasks whose agents share a name fall into one
// row. Rows with equal steps keep the order of first appearance.
QList<DailyReport::AgentTotal> DailyReport::agents() const
{
    QList<AgentTotal> totals;
    for (const Entry &e : entries) {
        auto found = std::find_if(totals.begin(), totals.end(), [&](const AgentTotal &t) { return t.name == e.agent; });
        if (found == totals.end()) {
            totals.append({e.agent, 0, 0, 0});
            // append may move the list's storage, so the iterator is taken afresh.
            found = totals.end() - 1;
        }
        found->tasks += 1;
        found->steps += e.steps;
        found->tokens = TokenCount::plus(found->tokens, e.tokens.value_or(0));
    }
    std::stable_sort(totals.begin(), totals.end(),
                     [](const AgentTotal &a, const AgentTotal &b) { return a.steps > b.steps; });
    return totals;
}

namespace DailyReports {

QDateTime dayStart(const QDateTime &moment, const QTimeZone &zone)
{
    return WallClock::firstMoment(WallClock::dateIn(moment, zone), 0, 0, zone);
}

// Steps by a calendar day, not by 24 hours, so a day of 23 or 25 hours still ends where the next
// begins.
QDateTime nextDayStart(const QDateTime &moment, const QTimeZone &zone)
{
    return WallClock::firstMoment(WallClock::dateIn(moment, zone).addDays(1), 0, 0, zone);
}

DailyReport build(const StoreParts &store, const QDateTime &day, const DayTokens &dayTokens, const QTimeZone &zone)
{
    const QDate date = WallClock::dateIn(day, zone);
    // An invalid moment belongs to no day.
    const auto onDay = [&](const QDateTime &moment) { return moment.isValid() && WallClock::dateIn(moment, zone) == date; };

    DailyReport report;
    report.day = day;
    for (const TaskItem &task : store.tasks->tasks()) {
        if (task.isMaestro() || task.isDemo())
            continue;
        DailyReport::Entry entry;
        // Own steps are collected by id because the loop below needs places in the full list: the
        // step just before the day's first may not be one of the task's own.
        QSet<QUuid> own;
        for (const Turn &turn : task.ownTurns())
            own.insert(turn.id);
        // The day's first and last own step, by place in the task's steps.
        std::optional<qsizetype> first;
        qsizetype last = -1;
        for (qsizetype i = 0; i < task.turns.size(); ++i) {
            const Turn &turn = task.turns.at(i);
            if (!own.contains(turn.id) || !onDay(turn.date))
                continue;
            if (!first)
                first = i;
            last = i;
            entry.steps += 1;
            entry.added += turn.added;
            entry.deleted += turn.deleted;
        }
        // The day's change is counted as every view counts a change, by
        // git (a line written and undone is no change), over the day alone:
        // from the step before the day's first to the day's last. Until
        // git answers, the day's steps.
        if (first) {
            // With the day's own steps at places 3 and 4, the span runs from the commit of place 2
            // to that of place 4. A first step at place 0 has none before it, so the span starts
            // at baseCommit.
            const QString from = *first > 0 ? task.turns.at(*first - 1).commit : task.baseCommit;
            const QString to = task.turns.at(last).commit;
            TaskChanges &changes = TaskChanges::of(*store.store());
            // The whole task's span is the count the other views show.
            const bool whole = from == task.baseCommit && last == task.turns.size() - 1;
            // The sums gathered above stay when there is no answer. They can differ from git's
            // count: 10 lines added in one step and removed in the next sum to 10 and 10, but the
            // net change is 0 and 0.
            const std::optional<TaskChange> net = whole ? changes.known(task) : changes.knownBetween(task, from, to);
            if (net) {
                entry.added = net->added;
                entry.deleted = net->deleted;
            }
        }
        entry.delivered = task.deliveredAt && onDay(*task.deliveredAt);
        const bool createdToday = onDay(task.createdAt);
        // A task with no step that day still appears if it was delivered or created then.
        if (entry.steps == 0 && !entry.delivered && !createdToday)
            continue;
        entry.id = task.id;
        entry.title = task.title;
        if (const std::optional<Project> project = store.catalog->project(task.projectID))
            entry.project = project->name;
        entry.agent = store.catalog->agentName(task);
        // A count that was read wins, even 0. Without one, the task's own figure is used only if
        // it was created that day; an older task keeps its tokens unset.
        if (const auto counted = dayTokens.constFind(task.id); counted != dayTokens.constEnd())
            entry.tokens = *counted;
        else if (createdToday)
            entry.tokens = task.tokens;
        entry.status = task.status;
        entry.pr = task.prURL;
        report.entries.append(entry);
    }
    // Busiest first; entries with equal steps keep the store's order, and those with no steps come
    // last.
    std::stable_sort(report.entries.begin(), report.entries.end(),
                     [](const DailyReport::Entry &a, const DailyReport::Entry &b) { return a.steps > b.steps; });
    return report;
}

// Copies out what the log reading needs, so that readDayTokens does not touch the store. Tasks no
// longer in the store, or without a log path, are skipped.
QList<TokenSource> tokenSources(const StoreParts &store, const DailyReport &report)
{
    QList<TokenSource> sources;
    for (const DailyReport::Entry &e : report.entries) {
        const std::optional<TaskItem> task = store.tasks->task(e.id);
        if (!task)
            continue;
        const std::optional<StoreCosts::Input> input = StoreCosts::costInput(*store.store(), *task);
        if (input && !input->path.isEmpty())
            sources.append({e.id, input->path, task->agent, input->confinedTo, input->transcript});
    }
    return sources;
}

DayTokens readDayTokens(const QList<TokenSource> &sources, const QDateTime &from, const QDateTime &to)
{
    DayTokens result;
    for (const TokenSource &source : sources) {
        LogFile file;
        // Only tests whether the log can be read; the file is closed again and entriesOf does the
        // reading. A source with a transcript is tested by opening it, others by mayRead and the
        // file check.
        const bool readable = source.transcript
            ? source.transcript->open(file)
            : StoreCosts::mayRead(source.log, source.confinedTo) && QFileInfo(source.log).isFile();
        file.close();
        // Leaves the task out of the result instead of recording 0, so build can tell "not read"
        // from "nothing spent".
        if (!readable)
            continue;
        const QList<UsageEntry> entries =
            StoreCosts::entriesOf(source.log, source.agent, source.confinedTo, source.transcript);
        qint64 spent = 0;
        // from is included and to is not, so with dayStart and nextDayStart as bounds an entry at
        // the exact change of day counts once, for the new day.
        for (const UsageEntry &entry : entries)
            if (entry.day >= from && entry.day < to)
                spent = TokenCount::plus(spent, entry.kinds.shown());
        result.insert(source.id, spent);
    }
    return result;
}

} // namespace DailyReports
