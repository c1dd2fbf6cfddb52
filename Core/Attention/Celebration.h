#pragma once

// The first merge of each local calendar day fires the confetti; later
// merges that day do not, even after a restart.

#include <QDateTime>
#include <QSettings>
#include <QString>
#include <QTimeZone>

namespace Celebration {

inline constexpr char lastMergeDayKey[] = "varnel.celebrate.lastMergeDay";

// "2026-12-16": the date of the moment in the given time zone.
QString dayKey(const QDateTime &moment, const QTimeZone &zone = QTimeZone::systemTimeZone());

// True exactly once per day key: stores today's key when it differs from
// the stored one.
bool claimFirstMerge(const QDateTime &now, QSettings &settings,
                     const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace Celebration
