// The sidebar's rules over a real store: the texts before closing and
// forgetting a project, the frame's rows and counts, the project sections
// and their task trees (one task's change keeps every row), the scheduled
// requests' lines, the closed projects' folders, and the project actions
// that must ask first or refuse.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "support/FakeMenuServices.h"
#include "support/ModelColumn.h"

#include "Sidebar/ClosedProjectsModel.h"
#include "Sidebar/ForgetCopy.h"
#include "Sidebar/ProjectSectionsModel.h"
#include "Sidebar/ProjectTasksModel.h"
#include "Sidebar/ScheduledListModel.h"
#include "Sidebar/SidebarModel.h"

#include "Main/AppMenus.h"

#include "Model/ScheduledLine.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// Builds a store for each case, changes it through its own calls and checks what the models made
// over it then report. Qt Test runs init, the body and cleanup for a case, and again for each row
// where a slot ending in _data gives a table. The models are locals of the bodies, so they are
// gone before cleanup destroys the store they were given. Most cases compare whole columns of a
// list; some also count the row signals, since a list can end up right and still have been
// rebuilt. Projects and requests reach the models as id texts in the form made here: upper case,
// without braces.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order they are
// declared. A slot whose name ends in _data only fills the table for the slot named before the
// suffix, so the two must be renamed together.
class SidebarModelTest : public QObject
{
    Q_OBJECT

private:
    // Replaced by init and dropped by cleanup, so tasks, grouping and closed projects do not leak
    // from one case or row into the next.
    std::unique_ptr<AppStore> store;
    // Copies taken in init and used mainly for their ids. They do not change when the store closes
    // or forgets a project, so a check of the present state has to ask store->project().
    Project loja, blog;

    // Appends, so the stored order is the order of the calls whatever createdAt says; several
    // cases depend on that difference. The returned task is a copy: its id stays good for later
    // lookups, but changes made with store->update do not show in it.
    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }

private Q_SLOTS:
    // Runs once, before the first init, so the process is set up before any store is made.
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        // store->now() follows this function, so a turn dated with it counts as today's on
        // whatever day the tests run. Cases about the day replace the function themselves.
        store->clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC); };
        loja = makeProject(QStringLiteral("loja"));
        blog = makeProject(QStringLiteral("blog"));
        // loja is stored first and blog second. The expected name lists, and the case that takes
        // projects[1] for blog, depend on this order.
        store->catalog().setProjects({loja, blog});
    }

    // The body's locals are already destroyed when Qt Test calls this, so no model is left holding
    // the store's pointer.
    void cleanup() { store.reset(); }

    void forgetTexts_data()
    {
        QTest::addColumn<int>("tasks");
        QTest::addColumn<QString>("text");
        // The opening and closing sentences are the same in all rows; the middle one is absent at
        // 0, has no number at 1 and names the number at 2. Each later sentence brings its own
        // leading space, so joining adds none.
        const QString first = QStringLiteral("O Varnel esquece o projeto e as tarefas.");
        const QString last = QStringLiteral(" A pasta do projeto não é tocada.");
        QTest::newRow("none") << 0 << first + last;
        QTest::newRow("one")
            << 1 << first + QStringLiteral(" A cópia da tarefa é apagada; o branch dela fica no repositório.") + last;
        QTest::newRow("two")
            << 2 << first + QStringLiteral(" As cópias das 2 tarefas são apagadas; os branches delas ficam no repositório.") + last;
    }

    void forgetTexts()
    {
        QFETCH(int, tasks);
        QFETCH(QString, text);
        QCOMPARE(ForgetCopy::message(tasks), text);
    }

    void closeTexts_data()
    {
        QTest::addColumn<int>("busy");
        QTest::addColumn<QString>("text");
        // Begins with the full stop that ends the counted sentence, so the rows differ only in
        // number and agreement. There is no row for 0: requestClose closes without a question when
        // nothing is busy.
        const QString tail = QStringLiteral(". Elas continuam rodando e voltam quando você reabrir o projeto.");
        QTest::newRow("one") << 1 << QStringLiteral("1 tarefa ainda está trabalhando ou esperando você") + tail;
        QTest::newRow("three") << 3 << QStringLiteral("3 tarefas ainda estão trabalhando ou esperando você") + tail;
        QTest::newRow("twelve") << 12 << QStringLiteral("12 tarefas ainda estão trabalhando ou esperando você") + tail;
    }

    void closeTexts()
    {
        QFETCH(int, busy);
        QFETCH(QString, text);
        QCOMPARE(ForgetCopy::closeMessage(busy), text);
    }

    // One table checks four texts at the same counts. Zero takes the plural here, and only 1 takes
    // the singular. At 1 the help text drops the number ("a tarefa pronta") while the name keeps
    // it ("1 tarefa").
    void countedTexts_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("closed");
        QTest::addColumn<QString>("reviewHelp");
        QTest::addColumn<QString>("reviewName");
        QTest::newRow("0") << 0 << "0 passos salvos hoje" << "0 projetos fechados"
                           << "Marcar as 0 tarefas prontas como revisadas" << "Marcar 0 tarefas como revisadas";
        QTest::newRow("1") << 1 << "1 passo salvo hoje" << "1 projeto fechado"
                           << "Marcar a tarefa pronta como revisada" << "Marcar 1 tarefa como revisada";
        QTest::newRow("2") << 2 << "2 passos salvos hoje" << "2 projetos fechados"
                           << "Marcar as 2 tarefas prontas como revisadas" << "Marcar 2 tarefas como revisadas";
        // The number is printed without a thousands separator, so formatting it by locale, as
        // 1.500, would fail this row.
        QTest::newRow("1500") << 1500 << "1500 passos salvos hoje" << "1500 projetos fechados"
                              << "Marcar as 1500 tarefas prontas como revisadas"
                              << "Marcar 1500 tarefas como revisadas";
    }

    void countedTexts()
    {
        QFETCH(int, n);
        QFETCH(QString, steps);
        QFETCH(QString, closed);
        QFETCH(QString, reviewHelp);
        QFETCH(QString, reviewName);
        QCOMPARE(SidebarModel::stepsText(n), steps);
        QCOMPARE(SidebarModel::closedHelp(n), closed);
        QCOMPARE(ProjectSectionsModel::reviewHelp(n), reviewHelp);
        QCOMPARE(ProjectSectionsModel::reviewName(n), reviewName);
    }

    void frameFollowsTheStore_data()
    {
        // A comma-separated list of steps, applied from left to right by the test; an empty one
        // leaves the store as init made it.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<bool>("byState");
        // Text, not a number, because "" and "0" differ: without profiles nothing is shown, while
        // profiles that are all disabled show "0".
        QTest::addColumn<QString>("agents");
        QTest::addColumn<bool>("home");

        const QString none = QStringLiteral("Nenhum projeto ainda. Adicione a pasta de um projeto pra começar (com ou sem git).");
        const QString allClosed = QStringLiteral("Nenhum projeto aberto. Reabra um dos fechados aqui embaixo ou adicione outra pasta.");
        QTest::newRow("open projects") << "" << "Projetos" << "" << false << "" << true;
        QTest::newRow("by state") << "state" << "Tarefas" << "" << true << "" << true;
        QTest::newRow("no projects") << "noProjects" << "Projetos" << none << false << "" << true;
        // Grouping by state is set, yet byState is false and the title stays "Projetos": with no
        // open project the grouping gives way to the empty text. The row with all projects closed
        // checks the same rule with another text.
        QTest::newRow("no projects, by state") << "noProjects,state" << "Projetos" << none << false << "" << true;
        QTest::newRow("every project closed") << "allClosed,state" << "Projetos" << allClosed << false << "" << true;
        QTest::newRow("profiles all disabled") << "disabledProfiles" << "Projetos" << "" << false << "0" << true;
        QTest::newRow("profiles, one enabled") << "profiles" << "Projetos" << "" << false << "1" << true;
        // Comparing two tasks selects neither, so home stays selected. Opening one, or showing the
        // agents or the browser, takes the selection away from home.
        QTest::newRow("a comparison, no task") << "compare" << "Projetos" << "" << false << "" << true;
        QTest::newRow("agents shown") << "agents" << "Projetos" << "" << false << "" << false;
        QTest::newRow("browser shown") << "browser" << "Projetos" << "" << false << "" << false;
        QTest::newRow("a task selected") << "task" << "Projetos" << "" << false << "" << false;
    }

    void frameFollowsTheStore()
    {
        QFETCH(QString, setup);
        QFETCH(QString, title);
        QFETCH(QString, empty);
        QFETCH(bool, byState);
        QFETCH(QString, agents);
        QFETCH(bool, home);

        // Made before the steps run, so a value caught once at construction and not followed
        // afterwards would fail the rows that change it.
        SidebarModel model(store.get());
        // Both tasks exist in all rows: the compare step needs two ids and the task step needs
        // one. Elsewhere they show that tasks alone change none of the expected values.
        const TaskItem a = add(makeTask(loja.id, QStringLiteral("a")));
        const TaskItem b = add(makeTask(loja.id, QStringLiteral("b")));
        for (const QString &step : setup.split(u',', Qt::SkipEmptyParts)) {
            if (step == u"state")
                store->settings().setSidebarGrouping(SidebarGrouping::state);
            else if (step == u"noProjects")
                store->catalog().setProjects({});
            else if (step == u"allClosed") {
                QList<Project> projects = store->catalog().projects();
                for (Project &p : projects)
                    p.closed = true;
                store->catalog().setProjects(projects);
            } else if (step == u"disabledProfiles" || step == u"profiles") {
                AgentProfile one, two;
                // Of the two profiles at most this one is enabled, giving 0 of 2 or 1 of 2.
                // Counting all profiles would give 2 in both rows.
                one.enabled = step == u"profiles";
                two.enabled = false;
                store->catalog().setProfiles({one, two});
            } else if (step == u"compare")
                store->navigation().setComparing(ComparePair{a.id, b.id});
            else if (step == u"agents")
                store->showAgents();
            else if (step == u"browser")
                store->navigation().setShowingBrowser(true);
            else if (step == u"task")
                store->open(a.id);
        }
        QCOMPARE(model.listTitle(), title);
        QCOMPARE(model.emptyText(), empty);
        QCOMPARE(model.byState(), byState);
        QCOMPARE(model.agentsTrailing(), agents);
        QCOMPARE(model.homeSelected(), home);
    }

    // The waiting row counts closed projects too and opens the first
    // waiting task in stored order, not the newest.
    void waitingRowOpensTheFirstWaitingTask()
    {
        SidebarModel model(store.get());
        QList<Project> projects = store->catalog().projects();
        projects[1].closed = true;
        store->catalog().setProjects(projects);
        // Stored ahead of the others on purpose. If archived tasks were counted the total would be
        // 3, and the click would open this one.
        TaskItem archived = makeTask(loja.id, QStringLiteral("velha"), TaskStatus::waiting);
        archived.archived = true;
        add(archived);
        const TaskItem first = add(makeTask(blog.id, QStringLiteral("fechada"), TaskStatus::waiting));
        TaskItem newer = makeTask(loja.id, QStringLiteral("nova"), TaskStatus::waiting);
        // Three days younger than the other waiting task but stored after it, so choosing by date,
        // newest first, would open this one and fail.
        newer.createdAt = first.createdAt.addDays(3);
        add(newer);
        // One in the closed blog and one in the open loja.
        QCOMPARE(model.waitingCount(), 2);
        model.openFirstWaiting();
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(first.id));
    }

    // The add button and the browser row follow their services, also when
    // these are installed after the sidebar was made; a click runs them.
    void addAndBrowserFollowTheirServices()
    {
        SidebarModel model(store.get());
        QVERIFY(!model.canAddProject());
        QVERIFY(!model.canShowBrowser());
        FakeMenuServices services;
        // The same model is asked again after setServices and must answer differently without
        // being made anew.
        services.offered = {MenuService::addProject, MenuService::browser};
        AppMenus::of(store.get())->setServices(&services);
        QVERIFY(model.canAddProject());
        QVERIFY(model.canShowBrowser());
        model.addProject();
        model.showBrowser();
        // The whole list is compared, so a click that ran the wrong service, ran twice or ran
        // nothing would show here.
        QCOMPARE(services.calls, (QStringList{QStringLiteral("add project"), QStringLiteral("browser")}));
    }

    void stepsCountTodayOnly()
    {
        SidebarModel model(store.get());
        TaskItem t = makeTask(loja.id, QStringLiteral("a"));
        Turn today = makeTurn(1, 3, 1);
        today.date = store->now();
        // The first turn keeps the date makeTurn gives it and only the second is dated by the
        // store's clock, so the text says 1 and not 2. The call without an argument uses the
        // store's count, unlike the static one that takes a number.
        t.turns = {makeTurn(0, 1, 1), today};
        add(t);
        QCOMPARE(model.stepsText(), QStringLiteral("1 passo salvo hoje"));
    }

    // "Today" is the local day: its first and last second count, the
    // seconds around it do not, whatever the stored dates' time spec.
    void stepsTodayFollowTheLocalDay()
    {
        // No time spec is given, so this is noon in the local zone, while the clock hands it out
        // in UTC. At UTC+13 that is 23:00 on the 15th, so taking the date without converting it
        // back would pick the wrong day.
        const QDateTime noon(QDate(2026, 12, 16), QTime(12, 0));
        store->clock = [noon] { return noon.toUTC(); };
        // startOfDay gives the first valid moment of a local day, which is not 00:00 where a clock
        // change skips midnight. The day's last second is therefore taken back from the next day's
        // start, not forward from this one.
        const QDateTime start = QDate(2026, 12, 16).startOfDay();
        const QDateTime next = QDate(2026, 12, 17).startOfDay();
        TaskItem t = makeTask(loja.id, QStringLiteral("a"));
        int n = 1; // steps count from 1
        // Six dates in turn: the day's first second and last second, which count; the second
        // before and the next day's start, which do not; noon in local time, which counts; and an
        // invalid date, which does not. That makes 3.
        for (const QDateTime &when : {start.toUTC(), next.addSecs(-1).toUTC(), start.addSecs(-1).toUTC(), next.toUTC(),
                                      noon, QDateTime()}) {
            Turn turn = makeTurn(n, n + 1, 1);
            turn.date = when;
            t.turns.append(turn);
            ++n;
        }
        add(t);
        QCOMPARE(store->snapshotsToday(), 3);
    }

    // The count follows each kind of change: a step saved on one task, a
    // step's date moved off today, a task added or removed as a whole, and
    // the day turning.
    void stepsTodayFollowEveryChange()
    {
        SidebarModel model(store.get());
        // Taken once and kept, so the dates below are still measured from the first day after the
        // clock has moved on.
        const QDateTime now = store->now();
        TaskItem a = makeTask(loja.id, QStringLiteral("a"));
        Turn first = makeTurn(1, 2, 1);
        first.date = now;
        a.turns = {first};
        add(a);
        // Contributes nothing to the count yet; its first step comes through the update below.
        const TaskItem b = add(makeTask(loja.id, QStringLiteral("b")));
        QCOMPARE(model.stepsText(), QStringLiteral("1 passo salvo hoje"));

        store->update(b.id, [&](TaskItem &t) {
            Turn turn = makeTurn(1, 2, 1);
            turn.date = now;
            t.turns.append(turn);
        });
        QCOMPARE(model.stepsText(), QStringLiteral("2 passos salvos hoje"));
        // The number of turns stays the same and only a date moves, so a count that is refreshed
        // only when turns are added would stay at 2.
        store->update(a.id, [&](TaskItem &t) { t.turns.first().date = now.addDays(-2); });
        QCOMPARE(model.stepsText(), QStringLiteral("1 passo salvo hoje"));
        store->update(a.id, [&](TaskItem &t) { t.turns.first().date = now; });
        QCOMPARE(model.stepsText(), QStringLiteral("2 passos salvos hoje"));

        // The task leaves together with its step, so 2 becomes 1, the step still held by the other
        // task.
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.removeIf([&](const TaskItem &t) { return t.id == b.id; }); });
        QCOMPARE(model.stepsText(), QStringLiteral("1 passo salvo hoje"));

        // The day turns by swapping the clock alone, and the update that follows touches only
        // tokens. The step dated on the old day must drop out all the same, which gives 0.
        store->clock = [now] { return now.addDays(1); };
        store->update(a.id, [](TaskItem &t) { t.tokens = 5; });
        QCOMPARE(model.stepsText(), QStringLiteral("0 passos salvos hoje"));
        // Dated on the new day, so it counts while the task's first step, now a day old, does not.
        store->update(a.id, [&](TaskItem &t) {
            Turn turn = makeTurn(2, 3, 1);
            turn.date = now.addDays(1);
            t.turns.append(turn);
        });
        QCOMPARE(model.stepsText(), QStringLiteral("1 passo salvo hoje"));
        // The text shown and the store's own count have to agree after all these changes.
        QCOMPARE(store->snapshotsToday(), 1);
    }

    void sectionsListOpenProjectsWithTheirCounts()
    {
        ProjectSectionsModel model(store.get());
        // Checks Qt's model rules as signals arrive, so rows announced wrongly are reported even
        // where the columns compared below look right.
        QAbstractItemModelTester tester(&model);
        const TaskItem root = add(makeTask(loja.id, QStringLiteral("raiz"), TaskStatus::review));
        TaskItem child = makeTask(loja.id, QStringLiteral("filha"), TaskStatus::review);
        // A subtask counts like a root: raiz and filha give 2 in both columns, while arquivada is
        // left out of both.
        child.parentID = root.id;
        add(child);
        TaskItem gone = makeTask(loja.id, QStringLiteral("arquivada"), TaskStatus::review);
        gone.archived = true;
        add(gone);
        QCOMPARE(column(model, "name"), (QStringList{"loja", "blog"}));
        QCOMPARE(column(model, "taskCount"), (QStringList{"2", "0"}));
        QCOMPARE(column(model, "reviewCount"), (QStringList{"2", "0"}));

        store->toggleProject(loja.id);
        // Sections start expanded, so a single toggle folds loja and leaves blog open.
        QCOMPARE(column(model, "expanded"), (QStringList{"false", "true"}));

        SidebarModel sidebar(store.get());
        // Called on the sidebar but checked in the sections model: the two share only the store,
        // so the change has to travel through it.
        sidebar.markAllReviewed(idText(loja.id));
        QCOMPARE(column(model, "reviewCount"), (QStringList{"0", "0"}));
        QCOMPARE(store->task(gone.id)->status, TaskStatus::review); // archived: untouched

        sidebar.closeProject(idText(blog.id));
        QCOMPARE(column(model, "name"), QStringList{"loja"});
    }

    // Rows are the tree order with depths; a change that does not move a
    // task in the tree is no change of any row.
    void taskTreeKeepsItsRows()
    {
        ProjectTasksModel model(store.get());
        QAbstractItemModelTester tester(&model);
        model.setProjectId(idText(loja.id));
        TaskItem older = makeTask(loja.id, QStringLiteral("antiga"));
        // A day older than comum but added after it, so its place ahead of comum shows that
        // siblings follow createdAt and not the stored order.
        older.createdAt = older.createdAt.addDays(-1);
        const TaskItem plain = add(makeTask(loja.id, QStringLiteral("comum")));
        add(older);
        TaskItem maestro = makeTask(loja.id, QStringLiteral("maestro"));
        // The flag alone puts this task in the first row, although two tasks were stored before it
        // and antiga was dated a day back.
        maestro.maestroFlag = true;
        add(maestro);
        TaskItem child = makeTask(loja.id, QStringLiteral("filha"));
        child.parentID = plain.id;
        add(child);
        // Belongs to the other project, so it must be missing from the rows below.
        add(makeTask(blog.id, QStringLiteral("outra")));
        QCOMPARE(column(model, "title"), (QStringList{"maestro", "antiga", "comum", "filha"}));
        QCOMPARE(column(model, "depth"), (QStringList{"0", "0", "0", "1"}));

        // Attached after the tree is filled, so the counts start at zero and hold only the two
        // updates that follow.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        store->update(child.id, [](TaskItem &t) { t.status = TaskStatus::running; });
        QCOMPARE(changed.size(), 0);
        store->update(child.id, [](TaskItem &t) { t.title = QStringLiteral("renomeada"); });
        QCOMPARE(changed.size(), 1);
        // The first argument of dataChanged is the top-left index. The renamed task is row 3,
        // after maestro, antiga and comum.
        QCOMPARE(changed.first().first().value<QModelIndex>().row(), 3);
        QCOMPARE(inserted.size() + removed.size(), 0);

        // Archiving the parent takes away its own row only. The child stays and becomes a root, so
        // its depth goes from 1 to 0.
        store->archive(plain.id);
        QCOMPARE(column(model, "title"), (QStringList{"maestro", "antiga", "renomeada"}));
        QCOMPARE(column(model, "depth"), (QStringList{"0", "0", "0"}));

        // Row 2 is the renamed child now that its parent's row is gone; open must use the present
        // rows, not the earlier ones.
        model.open(2);
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(child.id));
    }

    // The tree's rows change only where the tree does: a change of state is
    // no row's change, a rename is its row's, a new child comes in under its
    // parent's subtree; nothing moves and nothing is made again.
    void taskTreeChangesOnlyWhereTheTreeDoes()
    {
        TaskItem first = makeTask(loja.id, QStringLiteral("primeira"));
        TaskItem second = makeTask(loja.id, QStringLiteral("segunda"));
        second.createdAt = first.createdAt.addSecs(60);
        TaskItem grandchild = makeTask(loja.id, QStringLiteral("neta"));
        TaskItem child = makeTask(loja.id, QStringLiteral("filha"));
        child.parentID = first.id;
        grandchild.parentID = child.id;
        // The stored order differs from the tree order: filha and neta come last here but must be
        // lifted ahead of segunda, under primeira.
        store->setTasks({first, second, child, grandchild});
        ProjectTasksModel model(store.get());
        // In Fatal mode a broken model rule aborts the run at the signal that caused it, where the
        // stack still shows the change.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setProjectId(idText(loja.id));
        QCOMPARE(column(model, "title"), (QStringList{"primeira", "filha", "neta", "segunda"}));

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // Moves, layout changes and resets are watched as well, because a model that rebuilt
        // itself would still give the right titles while making views drop their delegates.
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        store->update(child.id, [](TaskItem &t) { t.status = TaskStatus::waiting; });
        QCOMPARE(changed.size(), 0);
        store->update(second.id, [](TaskItem &t) { t.title = QStringLiteral("outra"); });
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().value<QModelIndex>().row(), 3);
        QCOMPARE(model.data(model.index(3), ProjectTasksModel::TitleRole).toString(), QStringLiteral("outra"));

        TaskItem late = makeTask(loja.id, QStringLiteral("nova"));
        late.createdAt = second.createdAt.addSecs(60);
        // The youngest child of primeira, so it belongs after filha and all that hangs from filha.
        // Rows 0 to 2 are primeira, filha and neta, which puts it at row 3, ahead of the second
        // root.
        late.parentID = first.id;
        add(late);
        QCOMPARE(inserted.size(), 1);
        // The arguments of rowsInserted are parent, first and last, so at(1) is the first new row.
        QCOMPARE(inserted.first().at(1).toInt(), 3);
        QCOMPARE(column(model, "title"), (QStringList{"primeira", "filha", "neta", "nova", "outra"}));
        QCOMPARE(column(model, "depth"), (QStringList{"0", "1", "2", "1", "0"}));
        // Still the one from the rename: the insertion must not report its neighbours as changed.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(removed.size() + moved.size() + layout.size() + reset.size(), 0);
    }

    // Closing asks first while an agent of the project works or waits (the
    // Maestro aside); the answer closes it, nothing is lost.
    void closingAsksWhileAgentsWork_data()
    {
        // Comma-separated kinds, one task for each; the test turns a kind into a status and flags.
        QTest::addColumn<QString>("tasks");
        QTest::addColumn<bool>("closedAtOnce");
        QTest::newRow("no tasks") << "" << true;
        QTest::newRow("only the maestro runs") << "maestro" << true;
        QTest::newRow("one waiting") << "waiting" << false;
        QTest::newRow("a running one and an archived one") << "running,archivedRunning" << false;
        QTest::newRow("in review") << "review" << true;
    }

    void closingAsksWhileAgentsWork()
    {
        QFETCH(QString, tasks);
        QFETCH(bool, closedAtOnce);
        for (const QString &kind : tasks.split(u',', Qt::SkipEmptyParts)) {
            // The maestro and archivedRunning kinds get the running status too, so only their
            // flags can explain why they do not hold up the closing.
            TaskItem t = makeTask(loja.id, kind, kind == u"waiting" ? TaskStatus::waiting
                                                 : kind == u"review" ? TaskStatus::review
                                                                     : TaskStatus::running);
            t.maestroFlag = kind == u"maestro";
            t.archived = kind == u"archivedRunning";
            add(t);
        }
        SidebarModel model(store.get());
        const QString id = idText(loja.id);
        // True means the project was closed at once; false means it was left open for the
        // question. The next check makes sure the store tells the same.
        QCOMPARE(model.requestClose(id), closedAtOnce);
        QCOMPARE(store->project(loja.id)->isClosed(), closedAtOnce);
        if (!closedAtOnce) {
            QCOMPARE(model.closeTitle(id), QStringLiteral("Fechar loja?"));
            // In both rows that ask, just one task is busy: the archived one runs too but is not
            // counted, so the text stays in the singular.
            QVERIFY(model.closeMessage(id).startsWith(QStringLiteral("1 tarefa ainda está")));
            // Closes without asking, as the answer to the question does.
            model.closeProject(id);
            QVERIFY(store->project(loja.id)->isClosed());
            QCOMPARE(store->taskCount(loja.id), 1); // closing keeps every task
        }
    }

    // Only a closed project can be forgotten from the closed list: a click
    // that arrives after the project was reopened removes nothing.
    void forgettingTakesOnlyClosedProjects()
    {
        SidebarModel model(store.get());
        add(makeTask(loja.id, QStringLiteral("a")));
        // The result does not tell whether something was removed: it is true here, where the
        // project stays, false below for a closed project with a task, and true for one without
        // tasks. The store has to be checked beside it.
        QVERIFY(model.forgetProject(idText(loja.id)));
        QVERIFY(store->project(loja.id));
        QCOMPARE(store->taskCount(loja.id), 1);

        model.closeProject(idText(loja.id));
        model.closeProject(idText(blog.id));
        QCOMPARE(model.closedCount(), 2);
        QCOMPARE(model.forgetTitle(idText(loja.id)), QStringLiteral("Tirar loja do Varnel?"));
        // loja has one task, so the singular sentence is expected in the message.
        QVERIFY(model.forgetMessage(idText(loja.id)).contains(QStringLiteral(" A cópia da tarefa é apagada")));
        QVERIFY(!model.forgetProject(idText(loja.id)));
        QVERIFY(!store->project(loja.id));
        QCOMPARE(store->taskCount(loja.id), 0);
        QVERIFY(model.forgetProject(idText(blog.id)));
        QCOMPARE(model.closedCount(), 0);
    }

    void closedFoldersShowHomeAsTilde_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("shown");
        QTest::newRow("under home") << "/home/al/code/app" << "/home/al" << "~/code/app";
        // The slash that ends home must not swallow the separator: the result is "~/code", not
        // "~code".
        QTest::newRow("home with a slash") << "/home/al/code" << "/home/al/" << "~/code";
        // "/home/alice" begins with the text "/home/al" but lies outside that folder, so a match
        // must end at a slash or at the path's end.
        QTest::newRow("a longer name") << "/home/alice/app" << "/home/al" << "/home/alice/app";
        QTest::newRow("outside") << "/srv/app" << "/home/al" << "/srv/app";
        QTest::newRow("home itself") << "/home/al" << "/home/al" << "~";
        // All absolute paths lie under "/", so a home of "/" must shorten nothing.
        QTest::newRow("root as home") << "/srv/app" << "/" << "/srv/app";
    }

    void closedFoldersShowHomeAsTilde()
    {
        QFETCH(QString, path);
        QFETCH(QString, home);
        QFETCH(QString, shown);
        QCOMPARE(ClosedProjectsModel::displayPath(path, home), shown);
    }

    void closedListFollowsTheStore()
    {
        ClosedProjectsModel model(store.get());
        QAbstractItemModelTester tester(&model);
        SidebarModel sidebar(store.get());
        // Closed in the reverse of the stored order, so a list kept by the time of closing would
        // read blog, loja.
        sidebar.closeProject(idText(blog.id));
        sidebar.closeProject(idText(loja.id));
        QCOMPARE(column(model, "name"), (QStringList{"loja", "blog"})); // the store's order
        QCOMPARE(column(model, "moreName"), (QStringList{"Mais ações de loja", "Mais ações de blog"}));
        sidebar.reopenProject(idText(loja.id));
        QCOMPARE(column(model, "name"), QStringList{"blog"});
        // Reopening a project also selects it.
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(loja.id));
    }

    void scheduledRows_data()
    {
        QTest::addColumn<bool>("repeats");
        QTest::addColumn<bool>("maestro");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("line");
        QTest::newRow("once") << false << false << false << "clock" << "Mais tarde · 14:05";
        QTest::newRow("once, to the maestro") << false << true << false << "wand.and.stars" << "Mais tarde · 14:05";
        // The repeat symbol wins over the maestro's; the wand appears only on a request that runs
        // once.
        QTest::newRow("repeating, to the maestro") << true << true << false << "repeat" << "Todo dia · hoje às 14:05";
        // A paused request shows "pausada" in place of its next time, while its symbol stays the
        // same.
        QTest::newRow("repeating, paused") << true << false << true << "repeat" << "Todo dia · pausada";
    }

    void scheduledRows()
    {
        QFETCH(bool, repeats);
        QFETCH(bool, maestro);
        QFETCH(bool, paused);
        QFETCH(QString, symbol);
        QFETCH(QString, line);
        // Passed in explicitly, so 14:05 is printed as 14:05 in whatever zone the tests run.
        const QTimeZone utc = QTimeZone::utc();
        ScheduledRequest r;
        r.projectID = loja.id;
        // Two lines in lower case: the row's title takes the first alone and gives it a capital,
        // while its prompt keeps the whole text.
        r.prompt = QStringLiteral("rodar os testes\ne mandar o resumo");
        r.useMaestro = maestro;
        r.runAt = QDateTime(QDate(2026, 3, 2), QTime(14, 5), utc);
        r.label = repeats ? QStringLiteral("Todo dia") : QStringLiteral("Mais tarde");
        if (repeats)
            r.repeatRule = RepeatRule{};
        if (paused)
            r.paused = true;
        // Now is 10:00 on the day the request runs, which is why the repeating row reads "hoje às
        // 14:05".
        QCOMPARE(ScheduledLine::sidebarLine(r, QDateTime(QDate(2026, 3, 2), QTime(10, 0), utc), utc), line);
        const ScheduledListModel::Row row = ScheduledListModel::rowFor(r, store->now());
        QCOMPARE(row.symbol, symbol);
        QCOMPARE(row.title, QStringLiteral("Rodar os testes"));
        QCOMPARE(row.prompt, r.prompt);
    }

    void scheduledListFollowsTheStore()
    {
        ScheduledListModel model(store.get());
        QAbstractItemModelTester tester(&model);
        SidebarModel sidebar(store.get());
        QVERIFY(!sidebar.showScheduled());
        ScheduledRequest a, b;
        a.projectID = b.projectID = loja.id;
        a.prompt = QStringLiteral("um");
        b.prompt = QStringLiteral("dois");
        store->catalog().setScheduled({a, b});
        QVERIFY(sidebar.showScheduled());
        QCOMPARE(column(model, "title"), (QStringList{"Um", "Dois"}));
        // Cancelling takes one request off and leaves the other; the sidebar's section goes only
        // with the last one.
        sidebar.cancelSchedule(idText(a.id));
        QCOMPARE(column(model, "title"), QStringList{"Dois"});
        sidebar.cancelSchedule(idText(b.id));
        QVERIFY(!sidebar.showScheduled());
    }
};

// Starts with a QCoreApplication, so no display is needed; a case that creates windows or pixmaps
// could not run here. The moc include has to stay below the class, because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(SidebarModelTest)
#include "tst_sidebarmodel.moc"
