#pragma once

// Recording requests to run later: once at a chosen time, or as a routine
// on a repeat rule. The store's list stays sorted by run time (requests of
// the same time keep the order they were added in) and is saved.

#include "Model/RepeatRule.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <optional>

class AppStore;

namespace ScheduleRecords {

// Records a one-time request.
void schedule(AppStore &store, const QString &prompt, const QUuid &projectID, bool useMaestro,
              const std::optional<QUuid> &profileID, const QDateTime &at, const QString &label);

// Records a routine and returns its first run time; none (and nothing
// recorded) when the rule gives no next time.
std::optional<QDateTime> scheduleRoutine(AppStore &store, const QString &prompt, const QUuid &projectID,
                                         bool useMaestro, const std::optional<QUuid> &profileID,
                                         const RepeatRule &rule, const QDateTime &now,
                                         const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace ScheduleRecords
