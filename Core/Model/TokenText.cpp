#include "Model/TokenText.h"

QString tokenText(qint64 tokens)
{
    if (tokens < 1000)
        return QString::number(tokens) + QStringLiteral(" tokens");
    // Whole thousands, halves away from zero. A count that rounds to a
    // thousand thousands is shown in millions, never as "1000 mil".
    if (tokens < 999500)
        return QString::number((tokens + 500) / 1000) + QStringLiteral(" mil tokens");
    // QString::number never uses the user's locale; only the decimal sign
    // changes to the comma the texts are written with.
    QString millions = QString::number(double(tokens) / 1000000.0, 'f', 1);
    millions.replace(QLatin1Char('.'), QLatin1Char(','));
    return millions + QStringLiteral(" mi tokens");
}
