// The list models the screens share, over a real store: each follows its
// records by id, so one task's change is one dataChanged of its row, and a
// change to a list moves, inserts and removes rows, never resets them.
// Every model runs under QAbstractItemModelTester from before the first
// change.

#include "store/StoreTestEnv.h"
#include "support/TempGitRepo.h"
#include "Store/Navigation.h"
#include "support/ModelColumn.h"

#include "Attention/Inbox.h"
#include "Attention/IslandText.h"
#include "Attention/ReviewArrival.h"
#include "Attention/ToastTiming.h"
#include "Shared/Models.h"
#include "Store/StatusChanges.h"
#include "Steps/TaskChanges.h"
#include "TrayPanel/TrayPanelModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// What a model announced, counted by kind.
struct Announced
{
    // Signals and rows are counted apart: one dataChanged over rows 0 to 2 adds 1 here and three
    // entries to rows. When the two counts are equal, no signal covered more than one row.
    int changed = 0;   // dataChanged signals
    QList<int> rows;   // the rows they named, one per row
    // Insertions and removals are counted in rows, so one signal for two new rows adds 2. Moves
    // and resets below are counted in signals.
    int inserted = 0;
    int removed = 0;
    int moved = 0;
    int resets = 0;

    // The lambdas hold this object's address, so it must stay where it is while the model can
    // still change. The model is the context object, which ends the connections when it goes.
    // Anything the model did before this call is not counted.
    void watch(QAbstractItemModel *model)
    {
        QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             ++changed;
                             // Both ends are part of the range, so a change of row 1 alone has
                             // from and to at 1 and appends one entry.
                             for (int r = from.row(); r <= to.row(); ++r)
                                 rows.append(r);
                         });
        // First and last are inclusive as well: a row inserted at 1 arrives as f = 1, l = 1 and
        // counts 1 - 1 + 1 = 1.
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [this](const QModelIndex &, int f, int l) { inserted += l - f + 1; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                         [this](const QModelIndex &, int f, int l) { removed += l - f + 1; });
        // A move counts once however many rows it carries, so a reorder made of two separate moves
        // shows up as 2.
        QObject::connect(model, &QAbstractItemModel::rowsMoved, model,
                         [this] { ++moved; });
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { ++resets; });
    }
};

// Reads a cell by its role's name, the name QML uses, by searching roleNames() backwards. A wrong
// name therefore fails the comparison that uses it and not the build.
QVariant value(const QAbstractItemModel &model, int row, const QByteArray &roleName)
{
    // Without the -1, an unknown name would give key 0, which is Qt::DisplayRole, and a misspelt
    // role could pass as a real one.
    return model.data(model.index(row, 0), model.roleNames().key(roleName, -1));
}

} // namespace

// The cases share a store with one project and three tasks, built anew before each. A case makes
// its own models over that store, changes the store and checks both what the rows say and which
// signals announced it.
class SharedModelsTest : public QObject
{
    Q_OBJECT

private:
    // Made in init and dropped in cleanup. The models over it are locals of the test functions, so
    // they are gone before the store is.
    std::unique_ptr<AppStore> store;
    Recorder rec;
    Project project;
    // The test's own values, as first given to the store. A store->update does not reach them, so
    // passing one to setTasks again also puts back its first status and title.
    TaskItem a, b, c;
    // The store's time. Its clock reads this member at each call, so assigning to it moves the
    // store forward without waiting.
    QDateTime clockNow;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    // Qt Test runs this before every test function and again for each data row, so no row sees
    // what an earlier one left in the store.
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        rec = Recorder();
        rec.install(*store);
        // A set UTC moment keeps the store's times independent of the machine's clock and time
        // zone.
        clockNow = QDateTime(QDate(2026, 12, 16), QTime(2, 36, 12), Qt::UTC);
        store->clock = [this] { return clockNow; };
        project = makeProject(QStringLiteral("loja"));
        a = makeTask(project.id, QStringLiteral("a"), TaskStatus::running);
        b = makeTask(project.id, QStringLiteral("b"), TaskStatus::waiting);
        c = makeTask(project.id, QStringLiteral("c"), TaskStatus::idle);
        store->catalog().setProjects({project});
        store->setTasks({a, b, c});
    }

    // Runs after a failed check too, since a failed QCOMPARE returns from the test function and
    // destroys its locals first.
    void cleanup() { store.reset(); }

    // The sidebar's rows and the island read one count of a task's change:
    // git's net diff of its branch, not the sum of its steps' counts. A
    // file written and then taken back is no change; a rewind neither.
    void rowsAndIslandReadTheNetChange_data()
    {
        QTest::addColumn<QList<QByteArray>>("contents"); // a.txt at each step
        QTest::addColumn<qint64>("added");
        QTest::addColumn<qint64>("deleted");
        QTest::newRow("a write, then an undo") << QList<QByteArray>{"um\ndois\n", "um\n"} << 0LL << 0LL;
        QTest::newRow("ten lines, then a rewind")
            << QList<QByteArray>{"um\n" + QByteArray("x\n").repeated(10), "um\n"} << 0LL << 0LL;
        // From the base "um" the file becomes "dois", then "tres". Against the base that is one
        // line added and one deleted, though two steps each replaced a line.
        QTest::newRow("an edit of an edit") << QList<QByteArray>{"dois\n", "tres\n"} << 1LL << 1LL;
    }

    // Builds a real repository with one commit per step, then reads the same task three ways:
    // through the list model, the island's line and the tray panel. The steps carry made-up
    // counts, so a reader that sums them gives a different answer from one that uses git's diff.
    void rowsAndIslandReadTheNetChange()
    {
        QFETCH(QList<QByteArray>, contents);
        QFETCH(qint64, added);
        QFETCH(qint64, deleted);
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        repo.writeFile(QStringLiteral("a.txt"), "um\n");
        TaskItem t = makeTask(project.id, QStringLiteral("com git"), TaskStatus::review);
        t.worktree = repo.path();
        // Committed before any step's content is written, so the net change is measured from "um"
        // alone.
        t.baseCommit = repo.commitAll(QStringLiteral("base"));
        qint64 index = 0;
        for (const QByteArray &content : contents) {
            repo.writeFile(QStringLiteral("a.txt"), content);
            // Each step's own counts, as a step saved them: they add up
            // to more than the task changed.
            Turn turn = makeTurn(++index, 5, 5);
            turn.commit = repo.commitAll(QStringLiteral("passo"));
            t.turns.append(turn);
        }
        store->setTasks({t});

        TaskListModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // In place before the first wait, so the signal that brings git's count cannot pass
        // unseen.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Asked before git counted: the steps' own sum, for now.
        QCOMPARE(model.data(model.index(0), TaskListModel::AddedRole).toLongLong(), 10);
        // Runs the event loop until the model announces a change, for ten seconds at most. The
        // counts arrive later than the first read, so the checks below would still see the steps'
        // sum without this wait.
        QVERIFY(changed.wait(10000));
        // Argument 2 of dataChanged is its list of roles. The new count touches the two numbers
        // and leaves the title, status and meta line out.
        QCOMPARE(changed.last().at(2).value<QList<int>>(),
                 (QList<int>{TaskListModel::AddedRole, TaskListModel::DeletedRole}));
        QCOMPARE(model.data(model.index(0), TaskListModel::AddedRole).toLongLong(), added);
        QCOMPARE(model.data(model.index(0), TaskListModel::DeletedRole).toLongLong(), deleted);
        // The task passed in still holds steps that add up to 10 and 10, so the expected text can
        // come only from the net count. A zero change is written out here, as +0 and −0.
        QCOMPARE(IslandText::line(t, *store),
                 QStringLiteral("Pronto pra revisar \u00b7 +%1 \u2212%2").arg(added).arg(deleted));
        // The menu-bar panel's ready row says the same.
        TrayPanelModel tray(store.get());
        QCOMPARE(tray.ready()->rows().size(), 1);
        const QString expected = added || deleted ? QStringLiteral("+%1 \u2212%2").arg(added).arg(deleted) : QString();
        QCOMPARE(tray.ready()->rows().first().meta.contains(expected), !expected.isEmpty());
        QVERIFY(!tray.ready()->rows().first().meta.contains(QStringLiteral("+10 \u221210")));
    }

    void tasksFollowTheStoreById_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("changedRows");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");

        QTest::newRow("one task's status") << "status" << QStringList{"a", "b", "c"}
                                           << QList<int>{1} << 0 << 0 << 0;
        QTest::newRow("insert") << "insert" << QStringList{"a", "d", "b", "c"} << QList<int>{}
                                << 1 << 0 << 0;
        QTest::newRow("removal") << "remove" << QStringList{"a", "c"} << QList<int>{} << 0 << 1
                                 << 0;
        // Going from a, b, c to c, a, b takes one move, c to the front. Moving a and b down one by
        // one would end in the same order but count 2.
        QTest::newRow("reorder") << "reorder" << QStringList{"c", "a", "b"} << QList<int>{} << 0
                                 << 0 << 1;
        // The whole list is handed over again, yet rows are matched by id: a and b are unchanged
        // and stay silent, and c is one change of row 2, not a removal and an insertion.
        QTest::newRow("list with one changed") << "replace" << QStringList{"a", "b", "outro"}
                                               << QList<int>{2} << 0 << 0 << 0;
        // An archived task keeps its row in this model. Hiding it is left to whoever shows the
        // list.
        QTest::newRow("archive") << "archive" << QStringList{"a", "b", "c"} << QList<int>{0}
                                 << 0 << 0 << 0;
        QTest::newRow("mutation removes its task") << "removes itself" << QStringList{"a", "c"}
                                                   << QList<int>{} << 0 << 1 << 0;
    }

    // Each data row makes one change to the store, then checks the titles, the signals counted and
    // every row against the store's own list.
    void tasksFollowTheStoreById()
    {
        QFETCH(QString, action);
        TaskListModel model(store.get());
        // Fatal mode aborts the program at the first broken model rule, which leaves the call
        // stack at the change that caused it.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        Announced told;
        // Watched after the model has loaded its first rows, so the counts cover the action below
        // and nothing else.
        told.watch(&model);

        if (action == QLatin1String("status")) {
            store->update(b.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        } else if (action == QLatin1String("insert")) {
            store->setTasks({a, makeTask(project.id, QStringLiteral("d")), b, c});
        } else if (action == QLatin1String("remove")) {
            store->setTasks({a, c});
        } else if (action == QLatin1String("reorder")) {
            store->setTasks({c, a, b});
        } else if (action == QLatin1String("replace")) {
            TaskItem renamed = c;
            renamed.title = QStringLiteral("outro");
            store->setTasks({a, b, renamed});
        } else if (action == QLatin1String("archive")) {
            store->archive(a.id);
        } else if (action == QLatin1String("removes itself")) {
            // The list is replaced while the update of b is still under way, so the task being
            // changed no longer exists when the mutation returns. The model must tell of one
            // removal and no changed row.
            store->update(b.id, [this](TaskItem &) { store->setTasks({a, c}); });
        }

        QTEST(column(model, "title"), "titles");
        QTEST(told.rows, "changedRows");
        // A single signal spanning all three rows would give 1 against 3 here.
        QCOMPARE(told.changed, int(told.rows.size()));
        QTEST(told.inserted, "inserted");
        QTEST(told.removed, "removed");
        QTEST(told.moved, "moved");
        QCOMPARE(told.resets, 0);

        // The rows say what the store holds.
        QCOMPARE(model.rowCount(), int(store->tasks().size()));
        // Row r is compared with task r, so this checks the order as well as the contents.
        for (int r = 0; r < model.rowCount(); ++r) {
            const TaskItem &t = store->tasks()[r];
            QCOMPARE(value(model, r, "taskId").toString(), t.idText());
            QCOMPARE(value(model, r, "status").toString(), rawText(t.status));
            QCOMPARE(value(model, r, "statusLabel").toString(), statusLabel(t.status));
            QCOMPARE(value(model, r, "archived").toBool(), t.archived);
        }
    }

    // A task's change names the roles it changed, so a list that reads only
    // some of them can let the rest go by; a change the rows do not show is
    // not announced.
    void taskChangesNameTheirRoles()
    {
        TaskListModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        store->update(b.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        QCOMPARE(changed.size(), 1);
        QList<int> roles = changed.first().at(2).value<QList<int>>();
        // The order of roles in the signal is not part of the contract, so they are sorted first.
        // The expected list has to be written in ascending role value. The meta role is there
        // because the meta line ends with the status label.
        std::sort(roles.begin(), roles.end());
        QCOMPARE(roles, (QList<int>{TaskListModel::StatusRole, TaskListModel::StatusLabelRole, TaskListModel::MetaRole}));

        changed.clear();
        // Starts from the store's list and not from a, b and c: b is in review by now, and the old
        // value would turn it back to waiting and announce a second row.
        QList<TaskItem> renamed = store->tasks();
        renamed[2].title = QStringLiteral("outro");
        store->setTasks(renamed);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{TaskListModel::TitleRole});

        changed.clear();
        // The position has no role in the rows, so the model stays silent instead of sending a
        // change with no roles.
        store->update(b.id, [](TaskItem &t) { t.x += 10; });
        QCOMPARE(changed.size(), 0);

        // Another list finds a task's row by its id.
        QCOMPARE(model.indexOf(c.id).row(), 2);
        QCOMPARE(model.idAt(2), c.id);
        QVERIFY(!model.indexOf(QUuid::createUuid()).isValid());
        // Drops b and swaps the other two, so both remaining ids must be found at new rows and the
        // removed id must give an invalid index.
        store->setTasks({c, a});
        QCOMPARE(model.indexOf(c.id).row(), 0);
        QCOMPARE(model.indexOf(a.id).row(), 1);
        QVERIFY(!model.indexOf(b.id).isValid());
    }

    void taskRolesAndOpen()
    {
        TaskItem child = makeTask(project.id, QStringLiteral("filha"), TaskStatus::review);
        child.parentID = a.id;
        child.turns = {makeTurn(1, 12, 3), makeTurn(2, 1, 1)};
        store->setTasks({a, child});
        TaskListModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

        QCOMPARE(value(model, 1, "title").toString(), QStringLiteral("filha"));
        QCOMPARE(value(model, 1, "statusLabel").toString(), QStringLiteral("Pronto pra revisar"));
        QCOMPARE(value(model, 1, "parentId").toString(), a.idText());
        // A task without a parent gives an empty string, not the text of a null id.
        QCOMPARE(value(model, 0, "parentId").toString(), QString());
        QCOMPARE(value(model, 1, "projectId").toString(), project.idText());
        QCOMPARE(value(model, 1, "steps").toInt(), 2);
        // The sum over both steps: 12 + 1 = 13 added, and below 3 + 1 = 4 deleted.
        QCOMPARE(value(model, 1, "added").toLongLong(), 13);
        QCOMPARE(value(model, 1, "deleted").toLongLong(), 4);
        QCOMPARE(value(model, 1, "agent").toString(), QStringLiteral("claude"));
        QCOMPARE(value(model, 1, "meta").toString(), store->agentName(child) + QStringLiteral(" · Pronto pra revisar"));

        model.open(1);
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(child.id));
        model.open(7); // no such row: nothing happens
        model.open(-1);
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(child.id));
    }

    // The meta line names the agent as its profile does, so renaming the
    // profile repaints the rows that show it.
    void metaLineFollowsTheProfiles()
    {
        AgentProfile mine = AgentProfile::ofKind(AgentKind::claude);
        mine.name = QStringLiteral("Revisor");
        store->catalog().setProfiles({mine});
        TaskItem named = makeTask(project.id, QStringLiteral("d"), TaskStatus::running);
        named.profileID = mine.id;
        store->setTasks({a, named});
        TaskListModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QCOMPARE(value(model, 1, "meta").toString(), QStringLiteral("Revisor · Trabalhando"));

        Announced told;
        told.watch(&model);
        // The id stays the same and no task is touched, so the row can learn of the new name only
        // by following the profiles.
        mine.name = QStringLiteral("Crítico");
        store->catalog().setProfiles({mine});
        QCOMPARE(value(model, 1, "meta").toString(), QStringLiteral("Crítico · Trabalhando"));
        // Asks that row 1 is among the announced rows, not that it is the only one, since row 0
        // may be repainted as well.
        QVERIFY(told.rows.contains(1));
        QCOMPARE(told.resets, 0);
    }

    void toastsArePushedAndExpire()
    {
        // As in the app, the arrival in review is announced by the attention
        // side, following the store's status changes.
        struct Silent : ReviewAlerts
        {
            // Both alerts do nothing, so the arrival makes no sound or notification and its toast
            // is what remains to check.
            void playChime(ChimeKind, bool, const QDateTime &) override {}
            void notifyFinished(const TaskItem &, const QString &, const QString &) override {}
        } alerts;
        AppStore *s = store.get();
        // Declared after alerts and so destroyed before it, which cuts the connection while the
        // reference the lambda holds is still good.
        QObject following; // the connection ends with this test
        connect(&StatusChanges::of(*s), &StatusChanges::statusChanged, &following,
                [s, &alerts](const QUuid &id, TaskStatus from, TaskStatus to) {
                    ReviewArrival::react(*s, alerts, id, from, to);
                });
        ToastListModel model(store.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        Announced told;
        told.watch(&model);

        // A task arriving in review pushes its toast.
        store->update(a.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(value(model, 0, "taskId").toString(), a.idText());
        QCOMPARE(value(model, 0, "kind").toString(), QStringLiteral("done"));
        QVERIFY(value(model, 0, "text").toString().startsWith(QStringLiteral("Pronto · ")));
        // One second apart, so the two arrivals do not share a time.
        clockNow = clockNow.addSecs(1);
        store->update(b.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(told.inserted, 2);

        // Past both lives the queue empties and so do the rows.
        ToastQueue queue = store->live().toasts();
        // This works on a copy of the queue, at 02:37:13, a minute after the second arrival,
        // without moving the store's clock. It must report that something was dropped.
        QVERIFY(ToastTiming::expire(queue, clockNow.addSecs(60)));
        // The model follows the store's queue, so the rows go when the shortened copy is handed
        // back.
        store->live().setToasts(queue);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(told.removed, 2);
        QCOMPARE(told.resets, 0);
    }

    void inboxRowsAndUnread()
    {
        QTemporaryDir dir;
        Inbox inbox(dir.filePath(QStringLiteral("inbox.json")));
        InboxListModel model(&inbox);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        Announced told;
        told.watch(&model);

        InboxEvent finished;
        // Real time here, since the inbox is built without the store and its clock. This event is
        // 60 seconds old and the next one 30, both before the moment everything is marked read.
        finished.date = QDateTime::currentDateTimeUtc().addSecs(-60);
        finished.kind = InboxEvent::Kind::finished;
        finished.taskID = a.id;
        finished.title = QStringLiteral("a");
        finished.text = QStringLiteral("pronto pra revisar");
        inbox.add(finished, std::nullopt);
        InboxEvent info;
        info.date = QDateTime::currentDateTimeUtc().addSecs(-30);
        info.text = QStringLiteral("aviso");
        inbox.add(info, std::nullopt);

        QCOMPARE(told.inserted, 2);
        // Newest first: the event added second is row 0, so the finished task is row 1 in the
        // checks below.
        QCOMPARE(column(model, "text"), (QStringList{"aviso", "pronto pra revisar"}));
        QCOMPARE(value(model, 1, "taskId").toString(), a.idText());
        QCOMPARE(value(model, 0, "taskId").toString(), QString());
        QCOMPARE(value(model, 1, "kind").toString(), InboxEvent::kindName(InboxEvent::Kind::finished));
        QVERIFY(value(model, 0, "unread").toBool());

        inbox.markAllRead(QDateTime::currentDateTimeUtc());
        QVERIFY(!value(model, 0, "unread").toBool());
        QVERIFY(!value(model, 1, "unread").toBool());
        // Both rows were unread, so each is named once. Two signals or one over both rows would
        // pass alike, since watch lists the rows of a range.
        QCOMPARE(told.rows, (QList<int>{0, 1}));
        QCOMPARE(told.resets, 0);
    }

    // One set per store, shared by whoever asks.
    void oneSetPerStore()
    {
        Models *models = Models::of(store.get());
        QVERIFY(models);
        // The same pointer, so screens that ask separately follow the same lists. Without a store,
        // as the last check shows, there is no set at all and callers get null.
        QCOMPARE(Models::of(store.get()), models);
        QVERIFY(models->tasks());
        QVERIFY(models->toasts());
        QVERIFY(models->inbox());
        QVERIFY(!Models::of(nullptr));
    }
};

QTEST_MAIN(SharedModelsTest)
#include "tst_sharedmodels.moc"
