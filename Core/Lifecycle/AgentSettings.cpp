/*
 * Provides the settings writer used until another is installed: one shared object that writes
 * nothing, so fallback() can return a reference.
 */
#include "Lifecycle/AgentSettings.h"

namespace {

class NoSettings final : public AgentSettings
{
public:
    void write(const QString &, const QUuid &, bool, bool, const std::optional<QString> &) override {}
};

} // namespace

AgentSettings::~AgentSettings()
{
    uninstall(this);
}

void AgentSettings::beforeStart(const TaskItem &)
{
}

AgentSettings &AgentSettings::fallback()
{
    static NoSettings settings;
    return settings;
}
