#pragma once

// What the Maestro screen says about a mission (one Maestro, its plan notes
// and its team of subagents), computed on demand from the task records and
// the recorded mission events. Pure functions: nothing here changes state.

#include "Mission/MissionEvent.h"

#include "Model/TaskItem.h"
#include "Model/TodoProgress.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Mission {

// The team's counts; the header animates when they change.
struct Progress
{
    int done = 0;
    int total = 0;
    int working = 0;
    int waiting = 0;
    friend bool operator==(const Progress &, const Progress &) = default;
};

// The agent name of a task (its profile's name, else its kind's label).
using AgentName = std::function<QString(const TaskItem &)>;

// The Maestro's log, oldest first: its plan notes, its members' arrivals,
// finished steps and deliveries, merged with the recorded events by date
// (a derived event before a recorded one of the same date), and cut to the
// newest `limit` events.
QList<MissionEvent> log(const TaskItem &maestro, const QList<TaskItem> &team, const QList<MissionEvent> &recorded,
                        int limit, const AgentName &name);

Progress progress(const QList<TaskItem> &team);

// Delivered, in review, or idle after at least one step of its own.
bool isDone(const TaskItem &task);

// The earliest plan note or member arrival; the Maestro's own creation
// does not count. None without notes and members.
std::optional<QDateTime> start(const TaskItem &maestro, const QList<TaskItem> &team);

// Seconds from the task's creation to its last step when it stopped, else
// to `now`; never negative.
double duration(const TaskItem &task, const QDateTime &now);

// The one line of what a subagent is doing.
QString doing(const TaskItem &task, const std::optional<QString> &activity);

// The mission's title: the issue, else the newest prompt that is the
// user's own, else the first heading of the plan notes; none otherwise.
std::optional<QString> title(const std::optional<IssueRef> &issue, const QStringList &prompts,
                             const std::optional<QList<PlanNote>> &plan);

// A plan note's text with "\n" escapes turned into line breaks, trimmed,
// and a numbered list written on one line split into one item per line.
QString planMarkdown(const QString &text);

// "2 de 5 itens", "1 de 1 item".
QString todoText(const TodoProgress &todos);
// "Sem mudanças", "Mudou 1 arquivo", "Mudou 3 arquivos".
QString stepSummary(qint64 files);

} // namespace Mission
