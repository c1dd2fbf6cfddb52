#include "Lifecycle/LifecycleWiring.h"

#include "Lifecycle/LifecycleServices.h"
#include "Lifecycle/Schedules.h"

#include "Store/AppStore.h"
#include "Terminal/TerminalManager.h"

#include <QPointer>

namespace Lifecycle {

void install(AppStore &store)
{
    LifecycleServices &s = services();
    s.openTerminal = [](const TaskItem &task, const std::optional<QString> &prompt) {
        TerminalManager::shared().view(TerminalTask{task.id, task.worktree}, prompt);
    };
    s.isTerminalRunning = [](const QUuid &id) { return TerminalManager::shared().isRunning(id); };
    s.typeText = [](const QString &text, const QUuid &id) { return TerminalManager::shared().type(text, id); };
    s.submit = [](QString text, QUuid id) { return TerminalManager::shared().submit(std::move(text), id); };
    s.stopAllTerminals = [] { TerminalManager::shared().stopAll(); };

    QPointer<AppStore> target(&store);
    store.services().runDueSchedules = [target] {
        if (target)
            Schedules::runDueSchedules(*target);
    };
}

} // namespace Lifecycle
