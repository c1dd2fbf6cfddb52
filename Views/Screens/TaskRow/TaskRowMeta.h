#pragma once

// The facts under a task row's title (fork step, project, branch, line
// counts, a note, a clock) and how they are fitted into the cells of a
// monospaced line. Every width is counted in user-perceived characters
// (grapheme clusters): wide East-Asian characters and emoji take two cells,
// combining marks none; text is never measured in points.

#include <QDateTime>
#include <QString>

#include <optional>

struct TaskRowMeta
{
    enum class ClockKind { age, elapsed, working, waiting };
    struct Clock
    {
        ClockKind kind = ClockKind::working;
        QDateTime since; // for age and elapsed
        bool operator==(const Clock &) const = default;
    };

    // The texts that are shown; an absent part is not shown.
    struct Fitted
    {
        std::optional<QString> fork;
        std::optional<QString> project;
        std::optional<QString> branch;
        std::optional<QString> diff;
        std::optional<QString> note;
        QString clock;

        // The cells the texts take: each part, 2 more for the fork's icon
        // and gap, 3 per separator.
        int columns() const;
        bool operator==(const Fitted &) const = default;
    };

    std::optional<qint64> forkStep;
    std::optional<QString> project;
    QString branch;
    qint64 added = 0;
    qint64 deleted = 0;
    bool showDiff = false;
    std::optional<QString> note;
    Clock clock;

    Fitted fit(int columns, const QDateTime &now) const;
    QString clockText(const QDateTime &now) const;

    // "0:59", "59:59", "1:00:00"; a negative count is 0.
    static QString stopwatch(qint64 seconds);
    // The text cut to `cells` cells, the middle given up for "…".
    static QString middle(const QString &text, int cells);
    // Cells a text takes on a monospaced line.
    static int cells(const QString &text);
    // The leading part of `text` that fits `cells` cells.
    static QString head(const QString &text, int cells);

    bool operator==(const TaskRowMeta &) const = default;
};
