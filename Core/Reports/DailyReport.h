#pragma once

// What the agents did on one calendar day: one entry per task active that
// day (a step of its own dated that day, delivered that day, or created
// that day), with that day's steps, changed lines (git's net change over
// the day's steps) and tokens, and from the
// entries the delivered tasks, the ones waiting for the user, the token
// total and one total per agent. A plain value, built on demand.

#include "Model/AgentKind.h"
#include "Model/TaskStatus.h"
#include "Usage/ClaudeHome.h"
#include "Store/StoreParts.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <optional>

struct TaskItem;

struct DailyReport
{
    struct Entry
    {
        QUuid id;
        QString title;
        QString project; // empty when the project is gone
        QString agent;
        qint64 steps = 0;
        qint64 added = 0;
        qint64 deleted = 0;
        std::optional<qint64> tokens; // spent on the day; none when unknown
        TaskStatus status = TaskStatus::idle;
        bool delivered = false;
        std::optional<QString> pr;
        bool operator==(const Entry &) const = default;
    };

    struct AgentTotal
    {
        QString name;
        qint64 tasks = 0;
        qint64 steps = 0;
        qint64 tokens = 0;
        bool operator==(const AgentTotal &) const = default;
    };

    QDateTime day;
    QList<Entry> entries; // most steps first, the store's order among equals

    QList<Entry> delivered() const;
    // Not delivered on the day and waiting for the user or for review.
    QList<Entry> pending() const;
    qint64 tokens() const;
    // One per agent name (exact), most steps first.
    QList<AgentTotal> agents() const;
};

namespace DailyReports {

// Tokens each task spent within the day, by task id, as read from the
// agents' own logs; a task missing from it has no count of its own.
using DayTokens = QHash<QUuid, qint64>;

// The report of the calendar day (in `zone`) that holds `day`. A task's
// tokens are its count in `dayTokens`; without one, the task's whole count
// when it was created that day (nothing of it can be older), else none: a
// whole-task count would credit the day with earlier days' work.
DailyReport build(const StoreParts &store, const QDateTime &day, const DayTokens &dayTokens = {},
                  const QTimeZone &zone = QTimeZone::systemTimeZone());

// The first moment of the day that holds `moment`, and of the next day.
QDateTime dayStart(const QDateTime &moment, const QTimeZone &zone = QTimeZone::systemTimeZone());
QDateTime nextDayStart(const QDateTime &moment, const QTimeZone &zone = QTimeZone::systemTimeZone());

// The tasks whose day tokens are read from their session logs: the
// report's tasks whose log is known (a Claude transcript, a Codex session
// log), as the costs sheet finds them.
struct TokenSource
{
    QUuid id;
    QString log;
    AgentKind agent = AgentKind::claude;
    // The Codex home a log kept on a task's record must still lie in
    // (StoreCosts::Input::confinedTo).
    std::optional<QString> confinedTo = {};
    // A Claude task's transcript (StoreCosts::Input::transcript).
    std::optional<ClaudeTranscript> transcript = {};
};
QList<TokenSource> tokenSources(const StoreParts &store, const DailyReport &report);

// Blocking file reads: the tokens each source spent in [from, to), counted
// as the costs sheet counts them (cache reads left out). Sources whose log
// is not a readable file, or may not be read (StoreCosts::mayRead), are
// left out.
DayTokens readDayTokens(const QList<TokenSource> &sources, const QDateTime &from, const QDateTime &to);

} // namespace DailyReports
