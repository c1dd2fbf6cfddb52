/*
 * Passes both usage questions on to the reading itself, through one instance without state that is
 * made on first use.
 */
#include "App/AppUsageTexts.h"

AppUsageTexts &AppUsageTexts::shared()
{
    static AppUsageTexts texts;
    return texts;
}

std::optional<QString> AppUsageTexts::text(const UsageInfo &usage, const QDateTime &now) const
{
    return usage.text(now);
}

std::optional<double> AppUsageTexts::worst(const UsageInfo &usage) const
{
    return usage.worst();
}
