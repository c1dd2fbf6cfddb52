#pragma once

// The project's test command run in a task copy after an agent's step (when
// the project asks for it) or by hand for any step; the outcome is stored
// on the step. One run per task at a time; runs of different tasks go on
// side by side, off the main thread.

#include "Model/Turn.h"

#include <QString>
#include <QUuid>

class AppStore;

namespace TestRuns {

// After a new step: runs the tests for an agent or auto step that changed
// files, of a task that is not a demo, in a project with runTests on.
void testsAfter(AppStore &store, const QUuid &taskID, const Turn &turn);

// Runs the tests for one step whatever the project's setting.
void runTests(AppStore &store, const QUuid &taskID, const QUuid &turnID);

// Runs the command in the folder through the login shell and collects the
// result. Blocks for up to the time-out: never on the main thread.
TestResult execute(const QString &command, const QString &folder, double timeoutSeconds = 600);

// The stored end of the output: the last 40 lines, trimmed, then the last
// 4000 characters.
QString tail(const QString &output);

} // namespace TestRuns
