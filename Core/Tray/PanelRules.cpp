/*
 * Turns tasks, decisions and usage readings into the lists, words and proportions the panel shows.
 * The functions keep no state between calls: the caller passes the data and the current time, so
 * the same input gives the same result. lists() filters and orders the tasks, taskMeta() builds on
 * changeText(), and usageLines() passes each reading through lineOf(), which handles numbers that
 * are not finite. Empty text or an empty list means there is nothing to show.
 */
#include "PanelRules.h"

#include "Model/AgeText.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace PanelRules {

Lists lists(const QList<TaskItem> &tasks, const QList<Project> &projects)
{
    // The ids are gathered first so that each task below needs one set lookup instead of a walk
    // through the projects.
    QSet<QUuid> closed;
    for (const Project &project : projects)
        if (project.isClosed())
            closed.insert(project.id);

    Lists out;
    for (const TaskItem &task : tasks) {
        if (task.archived || task.isDemo())
            continue;
        switch (task.status) {
        case TaskStatus::running:
            ++out.running;
            out.active.append(task);
            break;
        case TaskStatus::waiting:
            ++out.waiting;
            out.active.append(task);
            break;
        case TaskStatus::review:
            // A closed project hides only its tasks in review; its running and waiting tasks are
            // still listed and counted.
            if (!closed.contains(task.projectID))
                out.ready.append(task);
            break;
        case TaskStatus::idle:
            break;
        }
    }
    // Waiting tasks come first, then running ones, each group oldest first by creation. The stable
    // sort keeps the caller's order for equal times, so rows do not swap places between refreshes.
    std::stable_sort(out.active.begin(), out.active.end(), [](const TaskItem &a, const TaskItem &b) {
        const int ka = a.status == TaskStatus::waiting ? 0 : 1;
        const int kb = b.status == TaskStatus::waiting ? 0 : 1;
        if (ka != kb)
            return ka < kb;
        return a.createdAt < b.createdAt;
    });
    // The opposite direction to the active list: the latest activity comes first.
    std::stable_sort(out.ready.begin(), out.ready.end(), [](const TaskItem &a, const TaskItem &b) {
        return a.lastActivity() > b.lastActivity();
    });
    return out;
}

QString moreDecisions(int hidden)
{
    return QStringLiteral("+%1 esperando").arg(hidden);
}

QString moreActive(int hidden)
{
    return QStringLiteral("+%1 tarefas").arg(hidden);
}

QString moreReady(int hidden)
{
    return QStringLiteral("+%1 prontas").arg(hidden);
}

QString markAllHelp(int ready)
{
    return QStringLiteral("Marcar as %1 como revisadas").arg(ready);
}

QString question(const Decision &decision)
{
    // Trust decisions get a fixed question, whatever text they carry.
    if (decision.kind == Decision::Kind::trust)
        return QStringLiteral("Confiar nesta pasta?");
    // Only this exact beginning is translated and the rest is kept: the prefix followed by "X"
    // becomes "Quer usar X". Any other text passes through unchanged.
    static const QString english = QStringLiteral("Claude needs your permission to use ");
    if (decision.text.startsWith(english, Qt::CaseSensitive))
        return QStringLiteral("Quer usar ") + decision.text.mid(english.size());
    return decision.text;
}

QString shortDetail(const QString &detail, int maxChars)
{
    // Line breaks become spaces one for one, so the length checked below is also that of the
    // original.
    const QString flat = QString(detail).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (maxChars < 3 || flat.size() <= maxChars)
        return flat;
    // One place is kept for the ellipsis and the end gets the odd character: maxChars 10 gives 4 +
    // 1 + 5. Limits under 3 leave no room for both ends, so the text is returned whole above.
    const qsizetype head = (maxChars - 1) / 2;
    const qsizetype tail = maxChars - 1 - head;
    return flat.left(head) + QChar(0x2026) + flat.right(tail);
}

QString denyWord(Decision::Kind kind)
{
    switch (kind) {
    case Decision::Kind::trust: return QStringLiteral("Não");
    case Decision::Kind::budget: return QStringLiteral("Parar");
    default: return QStringLiteral("Negar");
    }
}

QString approveWord(Decision::Kind kind)
{
    switch (kind) {
    case Decision::Kind::trust: return QStringLiteral("Confiar");
    case Decision::Kind::budget: return QStringLiteral("Continuar");
    default: return QStringLiteral("Permitir");
    }
}

QString taskTitle(const TaskItem &task, const QString &projectName)
{
    if (task.isMaestro())
        return QStringLiteral("Maestro · ") + projectName;
    return task.title;
}

QString stripeColor(TaskStatus status)
{
    switch (status) {
    case TaskStatus::running: return QStringLiteral("blue");
    case TaskStatus::waiting: return QStringLiteral("amber");
    case TaskStatus::review: return QStringLiteral("green");
    case TaskStatus::idle: break;
    }
    return QStringLiteral("text4");
}

QString changeText(const LineChange &change)
{
    if (change.added + change.deleted < 1)
        return {};
    return QStringLiteral("+%1 \u2212%2").arg(change.added).arg(change.deleted);
}

QStringList taskMeta(const TaskItem &task, const QString &agent,
                     const std::optional<QDateTime> &runningSince, const QDateTime &now,
                     const LineChange &change)
{
    QStringList parts;
    if (!agent.isEmpty())
        parts.append(agent);
    // A running task with a known start shows how long it has run and stops here; without a valid
    // start only the agent's name, if there is one, remains.
    if (task.status == TaskStatus::running && runningSince && runningSince->isValid()) {
        parts.append(ageText(runningSince->secsTo(now)));
        return parts;
    }
    if (task.status == TaskStatus::waiting)
        parts.append(QStringLiteral("esperando você"));
    if (task.status == TaskStatus::review) {
        const QString changed = changeText(change);
        if (!changed.isEmpty())
            parts.append(changed);
        // For review the age counts from the last activity, not from a start time.
        parts.append(ageText(task.lastActivity().secsTo(now)));
    }
    return parts;
}

double todoFill(qint64 done, qint64 total, double width, double height)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too.
    if (!(width > 0) || !std::isfinite(width))
        return 0;
    // The fill is never narrower than the bar is high, nor wider than the bar. With width 100 and
    // height 6, 1 of 50 gives 2, raised to 6, while 25 of 50 gives 50. The clamp is valid because
    // width is above 0 here.
    const double least = std::isfinite(height) ? std::clamp(height, 0.0, width) : 0;
    if (total <= 0 || done <= 0)
        return least;
    // More done than total counts as full; total is above 0 here, so the division is defined.
    const double share = std::min(1.0, double(done) / double(total));
    return std::max(least, width * share);
}

QString todoText(qint64 done, qint64 total)
{
    return QStringLiteral("%1/%2").arg(done).arg(total);
}

QString noReading()
{
    return QStringLiteral("Sem leitura do uso ainda");
}

QString percentText(double used)
{
    // NaN and infinity must leave before the conversion to an integer below, which is undefined
    // for them.
    if (!std::isfinite(used))
        return QStringLiteral("—");
    // Far beyond any real share; keeps the conversion defined.
    const double shown = std::round(std::clamp(used, -1e9, 1e9));
    return QString::number(qint64(shown)) + QLatin1Char('%');
}

namespace {

std::optional<double> finite(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

QString resetOf(const UsagePace &pace, const QDateTime &now)
{
    if (!pace.resetsAt.isValid())
        return {};
    // The lead is cut off only when present; text that starts differently is returned whole.
    static const QString lead = QStringLiteral("renova em ");
    QString text = pace.remainingText(now);
    if (text.startsWith(lead))
        text = text.mid(lead.size());
    return text;
}

UsageLine lineOf(const QString &title, double used, std::optional<double> marker, const QString &reset)
{
    UsageLine line;
    line.title = title;
    line.used = finite(used);
    // A marker outside 0 to 1 is moved to the nearest end, and one that is not finite is left
    // unset. The used value is not limited in this way.
    if (marker && std::isfinite(*marker))
        line.marker = std::clamp(*marker, 0.0, 1.0);
    line.percent = percentText(used);
    // The test uses the unrounded value and includes 85 itself; a reading that is not finite is
    // not high.
    line.high = std::isfinite(used) && used >= 85;
    line.reset = reset;
    return line;
}

} // namespace

QList<UsageLine> usageLines(const std::optional<UsageInfo> &info, const QDateTime &now)
{
    if (!info)
        return {};
    const std::optional<UsagePace> shortPace = info->shortPace(now);
    const std::optional<UsagePace> weekPace = info->weekPace(now);
    QList<UsageLine> lines;
    // Only when neither window gives a pace does the single worst reading stand in, without marker
    // or reset text. If that is absent too, the list stays empty.
    if (!shortPace && !weekPace) {
        if (const std::optional<double> worst = info->worst(now))
            lines.append(lineOf(QStringLiteral("uso"), *worst, std::nullopt, QString()));
        return lines;
    }
    if (shortPace)
        lines.append(lineOf(QStringLiteral("5 h"), shortPace->used, shortPace->elapsed, resetOf(*shortPace, now)));
    if (weekPace)
        lines.append(lineOf(QStringLiteral("semana"), weekPace->used, weekPace->elapsed, resetOf(*weekPace, now)));
    return lines;
}

QString usageHelp(const std::optional<UsageInfo> &info, const QDateTime &now)
{
    // Missing info, missing text and empty text all end in the same "no reading" sentence, so the
    // help is not blank.
    if (info)
        if (const std::optional<QString> text = info->text(now))
            if (!text->isEmpty())
                return *text;
    return noReading();
}

} // namespace PanelRules
