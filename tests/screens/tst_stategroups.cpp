// Tasks grouped by state: the grouping and its order, the store's groups
// (closed projects left out), folding single groups, and the sections list
// the sidebar shows, driven through a real store.

#include "store/StoreTestEnv.h"

#include "Store/AppSettings.h"
#include "Store/StateGroups.h"
#include "Store/UserSettings.h"
#include "TaskRow/GroupingPickerModel.h"
#include "TaskRow/StateSectionsModel.h"

#include <QAbstractItemModelTester>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// Fixed start that the second offsets in the test rows are added to, so an offset of 20 means
// 12:00:20. It is in UTC so that no daylight saving shift can disturb the distances.
const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// "label;title;status;created offset;step offset or -;a when archived"
QList<TaskItem> tasksFrom(const QStringList &lines, QHash<QUuid, QString> &labels)
{
    // The ids are random, so labels is filled with the first field under each id; describe() later
    // needs it to turn ids back into the short names that the expected strings use.
    QList<TaskItem> tasks;
    for (const QString &line : lines) {
        // Fields 0 to 4 are read by index and must be there, with "-" standing for a task without
        // a step. A title cannot contain a semicolon.
        const QStringList f = line.split(u';');
        // The parsed status is dereferenced without a check, so a row must use a raw name that
        // taskStatusFromRaw knows.
        TaskItem t = makeTask(QUuid::createUuid(), f[1], *taskStatusFromRaw(f[2]));
        t.createdAt = t0.addSecs(f[3].toInt());
        // With "0;20" the task is created at t0 and has one step dated 20 seconds later.
        if (f[4] != u"-") {
            Turn turn = makeTurn(1, 1, 0);
            turn.date = t0.addSecs(f[4].toInt());
            t.turns = {turn};
        }
        // value() gives an empty string when the sixth field is absent, where an index would run
        // past the end. Rows of five fields are therefore not archived.
        t.archived = f.value(5) == u"a";
        labels.insert(t.id, f[0]);
        tasks.append(t);
    }
    return tasks;
}

// Writes the groups as "state:label,label|state:label" in the order received, so one string
// comparison checks which groups there are, their order and the order inside each. An empty list
// gives an empty string.
QString describe(const QList<StateGroup> &groups, const QHash<QUuid, QString> &labels)
{
    QStringList out;
    for (const StateGroup &g : groups) {
        QStringList names;
        for (const TaskItem &t : g.tasks)
            names << labels.value(t.id);
        // Plus binds tighter than <<, so the whole "state:names" text is appended as one entry for
        // the group.
        out << rawText(g.status) + u':' + names.join(u',');
    }
    return out.join(u'|');
}

} // namespace

// QtTest runs init(), one test function or data row, then cleanup(), so each case has a store of
// its own. The first tests call TaskGroups directly or on the store; the later ones build a model
// on the same store, change the store or the model, and read the rows back through roles.
class StateGroupsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;

    QStringList storedFolds() const
    {
        // Reads through a fresh QSettings object instead of asking the store, so a test sees what
        // was really written. A key that was not written gives an empty list.
        return QSettings().value(QString::fromLatin1(UserSettings::collapsedStates)).toStringList();
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    void init()
    {
        // This runs before each data row too, and pickerStoresTheChoice depends on that: its "by
        // project" row expects no stored value although the row before it stored "state". The new
        // store comes after the reset because a store reads kept folds.
        resetCase();
        store = std::make_unique<AppStore>();
    }
    // Runs after a failed case as well, so a store does not live on into the next reset.
    void cleanup() { store.reset(); }

    void byState_data()
    {
        // The column names and types must match the QFETCH lines of byState(); a mismatch shows up
        // when the test runs, not when it is built.
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QString>("groups");

        QTest::newRow("no tasks") << QStringList{} << "";
        // A state whose tasks are all archived gives no group at all, so the result is empty
        // rather than "running:|idle:".
        QTest::newRow("only archived tasks") << QStringList{"a;a;running;0;-;a", "b;b;idle;0;-;a"} << "";
        QTest::newRow("only running") << QStringList{"a;a;running;0;-"} << "running:a";
        // The four tasks share one creation instant and are given in an order unlike the expected
        // one, so neither time nor input order can produce the result.
        QTest::newRow("all four states come in the fixed order")
            << QStringList{"i;i;idle;0;-", "r;r;review;0;-", "w;w;running;0;-", "p;p;waiting;0;-"}
            << "waiting:p|running:w|review:r|idle:i";
        QTest::newRow("the most recently active first")
            << QStringList{"old;x;running;10;-", "new;y;running;20;-"} << "running:new,old";
        // Z is U+005A and a is U+0061, so plain code point order puts Zebra first. A
        // language-aware comparison would put apple first.
        QTest::newRow("equal instants: titles by code point, capital Z before small a")
            << QStringList{"a;apple;idle;0;-", "Z;Zebra;idle;0;-"} << "idle:Z,a";
        QTest::newRow("equal instants and titles keep the input order")
            << QStringList{"first;x;review;0;-", "second;x;review;0;-"} << "review:first,second";
        // One title has the single character U+00E9, the other an e followed by the combining
        // accent U+0301. Comparing raw code points would put the second title first, since e
        // (U+0065) is below U+00E9; the expected order holds only if both count as equal.
        QTest::newRow("canonically equal titles keep the input order")
            << QStringList{QStringLiteral("first;caf\u00e9;idle;0;-"), QStringLiteral("second;cafe\u0301;idle;0;-")}
            << "idle:first,second";
        // "stepped" was created 10 seconds before "young", but its step at 20 is later than 10.
        QTest::newRow("a later step moves a task up")
            << QStringList{"young;x;idle;10;-", "stepped;y;idle;0;20"} << "idle:stepped,young";
        // The later of creation and step counts: 10 against -100 gives 10, which beats the 5 of
        // "plain". Going by the step alone would put "early-step" last.
        QTest::newRow("a step dated before creation counts from creation")
            << QStringList{"early-step;x;idle;10;-100", "plain;y;idle;5;-"} << "idle:early-step,plain";
        // The archived task is the more recent one, so it would head the group if it were kept.
        QTest::newRow("archived tasks leave their group")
            << QStringList{"a;a;running;0;-", "b;b;running;5;-;a"} << "running:a";
    }

    void byState()
    {
        // labels starts empty and is filled by tasksFrom inside the comparison below. describe
        // takes it by reference and reads it once its arguments are evaluated, so the order of
        // evaluating them does not matter.
        QFETCH(QStringList, tasks);
        QFETCH(QString, groups);
        QHash<QUuid, QString> labels;
        QCOMPARE(describe(TaskGroups::byState(tasksFrom(tasks, labels)), labels), groups);
    }

    void groupTitles()
    {
        // These words appear again in the header checks of sectionsListHeadersAndRows and
        // sectionsOfEveryStateWithAMaestro, so a new wording has to be changed there too.
        QCOMPARE(TaskGroups::title(TaskStatus::running), QStringLiteral("Trabalhando"));
        QCOMPARE(TaskGroups::title(TaskStatus::waiting), QStringLiteral("Precisa de você"));
        QCOMPARE(TaskGroups::title(TaskStatus::review), QStringLiteral("Pronta pra revisar"));
        QCOMPARE(TaskGroups::title(TaskStatus::idle), QStringLiteral("Parada"));
    }

    // Tasks of closed projects are left out; a task whose project is gone,
    // or whose project has no closed flag, stays.
    void storeGroupsLeaveClosedProjectsOut()
    {
        Project open = makeProject(QStringLiteral("aberto"));
        Project closed = makeProject(QStringLiteral("fechado"));
        closed.closed = true;
        const TaskItem a = makeTask(open.id, QStringLiteral("a"), TaskStatus::running);
        const TaskItem b = makeTask(closed.id, QStringLiteral("b"), TaskStatus::running);
        // The project id is a new random one that is not in the catalog, which makes this the task
        // whose project is gone.
        const TaskItem c = makeTask(QUuid::createUuid(), QStringLiteral("c"), TaskStatus::idle);
        store->catalog().setProjects({open, closed});
        store->setTasks({a, b, c});
        QList<StateGroup> groups = TaskGroups::stateGroups(*store);
        // Running holds a alone and idle holds c. If b were let in, the running group would have
        // two tasks.
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].tasks.size(), 1);
        QCOMPARE(groups[0].tasks[0].id, a.id);
        QCOMPARE(groups[1].tasks[0].id, c.id);

        // An unset flag counts as not closed, just like on the project that never had one. The
        // change is made on the local project, so the list has to be handed to the catalog again
        // before b can return.
        closed.closed = std::nullopt; // reopened
        store->catalog().setProjects({open, closed});
        groups = TaskGroups::stateGroups(*store);
        QCOMPARE(groups[0].tasks.size(), 2);
    }

    void foldingIsKeptSorted()
    {
        // The states are folded in an order that is neither alphabetical nor that of the groups,
        // so the sorted list below cannot come from the order of the calls.
        TaskGroups::toggleStateGroup(*store, TaskStatus::waiting);
        TaskGroups::toggleStateGroup(*store, TaskStatus::idle);
        TaskGroups::toggleStateGroup(*store, TaskStatus::review);
        QCOMPARE(storedFolds(), (QStringList{"idle", "review", "waiting"}));
        // Unfolding and folding again must put "review" back in the middle, not at the end.
        TaskGroups::toggleStateGroup(*store, TaskStatus::review);
        TaskGroups::toggleStateGroup(*store, TaskStatus::review);
        QCOMPARE(storedFolds(), (QStringList{"idle", "review", "waiting"}));
        QVERIFY(TaskGroups::isFolded(*store, TaskStatus::review));
        QVERIFY(!TaskGroups::isFolded(*store, TaskStatus::running));

        // A new store reads the folds back.
        AppStore again;
        // The first store is still alive here, so the folds must have been written when they were
        // toggled, not when the store is destroyed. The result is a set, so this line checks no
        // order.
        QCOMPARE(again.settings().collapsedStateGroups(), (QSet<QString>{"idle", "review", "waiting"}));
    }

    void sectionsListHeadersAndRows()
    {
        const Project p = makeProject(QStringLiteral("loja"));
        TaskItem run = makeTask(p.id, QStringLiteral("run"), TaskStatus::running);
        TaskItem wait1 = makeTask(p.id, QStringLiteral("wait1"), TaskStatus::waiting);
        TaskItem wait2 = makeTask(p.id, QStringLiteral("wait2"), TaskStatus::waiting);
        // Five seconds younger, so wait2 has to be listed above wait1 although it is handed over
        // after it.
        wait2.createdAt = wait1.createdAt.addSecs(5);
        store->catalog().setProjects({p});
        store->setTasks({run, wait1, wait2});

        StateSectionsModel model(store.get());
        // The tester follows the model's signals and reports broken row bookkeeping as a test
        // failure. Declared after the model, it is destroyed before it.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Reads one role down all the rows as text. The model is captured by reference, so a call
        // sees the rows as they are at that moment.
        const auto column = [&](int role) {
            QStringList out;
            for (int r = 0; r < model.rowCount(); ++r)
                out << model.data(model.index(r), role).toString();
            return out;
        };
        // The waiting header and its two tasks come first, then the running header with one task,
        // although the running task was handed over first.
        QCOMPARE(column(StateSectionsModel::KindRole),
                 (QStringList{"header", "task", "task", "header", "task"}));
        QCOMPARE(column(StateSectionsModel::TaskIdRole)[1], StoreQml::idText(wait2.id));
        QCOMPARE(column(StateSectionsModel::TitleRole)[0], QStringLiteral("Precisa de você"));
        // Two tasks take the plural "tarefas", and the single one in row 3 takes "tarefa".
        QCOMPARE(column(StateSectionsModel::AccessibleNameRole)[0], QStringLiteral("Precisa de você, 2 tarefas"));
        QCOMPARE(column(StateSectionsModel::AccessibleNameRole)[3], QStringLiteral("Trabalhando, 1 tarefa"));
        QVERIFY(!model.empty());
    }

    // A store with a task in each state and a working Maestro: every task
    // that is not archived has its row under its state, the Maestro among
    // the working ones; a closed project's task and an archived one are left
    // out.
    void sectionsOfEveryStateWithAMaestro()
    {
        const Project loja = makeProject(QStringLiteral("loja"));
        Project velho = makeProject(QStringLiteral("velho"));
        velho.closed = true;
        TaskItem maestro = makeTask(loja.id, QStringLiteral("Maestro da loja"), TaskStatus::running);
        maestro.maestroFlag = true;
        const TaskItem review = makeTask(loja.id, QStringLiteral("Trocar o logo"), TaskStatus::review);
        const TaskItem waiting = makeTask(loja.id, QStringLiteral("Testes"), TaskStatus::waiting);
        const TaskItem idle = makeTask(loja.id, QStringLiteral("Limpar o CSS"), TaskStatus::idle);
        TaskItem archived = makeTask(loja.id, QStringLiteral("Antiga"), TaskStatus::review);
        archived.archived = true;
        // This task and the archived one are both in review, next to one that stays. If either
        // slipped through, the review header would no longer say "1 tarefa".
        const TaskItem closedOne = makeTask(velho.id, QStringLiteral("Migrar"), TaskStatus::review);
        store->catalog().setProjects({loja, velho});
        store->setTasks({maestro, review, waiting, idle, archived, closedOne});
        // The other section tests leave this setting alone and still get their rows, so the
        // model's list does not hang on it.
        store->settings().setSidebarGrouping(SidebarGrouping::state);

        StateSectionsModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList rows;
        for (int r = 0; r < model.rowCount(); ++r) {
            const QModelIndex at = model.index(r);
            // A header gives its spoken name, which carries the count, and a task row gives its
            // id. One list then checks order, counts and membership together.
            rows << (model.data(at, StateSectionsModel::KindRole).toString() == u"header"
                         ? model.data(at, StateSectionsModel::AccessibleNameRole).toString()
                         : model.data(at, StateSectionsModel::TaskIdRole).toString());
        }
        QCOMPARE(rows, (QStringList{QStringLiteral("Precisa de você, 1 tarefa"), StoreQml::idText(waiting.id),
                                    QStringLiteral("Trabalhando, 1 tarefa"), StoreQml::idText(maestro.id),
                                    QStringLiteral("Pronta pra revisar, 1 tarefa"), StoreQml::idText(review.id),
                                    QStringLiteral("Parada, 1 tarefa"), StoreQml::idText(idle.id)}));
        QVERIFY(!model.empty());
    }

    void emptyWhenNothingToList()
    {
        const Project p = makeProject(QStringLiteral("loja"));
        TaskItem gone = makeTask(p.id, QStringLiteral("x"), TaskStatus::idle);
        // The store does hold a task, so the model must judge emptiness by what it lists, not by
        // the size of the store.
        gone.archived = true;
        store->catalog().setProjects({p});
        store->setTasks({gone});
        StateSectionsModel model(store.get());
        QVERIFY(model.empty());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.emptyText(), QStringLiteral("Nenhuma tarefa ainda"));
    }

    // One task changing state moves its row (no row comes or goes but the
    // header of a group that came); a change inside a task touches nothing.
    void oneTaskChangeIsOneMove()
    {
        const Project p = makeProject(QStringLiteral("loja"));
        const TaskItem a = makeTask(p.id, QStringLiteral("a"), TaskStatus::running);
        const TaskItem b = makeTask(p.id, QStringLiteral("b"), TaskStatus::waiting);
        TaskItem c = makeTask(p.id, QStringLiteral("c"), TaskStatus::running);
        // Ten seconds younger than a, so the running group reads c, a. The new title given to a
        // below therefore cannot change the order.
        c.createdAt = a.createdAt.addSecs(10);
        store->catalog().setProjects({p});
        store->setTasks({a, b, c});
        StateSectionsModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // The spies are made after the model has filled itself, so its first rows are not counted.
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        store->update(a.id, [](TaskItem &t) { t.title = QStringLiteral("novo título"); });
        QCOMPARE(moved.count() + inserted.count() + removed.count() + changed.count(), 0);

        // Running keeps c and waiting already has b, so both headers stay. Only the row of a
        // travels, from the end of the list up into the waiting group.
        store->update(a.id, [](TaskItem &t) { t.status = TaskStatus::waiting; });
        QCOMPARE(moved.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(changed.count(), 3); // the moved row's state, the two headers' counts
        // Row 0 is the waiting header, which goes from one task to two.
        QCOMPARE(model.data(model.index(0), StateSectionsModel::CountRole).toInt(), 2);
    }

    void foldingHidesRowsAndKeepsTheCount()
    {
        const Project p = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({p});
        store->setTasks({makeTask(p.id, QStringLiteral("a"), TaskStatus::review),
                         makeTask(p.id, QStringLiteral("b"), TaskStatus::review)});
        StateSectionsModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // One header and two tasks make three rows; folded, the header alone is left, still
        // counting 2.
        QCOMPARE(model.rowCount(), 3);
        model.toggle(QStringLiteral("review"));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0), StateSectionsModel::FoldedRole).toBool(), true);
        QCOMPARE(model.data(model.index(0), StateSectionsModel::CountRole).toInt(), 2);
        model.toggle(QStringLiteral("review"));
        QCOMPARE(model.rowCount(), 3);
        // A name that is no state is ignored: nothing folds and the three rows stay.
        model.toggle(QStringLiteral("nonsense"));
        QCOMPARE(model.rowCount(), 3);
    }

    // A group folded while it has no task comes back folded.
    void aFoldedEmptyGroupReturnsFolded()
    {
        const Project p = makeProject(QStringLiteral("loja"));
        const TaskItem a = makeTask(p.id, QStringLiteral("a"), TaskStatus::running);
        store->catalog().setProjects({p});
        store->setTasks({a});
        StateSectionsModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // There is no idle header to fold at this point, so the fold has to be kept by state and
        // not on a row.
        model.toggle(QStringLiteral("idle"));
        store->update(a.id, [](TaskItem &t) { t.status = TaskStatus::idle; });
        // The running group has lost its one task and its header with it; the folded idle header
        // is the single row.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0), StateSectionsModel::StatusRole).toString(), QStringLiteral("idle"));
        QCOMPARE(model.data(model.index(0), StateSectionsModel::FoldedRole).toBool(), true);
    }

    void pickerStoresTheChoice_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("grouping");
        // An empty "stored" means that the key was not written.
        QTest::addColumn<QString>("stored");
        QTest::newRow("by state") << "state" << "state" << "state";
        // The grouping held already: nothing changes, so nothing is written.
        QTest::newRow("by project") << "project" << "project" << "";
        // The capital S makes it unknown, so names are matched by exact case.
        QTest::newRow("an unknown value changes nothing") << "State" << "project" << "";
    }

    void pickerStoresTheChoice()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, grouping);
        QFETCH(QString, stored);
        GroupingPickerModel picker(store.get());
        QCOMPARE(picker.items().size(), 2);
        QCOMPARE(picker.items()[1].toMap().value("title").toString(), QStringLiteral("Por estado"));
        picker.setGrouping(chosen);
        QCOMPARE(picker.grouping(), grouping);
        // Read straight from the settings, so a choice held only in memory would fail the "by
        // state" row.
        QCOMPARE(QSettings().value(QString::fromLatin1(UserSettings::sidebarGrouping)).toString(), stored);
    }
};

// Starts a core application without a GUI, as no test here draws anything. The .moc include below
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(StateGroupsTest)
#include "tst_stategroups.moc"
