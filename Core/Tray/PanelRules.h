#pragma once

// The rules of the tray's panel: which tasks it lists and in what order,
// what each decision row asks and answers with, what a task row's meta line
// and todo bar show, and the lines of a plan-usage row. Plain functions of
// the data passed in, tested as such; the panel's models only feed them.

#include "Model/Project.h"
#include "Model/TaskItem.h"
#include "Model/UsageInfo.h"
#include "Store/LiveRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace PanelRules {

// How many rows each module shows before its overflow line.
inline constexpr int decisionRows = 3;
inline constexpr int activeRows = 6;
inline constexpr int readyRows = 3;

struct Lists
{
    // Running and waiting tasks: waiting first, then oldest first.
    QList<TaskItem> active;
    // Tasks in review outside closed projects: newest activity first.
    QList<TaskItem> ready;
    int running = 0;
    int waiting = 0;
};

// Archived and sample tasks are left out of every list.
Lists lists(const QList<TaskItem> &tasks, const QList<Project> &projects);

// The line under a capped module: "+2 esperando", "+1 tarefas", "+2 prontas".
QString moreDecisions(int hidden);
QString moreActive(int hidden);
QString moreReady(int hidden);
// The tooltip of "Marcar todas": "Marcar as 5 como revisadas".
QString markAllHelp(int ready);

// What a decision row asks: "Confiar nesta pasta?" for a folder question,
// Claude's English permission sentence as "Quer usar …", else the text.
QString question(const Decision &decision);
// A decision's detail (a command, a path) for its two-line box: a longer
// one keeps its start and its end around an ellipsis, where the command's
// target usually sits.
QString shortDetail(const QString &detail, int maxChars = 88);
QString denyWord(Decision::Kind kind);
QString approveWord(Decision::Kind kind);

// A task row's title: "Maestro · <projeto>" for a Maestro, else the title.
QString taskTitle(const TaskItem &task, const QString &projectName);
// The colour token of a status's stripe.
QString stripeColor(TaskStatus status);
// The meta line's parts, before the caller joins them with " · ": the agent,
// then by status the running age, "esperando você", or the changed lines
// (`change`, the task's one count) and age of a task in review.
// `runningSince` only counts while running.
QStringList taskMeta(const TaskItem &task, const QString &agent,
                     const std::optional<QDateTime> &runningSince, const QDateTime &now,
                     const LineChange &change);
// "+12 −3": the changed lines of a task in review, empty when none.
QString changeText(const LineChange &change);
// The filled width of a todo bar `width` wide and `height` tall: at least
// the height, at most the width; a list without items (or damaged counts)
// draws the minimum.
double todoFill(qint64 done, qint64 total, double width, double height);
// "2/5".
QString todoText(qint64 done, qint64 total);

// One line of a plan-usage row.
struct UsageLine
{
    QString title;                 // "5 h", "semana", "uso"
    std::optional<double> used;    // for the bar; none when not a number
    std::optional<double> marker;  // share of the window gone, 0 to 1
    QString percent;               // "85%"; "—" for a share that is not a number
    bool high = false;             // 85 or more: drawn in the deletion colour
    QString reset;                 // "2d 3h", "35m"; empty when unknown
};

// The window lines of an account's row, empty when there is no reading
// to show (the row then says noReading()).
QList<UsageLine> usageLines(const std::optional<UsageInfo> &info, const QDateTime &now);
// The row's tooltip: the reading's one-line summary, else noReading().
QString usageHelp(const std::optional<UsageInfo> &info, const QDateTime &now);
QString noReading();
// The percentage as the row writes it: rounded half away from zero.
QString percentText(double used);

} // namespace PanelRules
