#include "Lifecycle/AgentSettings.h"

namespace {

class NoSettings final : public AgentSettings
{
public:
    void write(const QString &, bool, bool, const std::optional<QString> &) override {}
};

} // namespace

AgentSettings::~AgentSettings()
{
    uninstall(this);
}

AgentSettings &AgentSettings::fallback()
{
    static NoSettings settings;
    return settings;
}
