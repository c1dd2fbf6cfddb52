/*
 * Groups the tasks of projects that are not closed through byState, and keeps folded groups in the
 * settings as a set of rawText names, which toggling and asking share.
 */
#include "Store/StateGroups.h"

#include "Store/AppSettings.h"
#include "Store/Catalog.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

namespace TaskGroups {

QList<StateGroup> stateGroups(const StoreParts &store)
{
    QSet<QUuid> closed;
    for (const Project &project : store.catalog->projects()) {
        // A project whose closed flag is unset counts as open.
        if (project.closed.value_or(false))
            closed.insert(project.id);
    }
    // With no closed project there is nothing to filter, so the full list is grouped without
    // building a second one.
    if (closed.isEmpty())
        return byState(store.tasks->tasks());
    QList<TaskItem> open;
    for (const TaskItem &task : store.tasks->tasks()) {
        if (!closed.contains(task.projectID))
            open.append(task);
    }
    return byState(open);
}

void toggleStateGroup(const StoreParts &store, TaskStatus status)
{
    QSet<QString> folded = store.settings->collapsedStateGroups();
    const QString name = rawText(status);
    if (folded.contains(name))
        folded.remove(name);
    else
        folded.insert(name);
    // The set edited above is a local copy, so the settings change only when it is handed back
    // here.
    store.settings->setCollapsedStateGroups(folded);
}

bool isFolded(const StoreParts &store, TaskStatus status)
{
    return store.settings->collapsedStateGroups().contains(rawText(status));
}

} // namespace TaskGroups
