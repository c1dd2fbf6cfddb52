/*
 * Lists labelled moments for running a request later and picks the plan reset worth waiting for.
 * limitReset() reduces the usage windows to one moment, which options() can take as its own
 * limitReset argument; both measure against the now they are given.
 */
#include "Model/Schedule.h"

#include "Model/WallClock.h"

namespace Schedule {

QList<Option> options(const QDateTime &now, const std::optional<QDateTime> &limitReset,
                      const QTimeZone &zone)
{
    QList<Option> list;
    // The label names the reset itself, but the date is 60 seconds after it.
    if (limitReset && *limitReset > now) {
        list.append({QStringLiteral("Quando o limite renovar (")
                         + UsageInfo::resetText(*limitReset, now, zone) + QStringLiteral(")"),
                     limitReset->addSecs(60)});
    }
    list.append({QStringLiteral("Daqui a 1 hora"), now.addSecs(3600)});
    const QDate today = WallClock::dateIn(now, zone);
    const QDateTime tonight = WallClock::firstMoment(today, 22, 0, zone);
    // At 21:29 this choice is listed; at 21:30 the gap is exactly 1800 seconds and it is not.
    if (tonight > now.addSecs(1800))
        list.append({QStringLiteral("Hoje às 22h"), tonight});
    list.append({QStringLiteral("Amanhã às 7h"), WallClock::firstMoment(today.addDays(1), 7, 0, zone)});
    return list;
}

std::optional<QDateTime> limitReset(const std::optional<UsageInfo> &usage, const QDateTime &now)
{
    if (!usage)
        return std::nullopt;
    std::optional<QDateTime> earliest;
    for (const std::optional<UsageWindow> &window : {usage->shortWindow, usage->week}) {
        if (!window || window->usedPercent < 60)
            continue;
        if (!window->resetsAt || *window->resetsAt <= now)
            continue;
        // With resets in two hours and in three days, both windows at 80 percent, the one in two
        // hours wins.
        if (!earliest || *window->resetsAt < *earliest)
            earliest = window->resetsAt;
    }
    return earliest;
}

} // namespace Schedule
