// Saving and deleting agent profiles with the Maestro choice kept sound,
// what of the task set reaches the state file (never the demonstration's
// records), and stopping every agent at once.

#include "steps/StepsTestEnv.h"
#include "support/FakeTerminals.h"

#include "Lifecycle/Profiles.h"
#include "Store/AppStore.h"

#include <QtTest>

using namespace StepsTest;

namespace {

// With demo false the flag stays unset, which is not the same as an explicit false; rows that need
// the latter set it themselves.
Project projectNamed(const QString &name, bool demo)
{
    Project p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.path = QStringLiteral("/srv/") + name;
    if (demo)
        p.demo = true;
    return p;
}

// The flag is passed as an optional so that a row can tell unset, false and true apart.
TaskItem taskOf(const Project &project, const QString &title, std::optional<bool> demo)
{
    TaskItem t;
    t.projectID = project.id;
    t.title = title;
    t.demo = demo;
    return t;
}

// Keeps the order of the tasks, so comparing the result with a list checks order as well as
// content.
QStringList titles(const QList<TaskItem> &tasks)
{
    QStringList out;
    for (const TaskItem &t : tasks)
        out.append(t.title);
    return out;
}

QStringList names(const QList<Project> &projects)
{
    QStringList out;
    for (const Project &p : projects)
        out.append(p.name);
    return out;
}

} // namespace

// Each test function, and each data row, works on its own AppStore, built in init() and destroyed
// in cleanup(). The task-set rows do not use it, since AppStore::persistable takes all it needs as
// arguments.
class ProfilesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        store = std::make_unique<AppStore>();
    }

    // Qt Test calls this after a failed test too, so one failure leaves no store behind for the
    // next.
    void cleanup() { store.reset(); }

    void savingProfiles()
    {
        AgentProfile claude = AgentProfile::ofKind(AgentKind::claude);
        AgentProfile codex = AgentProfile::ofKind(AgentKind::codex);
        AgentProfile gemini = AgentProfile::ofKind(AgentKind::gemini);

        // The first profile saved without a Maestro becomes the Maestro.
        Profiles::saveProfile(*store, codex);
        // Codex was saved first and takes the role. The two later saves must not move it, which
        // the same comparison checks again after them.
        QCOMPARE(store->catalog().maestroProfileID(), std::optional<QUuid>(codex.id));
        Profiles::saveProfile(*store, claude);
        Profiles::saveProfile(*store, gemini);
        QCOMPARE(store->catalog().maestroProfileID(), std::optional<QUuid>(codex.id));

        // Saving a known id replaces it where it stands.
        codex.name = QStringLiteral("Codex do trabalho");
        // Only the name differs, the id is the same: the list stays at three, in the order codex,
        // claude, gemini.
        Profiles::saveProfile(*store, codex);
        QCOMPARE(store->catalog().profiles().size(), 3);
        QCOMPARE(store->catalog().profiles()[0].name, QStringLiteral("Codex do trabalho"));
        QCOMPARE(store->catalog().profiles()[1].id, claude.id);
        QCOMPARE(store->catalog().profiles()[2].id, gemini.id);
    }

    void deletingProfiles()
    {
        TaskItem task;
        AgentProfile claude = AgentProfile::ofKind(AgentKind::claude);
        AgentProfile shell = AgentProfile::ofKind(AgentKind::shell);
        // The task points at the profile that is deleted later, to show that deletion does not
        // rewrite tasks.
        task.profileID = claude.id;
        store->setTasks({task});
        store->catalog().setProfiles({claude, shell});
        store->catalog().setMaestroProfileID(claude.id);

        // An unknown id changes nothing.
        Profiles::deleteProfile(*store, QUuid::createUuid());
        QCOMPARE(store->catalog().profiles().size(), 2);
        QCOMPARE(store->catalog().maestroProfileID(), std::optional<QUuid>(claude.id));

        // The Maestro's profile goes: no Maestro is chosen (the terminal
        // left could not lead); tasks keep the old id.
        Profiles::deleteProfile(*store, claude.id);
        QCOMPARE(store->catalog().profiles().size(), 1);
        // Both views are checked: the stored id is cleared, and looking up the Maestro's profile
        // does not fall back to the remaining shell profile.
        QVERIFY(!store->catalog().maestroProfileID());
        QVERIFY(!store->maestroProfile());
        QCOMPARE(store->tasks()[0].profileID, std::optional<QUuid>(claude.id));

        // The last profile can be deleted as well; an empty list is a valid state.
        Profiles::deleteProfile(*store, shell.id);
        QVERIFY(store->catalog().profiles().isEmpty());
        QVERIFY(!store->catalog().maestroProfileID());
    }

    void savedTaskSet_data()
    {
        QTest::addColumn<QList<Project>>("projects");
        QTest::addColumn<QList<TaskItem>>("tasks");
        // An index into the same row's projects; the test turns it into that project's id.
        QTest::addColumn<int>("selectedIndex"); // -1: none selected
        QTest::addColumn<QStringList>("keptProjects");
        QTest::addColumn<QStringList>("keptTasks");
        QTest::addColumn<QString>("selectedName"); // empty: none written

        const Project real = projectNamed(QStringLiteral("real"), false);
        const Project other = projectNamed(QStringLiteral("outro"), false);
        const Project demo = projectNamed(QStringLiteral("demo"), true);
        Project demoFalse = projectNamed(QStringLiteral("falso"), false);
        // An explicit false counts as a real project, just like an unset flag; the row with a real
        // selection relies on it.
        demoFalse.demo = false;

        // Index 0 is the demo project. Once it is dropped there is no project left to select, so
        // no selection is written.
        QTest::newRow("only the demonstration")
            << QList<Project>{demo} << QList<TaskItem>{taskOf(demo, QStringLiteral("d"), true)} << 0
            << QStringList() << QStringList() << QString();
        // Index 0 is again the demo. The kept list is outro, real in the given order, so the
        // selection moves to outro.
        QTest::newRow("selection on a demo project moves to the first real one")
            << QList<Project>{demo, other, real} << QList<TaskItem>{} << 0 << QStringList{"outro", "real"}
            << QStringList() << "outro";
        // Without a selection the first kept project is used too, here real.
        QTest::newRow("nothing selected") << QList<Project>{real, other} << QList<TaskItem>{} << -1
                                          << QStringList{"real", "outro"} << QStringList() << "real";
        // Index 2 is outro. It is kept, so the selection stays there and does not jump to real,
        // the first in the list.
        QTest::newRow("a real selection is kept") << QList<Project>{real, demoFalse, other} << QList<TaskItem>{} << 2
                                                  << QStringList{"real", "falso", "outro"} << QStringList() << "outro";
        // Only a task's own true flag drops it. b goes although its project is real; c stays
        // although its project is the demo and is itself dropped, so a kept task can name a
        // project that is not in the kept list. Index 1 is the demo, so the selection falls to
        // real.
        QTest::newRow("tasks by their own flag")
            << QList<Project>{real, demo}
            << QList<TaskItem>{taskOf(real, QStringLiteral("a"), std::nullopt), taskOf(real, QStringLiteral("b"), true),
                               taskOf(demo, QStringLiteral("c"), std::nullopt), taskOf(real, QStringLiteral("e"), false)}
            << 1 << QStringList{"real"} << QStringList{"a", "c", "e"} << "real";
    }

    void savedTaskSet()
    {
        QFETCH(QList<Project>, projects);
        QFETCH(QList<TaskItem>, tasks);
        QFETCH(int, selectedIndex);
        QFETCH(QStringList, keptProjects);
        QFETCH(QStringList, keptTasks);
        QFETCH(QString, selectedName);
        // The conditional reads projects only for an index of zero or more, so -1 does not reach
        // the list.
        const std::optional<QUuid> selected =
            selectedIndex < 0 ? std::nullopt : std::optional<QUuid>(projects[selectedIndex].id);
        const AppStore::Persistable kept = AppStore::persistable(projects, tasks, selected);
        QCOMPARE(names(kept.projects), keptProjects);
        QCOMPARE(titles(kept.tasks), keptTasks);
        if (selectedName.isEmpty()) {
            QVERIFY(!kept.selected);
        } else {
            QVERIFY(kept.selected);
            // The kept selection is an id, so it is looked up among the input projects to compare
            // by name; an id from nowhere fails the check before the iterator is used.
            const auto it = std::find_if(projects.cbegin(), projects.cend(),
                                         [&](const Project &p) { return p.id == *kept.selected; });
            QVERIFY(it != projects.cend());
            QCOMPARE(it->name, selectedName);
        }
    }

    void stopAllAgents()
    {
        TaskItem running;
        running.status = TaskStatus::running;
        TaskItem waiting;
        waiting.status = TaskStatus::waiting;
        TaskItem archivedRunning;
        archivedRunning.status = TaskStatus::running;
        archivedRunning.archived = true;
        TaskItem review;
        review.status = TaskStatus::review;
        TaskItem idle;
        idle.status = TaskStatus::idle;
        store->setTasks({running, waiting, archivedRunning, review, idle});
        // Only the review task starts with an epoch. The others have no entry, which value() reads
        // as 0.
        store->live().setTerminalEpoch({{review.id, 4}});

        QList<Decision> decisions;
        // Permission appears at both ends, so removing just the first match would leave one
        // behind. All six decisions belong to the waiting task.
        const QList<Decision::Kind> kinds = {Decision::Kind::permission, Decision::Kind::budget,
                                             Decision::Kind::approval,   Decision::Kind::trust,
                                             Decision::Kind::browse,     Decision::Kind::permission};
        for (Decision::Kind kind : kinds) {
            Decision d;
            d.id = QUuid::createUuid();
            d.taskID = waiting.id;
            d.kind = kind;
            decisions.append(d);
        }
        store->live().setDecisions(decisions);
        int decisionChanges = 0;
        // Connected once the decisions are in place, so the count covers what the stop does.
        connect(store.get(), &AppStore::decisionsChanged, this, [&] { ++decisionChanges; });

        FakeTerminals terminals;
        AllAgents::stopAllAgents(*store);

        // Comparing the whole list means one single call for all terminals, with no extra stops
        // task by task.
        QCOMPARE(terminals.calls, QStringList{QStringLiteral("stop all")});
        QCOMPARE(store->task(running.id)->status, TaskStatus::idle);
        QCOMPARE(store->task(waiting.id)->status, TaskStatus::idle);
        // Archiving does not exempt a task: its running status is reset as well.
        QCOMPARE(store->task(archivedRunning.id)->status, TaskStatus::idle);
        // Stopping changes running and waiting to idle, but a task in review keeps its status.
        QCOMPARE(store->task(review.id)->status, TaskStatus::review);
        QCOMPARE(store->task(idle.id)->status, TaskStatus::idle);

        QList<Decision::Kind> left;
        for (const Decision &d : store->live().decisions())
            left.append(d.kind);
        // Both permissions and the approval are gone; the other three remain in their original
        // order.
        QCOMPARE(left, (QList<Decision::Kind>{Decision::Kind::budget, Decision::Kind::trust, Decision::Kind::browse}));
        // Three decisions are removed but listeners hear of it once, so the removal has to be a
        // single change to the list.
        QCOMPARE(decisionChanges, 1);

        // The epoch rises by one for every task, even idle ones: 4 becomes 5 for the review task
        // and a missing entry becomes 1 for the rest.
        for (const TaskItem &t : store->tasks())
            QCOMPARE(store->live().terminalEpoch().value(t.id), t.id == review.id ? 5 : 1);
    }
};

QTEST_GUILESS_MAIN(ProfilesTest)
#include "tst_profiles.moc"
