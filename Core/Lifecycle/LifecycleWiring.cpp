#include "Lifecycle/LifecycleWiring.h"

#include "Lifecycle/LifecycleServices.h"
#include "Lifecycle/Schedules.h"

#include "Store/AppStore.h"
#include "Terminal/TerminalManager.h"

#include <QPointer>

namespace Lifecycle {

void install(AppStore &store, TerminalManager &terminals)
{
    TerminalManager *t = &terminals;
    LifecycleServices &s = services();
    s.openTerminal = [t](const TaskItem &task, const std::optional<QString> &prompt) {
        t->view(TerminalTask{task.id, task.worktree}, prompt);
    };
    s.isTerminalRunning = [t](const QUuid &id) { return t->isRunning(id); };
    s.typeText = [t](const QString &text, const QUuid &id) { return t->type(text, id); };
    s.submit = [t](QString text, QUuid id) { return t->submit(std::move(text), id); };
    s.stopAllTerminals = [t] { t->stopAll(); };

    QPointer<AppStore> target(&store);
    store.services().runDueSchedules = [target] {
        if (target)
            Schedules::runDueSchedules(*target);
    };
}

} // namespace Lifecycle
