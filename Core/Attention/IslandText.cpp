/*
 * Builds the island's texts with functions that keep no changing state: a call reads the store
 * afresh, or just its arguments, and returns a finished string or list. The second phrase()
 * expects the result of crew() from its caller and does not fetch it. While a task runs, its live
 * activity text, when there is one, comes before the fixed wording. The counts given to tokens()
 * and clock() are clamped at zero before they are split into units.
 */
#include "Attention/IslandText.h"

#include "Steps/TaskChanges.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Store/StoreQueries.h"
#include "Store/TaskRepository.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

const QString dot = QStringLiteral(" \u00b7 ");

// Only exactly 1 takes the singular, so 0 gives "0 passos". The unit strings bring their own
// leading space.
QString counted(qsizetype n, const QString &one, const QString &many)
{
    return QString::number(n) + (n == 1 ? one : many);
}

// The task itself is left out by id, so a running task never counts itself; Maestros are left out
// even while they run.
bool runningNonMaestroOther(const TaskItem &candidate, const TaskItem &task)
{
    return !candidate.archived && candidate.id != task.id && candidate.status == TaskStatus::running
           && !candidate.isMaestro();
}

} // namespace

namespace IslandText {

QString line(const TaskItem &task, const StoreParts &store)
{
    const auto activity = store.live->activity();
    if (task.isMaestro()) {
        // A running Maestro is described by its own work; its sub-tasks are looked at only when it
        // is not running.
        if (task.status == TaskStatus::running)
            return activity.contains(task.id) ? activity.value(task.id) : QStringLiteral("Pensando");
        const QList<TaskItem> kids = store.tasks->children(task.id);
        const auto running = std::count_if(kids.cbegin(), kids.cend(), [](const TaskItem &t) {
            return t.status == TaskStatus::running;
        });
        if (running >= 1)
            return counted(running, QStringLiteral(" agente trabalhando"), QStringLiteral(" agentes trabalhando"));
        // No sub-task is running at this point: having some means they wait for the person, having
        // none means the Maestro is free for a request.
        if (!kids.isEmpty())
            return QStringLiteral("Esperando você");
        return QStringLiteral("Pronto pro seu pedido");
    }
    switch (task.status) {
    case TaskStatus::running: {
        if (activity.contains(task.id))
            return activity.value(task.id);
        // The number shown is one past the index of the last turn: a last index of 2 gives "passo
        // 3", and a task without turns shows step 1.
        const qint64 step = task.turns.isEmpty() ? 1 : task.turns.last().index + 1;
        return QStringLiteral("Trabalhando") + dot + QStringLiteral("passo ") + QString::number(step);
    }
    case TaskStatus::waiting:
        return QStringLiteral("Precisa da sua permissão");
    case TaskStatus::review: {
        const LineChange change = TaskChanges::of(*store.store()).lines(task);
        return QStringLiteral("Pronto pra revisar") + dot + u'+' + QString::number(change.added)
               + QStringLiteral(" \u2212") + QString::number(change.deleted);
    }
    case TaskStatus::idle:
        break;
    }
    if (task.turns.isEmpty())
        return QStringLiteral("Esperando seu pedido");
    return QStringLiteral("Parado") + dot
           + counted(task.turns.size(), QStringLiteral(" passo"), QStringLiteral(" passos"));
}

QList<TaskItem> othersRunning(const TaskItem &task, const StoreParts &store)
{
    QList<TaskItem> out;
    for (const TaskItem &t : store.tasks->tasks()) {
        if (runningNonMaestroOther(t, task))
            out.append(t);
    }
    return out;
}

QList<TaskItem> crew(const TaskItem &task, const StoreParts &store)
{
    if (!task.isMaestro())
        return othersRunning(task, store);
    QList<TaskItem> out;
    for (const TaskItem &t : store.tasks->children(task.id)) {
        if (t.status == TaskStatus::running)
            out.append(t);
    }
    return out;
}

QString phrase(const std::optional<QString> &activity)
{
    const QString thinking = QStringLiteral("Pensando\u2026");
    if (!activity)
        return thinking;
    const QString trimmed = activity->trimmed();
    if (trimmed.isEmpty())
        return thinking;
    // The last character as the reader sees it: a mark or a variation
    // selector after a dot makes another character, which gets the ellipsis.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    // Stepping back one boundary from the end finds the start of the last whole character, which
    // may span several QChars; testing the last QChar alone would judge just a part of it.
    graphemes.toEnd();
    const qsizetype start = graphemes.toPreviousBoundary();
    const QStringView last = QStringView(trimmed).mid(start < 0 ? 0 : start);
    static const QStringList enders{QStringLiteral("\u2026"), QStringLiteral("."), QStringLiteral("!"),
                                    QStringLiteral("?"), QStringLiteral(":")};
    if (enders.contains(last))
        return trimmed;
    return trimmed + QStringLiteral("\u2026");
}

QString phrase(const TaskItem &task, const QList<TaskItem> &crew, const StoreParts &store)
{
    // The count is that of the list passed in, with no filtering here; an empty crew reads "0
    // agentes trabalhando".
    if (task.isMaestro() && task.status != TaskStatus::running)
        return counted(crew.size(), QStringLiteral(" agente trabalhando"), QStringLiteral(" agentes trabalhando"));
    const auto activity = store.live->activity();
    return phrase(activity.contains(task.id) ? std::optional<QString>(activity.value(task.id)) : std::nullopt);
}

QString tokens(qint64 count)
{
    const QString arrow = QStringLiteral("\u2193");
    const qint64 v = std::max<qint64>(count, 0);
    if (count <= 999)
        return arrow + QString::number(v);
    // Rounding comes before the choice of unit: 999499 gives "999k", while 999500 rounds to 1000
    // and moves on to the millions, where it reads "1M" and not "1000k".
    const qint64 k = std::llround(double(v) / 1000.0);
    if (k <= 999)
        return arrow + QString::number(k) + u'k';
    // QString::number always writes a point, whatever the locale.
    QString millions = QString::number(double(v) / 1000000.0, 'f', 1);
    millions.replace(u'.', u',');
    if (millions.endsWith(QStringLiteral(",0")))
        millions.chop(2);
    return arrow + millions + u'M';
}

QString clock(qint64 seconds)
{
    const qint64 s = std::max<qint64>(seconds, 0);
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // Minutes wrap at 60 only when hours are shown: 3599 gives "59:59" and 3600 gives "1:00:00".
    if (s >= 3600)
        return QString::number(s / 3600) + u':' + two((s / 60) % 60) + u':' + two(s % 60);
    return two(s / 60) + u':' + two(s % 60);
}

QString emptyLine(const StoreParts &store)
{
    const qsizetype n = StoreQueries::reviewCount(store);
    if (n == 1)
        return QStringLiteral("1 tarefa pronta pra revisar");
    if (n >= 2)
        return QString::number(n) + QStringLiteral(" tarefas prontas pra revisar");
    // With nothing to review, one task that is not archived is enough for the first text; a store
    // holding only archived tasks reads like an empty one.
    const QList<TaskItem> &all = store.tasks->tasks();
    if (std::any_of(all.cbegin(), all.cend(), [](const TaskItem &t) { return !t.archived; }))
        return QStringLiteral("Nenhum agente trabalhando agora");
    return QStringLiteral("Pronto quando você estiver");
}

} // namespace IslandText
