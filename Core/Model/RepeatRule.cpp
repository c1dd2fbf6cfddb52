/*
 * Computes the next run of a repeat rule, words the rule in Portuguese and converts it to and from
 * JSON. Daily and weekday rules go through nextWallTime, which tries calendar days in the given
 * zone, while hourly rules simply add elapsed time. The fields are public and may hold values out
 * of range, so next and intervalHours clamp them on use, and fromJson clamps them on reading. The
 * raw kind texts link the JSON form, the QML property and the enum.
 */
#include "Model/RepeatRule.h"

#include "Model/JsonFields.h"
#include "Model/WallClock.h"

#include <QSet>

#include <algorithm>

// Zero or a negative count becomes 1, so callers can divide by the interval. The upper bound is
// 878400 hours, which still fits a qint64 easily when turned into milliseconds.
qint64 RepeatRule::intervalHours() const
{
    return qBound<qint64>(1, everyHours, maxEveryHours);
}

// The first moment strictly after `after` whose wall time in `zone` is
// hour:minute:00 (on weekday `weekday` when given), followed by the
// same-day guard.
static std::optional<QDateTime> nextWallTime(const QDateTime &after, int hour, int minute,
                                             std::optional<int> weekday, const QTimeZone &zone)
{
    // Starts with the local date of from itself, so a time still ahead today is found first. For
    // 9:00 daily asked at 10:00, day 0 gives a moment already past and day 1 is taken.
    const auto search = [&](const QDateTime &from) -> std::optional<QDateTime> {
        const QDate start = WallClock::dateIn(from, zone);
        // A week and a few days covers every weekday, even around a day
        // that a time-zone change removed.
        for (int i = 0; i < 16; ++i) {
            const QDate day = start.addDays(i);
            if (weekday && WallClock::weekdayNumber(day) != *weekday)
                continue;
            const QDateTime candidate = WallClock::firstMoment(day, hour, minute, zone);
            if (candidate > from)
                return candidate;
        }
        return std::nullopt;
    };

    const std::optional<QDateTime> match = search(after);
    if (!match)
        return std::nullopt;
    const QDateTime localAfter = after.toTimeZone(zone);
    const bool sameDay = WallClock::dateIn(*match, zone) == localAfter.date();
    const int afterMinutes = localAfter.time().hour() * 60 + localAfter.time().minute();
    // Around a clock change the match can fall on the same date although the clock of after
    // already shows hour:minute or later. Searching again from the match moves on to the next
    // fitting day, so that date gives no further run.
    if (sameDay && afterMinutes >= hour * 60 + minute)
        return search(*match);
    return match;
}

std::optional<QDateTime> RepeatRule::next(const QDateTime &after, const QTimeZone &zone) const
{
    const int h = int(qBound(qint64(0), hour, qint64(23)));
    const int m = int(qBound(qint64(0), minute, qint64(59)));
    switch (kind) {
    case Kind::hours:
        // This is elapsed time, not wall time: the zone plays no part, and a clock change shifts
        // the local hour of later runs.
        return after.addSecs(intervalHours() * 3600);
    case Kind::daily:
        return nextWallTime(after, h, m, std::nullopt, zone);
    case Kind::weekdays: {
        std::optional<QDateTime> best;
        QSet<qint64> seen;
        // Each distinct valid weekday is searched on its own and the earliest result wins. Asked
        // on a Tuesday, a rule for 2 and 6 gets the coming Friday, since the next Monday is later.
        // Repeated or out-of-range numbers are skipped.
        for (qint64 day : weekdays) {
            if (day < 1 || day > 7 || seen.contains(day))
                continue;
            seen.insert(day);
            const std::optional<QDateTime> candidate = nextWallTime(after, h, m, int(day), zone);
            if (candidate && (!best || *candidate < *best))
                best = candidate;
        }
        // Still empty when the list held no valid day; Routines::due then pauses the routine.
        return best;
    }
    }
    return std::nullopt;
}

QString RepeatRule::label() const
{
    // Only the minute is padded, so 9 and 5 give "9:05".
    const QString time = QString::asprintf("%lld:%02lld", static_cast<long long>(hour),
                                           static_cast<long long>(minute));
    const QString daily = QStringLiteral("Todo dia às ") + time;
    switch (kind) {
    case Kind::daily:
        return daily;
    case Kind::hours:
        if (everyHours == 1)
            return QStringLiteral("A cada hora");
        return QStringLiteral("A cada %1 horas").arg(everyHours);
    case Kind::weekdays: {
        // As a set, the order and repetition of the stored days do not matter: 6, 2, 3, 4, 5, 2
        // still reads "Seg a sex".
        const QSet<qint64> set(weekdays.cbegin(), weekdays.cend());
        if (set.size() == 7)
            return daily;
        QString days;
        if (set == QSet<qint64>{2, 3, 4, 5, 6}) {
            days = QStringLiteral("Seg a sex");
        } else if (set == QSet<qint64>{1, 7}) {
            days = QStringLiteral("Fim de semana");
        } else if (!set.isEmpty()) {
            QStringList names;
            // Walking the display order puts Monday first whatever the stored order: days 4 and 2
            // become "seg, qua", then "Seg, qua".
            for (int day : displayOrder())
                if (set.contains(day))
                    names.append(dayNames().at(day - 1));
            days = names.join(QStringLiteral(", "));
            // The text is empty when the set holds only numbers outside 1 to 7, and there would be
            // no first character to change.
            if (!days.isEmpty())
                days[0] = days.at(0).toUpper();
        } else {
            days = QStringLiteral("Nenhum dia");
        }
        return days + QStringLiteral(" às ") + time;
    }
    }
    return daily;
}

QList<qint64> RepeatRule::workdays()
{
    QList<qint64> days;
    for (qint64 day = 2; day <= 6; ++day)
        days.append(day);
    return days;
}

const QList<int> &RepeatRule::displayOrder()
{
    static const QList<int> order{2, 3, 4, 5, 6, 7, 1};
    return order;
}

const QStringList &RepeatRule::dayNames()
{
    static const QStringList names{QStringLiteral("dom"), QStringLiteral("seg"),
                                   QStringLiteral("ter"), QStringLiteral("qua"),
                                   QStringLiteral("qui"), QStringLiteral("sex"),
                                   QStringLiteral("sáb")};
    return names;
}

// These texts are stored in the JSON, so changing one makes rules saved with the old text
// unrecognised by kindFromRaw.
QString RepeatRule::rawText(Kind kind)
{
    switch (kind) {
    case Kind::daily: return QStringLiteral("daily");
    case Kind::weekdays: return QStringLiteral("weekdays");
    case Kind::hours: return QStringLiteral("hours");
    }
    return QStringLiteral("daily");
}

std::optional<RepeatRule::Kind> RepeatRule::kindFromRaw(const QString &raw)
{
    // Inverts rawText by trying the listed kinds, so a new kind must be added to allKinds as well
    // as to rawText.
    for (Kind kind : allKinds())
        if (rawText(kind) == raw)
            return kind;
    return std::nullopt;
}

const QList<RepeatRule::Kind> &RepeatRule::allKinds()
{
    static const QList<Kind> all{Kind::daily, Kind::weekdays, Kind::hours};
    return all;
}

QJsonObject RepeatRule::toJson() const
{
    // Writes the fields of the other kinds too, so the weekdays of a rule now set to daily are
    // kept.
    return QJsonObject{{QStringLiteral("kind"), rawText(kind)},
                       {QStringLiteral("hour"), hour},
                       {QStringLiteral("minute"), minute},
                       {QStringLiteral("weekdays"), Json::arrayOf(weekdays, [](qint64 d) { return d; })},
                       {QStringLiteral("everyHours"), everyHours}};
}

std::optional<RepeatRule> RepeatRule::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Json::Lenient in(value.toObject());
    RepeatRule r;
    r.kind = in.get<Kind>("kind", [](const QJsonValue &v) {
        return v.isString() ? kindFromRaw(v.toString()) : std::nullopt;
    }, Kind::daily);
    r.hour = qBound(qint64(0), in.get<qint64>("hour", Json::integerFrom, 9), qint64(23));
    r.minute = qBound(qint64(0), in.get<qint64>("minute", Json::integerFrom, 0), qint64(59));
    r.weekdays = in.get<QList<qint64>>("weekdays", Json::integerListFrom, workdays());
    // Removes invalid days without falling back to the workdays: a list holding only 0 and 9 ends
    // up empty, and a weekday rule then has no next run.
    r.weekdays.removeIf([](qint64 d) { return d < 1 || d > 7; });
    r.everyHours = qBound<qint64>(1, in.get<qint64>("everyHours", Json::integerFrom, 4), maxEveryHours);
    return r;
}
