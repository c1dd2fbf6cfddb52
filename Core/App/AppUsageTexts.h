#pragma once

// The plan usage of an account as the agents' commands show it ("varnel
// agents", the warning after a spawn): the summary and the worst window of
// its reading. Holds nothing; one instance serves every command set.

#include "Channels/CommandServices.h"

class AppUsageTexts final : public CommandUsageTexts
{
public:
    static AppUsageTexts &shared();

    std::optional<QString> text(const UsageInfo &usage, const QDateTime &now) const override;
    std::optional<double> worst(const UsageInfo &usage) const override;
};
