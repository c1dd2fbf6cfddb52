/*
 * Runs a project's test command in the background and writes the outcome to one step. testsAfter()
 * decides whether a new step qualifies, runTests() settles the command and marks the task as
 * testing, and the job calls execute() in the process pool, then clears the mark, stores the
 * result and reports a failure. The mark in the store's live state is what holds a task to one
 * run, so code that sets it must go on to start the job that clears it.
 */
#include "Steps/TestRuns.h"

#include "Steps/ProjectCommand.h"

#include "Steps/TurnEnds.h"

#include "Foundation/Background.h"
#include "Foundation/ProcessRunner.h"
#include "Model/TextRules.h"
#include "Projects/ProjectTools.h"
#include "Store/AppStore.h"

#include <QElapsedTimer>
#include <QPointer>

namespace TestRuns {

namespace {

QCoro::Task<void> runJob(QPointer<AppStore> store, QUuid taskID, QUuid turnID, QString command, QString folder)
{
    // Named before the wait, and holding references only: GCC 12 destroys
    // twice a temporary with a destructor built inside a co_await
    // expression, and the copy handed to runInPool is such a temporary.
    // The references are to this coroutine's own parameters.
    auto work = [&command, &folder]() { return execute(command, folder); };
    const TestResult result = co_await runInPool(ProcessRunner::pool(), work);
    if (!store)
        co_return;
    // execute() turns an exception from the run into a failed result, so a command that cannot run
    // still gets here and frees the task for its next run.
    store->live().editTesting([&](QSet<QUuid> &s) { s.remove(taskID); });
    store->update(taskID, [&](TaskItem &t) {
        for (Turn &turn : t.turns) {
            if (turn.id == turnID) {
                turn.tests = result;
                break;
            }
        }
    });
    store->save();
    if (!result.passed) {
        TurnEnds::current().childFinished(taskID);
        store->showFlash(taskID, QStringLiteral("Testes falharam"), IslandFlash::Kind::blocked);
    }
}

} // namespace

void testsAfter(AppStore &store, const QUuid &taskID, const Turn &turn)
{
    if (turn.files <= 0 || (turn.kind != TurnKind::agent && turn.kind != TurnKind::auto_))
        return;
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task || task->isDemo())
        return;
    const std::optional<Project> project = store.project(task->projectID);
    if (!project)
        return;
    if (project->runsTests())
        runTests(store, taskID, turn.id);
}

void runTests(AppStore &store, const QUuid &taskID, const QUuid &turnID)
{
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task)
        return;
    const std::optional<Project> project = store.project(task->projectID);
    if (!project)
        return;
    // A command of blanks counts as none set and falls through to detection; with nothing
    // detected, no run starts and no result is stored.
    QString command = project->testCommand ? TextRules::trimmed(*project->testCommand) : QString();
    if (command.isEmpty()) {
        // Detection reads a few files of the project folder.
        command = ProjectTools::detectTests(project->path).value_or(QString());
        if (command.isEmpty())
            return;
    }
    // A request during a run is dropped, not queued. Nothing waits between this test and the
    // insert below, and the mark is set before the job starts, so a second call finds it.
    if (store.live().testing().contains(taskID))
        return;
    store.live().editTesting([&](QSet<QUuid> &s) { s.insert(taskID); });
    runJob(QPointer<AppStore>(&store), taskID, turnID, command, task->worktree);
}

QString tail(const QString &output)
{
    QStringList lines = output.split(QLatin1Char('\n'));
    // Of 120 lines, those from index 80 on are kept. The empty piece after a final line break
    // counts as one of the 40.
    if (lines.size() > 40)
        lines = lines.mid(lines.size() - 40);
    const QString joined = TextRules::trimmed(lines.join(QLatin1Char('\n')));
    return TextRules::lastCharacters(joined, 4000);
}

TestResult execute(const QString &command, const QString &folder, double timeoutSeconds)
{
    QElapsedTimer clock;
    clock.start();
    ProcessRunner::Environment extra;
    extra.insert(QStringLiteral("CI"), QStringLiteral("1"));
    extra.insert(QStringLiteral("FORCE_COLOR"), QStringLiteral("0"));
    const ProcessRunner::Environment env = ProjectCommand::environment(extra);
    const QString script = ProjectCommand::script(folder, command) + QStringLiteral(" 2>&1");

    TestResult result;
    QByteArray bytes;
    try {
        const ProcessRunner::Output out = ProcessRunner::run(ProjectCommand::loginShell(),
                                                             {QStringLiteral("-ilc"), script}, std::nullopt, env,
                                                             timeoutSeconds);
        // A command stopped by the time-out counts as failed whatever its status.
        result.passed = out.status == 0 && !out.timedOut;
        bytes = out.out + ProjectCommand::withoutShellNotices(out.err);
    } catch (...) {
        // When the run throws, `bytes` stays empty: the stored result is a failure with no output,
        // but still with its duration, date and command.
        result.passed = false;
    }
    result.tail = tail(ProjectCommand::stripEscapes(QString::fromUtf8(bytes)));
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    result.date = QDateTime::currentDateTimeUtc();
    result.command = command;
    return result;
}

} // namespace TestRuns
