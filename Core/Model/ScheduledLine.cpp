#include "Model/ScheduledLine.h"

#include "Model/Routines.h"

namespace ScheduledLine {

QString sidebarLine(const ScheduledRequest &request, const QDateTime &now, const QTimeZone &zone)
{
    const QString dot = QStringLiteral(" · ");
    if (request.isRoutine()) {
        if (request.isPaused())
            return request.label + QStringLiteral(" · pausada");
        return request.label + dot + Routines::when(request.runAt, now, zone);
    }
    // Written by hand, not by the user's locale: the same "14:05" everywhere.
    return request.label + dot + request.runAt.toTimeZone(zone).toString(QStringLiteral("HH:mm"));
}

} // namespace ScheduledLine
