/*
 * Integer division drops the remainder, so 119 s reads "1m" and 86399 s "23h"; a negative age
 * reads "agora".
 */
#include "Model/AgeText.h"

QString ageText(qint64 s)
{
    if (s < 10)
        return QStringLiteral("agora");
    if (s < 60)
        return QString::number(s) + QLatin1Char('s');
    if (s < 3600)
        return QString::number(s / 60) + QLatin1Char('m');
    if (s < 86400)
        return QString::number(s / 3600) + QLatin1Char('h');
    return QString::number(s / 86400) + QLatin1Char('d');
}
