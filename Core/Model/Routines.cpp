/*
 * Splits scheduled requests into those to start now and those to keep, moves routines on to their
 * next run, and words run times for the screen. due and resumed share one scheme: hourly rules
 * advance through nextInPhase, the others through RepeatRule::next. Nothing here reads the clock;
 * the caller passes now and the zone. Lists and requests are returned as new values, so the caller
 * has to store the result.
 */
#include "Model/Routines.h"

#include "Model/WallClock.h"

#include <QLocale>

#include <algorithm>

namespace Routines {

// The next run of an every-N-hours routine: whole intervals after its old
// run time, the first one strictly after now (missed runs are skipped).
static QDateTime nextInPhase(const QDateTime &runAt, const RepeatRule &rule, const QDateTime &now)
{
    const qint64 interval = rule.intervalHours() * 3600 * 1000;
    const qint64 start = runAt.toMSecsSinceEpoch();
    const qint64 current = now.toMSecsSinceEpoch();
    if (start + interval > current)
        return QDateTime::fromMSecsSinceEpoch(start + interval, QTimeZone::utc());
    // Both callers pass a runAt not later than now. With runAt 10:00, every 4 hours and now 19:30,
    // the division gives 2, steps is 3 and the next run is 22:00.
    const qint64 steps = (current - start) / interval + 1;
    qint64 next = start + interval * steps;
    if (next <= current)
        next += interval;
    return QDateTime::fromMSecsSinceEpoch(next, QTimeZone::utc());
}

DueResult due(const QList<ScheduledRequest> &requests, const QDateTime &now, const QTimeZone &zone)
{
    DueResult result;
    for (const ScheduledRequest &request : requests) {
        const bool isDue = request.runAt <= now && !request.isPaused();
        if (!isDue) {
            result.keep.append(request);
            continue;
        }
        // A due request without a rule goes only into run and so leaves the schedule; a routine
        // goes into both lists.
        result.run.append(request);
        if (!request.repeatRule)
            continue;
        ScheduledRequest again = request;
        again.lastRun = now;
        const RepeatRule &rule = *request.repeatRule;
        // Counting from the old run time keeps the phase: a 10:00 run started at 10:05 with a
        // 4-hour interval is next due at 14:00, not 14:05.
        if (rule.kind == RepeatRule::Kind::hours) {
            again.runAt = nextInPhase(request.runAt, rule, now);
        } else if (const auto next = rule.next(std::max(request.runAt, now), zone)) {
            again.runAt = *next;
        } else {
            // Without a next moment runAt stays in the past, so the routine would be due again at
            // every check if it were not paused.
            again.paused = true;
        }
        result.keep.append(again);
    }
    std::stable_sort(result.keep.begin(), result.keep.end(),
                     [](const ScheduledRequest &a, const ScheduledRequest &b) { return a.runAt < b.runAt; });
    return result;
}

ScheduledRequest resumed(const ScheduledRequest &request, const QDateTime &now, const QTimeZone &zone)
{
    ScheduledRequest result = request;
    result.paused.reset();
    // A one-time request keeps its run time even when that has passed, while an overdue routine
    // moves past the runs it missed.
    if (request.runAt > now || !request.repeatRule)
        return result;
    const RepeatRule &rule = *request.repeatRule;
    if (rule.kind == RepeatRule::Kind::hours)
        result.runAt = nextInPhase(request.runAt, rule, now);
    else if (const auto next = rule.next(now, zone))
        result.runAt = *next;
    return result;
}

static QString shortTime(const QDateTime &moment, const QTimeZone &zone)
{
    // The application speaks Brazilian Portuguese whatever the system's locale.
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (format.contains(QLatin1Char('s')))
        format = QStringLiteral("HH:mm"); // some locales' short form still shows seconds
    return locale.toString(moment.toTimeZone(zone).time(), format);
}

QString when(const QDateTime &moment, const QDateTime &now, const QTimeZone &zone)
{
    const QString time = shortTime(moment, zone);
    const QDate day = WallClock::dateIn(moment, zone);
    const QDate today = WallClock::dateIn(now, zone);
    // Calendar dates in the zone decide, not the hours between: at 23:50, a run at 00:10 is
    // already "amanhã".
    if (day == today)
        return QStringLiteral("hoje às ") + time;
    if (day == today.addDays(1))
        return QStringLiteral("amanhã às ") + time;
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QString date = brazil.toString(day, QStringLiteral("ddd, dd/MM"));
    date.remove(QLatin1Char('.'));
    return date + QStringLiteral(" às ") + time;
}

} // namespace Routines
