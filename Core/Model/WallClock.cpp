#include "Model/WallClock.h"

#include <QList>

#include <limits>

namespace WallClock {

QDate dateIn(const QDateTime &moment, const QTimeZone &zone)
{
    return moment.toTimeZone(zone).date();
}

int weekdayNumber(QDate day)
{
    return day.dayOfWeek() % 7 + 1;
}

QDateTime firstMoment(QDate day, int hour, int minute, const QTimeZone &zone)
{
    // The wall time counted as if it were UTC; the real moment is that minus
    // the zone's offset in force at the moment itself.
    const qint64 wall = QDateTime(day, QTime(hour, minute), QTimeZone::utc()).toSecsSinceEpoch();
    const auto at = [](qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc()); };

    if (!zone.hasTransitions())
        return at(wall - zone.offsetFromUtc(at(wall)));

    // Offsets stay within a day of UTC, so two days either side hold every
    // change that can matter for this wall time.
    const qint64 from = wall - 2 * 86400;
    const qint64 to = wall + 2 * 86400;
    struct Segment { qint64 start; int offset; };
    QList<Segment> segments{{from, zone.offsetFromUtc(at(from))}};
    for (const QTimeZone::OffsetData &t : zone.transitions(at(from + 1), at(to))) {
        const qint64 start = t.atUtc.toSecsSinceEpoch();
        if (start > segments.last().start)
            segments.append({start, t.offsetFromUtc});
    }

    for (qsizetype i = 0; i < segments.size(); ++i) {
        const qint64 end = i + 1 < segments.size() ? segments.at(i + 1).start
                                                   : std::numeric_limits<qint64>::max();
        const qint64 utc = wall - segments.at(i).offset;
        if (utc >= segments.at(i).start && utc < end)
            return at(utc); // segments are in time order: the first fit is the first occurrence
    }
    // Skipped: the wall time lies in a gap; the clocks jump at the start of
    // the segment whose local times begin after it.
    for (qsizetype i = 1; i < segments.size(); ++i) {
        const qint64 start = segments.at(i).start;
        if (wall - segments.at(i - 1).offset >= start && wall - segments.at(i).offset < start)
            return at(start);
    }
    return at(wall - zone.offsetFromUtc(at(wall)));
}

} // namespace WallClock
