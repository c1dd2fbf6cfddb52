/*
 * Turns a scheduled request into Portuguese status text, leaving the wording of a routine's dates
 * to Routines::when(). The sheet's line joins a head about the next run to a tail about the last
 * one, while the sidebar's line starts from the label.
 */
#include "Model/ScheduledLine.h"

#include "Model/Routines.h"

namespace ScheduledLine {

QString routineStatus(const ScheduledRequest &request, const QDateTime &now, const QTimeZone &zone)
{
    // A paused routine's runAt is left out here, though its last run still shows in the tail.
    const QString head = request.isPaused()
        ? QStringLiteral("Pausada · ")
        : QStringLiteral("Próxima: ") + Routines::when(request.runAt, now, zone) + QStringLiteral(" · ");
    const QString tail = request.lastRun
        ? QStringLiteral("última: ") + Routines::when(*request.lastRun, now, zone)
        : QStringLiteral("ainda não rodou");
    return head + tail;
}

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
