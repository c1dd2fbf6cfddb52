// The observation rule of the store's fields, the change handlers of the
// selection and of the pending decisions, and the queries and navigation
// built on them.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/FakeTerminals.h"

#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

class ObservationTest : public QObject
{
    Q_OBJECT

private:
    // Owned by pointer so that cleanup() can destroy it after each case, before the next init()
    // replaces the recorder that was installed on it.
    std::unique_ptr<AppStore> store;
    Recorder rec;
    FakeTerminals terminals;
    Project p1;
    Project p2;
    TaskItem t1;
    TaskItem t2;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        rec = Recorder();
        // Installed before the projects and tasks are set, so whatever they trigger already goes
        // to this recorder.
        rec.install(*store);
        terminals.clear();
        // The terminals write into the recorder's own list. The recorder is a member that is
        // assigned to and not recreated, so this address stays good from one case to the next.
        terminals.log = &rec.calls;
        p1 = makeProject(QStringLiteral("um"));
        p2 = makeProject(QStringLiteral("dois"));
        t1 = makeTask(p1.id, QStringLiteral("a"));
        t2 = makeTask(p2.id, QStringLiteral("b"));
        // The turns are numbered 1 and 3, with a gap, so that tests can tell a turn's number from
        // its position in the list.
        t1.turns = {makeTurn(1, 1, 1), makeTurn(3, 2, 2)};
        store->catalog().setProjects({p1, p2});
        store->setTasks({t1, t2});
    }

    void cleanup() { store.reset(); }

    void equalAssignmentTellsNobodyAndChangeTellsOnce()
    {
        QSignalSpy tasksSpy(store.get(), &AppStore::tasksChanged);
        // The same values in the same order: the setter compares contents and stays silent. The
        // copy below differs in its title alone, which is enough to count as a change.
        store->setTasks({t1, t2});
        QCOMPARE(tasksSpy.count(), 0);
        TaskItem changed = t2;
        changed.title = QStringLiteral("outro");
        store->setTasks({t1, changed});
        QCOMPARE(tasksSpy.count(), 1);

        QSignalSpy versionSpy(store.get(), &AppStore::flowsVersionChanged);
        // A new store starts at version 0, so this is an equal assignment too.
        store->live().setFlowsVersion(0);
        QCOMPARE(versionSpy.count(), 0);
        store->live().setFlowsVersion(store->live().flowsVersion() + 1);
        QCOMPARE(versionSpy.count(), 1);
    }

    void inPlaceChangeAlwaysTells()
    {
        QSignalSpy spy(store.get(), &AppStore::busyChanged);
        // The edit functions hand the set to the callback and signal afterwards without comparing
        // it. A caller that wants silence has to check for a real change before editing.
        store->live().editBusy([&](QSet<QUuid> &s) { s.remove(t1.id); }); // nothing to remove
        QCOMPARE(spy.count(), 1);
        store->live().editBusy([&](QSet<QUuid> &s) { s.insert(t1.id); });
        QCOMPARE(spy.count(), 2);
    }

    void bookkeepingTellsNobody()
    {
        QSignalSpy spy(store.get(), &AppStore::tasksChanged);
        // Whoever watches the task list is not told of the new offset, so nothing that must react
        // to it can rely on tasksChanged.
        store->setEventOffset(t1.id, 10);
        QCOMPARE(spy.count(), 0);
    }

    void qmlSeesValues()
    {
        const QVariant tasks = store->property("tasks");
        QCOMPARE(tasks.toList().size(), 2);
        QCOMPARE(tasks.toList().first().value<TaskItem>().id, t1.id);
        Navigation &navigation = store->navigation();
        // No selection reaches QML as an invalid value, not as an empty string or a null id.
        QVERIFY(!navigation.property("selectedTaskID").isValid());
        store->open(t1.id);
        QCOMPARE(navigation.property("selectedTaskID").toString(),
                 t1.id.toString(QUuid::WithoutBraces).toUpper());
        // QML sees the tab as its label, while the C++ getter returns the enum value.
        QCOMPARE(navigation.property("tab").toString(), QStringLiteral("Agente"));
        // QML moves through the operations, never by writing a field.
        QVERIFY(!navigation.setProperty("tab", QStringLiteral("Mudanças")));
        store->selectTurn(t1.id, 3);
        QCOMPARE(navigation.property("tab").toString(), QStringLiteral("Mudanças"));
        QCOMPARE(navigation.tab(), PanelTab::changes);
        QCOMPARE(store->selectedTaskValue().value<TaskItem>().id, t1.id);
    }

    void selectingATaskHidesFullScreensEvenWhenTheSame()
    {
        store->navigation().setSelectedTaskID(t1.id);
        store->navigation().setSelectedTurnIndex(3);
        store->navigation().setShowingAgents(true);
        store->navigation().setShowingBrowser(true);
        QSignalSpy spy(&store.get()->navigation(), &Navigation::selectedTaskIDChanged);
        // Equal ids send no signal, yet the setter still lowers the agents screen and the browser,
        // so that choosing the open task brings it back into view. The turn is kept because it
        // still belongs to this task.
        store->navigation().setSelectedTaskID(t1.id);
        QCOMPARE(spy.count(), 0);
        QVERIFY(!store->navigation().showingAgents());
        QVERIFY(!store->navigation().showingBrowser());
        QCOMPARE(store->navigation().selectedTurnIndex(), std::optional<int>(3));

        // Turn 3 was a turn of t1 and means nothing for t2, so a real change of task clears the
        // index.
        store->navigation().setSelectedTaskID(t2.id);
        QVERIFY(!store->navigation().selectedTurnIndex());
        store->navigation().setSelectedTurnIndex(1);
        store->navigation().setShowingAgents(true);
        // Clearing the selection drops the turn but leaves the agents screen up. Hiding full
        // screens is tied to selecting a task, not to every write of the field.
        store->navigation().setSelectedTaskID(std::nullopt);
        QVERIFY(!store->navigation().selectedTurnIndex());
        QVERIFY(store->navigation().showingAgents());
    }

    void changingProjectKeepsOrClearsTheTaskAndSaves()
    {
        store->catalog().setSelectedProjectID(p1.id);
        // Saving finishes in the background, so each check of the file has to wait for the pending
        // writes first.
        store->waitForWrites();
        QVERIFY(QFile::exists(statePath()));
        store->navigation().setSelectedTaskID(t1.id);

        // With the file deleted, its presence later can only come from a new save.
        QFile::remove(statePath());
        store->catalog().setSelectedProjectID(p1.id); // the same: neither clears nor saves
        store->waitForWrites();
        QVERIFY(!QFile::exists(statePath()));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(t1.id));

        // t1 belongs to p1, so moving to p2 clears it, and this real change also saves.
        store->catalog().setSelectedProjectID(p2.id);
        QVERIFY(!store->navigation().selectedTaskID());
        store->waitForWrites();
        QVERIFY(QFile::exists(statePath()));

        store->navigation().setSelectedTaskID(t2.id);
        // Having no project clears the selection as well when the selected id names a known task,
        // here t2 of p2.
        store->catalog().setSelectedProjectID(std::nullopt);
        QVERIFY(!store->navigation().selectedTaskID());

        // A selected id naming no task: any project clears it, none keeps it.
        store->navigation().setSelectedTaskID(QUuid::createUuid());
        store->catalog().setSelectedProjectID(std::nullopt);
        QVERIFY(store->navigation().selectedTaskID());
        store->catalog().setSelectedProjectID(p1.id);
        QVERIFY(!store->navigation().selectedTaskID());
    }

    void newDecisionsAreAnnouncedOnceAndGoneOnesWithdrawn()
    {
        store->navigation().setAppActive(true);
        store->navigation().setSelectedTaskID(t2.id);
        // d1 points to a known task and d2 to an id that no task has. Both are announced, but the
        // agent's name can be looked up for d1 alone, and d2 falls back to "Agente".
        const Decision d1 = Decision::make(t1.id, QStringLiteral("um"), Decision::Kind::permission, QDateTime());
        const Decision d2 = Decision::make(QUuid::createUuid(), QStringLiteral("dois"), Decision::Kind::trust, QDateTime());
        store->live().setDecisions({d1, d2});
        // Two decisions arriving together ring once, while each gets its own request.
        QCOMPARE(rec.chimes.size(), 1);
        QCOMPARE(rec.chimes.first().first, ChimeKind::attention);
        QCOMPARE(rec.requested, (QList<Decision>{d1, d2}));
        QCOMPARE(rec.requestedAgents, (QStringList{QStringLiteral("Claude Code"), QStringLiteral("Agente")}));
        // The request carries the task being viewed, t2, because the app is active. With the app
        // inactive, further down, it carries none although t2 is still selected.
        QCOMPARE(rec.requestedViewing.first(), std::optional<QUuid>(t2.id));
        // The withdrawal is called even when nothing is gone, with an empty list.
        QCOMPARE(rec.resolved, QList<QList<QUuid>>{{}});

        QSignalSpy spy(store.get(), &AppStore::decisionsChanged);
        // The list is compared with its order, so the signal fires. What is new is decided by id,
        // so there is no second chime or request.
        store->live().setDecisions({d2, d1}); // reordered: told, nothing announced
        QCOMPARE(spy.count(), 1);
        QCOMPARE(rec.chimes.size(), 1);
        QCOMPARE(rec.requested.size(), 2);

        store->navigation().setAppActive(false);
        const Decision d3 = Decision::make(t1.id, QStringLiteral("três"), Decision::Kind::budget, QDateTime());
        // One assignment does both jobs: d3 is new and gets announced, while d1 and d2 are missing
        // from the list and get withdrawn.
        store->live().setDecisions({d3});
        QCOMPARE(rec.requestedViewing.last(), std::optional<QUuid>());
        // Compared as sets, because the order of the withdrawn ids does not matter.
        QCOMPARE(QSet<QUuid>(rec.resolved.last().begin(), rec.resolved.last().end()),
                 (QSet<QUuid>{d1.id, d2.id}));
    }

    void queries()
    {
        TaskItem maestro = makeTask(p1.id, QStringLiteral("m"), TaskStatus::running);
        maestro.maestroFlag = true;
        maestro.createdAt = t1.createdAt.addDays(1);
        TaskItem child = makeTask(p1.id, QStringLiteral("c"), TaskStatus::waiting);
        child.parentID = maestro.id;
        // Archived but marked as running, so it would disturb the child, running and task counts
        // if archived tasks were not left out.
        TaskItem archivedChild = makeTask(p1.id, QStringLiteral("ac"), TaskStatus::running);
        archivedChild.parentID = maestro.id;
        archivedChild.archived = true;
        TaskItem fork = makeTask(p1.id, QStringLiteral("f"), TaskStatus::review);
        fork.forkedFrom = ForkInfo{child.id, 0};
        // Its origin is the archived child, which the tree does not show, so this fork has to
        // surface as a root.
        TaskItem orphanFork = makeTask(p1.id, QStringLiteral("o"), TaskStatus::review);
        orphanFork.forkedFrom = ForkInfo{archivedChild.id, 0};
        store->setTasks({t1, t2, maestro, child, archivedChild, fork, orphanFork});

        QCOMPARE(store->children(maestro.id).size(), 1);
        QCOMPARE(store->waitingCount(), 1);
        QCOMPARE(store->runningCount(), 0); // a running Maestro does not count
        QCOMPARE(store->forks(child.id).size(), 1);
        QCOMPARE(store->maestro(p1.id)->id, maestro.id);
        // The five are t1, maestro, child, fork and orphanFork. The archived child is left out,
        // and t2 belongs to p2.
        QCOMPARE(store->taskCount(p1.id), 5);
        QCOMPARE(store->reviewTasks().size(), 2);
        // The copy keeps the id, so p1 itself becomes closed. Its two review tasks stay in the
        // store but leave the review list.
        Project closed = p1;
        closed.closed = true;
        store->catalog().setProjects({closed, p2});
        QCOMPARE(store->reviewTasks().size(), 0);
        QCOMPARE(store->closedProjects().size(), 1);

        // The depth counts both kinds of link: c hangs from m by its parent, f from c by its fork,
        // giving 0, 1 and 2. The tree is still built although the project is now closed.
        const auto flat = store->flattenedTasks(p1.id);
        QStringList order;
        for (const auto &[t, depth] : flat)
            order.append(QStringLiteral("%1:%2").arg(t.title).arg(depth));
        QCOMPARE(order, (QStringList{QStringLiteral("m:0"), QStringLiteral("c:1"), QStringLiteral("f:2"),
                                     QStringLiteral("a:0"), QStringLiteral("o:0")}));

        // The step shown: by its number, never its position; the last otherwise.
        store->selectTurn(t1.id, 3);
        QCOMPARE(store->navigation().tab(), PanelTab::changes);
        QCOMPARE(store->currentTurn(*store->task(t1.id))->index, 3);
        // No turn has the number 2, so the last one, number 3, is shown.
        store->navigation().setSelectedTurnIndex(2);
        QCOMPARE(store->currentTurn(*store->task(t1.id))->index, 3);
        // Number 1 is the first turn. Taken as a position counted from zero, it would give turn 3
        // instead.
        store->navigation().setSelectedTurnIndex(1);
        QCOMPARE(store->currentTurn(*store->task(t1.id))->index, 1);
    }

    // The sidebar's tree: children right under their parent in the store's
    // order (not by date), the parent link before the fork link, and tasks
    // that only point at each other listed nowhere.
    void flattenedTreeKeepsStoreOrder()
    {
        TaskItem root = makeTask(p1.id, QStringLiteral("r"), TaskStatus::idle);
        TaskItem late = makeTask(p1.id, QStringLiteral("late"), TaskStatus::idle);
        late.parentID = root.id;
        late.createdAt = root.createdAt.addDays(2);
        TaskItem early = makeTask(p1.id, QStringLiteral("early"), TaskStatus::idle);
        early.parentID = root.id;
        early.createdAt = root.createdAt.addDays(1);
        TaskItem grandchild = makeTask(p1.id, QStringLiteral("g"), TaskStatus::idle);
        grandchild.forkedFrom = ForkInfo{late.id, 0};
        // Its parent wins over the task it was forked from.
        TaskItem both = makeTask(p1.id, QStringLiteral("both"), TaskStatus::idle);
        both.parentID = early.id;
        both.forkedFrom = ForkInfo{late.id, 0};
        // Each of these has a parent in the project, so none counts as a root, and a walk that
        // starts at the roots never reaches them. This also keeps the walk from going round in
        // circles.
        TaskItem loopA = makeTask(p1.id, QStringLiteral("loopA"), TaskStatus::idle);
        TaskItem loopB = makeTask(p1.id, QStringLiteral("loopB"), TaskStatus::idle);
        loopA.parentID = loopB.id;
        loopB.parentID = loopA.id;
        TaskItem self = makeTask(p1.id, QStringLiteral("self"), TaskStatus::idle);
        self.parentID = self.id;
        // The grandchild stands before its parent and the root after several descendants, so the
        // tree cannot depend on parents coming first. late precedes early here although it was
        // created a day after it, and the expected order keeps that.
        store->setTasks({grandchild, late, both, loopA, root, early, loopB, self});

        QStringList order;
        for (const auto &[t, depth] : store->flattenedTasks(p1.id))
            order.append(QStringLiteral("%1:%2").arg(t.title).arg(depth));
        QCOMPARE(order, (QStringList{QStringLiteral("r:0"), QStringLiteral("late:1"), QStringLiteral("g:2"),
                                     QStringLiteral("early:1"), QStringLiteral("both:2")}));
    }

    void maestroProfilePassesOverDisabledChoice()
    {
        AgentProfile chosen;
        chosen.kind = AgentKind::claude;
        chosen.enabled = false;
        AgentProfile codex;
        codex.kind = AgentKind::codex;
        AgentProfile claude;
        claude.kind = AgentKind::claude;
        // The chosen profile is disabled and codex comes before claude, so neither obeying the
        // choice nor taking the first enabled profile would give the expected answer.
        store->catalog().setProfiles({chosen, codex, claude});
        store->catalog().setMaestroProfileID(chosen.id);
        QCOMPARE(store->maestroProfile()->id, claude.id);
        store->catalog().setProfiles({chosen, codex});
        // With no enabled claude profile left there is no result at all; codex is not used as a
        // substitute.
        QVERIFY(!store->maestroProfile());
    }

    void islandTaskPrefersTheLatestRunning()
    {
        TaskItem a = makeTask(p1.id, QStringLiteral("a"), TaskStatus::running);
        TaskItem b = makeTask(p1.id, QStringLiteral("b"), TaskStatus::running);
        store->setTasks({a, b});
        QCOMPARE(store->islandTask()->id, a.id); // no start times: store order
        // Start times of 100 and 200 seconds make b the later one, so it overtakes a despite the
        // store order.
        store->live().editRunningSince([&](IdDateMap &m) {
            m.insert(a.id, QDateTime::fromSecsSinceEpoch(100));
            m.insert(b.id, QDateTime::fromSecsSinceEpoch(200));
        });
        QCOMPARE(store->islandTask()->id, b.id);
    }

    void navigation()
    {
        // A comparison and the browser are both up, and opening a task has to clear the two of
        // them.
        store->navigation().setComparing(ComparePair{t1.id, t2.id});
        store->navigation().setShowingBrowser(true);
        store->open(t1.id);
        QVERIFY(!store->navigation().comparing());
        QVERIFY(!store->navigation().showingBrowser());
        QCOMPARE(store->navigation().tab(), PanelTab::agent);

        store->showAgents();
        QVERIFY(store->navigation().showingAgents());
        QVERIFY(!store->navigation().selectedTaskID());

        // The agents screen has already emptied the selection, so going home, even twice, must not
        // signal it again. It still has to lower the agents screen.
        QSignalSpy spy(&store.get()->navigation(), &Navigation::selectedTaskIDChanged);
        store->goHome();
        store->goHome();
        QCOMPARE(spy.count(), 0);
        QVERIFY(!store->navigation().showingAgents());
    }

    void restartAgentDropsDecisionsAndBumpsEpoch()
    {
        // A waiting task with an open decision is the state a restart has to clear on both sides,
        // in the status and in the list of decisions.
        store->update(t1.id, [](TaskItem &t) { t.status = TaskStatus::waiting; });
        store->live().setDecisions({Decision::make(t1.id, QStringLiteral("?"), Decision::Kind::permission, QDateTime())});
        store->restartAgent(t1.id);
        QVERIFY(store->live().decisions().isEmpty());
        QCOMPARE(store->task(t1.id)->status, TaskStatus::idle);
        // An id missing from the map reads as 0, so the first restart gives 1.
        QCOMPARE(store->live().terminalEpoch().value(t1.id), 1);
        // The default toString() keeps the braces, unlike the id text given to QML, so the
        // recorded call has to use the braced form.
        QVERIFY(rec.calls.contains(QStringLiteral("close ") + t1.id.toString()));
    }

    void endedTerminalIdlesTaskAndDropsItsDecisions()
    {
        store->update(t1.id, [](TaskItem &t) { t.status = TaskStatus::waiting; });
        store->live().setDecisions({Decision::make(t1.id, QStringLiteral("?"), Decision::Kind::permission, QDateTime())});
        // The agent ended while its task was waiting, so the decision can no longer be answered:
        // it is dropped, the task goes idle and the avatar droops.
        store->terminalTerminated(t1.id);
        QCOMPARE(store->task(t1.id)->status, TaskStatus::idle);
        QVERIFY(store->live().decisions().isEmpty());
        QCOMPARE(store->live().avatarMoments().value(t1.id).kind, AvatarMoment::Kind::droop);

        // A task in review is treated differently when its terminal ends: it keeps its status
        // instead of going idle, and the avatar celebrates.
        store->update(t2.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        store->terminalTerminated(t2.id);
        QCOMPARE(store->task(t2.id)->status, TaskStatus::review);
        QCOMPARE(store->live().avatarMoments().value(t2.id).kind, AvatarMoment::Kind::celebrate);
    }
};

QTEST_GUILESS_MAIN(ObservationTest)
#include "tst_observation.moc"
