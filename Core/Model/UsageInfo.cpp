#include "Model/UsageInfo.h"

#include <QLocale>

QString UsageInfo::resetText(const QDateTime &reset, const QDateTime &now, const QTimeZone &zone)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QDateTime local = reset.toTimeZone(zone);
    if (local.date() == now.toTimeZone(zone).date())
        return QStringLiteral("hoje ") + brazil.toString(local.time(), QStringLiteral("HH:mm"));
    return brazil.toString(local, QStringLiteral("ddd HH:mm"));
}
