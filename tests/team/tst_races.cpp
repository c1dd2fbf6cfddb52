// Races: the announcement once every rival is done, and starting a race on
// a real repository, where a rival that cannot be made leaves nothing of
// itself behind.

#include "steps/StepsTestEnv.h"
#include "support/FakeStoreServices.h"
#include "support/FakeAgentSettings.h"
#include "support/FakeTerminals.h"

#include "Foundation/Paths.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Team/Races.h"
#include "Team/TeamStarts.h"
#include "Team/TeamTurnEnds.h"

#include <QDir>
#include <QtTest>

#include <stdexcept>

using namespace StepsTest;

namespace {

AgentProfile claude(const QString &name)
{
    AgentProfile p = AgentProfile::ofKind(AgentKind::claude);
    p.name = name;
    return p;
}

Turn step(qint64 index)
{
    Turn t;
    t.index = index;
    t.commit = QStringLiteral("c%1").arg(index);
    return t;
}

// A race task in one of the states a turn end can leave it in.
TaskItem rival(const std::optional<QUuid> &race, const QString &state)
{
    TaskItem t;
    t.id = QUuid::createUuid();
    t.title = state;
    t.raceID = race;
    if (state == QLatin1String("review")) {
        t.status = TaskStatus::review;
    } else if (state == QLatin1String("idle+step")) {
        t.status = TaskStatus::idle;
        t.turns = {step(1)};
    } else if (state == QLatin1String("idle")) {
        t.status = TaskStatus::idle;
    } else if (state == QLatin1String("waiting")) {
        t.status = TaskStatus::waiting;
    } else if (state == QLatin1String("archived")) {
        t.status = TaskStatus::running;
        t.archived = true;
    } else {
        t.status = TaskStatus::running;
    }
    return t;
}

// A fork whose only step is the one it came from has no step of its own.
TaskItem inheritedOnly(const QUuid &race)
{
    TaskItem t = rival(race, QStringLiteral("idle+step"));
    ForkInfo from;
    from.taskID = QUuid::createUuid();
    from.turnIndex = 1;
    t.forkedFrom = from;
    return t;
}

} // namespace

class RacesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    std::unique_ptr<TempGitRepo> repo;
    Project project;
    FakeTerminals terminals;
    FakeAgentSettings agentSettings;
    QList<IslandFlash> flashes;

    void recordFlashes()
    {
        fakeAlerts(*store).notifyFlashed = [this](const IslandFlash &f, const std::optional<TaskItem> &,
                                                 const QString &, std::optional<QUuid>) {
            // A task entering review flashes too; only the race's own count here.
            if (f.text.startsWith(QStringLiteral("Disputa")))
                flashes.append(f);
        };
    }

    QStringList branches() const
    {
        const QString out = repo->git({QStringLiteral("branch"), QStringLiteral("--list"),
                                       QStringLiteral("--format=%(refname:short)"), QStringLiteral("varnel/*")});
        return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    int worktreeCount() const
    {
        return int(repo->git({QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain")})
                       .count(QStringLiteral("worktree ")));
    }

    QStringList copyFolders() const
    {
        return QDir(Paths::worktrees() + QStringLiteral("/projeto"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        agentSettings.onWrite = {};
        terminals.clear();
        flashes.clear();
        QDir(Paths::worktrees()).removeRecursively();
        store = std::make_unique<AppStore>();
        recordFlashes();
        repo = std::make_unique<TempGitRepo>();
        project = Project();
        project.name = QStringLiteral("projeto");
        project.path = repo->path();
        store->catalog().setProjects({project});
    }

    void cleanup()
    {
        store.reset();
        repo.reset();
    }

    void announcement_data()
    {
        QTest::addColumn<QStringList>("others"); // the rivals besides the task whose turn ended
        QTest::addColumn<QString>("ended");      // that task's state
        QTest::addColumn<int>("count");          // the count the flash reads; 0: no flash
        QTest::newRow("all in review") << QStringList{"review", "review"} << "review" << 3;
        QTest::newRow("idle with a step counts") << QStringList{"idle+step"} << "review" << 2;
        QTest::newRow("idle without a step") << QStringList{"review", "idle"} << "review" << 0;
        QTest::newRow("one still running") << QStringList{"running"} << "review" << 0;
        QTest::newRow("one waiting") << QStringList{"waiting"} << "review" << 0;
        QTest::newRow("the ended one is idle without a step") << QStringList{"review"} << "idle" << 0;
        QTest::newRow("archived rivals do not count") << QStringList{"archived", "review"} << "review" << 2;
        QTest::newRow("alone after the others were archived") << QStringList{"archived"} << "review" << 0;
        QTest::newRow("inherited steps are not its own") << QStringList{"inherited"} << "review" << 0;
    }

    void announcement()
    {
        QFETCH(QStringList, others);
        QFETCH(QString, ended);
        QFETCH(int, count);
        const QUuid race = QUuid::createUuid();
        const TaskItem last = rival(race, ended);
        QList<TaskItem> tasks;
        for (const QString &state : others)
            tasks.append(state == QLatin1String("inherited") ? inheritedOnly(race) : rival(race, state));
        tasks.append(last);
        tasks.append(rival(QUuid::createUuid(), QStringLiteral("running"))); // another race
        store->setTasks(tasks);

        Races::check(*store, last.id);
        if (count == 0) {
            QVERIFY(flashes.isEmpty());
            QVERIFY(!Races::announced(*store).contains(race));
            return;
        }
        QCOMPARE(flashes.size(), 1);
        QCOMPARE(flashes[0].taskID, last.id);
        QCOMPARE(flashes[0].kind, IslandFlash::Kind::done);
        QCOMPARE(flashes[0].text, QStringLiteral("Disputa pronta: compare os %1 resultados").arg(count));
    }

    void announcedOncePerRun()
    {
        const QUuid race = QUuid::createUuid();
        const TaskItem a = rival(race, QStringLiteral("review"));
        const TaskItem b = rival(race, QStringLiteral("running"));
        store->setTasks({a, b, rival(std::nullopt, QStringLiteral("review"))});
        Races::check(*store, a.id);
        QVERIFY(flashes.isEmpty());

        store->update(b.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        Races::check(*store, b.id);
        QCOMPARE(flashes.size(), 1);
        QCOMPARE(flashes[0].taskID, b.id);

        // It runs again and comes back: no second flash, from either task.
        store->update(b.id, [](TaskItem &t) { t.status = TaskStatus::running; });
        store->update(b.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        Races::check(*store, b.id);
        Races::check(*store, a.id);
        QCOMPARE(flashes.size(), 1);

        // Tasks without a race, and unknown ids, do nothing.
        Races::check(*store, store->tasks().last().id);
        Races::check(*store, QUuid::createUuid());
        QCOMPARE(flashes.size(), 1);

        // After a restart the set is empty again: the next turn end announces.
        auto restarted = std::make_unique<AppStore>();
        restarted->setTasks(store->tasks());
        store = std::move(restarted);
        recordFlashes();
        Races::check(*store, a.id);
        QCOMPARE(flashes.size(), 2);
    }

    void turnEndsReachTheCheck()
    {
        // The step saving calls the race check through the lifecycle
        // services; the app installs it there.
        const QUuid race = QUuid::createUuid();
        const TaskItem a = rival(race, QStringLiteral("review")), b = rival(race, QStringLiteral("review"));
        store->setTasks({a, b});
        TurnEnds::current().raceCheck(b.id);
        QVERIFY(flashes.isEmpty());
        TeamTurnEnds ends(*store);
        TurnEnds::install(&ends);
        TurnEnds::current().raceCheck(b.id);
        QCOMPARE(flashes.size(), 1);
    }

    void failedRivalLeavesNothingBehind()
    {
        const AgentProfile a = claude(QStringLiteral("Ana")), b = claude(QStringLiteral("Bia")),
                           c = claude(QStringLiteral("Caio"));
        int calls = 0;
        agentSettings.onWrite = [&calls](const QString &, bool, bool, const std::optional<QString> &) {
            if (++calls == 2)
                throw std::runtime_error("sem espaço no disco");
        };
        QVERIFY(TeamStarts::createRace(*store, project.id, QStringLiteral("arrumar o login\nmais detalhes"),
                                       {a, b, c}));
        QVERIFY(store->live().creating());
        QTRY_VERIFY_WITH_TIMEOUT(!store->live().creating(), 120000);

        const QList<TaskItem> tasks = store->tasks();
        QCOMPARE(tasks.size(), 2);
        QCOMPARE(tasks[0].title, QStringLiteral("Arrumar o login · Ana"));
        QCOMPARE(tasks[1].title, QStringLiteral("Arrumar o login · Caio"));
        QVERIFY(tasks[0].raceID && tasks[0].raceID == tasks[1].raceID);
        QCOMPARE(store->navigation().errorMessage(),
                 std::optional<QString>(QStringLiteral("Não deu pra criar a tarefa de Bia.\n\nsem espaço no disco")));
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(project.id));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(tasks[0].id));

        // Only the two tasks' branches and copies exist.
        QStringList expected{tasks[0].branch, tasks[1].branch};
        QStringList got = branches();
        expected.sort();
        got.sort();
        QCOMPARE(got, expected);
        QCOMPARE(worktreeCount(), 3);
        QCOMPARE(copyFolders().size(), 2);

        // A race left with one task is never announced.
        store->update(tasks[0].id, [](TaskItem &t) { t.status = TaskStatus::review; });
        store->update(tasks[1].id, [](TaskItem &t) { t.archived = true; });
        Races::check(*store, tasks[0].id);
        QVERIFY(flashes.isEmpty());
    }

    void everyRivalFailing()
    {
        agentSettings.onWrite = [](const QString &, bool, bool, const std::optional<QString> &) {
            throw std::runtime_error("pasta sem permissão");
        };
        QVERIFY(TeamStarts::createRace(*store, project.id, QStringLiteral("x"),
                                       {claude(QStringLiteral("Ana")), claude(QStringLiteral("Bia"))}));
        QTRY_VERIFY_WITH_TIMEOUT(!store->live().creating(), 120000);
        QVERIFY(store->tasks().isEmpty());
        QCOMPARE(store->navigation().errorMessage(),
                 std::optional<QString>(QStringLiteral("Não deu pra criar a tarefa de Bia.\n\npasta sem permissão")));
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(project.id));
        QVERIFY(!store->navigation().selectedTaskID());
        QVERIFY(terminals.opened.isEmpty());
        QVERIFY(branches().isEmpty());
        QCOMPARE(worktreeCount(), 1);
        QVERIFY(copyFolders().isEmpty());
    }

    void keepingTheWinner()
    {
        const QUuid race = QUuid::createUuid();
        TaskItem a = rival(race, QStringLiteral("review")), b = rival(race, QStringLiteral("review")),
                 gone = rival(race, QStringLiteral("archived"));
        store->setTasks({a, gone, b});
        QCOMPARE(Races::siblings(*store, a).size(), 1);
        QCOMPARE(Races::siblings(*store, a).first().id, b.id);
        QVERIFY(Races::siblings(*store, rival(std::nullopt, QStringLiteral("review"))).isEmpty());

        Races::keepWinner(*store, a.id);
        QVERIFY(store->task(b.id)->archived);
        QVERIFY(!store->task(a.id)->raceID);
        QVERIFY(store->task(b.id)->raceID); // archived rivals keep theirs
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(a.id));
        QCOMPARE(store->navigation().deliverRequest(), std::optional<QUuid>(a.id));
    }
};

QTEST_GUILESS_MAIN(RacesTest)
#include "tst_races.moc"
