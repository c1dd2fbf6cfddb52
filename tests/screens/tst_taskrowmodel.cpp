// A task row's facts over a real store: its meta line facts, tooltip and
// trailing mark for each kind of task, that a change of one task touches
// its own row alone, and what a click and the menu do.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"

#include "TaskRow/TaskRowModel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

// Puts one task at a time into a real AppStore and reads it back through a TaskRowModel, which is
// given that store directly. Most cases set up the task and the live state, create the row, choose
// the section with setShowProject, set the task id and compare the texts. The rest connect spies
// to see which rows announce a change, or call the row's actions and look at the store's
// navigation and busy state. Time comes from a fixed value through the store's clock, so ages and
// stopwatches are exact.
class TaskRowModelTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project project;
    // The ages in the expected texts depend on this value, such as "54m" in lineFollowsItsWidth(),
    // so moving it changes them.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(15, 0), Qt::UTC);

    // Replaces the whole list with a copy that has the task at its end. The returned task is the
    // value as it was added and doesn't follow later updates; its id is what the cases go on
    // using.
    TaskItem add(TaskItem task)
    {
        QList<TaskItem> tasks = store->tasks();
        tasks.append(task);
        store->setTasks(tasks);
        return task;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        // The function reads the member when it is called, so the store and the rows see the
        // test's time and not the system's. It captures this, which outlives the store.
        store->clock = [this] { return now; };
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
    }

    void cleanup() { store.reset(); }

    // The setup column is a list of words separated by commas, which metaFacts() turns into task
    // fields, child tasks and live state. "-" stands for a missing project or note.
    void metaFacts_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("showProject");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<bool>("showDiff");

        QTest::newRow("idle in a project section")
            << "" << false << "login" << "-" << "-" << "age" << true;
        // Naming the project and showing the counts exclude each other: showDiff is the opposite
        // of showProject in all rows.
        QTest::newRow("in a state section: the project named, no counts")
            << "" << true << "login" << "loja" << "-" << "age" << false;
        // The varnel/ prefix is removed at the start of the name alone; in the middle it belongs
        // to the branch.
        QTest::newRow("a branch not under varnel/ is kept whole")
            << "otherBranch" << false << "feature/varnel/login" << "-" << "-" << "age" << true;
        // The name has to come from the catalog. With an unknown project id the part is left out,
        // even though the section asks for it.
        QTest::newRow("a project the store does not hold")
            << "lostProject" << true << "login" << "-" << "-" << "age" << false;
        QTest::newRow("running without a start: working")
            << "running" << false << "login" << "-" << "-" << "working" << true;
        // The start time decides between the two running clocks: with one there is a stopwatch,
        // without one the spinner.
        QTest::newRow("running with a start: a stopwatch")
            << "running,started" << false << "login" << "-" << "-" << "elapsed" << true;
        QTest::newRow("running with todo progress")
            << "running,todos" << false << "login" << "-" << "3/7" << "working" << true;
        QTest::newRow("waiting with todo progress: no note")
            << "waiting,todos" << false << "login" << "-" << "-" << "waiting" << true;
        QTest::newRow("review") << "review" << false << "login" << "-" << "-" << "age" << true;
        QTest::newRow("a Maestro without sub-tasks") << "maestro" << false << "login" << "-" << "-" << "age" << true;
        QTest::newRow("a Maestro with one sub-task")
            << "maestro,child" << false << "login" << "-" << "1 subagente" << "age" << true;
        QTest::newRow("a Maestro with two sub-tasks")
            << "maestro,child,child" << false << "login" << "-" << "2 subagentes" << "age" << true;
        // Two children are added and one is archived, so the count is 1 and the word is singular.
        QTest::newRow("archived sub-tasks are not counted")
            << "maestro,child,archivedChild" << false << "login" << "-" << "1 subagente" << "age" << true;
    }

    void metaFacts()
    {
        QFETCH(QString, setup);
        QFETCH(bool, showProject);
        QFETCH(QString, branch);
        QFETCH(QString, project);
        QFETCH(QString, note);
        QFETCH(QString, clock);
        QFETCH(bool, showDiff);

        // The fetched project text hides the member of the same name, hence this->project.
        TaskItem task = makeTask(this->project.id, QStringLiteral("login"));
        // Skipping empty parts makes the empty setup a list without steps instead of one with an
        // empty word.
        const QStringList steps = setup.split(u',', Qt::SkipEmptyParts);
        if (steps.contains(u"otherBranch"))
            task.branch = QStringLiteral("feature/varnel/login");
        if (steps.contains(u"lostProject"))
            task.projectID = QUuid::createUuid();
        if (steps.contains(u"running"))
            task.status = TaskStatus::running;
        if (steps.contains(u"waiting"))
            task.status = TaskStatus::waiting;
        if (steps.contains(u"review"))
            task.status = TaskStatus::review;
        if (steps.contains(u"todos"))
            task.todos = TodoProgress{3, 7};
        if (steps.contains(u"maestro"))
            task.maestroFlag = true;
        add(task);
        // A loop and not contains(), because "child" may be given twice and must then add two
        // tasks. They come after their parent, whose id they carry.
        for (const QString &step : steps) {
            if (step == u"child" || step == u"archivedChild") {
                TaskItem child = makeTask(this->project.id, QStringLiteral("sub"));
                child.parentID = task.id;
                child.archived = step == u"archivedChild";
                add(child);
            }
        }
        // The start is live state kept by task id, apart from the task itself. 61 seconds before
        // the fixed time gives the "1:01" checked at the end.
        if (steps.contains(u"started"))
            store->live().setRunningSince({{task.id, now.addSecs(-61)}});

        TaskRowModel row(store.get());
        row.setShowProject(showProject);
        row.setTaskId(StoreQml::idText(task.id));
        const TaskRowMeta &meta = row.meta();
        QCOMPARE(meta.branch, branch);
        QCOMPARE(meta.project.value_or(QStringLiteral("-")), project);
        QCOMPARE(meta.note.value_or(QStringLiteral("-")), note);
        QCOMPARE(row.clockKind(), clock);
        QCOMPARE(meta.showDiff, showDiff);
        if (clock == u"elapsed")
            QCOMPARE(row.metaClock(), QStringLiteral("1:01"));
    }

    // The tooltip has up to three lines: the title; project, whole branch and fork; agent, state
    // and, while running, list and activity. Missing pieces are left out with their separator, and
    // the middle line disappears when it has none. Unlike the meta line, it keeps the varnel/
    // prefix.
    void tooltip_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("help");

        QTest::newRow("no project, branch or fork: two lines")
            << "bare" << "login\nClaude Code · Parado";
        QTest::newRow("project, whole branch and fork")
            << "fork" << "login\nloja · varnel/login · derivada do passo 2\nClaude Code · Pronto pra revisar";
        QTest::newRow("running with its list and activity")
            << "running" << "login\nloja · varnel/login\nClaude Code · Trabalhando · 3 de 7 itens da lista feitos · Lendo main.cpp";
        QTest::newRow("waiting shows neither list nor activity")
            << "waiting" << "login\nloja · varnel/login\nClaude Code · Precisa de você";
    }

    void tooltip()
    {
        QFETCH(QString, setup);
        QFETCH(QString, help);
        TaskItem task = makeTask(project.id, QStringLiteral("login"));
        if (setup == u"bare") {
            // An unknown project and an empty branch, with no fork set, leave the middle line
            // nothing to show.
            task.projectID = QUuid::createUuid();
            task.branch.clear();
        } else if (setup == u"fork") {
            task.status = TaskStatus::review;
            // The fork's source isn't in the store. The text needs just the step number, so it
            // still reads "passo 2".
            task.forkedFrom = ForkInfo{QUuid::createUuid(), 2};
        } else {
            task.status = setup == u"running" ? TaskStatus::running : TaskStatus::waiting;
            // Set for running and waiting alike, so the difference between the two tooltips can
            // come from the status alone.
            task.todos = TodoProgress{3, 7};
            store->live().setActivity({{task.id, QStringLiteral("Lendo main.cpp")}});
        }
        add(task);
        TaskRowModel row(store.get());
        row.setTaskId(StoreQml::idText(task.id));
        QCOMPARE(row.rowHelp(), help);
    }

    // Saving wins over the section and shows the spinner. Otherwise a state section has the bar
    // and a project section has nothing. The bar's help text depends on the steps alone, so it is
    // filled even where no bar is shown.
    void trailingMark_data()
    {
        QTest::addColumn<bool>("showProject");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("steps");
        QTest::addColumn<QString>("trailing");
        QTest::addColumn<QString>("barHelp");

        // The totals over both turns made in trailingMark(): 10 + 2 lines added and 3 + 0 deleted,
        // with U+2212 as the minus sign.
        const QString counts = QStringLiteral("+12 ") + QChar(0x2212) + QStringLiteral("3 linhas");
        QTest::newRow("state section, no steps") << true << false << false << "bar" << "Nada mudou ainda";
        QTest::newRow("state section, with steps") << true << false << true << "bar" << counts;
        QTest::newRow("project section: nothing") << false << false << true << "" << counts;
        QTest::newRow("saving in a state section") << true << true << true << "spinner" << counts;
        QTest::newRow("saving in a project section") << false << true << false << "spinner" << "Nada mudou ainda";
    }

    void trailingMark()
    {
        QFETCH(bool, showProject);
        QFETCH(bool, busy);
        QFETCH(bool, steps);
        QFETCH(QString, trailing);
        QFETCH(QString, barHelp);
        TaskItem task = makeTask(project.id, QStringLiteral("login"));
        if (steps)
            task.turns = {makeTurn(1, 10, 3), makeTurn(2, 2, 0)};
        add(task);
        TaskRowModel row(store.get());
        row.setShowProject(showProject);
        row.setTaskId(StoreQml::idText(task.id));
        // Marked busy after the row has its task, so the row must take up a live change and not
        // just the state it started with.
        if (busy)
            store->live().setBusy({task.id});
        QCOMPARE(row.trailing(), trailing);
        QCOMPARE(row.barHelp(), barHelp);
    }

    // Before the line is measured it is fitted for 26 cells, then for its
    // width; never fewer than 4.
    void lineFollowsItsWidth()
    {
        TaskItem task = makeTask(project.id, QStringLiteral("login"));
        // Without its prefix the branch has 29 cells, too many for each of the widths tried here.
        task.branch = QStringLiteral("varnel/uma-branch-bem-comprida-mesmo");
        add(task);
        TaskRowModel row(store.get());
        row.setTaskId(StoreQml::idText(task.id));
        // The clock and its separator take 6 cells and the cut branch fills the other 20, so the
        // line is exactly 26 wide.
        QCOMPARE(row.fitted().columns(), 26);
        row.setColumns(14);
        // 14 - 6 leaves 8 cells, the least a branch is kept for: 4 in front, the ellipsis, and 3
        // at the end.
        QCOMPARE(row.metaBranch(), QStringLiteral("uma-…smo"));
        // A width of 1 is raised to 4. The branch has no room and goes, while the three cells of
        // the clock stay.
        row.setColumns(1);
        QCOMPARE(row.metaBranch(), QString());
        QCOMPARE(row.metaClock(), QStringLiteral("54m"));
    }

    // Rows listen to one shared store, and a list would redraw in full if each change reached all
    // of them. The spies count what the two rows announce while task a alone is changed.
    void aChangeTouchesItsOwnRowAlone()
    {
        const TaskItem a = add(makeTask(project.id, QStringLiteral("a")));
        const TaskItem b = add(makeTask(project.id, QStringLiteral("b")));
        TaskRowModel rowA(store.get()), rowB(store.get());
        rowA.setTaskId(StoreQml::idText(a.id));
        rowB.setTaskId(StoreQml::idText(b.id));
        // Connected after both ids are set, so the signals from setting them aren't counted.
        QSignalSpy changedA(&rowA, &TaskRowModel::changed), changedB(&rowB, &TaskRowModel::changed);

        // The order helps: the task is already running when its activity arrives, which is the
        // state whose tooltip shows activity.
        const std::function<void()> changes[] = {
            [&] { store->update(a.id, [](TaskItem &t) { t.title = QStringLiteral("novo"); }); },
            [&] { store->update(a.id, [](TaskItem &t) { t.status = TaskStatus::running; }); },
            [&] { store->live().setActivity({{a.id, QStringLiteral("Pensando")}}); },
        };
        for (const auto &change : changes) {
            const qsizetype before = changedA.count();
            change();
            // More than before, not exactly one more, since a single change may be announced
            // several times. Row b's total must stay at zero through the whole loop.
            QVERIFY(changedA.count() > before);
            QCOMPARE(changedB.count(), 0);
        }
        QCOMPARE(rowA.title(), QStringLiteral("novo"));

        const qsizetype before = changedA.count();
        // Nothing was selected before, so row b alone changes its look. Row a was and stays
        // unselected and must keep quiet, and b must announce it exactly once.
        store->navigation().setSelectedTaskID(b.id);
        QCOMPARE(changedA.count(), before);
        QCOMPARE(changedB.count(), 1);
        QVERIFY(rowB.selected());
    }

    // A row flies while its task isn't the selected one. Opening selects the task and leaves the
    // agents view, so the same row no longer flies afterwards.
    void clickOpensAndFliesOnlyFromAnotherRow()
    {
        const TaskItem a = add(makeTask(project.id, QStringLiteral("a")));
        TaskRowModel row(store.get());
        row.setTaskId(StoreQml::idText(a.id));
        store->navigation().setShowingAgents(true);
        QVERIFY(row.flies());
        row.open();
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(a.id));
        QVERIFY(!store->navigation().showingAgents());
        QVERIFY(!row.flies());
        // The flight's data can still be read once the row is selected; it carries the title under
        // the key "title".
        QCOMPARE(row.flight().value("title").toString(), QStringLiteral("a"));

        // Opening a row that is already selected still has an effect: it brings the panel back
        // from the changes tab to the agent tab.
        store->navigation().setTab(PanelTab::changes);
        row.open();
        QCOMPARE(store->navigation().tab(), PanelTab::agent);
    }

    void snapshotSkipsMaestroAndDemoTasks_data()
    {
        QTest::addColumn<bool>("maestro");
        QTest::newRow("maestro") << true;
        QTest::newRow("demo") << false;
    }

    // Each row sets one of the two flags, so either must be enough by itself to stop the snapshot.
    void snapshotSkipsMaestroAndDemoTasks()
    {
        QFETCH(bool, maestro);
        TaskItem task = makeTask(project.id, QStringLiteral("a"));
        if (maestro)
            task.maestroFlag = true;
        else
            task.demo = true;
        add(task);
        TaskRowModel row(store.get());
        row.setTaskId(StoreQml::idText(task.id));
        row.saveSnapshot();
        // Read right after the call. Neither the chain nor the live state may be busy, which shows
        // that no work was started and no row would show a spinner.
        QVERIFY(!store->chain()->busy());
        QVERIFY(store->live().busy().isEmpty());
    }
};

QTEST_MAIN(TaskRowModelTest)
#include "tst_taskrowmodel.moc"
