/*
 * Turns a task's steps into the flat values the timeline draws, and words the tooltips and
 * accessible names. The build function takes the bar geometry for the whole task first, then makes
 * one row per step in the task's order, settling the flags before the dot that is chosen from
 * them. A row also carries the raw date, prompt, summary and test result, so that tooltipOf can
 * word them later without the task. Apart from the theme's font, everything comes from the
 * arguments.
 */
#include "TimelineRows.h"

#include "Design/Theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <cmath>

namespace TimelineRows {

QString firstCharacters(const QString &text, int count)
{
    // Grapheme boundaries keep an emoji or an accented letter made of several code units whole;
    // cutting by QChar could split one.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    qsizetype end = 0;
    while (taken < count) {
        const qsizetype next = finder.toNextBoundary();
        // The finder returns -1 once the text runs out, so a text shorter than the count comes
        // back uncut. A count of 0 never enters the loop and gives an empty text.
        if (next < 0)
            return text;
        end = next;
        ++taken;
    }
    return text.left(end);
}

QString dotOf(bool selected, bool isLast, bool isForkPoint, bool inherited, TurnKind kind, TaskStatus status)
{
    // Live status comes before selection: the last step of a running or waiting task keeps its
    // status dot even while it is selected.
    if (isLast && (status == TaskStatus::running || status == TaskStatus::waiting))
        return QStringLiteral("status");
    if (selected)
        return QStringLiteral("white");
    if (isForkPoint)
        return QStringLiteral("blue");
    if (kind == TurnKind::restore)
        return QStringLiteral("amber");
    // Being inherited only matters for steps before the last; the last one is coloured by the
    // task's status instead.
    if (!isLast)
        return inherited ? QStringLiteral("ink18") : QStringLiteral("ink35");
    return status == TaskStatus::review ? QStringLiteral("green") : QStringLiteral("text2");
}

QString accessibleNameOf(const Turn &turn)
{
    return QStringLiteral("Passo ") + QString::number(turn.index) + QStringLiteral(": ") + turn.title();
}

QString timeOf(const QDateTime &date, const QLocale &locale)
{
    return locale.toString(date.toLocalTime().time(), QLocale::ShortFormat);
}

namespace {

QString tooltipText(qint64 index, const QDateTime &date, double duration, const std::optional<QString> &prompt,
                    const std::optional<QString> &summary, const QString &title,
                    const std::optional<bool> &testsPassed, const QLocale &locale)
{
    QStringList lines;
    lines.append(QStringLiteral("Passo ") + QString::number(index) + QStringLiteral(" \u00B7 ") + timeOf(date, locale)
                 + QStringLiteral(" \u00B7 ") + TimelineLayout::clock(duration));
    // The title is a fallback, added only when neither a prompt nor a summary gave a line.
    bool told = false;
    if (prompt && !prompt->isEmpty()) {
        lines.append(QStringLiteral("Pedido: ") + firstCharacters(*prompt, 240));
        told = true;
    }
    if (summary && !summary->isEmpty()) {
        lines.append(firstCharacters(*summary, 240));
        told = true;
    }
    if (!told)
        lines.append(title);
    if (testsPassed)
        lines.append(*testsPassed ? QStringLiteral("Testes passaram") : QStringLiteral("Testes falharam"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString tooltipOf(const Turn &turn, double duration, const QLocale &locale)
{
    return tooltipText(turn.index, turn.date, duration, turn.prompt, turn.summary, turn.title(),
                       turn.tests ? std::optional<bool>(turn.tests->passed) : std::nullopt, locale);
}

QString tooltipOf(const TimelineRow &row, const QLocale &locale)
{
    return tooltipText(row.index, row.date, row.duration, row.prompt, row.summary, row.title, row.testsPassed,
                       locale);
}

// The dates and the wanted widths are both gathered in step order, so that position i means the
// same step in each list and in the bars returned.
QList<TimelineLayout::Bar> barsOf(const TaskItem &task)
{
    QList<QDateTime> dates;
    dates.reserve(task.turns.size());
    for (const Turn &t : task.turns)
        dates.append(t.date);
    // The title as a bar shows it (11 pixels, medium), with the bar's
    // padding of 8 on each side.
    QFont font(Theme::instance()->fontFamily());
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    const QFontMetricsF metrics(font);
    QList<double> wanted;
    wanted.reserve(task.turns.size());
    // Rounded up so that a fraction of a pixel does not cut the title: one measuring 70.2 asks for
    // 71 + 16 = 87.
    for (const Turn &t : task.turns)
        wanted.append(std::ceil(metrics.horizontalAdvance(t.title())) + 16);
    return TimelineLayout::fitTitles(TimelineLayout::bars(dates), wanted, narrowestTrack);
}

QList<TimelineRow> build(const TaskItem &task, const Context &context)
{
    const QList<TimelineLayout::Bar> bars = barsOf(task);
    // The fork's own step counts as inherited: for a task forked at step 3, steps 1 to 3 are
    // inherited and step 4 is not. Without a fork the limit is 0, which leaves out every index
    // from 1 up.
    const qint64 inheritedUpTo = task.forkedFrom ? task.forkedFrom->turnIndex : 0;
    const QUuid lastId = task.turns.isEmpty() ? QUuid() : task.turns.last().id;

    QList<TimelineRow> rows;
    rows.reserve(task.turns.size());
    for (qsizetype i = 0; i < task.turns.size(); ++i) {
        const Turn &turn = task.turns[i];
        TimelineRow row;
        row.id = turn.id;
        row.index = turn.index;
        row.title = turn.title();
        row.kind = rawText(turn.kind);
        row.current = context.currentId && *context.currentId == turn.id;
        row.selected = row.current && context.selectionShown;
        row.isLast = turn.id == lastId;
        row.isForkPoint = context.forkPoints.contains(turn.index);
        row.freshFork = context.freshForkPoints.contains(turn.index);
        row.inherited = inheritedUpTo >= turn.index;
        row.tests = !turn.tests ? QStringLiteral("none")
                                : turn.tests->passed ? QStringLiteral("passed") : QStringLiteral("failed");
        // Reads the selected, isLast, isForkPoint and inherited flags, so it must stay below their
        // assignments.
        row.dot = dotOf(row.selected, row.isLast, row.isForkPoint, row.inherited, turn.kind, task.status);
        row.accessibleName = accessibleNameOf(turn);
        row.added = turn.added;
        row.deleted = turn.deleted;
        row.files = turn.files;
        row.x = bars[i].x;
        row.width = bars[i].width;
        row.duration = bars[i].duration;
        row.date = turn.date;
        row.prompt = turn.prompt;
        row.summary = turn.summary;
        // Left unset for a step without tests, which makes the tooltip omit the test line rather
        // than report a failure.
        if (turn.tests)
            row.testsPassed = turn.tests->passed;
        rows.append(row);
    }
    return rows;
}

} // namespace TimelineRows
