#pragma once

// Calendar arithmetic on wall-clock times of one time zone, with the
// daylight-saving rules the scheduling code relies on.

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace WallClock {

// The moment at which `day` shows hour:minute:00 in `zone`.
// When the clocks skip that time, the next existing time of that day (the
// moment the clocks jump); when it occurs twice, the first occurrence.
QDateTime firstMoment(QDate day, int hour, int minute, const QTimeZone &zone);

// The calendar date of a moment in `zone`.
QDate dateIn(const QDateTime &moment, const QTimeZone &zone);

// Weekday number with 1 Sunday ... 7 Saturday.
int weekdayNumber(QDate day);

} // namespace WallClock
