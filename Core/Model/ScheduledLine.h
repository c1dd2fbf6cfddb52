#pragma once

// The one-line summary of a scheduled request in the sidebar: its label,
// then " · pausada" for a paused routine, else " · " and when it runs next
// ("hoje às 14:05" for a routine, the time alone for a one-off request).

#include "Model/ScheduledRequest.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace ScheduledLine {

// A routine's status in the routines sheet: "Próxima: hoje às 09:00 · "
// or "Pausada · ", then "ainda não rodou" or "última: ontem…".
QString routineStatus(const ScheduledRequest &request, const QDateTime &now,
                      const QTimeZone &zone = QTimeZone::systemTimeZone());

QString sidebarLine(const ScheduledRequest &request, const QDateTime &now,
                    const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace ScheduledLine
