#pragma once

// What the agents' work would cost at the public API prices: sums for today,
// the last 7 and 30 days and all time, the 30 days one by one, and tables by
// task, project and model, built from every task's usage; and the CSV text
// of a table. Periods are local calendar days (a day across a change of
// clock is still one day). A plain value; building it touches no file.

#include "Costs/TokenUsage.h"
#include "Model/AgentKind.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct CostReport
{
    struct Sum
    {
        TokenKinds kinds;
        // US dollars, of the priced tokens only.
        double cost = 0;
        // Tokens of models without a price.
        qint64 unpriced = 0;

        void add(const UsageEntry &entry);
        bool operator==(const Sum &other) const = default;
    };

    struct Row
    {
        QString id;
        QString name;
        QString detail;
        std::optional<AgentKind> agent;
        Sum sum;

        bool operator==(const Row &other) const = default;
    };

    struct Source
    {
        QUuid id;
        QString title;
        QString project;
        AgentKind agent = AgentKind::claude;
        QList<UsageEntry> entries;
    };

    struct Day
    {
        QDateTime day;
        Sum sum;

        bool operator==(const Day &other) const = default;
    };

    Sum today;
    Sum week;
    Sum month;
    Sum all;
    QList<Day> days; // 30, oldest first, today last
    QList<Row> tasks;
    QList<Row> projects;
    QList<Row> models;

    // The report of these sources at `now`, in the local time zone.
    static CostReport build(const QList<Source> &sources, const QDateTime &now);

    // The table as CSV: a header line, then one line per row in the given
    // order, ending in a line feed. A text cell that a spreadsheet would
    // take for a formula (it begins with "=", "+", "-", "@", a tab or a
    // carriage return) is written with a leading apostrophe, and a cell
    // holding a comma, quote, line feed or carriage return is quoted.
    // Numbers never depend on the user's locale.
    static QString csv(const QList<Row> &rows);

    // The cost as the CSV writes it: four decimals, a point.
    static QString costCell(double cost);
};
