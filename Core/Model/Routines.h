#pragma once

// Timing of scheduled requests: which run now, what a resumed routine
// becomes, and the short text of a run time.

#include "Model/ScheduledRequest.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

namespace Routines {

struct DueResult
{
    QList<ScheduledRequest> run;  // to start now, in the given order, unchanged
    QList<ScheduledRequest> keep; // replaces the given list, ordered by runAt
};

DueResult due(const QList<ScheduledRequest> &requests, const QDateTime &now,
              const QTimeZone &zone = QTimeZone::systemTimeZone());

ScheduledRequest resumed(const ScheduledRequest &request, const QDateTime &now,
                         const QTimeZone &zone = QTimeZone::systemTimeZone());

// "hoje às 14:05", "amanhã às 07:00", "qui, 18/12 às 09:30".
QString when(const QDateTime &moment, const QDateTime &now,
             const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace Routines
