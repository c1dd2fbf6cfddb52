#pragma once

// Stopping a task's agent from a menu (archiving the task, restarting its
// agent) ends the program that was writing in the task copy. What it wrote
// since the last step is saved as a step first, so stopping it never loses
// that work; then the store's own operation runs. Both return at once; the
// stop happens on the store's job chain, after the step.

#include <QUuid>

class AppStore;

namespace TaskStops {

void archive(AppStore &store, const QUuid &taskID);
void restartAgent(AppStore &store, const QUuid &taskID);

} // namespace TaskStops
