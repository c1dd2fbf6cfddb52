/*
 * Turns a moment into a local day key and compares it with the key kept in the settings.
 */
#include "Attention/Celebration.h"

namespace Celebration {

QString dayKey(const QDateTime &moment, const QTimeZone &zone)
{
    const QDate day = moment.toTimeZone(zone).date();
    if (!day.isValid())
        return QStringLiteral("0000-00-00");
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

bool claimFirstMerge(const QDateTime &now, QSettings &settings, const QTimeZone &zone)
{
    const QString today = dayKey(now, zone);
    // Any difference counts, so a clock set back a day claims again.
    if (settings.value(QLatin1String(lastMergeDayKey)).toString() == today)
        return false;
    settings.setValue(QLatin1String(lastMergeDayKey), today);
    return true;
}

} // namespace Celebration
