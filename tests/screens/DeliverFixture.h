#pragma once

// Fixtures of the deliver sheet and conflict resolver tests: a store with
// one project whose checkout is a real repository, a task copy of it with
// real steps, and a delivery that stops on real conflicts.

#include "delivery/DeliveryTestEnv.h"
#include "store/StoreTestEnv.h"

#include "Delivery/Deliver.h"
#include "support/FakeDeliveryBrowser.h"
#include "Store/AppStore.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QTest>

#include <memory>
#include <optional>
#include <stdexcept>

namespace DeliverFixture {

using StepsTest::TaskCopy;

template<class T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::optional<T> *result, bool *done)
{
    *result = co_await std::move(task);
    *done = true;
}

// The result of a coroutine, letting the event loop run meanwhile.
template<class T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    bool done = false;
    collect(std::move(task), &result, &done);
    if (!QTest::qWaitFor([&] { return done; }, 120000))
        throw std::runtime_error("the task never finished");
    return std::move(*result);
}

// Lets every job queued on the store's git queue so far run.
inline void settle(AppStore &store)
{
    auto nothing = [] { return 0; };
    DeliveryTest::settled(store.runGit(std::move(nothing)));
}

inline bool merging(const QString &repo)
{
    return QFileInfo::exists(repo + QStringLiteral("/.git/MERGE_HEAD"));
}

// A file of `lines` numbered lines, with some lines replaced.
inline QByteArray numbered(int lines, const QMap<int, QByteArray> &replaced = {})
{
    QByteArray out;
    for (int i = 1; i <= lines; ++i)
        out += replaced.value(i, "linha " + QByteArray::number(i)) + '\n';
    return out;
}

struct Env
{
    std::unique_ptr<AppStore> store;
    StoreTest::Recorder recorder;
    Project project;
    // Nothing is opened in the user's browser.
    std::unique_ptr<FakeDeliveryBrowser> browser;

    void init()
    {
        store = std::make_unique<AppStore>();
        recorder = StoreTest::Recorder();
        recorder.install(*store);
        project = Project();
        AppStore::setShared(store.get());
        browser = std::make_unique<FakeDeliveryBrowser>();
    }

    void cleanup()
    {
        browser.reset();
        if (store)
            settle(*store);
        AppStore::setShared(nullptr);
        store.reset();
    }

    // A task copy of a fresh project, known to the store.
    TaskCopy addCopy(const QString &title = QStringLiteral("Corrigir o login"))
    {
        TaskCopy c = TaskCopy::make(title);
        project.path = c.repo->path();
        project.name = QStringLiteral("loja");
        store->catalog().setProjects({project});
        c.task.projectID = project.id;
        QList<TaskItem> tasks = store->tasks();
        tasks.append(c.task);
        store->setTasks(tasks);
        return c;
    }

    // Saves a step of the task copy, in the copy and in the store.
    void step(TaskCopy &c, const QString &file, const QByteArray &content)
    {
        DeliveryTest::addStep(c, file, content);
        const Turn turn = c.task.turns.last();
        store->update(c.task.id, [turn](TaskItem &t) { t.turns.append(turn); });
    }

    DeliverOutcome deliver(const TaskCopy &c, DeliverMode mode = DeliverMode::merge)
    {
        return await(Deliver::deliver(store.get(), c.task.id, mode, QStringLiteral("Junta"), false, false, false));
    }

    // The project and the task change the same files apart: a.txt in two
    // places far apart (two conflicts), logo.bin (binary) on both sides,
    // gone.txt removed by the project and changed by the task. The
    // delivery stops with the merge in progress in the project checkout.
    DeliverOutcome conflicted(TaskCopy &c)
    {
        c.write(QStringLiteral("logo.bin"), QByteArray("\x00\x01" "base", 6));
        c.write(QStringLiteral("gone.txt"), "fica\n");
        step(c, QStringLiteral("a.txt"), numbered(30));
        if (deliver(c).kind != DeliverOutcome::Kind::merged)
            throw std::runtime_error("the first delivery did not merge");

        c.repo->writeFile(QStringLiteral("a.txt"), numbered(30, {{2, "projeto dois"}, {25, "projeto vinte e cinco"}}));
        c.repo->writeFile(QStringLiteral("logo.bin"), QByteArray("\x00\x01" "proj", 6));
        c.repo->git({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("gone.txt")});
        c.repo->commitAll(QStringLiteral("no projeto"));

        c.write(QStringLiteral("logo.bin"), QByteArray("\x00\x01" "task", 6));
        c.write(QStringLiteral("gone.txt"), "mudou na tarefa\n");
        step(c, QStringLiteral("a.txt"), numbered(30, {{2, "tarefa dois"}, {25, "tarefa vinte e cinco"}}));
        return deliver(c);
    }
};

} // namespace DeliverFixture
