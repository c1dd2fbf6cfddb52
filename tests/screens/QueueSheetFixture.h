#pragma once

// Fixtures of the delivery queue sheet tests: a store with one project whose
// checkout is a real repository and tasks with real copies of it, each with
// a saved step, ready to be delivered.

#include "steps/StepsTestEnv.h"

#include "Delivery/DeliveryQueueStore.h"
#include "Git/Worktrees.h"
#include "Lifecycle/StepJobs.h"
#include "Store/AppStore.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

namespace QueueSheetFixture {

struct Env
{
    std::unique_ptr<TempGitRepo> repo;
    Project project;
    std::unique_ptr<AppStore> store;

    void init()
    {
        QDir(StepsTest::home()).removeRecursively();
        QDir().mkpath(StepsTest::home());
        repo = std::make_unique<TempGitRepo>();
        project = Project();
        project.name = QStringLiteral("loja");
        project.path = repo->path();
        store = std::make_unique<AppStore>();
        store->catalog().setProjects({project});
        AppStore::setShared(store.get());
    }

    void drain()
    {
        store->gitQueue().pool()->waitForDone();
        QCoreApplication::processEvents();
    }

    void cleanup()
    {
        drain();
        store->waitForWrites();
        AppStore::setShared(nullptr);
        store.reset();
        repo.reset();
    }

    // A task with its own copy of the project and one saved step writing
    // the given files, waiting for review.
    TaskItem addTask(const QString &title, const QMap<QString, QByteArray> &files)
    {
        const Worktrees::Created made = Worktrees::create(repo->path(), project.name, title);
        TaskItem t;
        t.projectID = project.id;
        t.title = title;
        t.agent = AgentKind::claude;
        t.branch = made.branch;
        t.worktree = made.path;
        t.baseCommit = made.base;
        t.createdAt = store->now().addSecs(store->tasks().size());
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
        for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
            QFile f(t.worktree + QLatin1Char('/') + it.key());
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write in the task copy");
            f.write(it.value());
        }
        bool called = false;
        Steps::snapshot(*store, t.id, TurnKind::agent, std::nullopt, std::nullopt, false,
                        [&](std::optional<Turn>) { called = true; });
        if (!QTest::qWaitFor([&] { return called; }, 60000))
            qFatal("the step was never saved");
        store->update(t.id, [](TaskItem &task) { task.status = TaskStatus::review; });
        return *store->task(t.id);
    }
};

} // namespace QueueSheetFixture
