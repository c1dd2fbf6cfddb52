#include "TimelineRows.h"

#include <QTextBoundaryFinder>

namespace TimelineRows {

QString firstCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    qsizetype end = 0;
    while (taken < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
        ++taken;
    }
    return text.left(end);
}

QString dotOf(bool selected, bool isLast, bool isForkPoint, bool inherited, TurnKind kind, TaskStatus status)
{
    if (isLast && (status == TaskStatus::running || status == TaskStatus::waiting))
        return QStringLiteral("status");
    if (selected)
        return QStringLiteral("white");
    if (isForkPoint)
        return QStringLiteral("blue");
    if (kind == TurnKind::restore)
        return QStringLiteral("amber");
    if (!isLast)
        return inherited ? QStringLiteral("ink18") : QStringLiteral("ink35");
    return status == TaskStatus::review ? QStringLiteral("green") : QStringLiteral("text2");
}

QString accessibleNameOf(const Turn &turn)
{
    return QStringLiteral("Passo ") + QString::number(turn.index) + QStringLiteral(": ") + turn.title();
}

QString tooltipOf(const Turn &turn, double duration, const QLocale &locale)
{
    QStringList lines;
    lines.append(QStringLiteral("Passo ") + QString::number(turn.index) + QStringLiteral(" \u00B7 ")
                 + locale.toString(turn.date.toLocalTime().time(), QLocale::ShortFormat) + QStringLiteral(" \u00B7 ")
                 + TimelineLayout::clock(duration));
    bool told = false;
    if (turn.prompt && !turn.prompt->isEmpty()) {
        lines.append(QStringLiteral("Pedido: ") + firstCharacters(*turn.prompt, 240));
        told = true;
    }
    if (turn.summary && !turn.summary->isEmpty()) {
        lines.append(firstCharacters(*turn.summary, 240));
        told = true;
    }
    if (!told)
        lines.append(turn.title());
    if (turn.tests)
        lines.append(turn.tests->passed ? QStringLiteral("Testes passaram") : QStringLiteral("Testes falharam"));
    return lines.join(QLatin1Char('\n'));
}

QList<TimelineRow> build(const TaskItem &task, const Context &context)
{
    QList<QDateTime> dates;
    dates.reserve(task.turns.size());
    for (const Turn &t : task.turns)
        dates.append(t.date);
    const QList<TimelineLayout::Bar> bars = TimelineLayout::bars(dates);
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
        row.dot = dotOf(row.selected, row.isLast, row.isForkPoint, row.inherited, turn.kind, task.status);
        row.accessibleName = accessibleNameOf(turn);
        row.added = turn.added;
        row.deleted = turn.deleted;
        row.files = turn.files;
        row.timeText = context.locale.toString(turn.date.toLocalTime().time(), QLocale::ShortFormat);
        row.x = bars[i].x;
        row.width = bars[i].width;
        row.tooltip = tooltipOf(turn, bars[i].duration, context.locale);
        rows.append(row);
    }
    return rows;
}

} // namespace TimelineRows
