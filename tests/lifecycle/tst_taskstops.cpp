// Archiving a task or restarting its agent from a menu keeps what the agent
// wrote since its last step as a step before the agent is stopped.

#include "steps/StepsTestEnv.h"
#include "support/FakeTerminals.h"

#include "Lifecycle/TaskStops.h"
#include "Store/AppStore.h"
#include "Task/TaskScreenModel.h"

#include <QtTest>

using namespace StepsTest;

class TaskStopsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    FakeTerminals terminals;
    Project project;

    TaskCopy addCopy(bool maestro = false)
    {
        TaskCopy c = TaskCopy::make();
        project.path = c.repo->path();
        project.name = QStringLiteral("projeto");
        store->catalog().setProjects({project});
        c.task.projectID = project.id;
        c.task.status = TaskStatus::running;
        if (maestro)
            c.task.maestroFlag = true;
        store->setTasks({c.task});
        terminals.run(c.task.id);
        return c;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        terminals.clear();
        store = std::make_unique<AppStore>();
        project = Project();
    }

    void cleanup() { store.reset(); }

    void stopsKeepTheWorkFirst_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::newRow("archive") << true;
        QTest::newRow("restart the agent") << false;
    }

    void stopsKeepTheWorkFirst()
    {
        QFETCH(bool, archive);
        const TaskCopy c = addCopy();
        c.write(QStringLiteral("novo.txt"), "trabalho do agente\n");

        if (archive)
            TaskStops::archive(*store, c.task.id);
        else
            TaskStops::restartAgent(*store, c.task.id);
        // The agent runs on until its work is kept.
        QVERIFY(terminals.running.contains(c.task.id));

        QTRY_VERIFY_WITH_TIMEOUT(!terminals.running.contains(c.task.id), 60000);
        const TaskItem after = *store->task(c.task.id);
        QCOMPARE(after.turns.size(), 1);
        QCOMPARE(after.turns[0].kind, TurnKind::manual);
        QCOMPARE(after.archived, archive);
        if (!archive)
            QCOMPARE(after.status, TaskStatus::idle);
        QVERIFY(store->live().busy().isEmpty());
    }

    // The task screen's menu stops the agent the same way: its work is a
    // step before the task is archived or the agent restarted.
    void theTaskScreenKeepsTheWorkFirst_data() { stopsKeepTheWorkFirst_data(); }
    void theTaskScreenKeepsTheWorkFirst()
    {
        QFETCH(bool, archive);
        const TaskCopy c = addCopy();
        c.write(QStringLiteral("novo.txt"), "trabalho do agente\n");
        AppStore::setShared(store.get());
        TaskScreenModel model;
        model.setTaskId(c.task.id.toString(QUuid::WithoutBraces).toUpper());
        if (archive)
            model.archive();
        else
            model.restartAgent();
        QTRY_VERIFY_WITH_TIMEOUT(!terminals.running.contains(c.task.id), 60000);
        AppStore::setShared(nullptr);
        QCOMPARE(store->task(c.task.id)->turns.size(), 1);
        QCOMPARE(store->task(c.task.id)->archived, archive);
    }

    // Nothing changed since the last step: no empty step, still stopped.
    void nothingChangedStopsWithoutAStep()
    {
        const TaskCopy c = addCopy();
        TaskStops::archive(*store, c.task.id);
        QTRY_VERIFY_WITH_TIMEOUT(store->task(c.task.id)->archived, 60000);
        QVERIFY(store->task(c.task.id)->turns.isEmpty());
    }

    // A Maestro keeps no manual steps: it stops at once.
    void maestroStopsAtOnce()
    {
        const TaskCopy c = addCopy(true);
        c.write(QStringLiteral("plano.txt"), "plano\n");
        TaskStops::archive(*store, c.task.id);
        QVERIFY(store->task(c.task.id)->archived);
        QVERIFY(store->task(c.task.id)->turns.isEmpty());
    }

    void aGoneTaskDoesNothing()
    {
        TaskStops::archive(*store, QUuid::createUuid());
        TaskStops::restartAgent(*store, QUuid::createUuid());
        QVERIFY(store->tasks().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TaskStopsTest)
#include "tst_taskstops.moc"
