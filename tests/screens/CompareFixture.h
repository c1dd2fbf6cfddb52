#pragma once

// Fixtures of the comparison tests: a store with one project whose
// checkout is a real repository and two task copies of it (real git
// worktrees, the way the app makes them) that save real steps; a fork of
// the first whose steps are all inherited.

#include "steps/StepsTestEnv.h"

#include "Git/Worktrees.h"
#include "Model/Project.h"
#include "Steps/Snapshots.h"
#include "Store/AppStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSemaphore>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace CompareFixture {

using StepsTest::TaskCopy;

// Holds the store's git queue until released: what is queued meanwhile
// waits, as behind a long git command.
struct QueueHold
{
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>(0);
    explicit QueueHold(AppStore &store)
    {
        auto wait = [gate = gate] { gate->acquire(); };
        store.runGit(std::move(wait));
    }
    void release() { gate->release(); }
};

// Lets every job queued on the store's git queue so far run.
inline void settle(AppStore &store)
{
    auto nothing = [] { return 0; };
    auto pending = store.runGit(std::move(nothing));
    if (!QTest::qWaitFor([&] { return pending.await_ready(); }, 120000))
        throw std::runtime_error("the git queue never settled");
}

struct Env
{
    std::unique_ptr<AppStore> store;
    Project project;
    TaskCopy first;
    QUuid second;

    void init()
    {
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        project = Project();
        first = TaskCopy::make(QStringLiteral("Corrigir o login"));
        project.path = first.repo->path();
        project.name = QStringLiteral("loja");
        store->catalog().setProjects({project});
        first.task.projectID = project.id;
        first.task.lastMessage = QStringLiteral("Troquei a validação do formulário de login.");
        TaskItem b = copyOf(QStringLiteral("Corrigir o login de outro jeito"));
        b.agent = AgentKind::codex;
        second = b.id;
        store->setTasks({first.task, b});
    }

    void cleanup()
    {
        if (store)
            settle(*store);
        AppStore::setShared(nullptr);
        store.reset();
        first = TaskCopy();
    }

    // A fresh task copy of the project's head (not yet in the store).
    TaskItem copyOf(const QString &title) const
    {
        const Worktrees::Created made = Worktrees::create(project.path, QStringLiteral("loja"), title);
        TaskItem t;
        t.id = QUuid::createUuid();
        t.projectID = project.id;
        t.title = title;
        t.agent = AgentKind::claude;
        t.branch = made.branch;
        t.worktree = made.path;
        t.baseCommit = made.base;
        t.createdAt = QDateTime::currentDateTimeUtc();
        return t;
    }

    TaskItem task(const QUuid &id) const { return *store->task(id); }
    QUuid a() const { return first.task.id; }
    QUuid b() const { return second; }

    // Writes files into the task's copy (an empty content removes the file)
    // and saves them as its next step, in the copy and in the store.
    void step(const QUuid &id, const QMap<QString, QByteArray> &files)
    {
        settle(*store);
        const TaskItem t = task(id);
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QString path = t.worktree + QLatin1Char('/') + it.key();
            if (it.value().isEmpty()) {
                QFile::remove(path);
                continue;
            }
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size())
                throw std::runtime_error("could not write a fixture file");
        }
        const std::optional<Turn> turn = Snapshots::take(t, TurnKind::manual, std::nullopt, std::nullopt, true);
        if (!turn)
            throw std::runtime_error("no step was saved");
        store->update(id, [turn](TaskItem &x) { x.turns.append(*turn); });
    }

    // A fork of the first task at its step `index`, carrying its steps up
    // to there and none of its own.
    QUuid forkOfFirst(qint64 index)
    {
        settle(*store);
        const TaskItem origin = task(a());
        Turn at;
        QList<Turn> inherited;
        for (const Turn &t : origin.turns) {
            if (t.index <= index)
                inherited.append(t);
            if (t.index == index)
                at = t;
        }
        const Worktrees::Location made =
            Worktrees::fork(project.path, QStringLiteral("loja"), origin.branch, int(index), at.commit);
        TaskItem f;
        f.id = QUuid::createUuid();
        f.projectID = project.id;
        f.title = origin.title + QStringLiteral(" · derivada do passo ") + QString::number(index);
        f.agent = AgentKind::claude;
        f.branch = made.branch;
        f.worktree = made.path;
        f.baseCommit = at.commit;
        f.createdAt = QDateTime::currentDateTimeUtc();
        ForkInfo info;
        info.taskID = origin.id;
        info.turnIndex = index;
        f.forkedFrom = info;
        f.turns = inherited;
        store->setTasks(store->tasks() + QList<TaskItem>{f});
        return f.id;
    }

    // Makes the task's head a commit the repository does not have.
    void breakHead(const QUuid &id)
    {
        store->update(id, [](TaskItem &t) {
            if (t.turns.isEmpty())
                t.baseCommit = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
            else
                t.turns.last().commit = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
        });
    }
};

} // namespace CompareFixture
