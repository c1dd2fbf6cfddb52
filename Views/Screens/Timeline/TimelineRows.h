#pragma once

// What the step timeline shows of each step of one task, worked out from
// the task, the step shown and the forks made from it: one row per step for
// the dock's marks and the track's bars alike, and the ruler's ticks. Pure:
// the models below only keep the rows and announce what changed.

#include "Model/TaskItem.h"
#include "Steps/TimelineLayout.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

struct TimelineRow
{
    QUuid id;
    qint64 index = 0;
    QString title;
    // "agent", "auto", "manual" or "restore".
    QString kind;
    // The step is the one shown (the track's highlight).
    bool current = false;
    // The dock draws it selected: the one shown, while a step was chosen or
    // the changes tab shows.
    bool selected = false;
    bool isLast = false;
    bool isForkPoint = false;
    bool freshFork = false;
    bool inherited = false;
    // "none", "passed" or "failed".
    QString tests;
    // The mark's dot: "status" (the live status dot), "white", "blue",
    // "amber", "ink18", "ink35", "green" or "text2".
    QString dot;
    QString accessibleName;
    qint64 added = 0;
    qint64 deleted = 0;
    qint64 files = 0;
    // The track's bar.
    double x = 0;
    double width = 84;
    double duration = 0;
    // What the time and the tooltip are told from, in words only when a
    // view asks (a task's list of steps is read again on every change).
    QDateTime date;
    std::optional<QString> prompt;
    std::optional<QString> summary;
    std::optional<bool> testsPassed;

    friend bool operator==(const TimelineRow &, const TimelineRow &) = default;
};

namespace TimelineRows {

// What decides the rows besides the task itself.
struct Context
{
    // The step shown (AppStore::currentTurn), none without steps.
    std::optional<QUuid> currentId;
    // A step was chosen, or the changes tab shows.
    bool selectionShown = false;
    // Step indices other tasks were forked from, and those forked less
    // than 1.5 s ago.
    QSet<qint64> forkPoints;
    QSet<qint64> freshForkPoints;
};

QList<TimelineRow> build(const TaskItem &task, const Context &context);

// The track's width while its panel is at its narrowest (360 wide, less
// 14 of margin and 2 of inset on each side): bars may grow into what the
// steps leave free of it.
inline constexpr double narrowestTrack = 360 - 32;

// Each step's bar, as wide as its time, widened to show its title whole
// where the narrowest track has room to spare (titles are cut only where
// they truly do not fit).
QList<TimelineLayout::Bar> barsOf(const TaskItem &task);

// The first `count` user-perceived characters of a text.
QString firstCharacters(const QString &text, int count);

// The dot rule of a mark, first match wins.
QString dotOf(bool selected, bool isLast, bool isForkPoint, bool inherited, TurnKind kind, TaskStatus status);

// The track's tooltip of one step.
QString tooltipOf(const Turn &turn, double duration, const QLocale &locale);
QString tooltipOf(const TimelineRow &row, const QLocale &locale);
// The step's time of day in the locale's short form.
QString timeOf(const QDateTime &date, const QLocale &locale);

// "Passo 3: <title>".
QString accessibleNameOf(const Turn &turn);

} // namespace TimelineRows
