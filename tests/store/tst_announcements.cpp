// What the store tells about its tasks: one task's change names that task,
// a change to the list is told as one, the `tasks` property follows both,
// and the selected task is told only when it is the one that changed.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"

#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

// Counts the signals a store sends for each kind of change to its tasks. Before each test init()
// builds a new store holding a, b and c with b selected, and the signal spies are made after that,
// so the setup is not counted. The table test sends a named change through act() and compares four
// counts; the other tests check what a listener sees while it is being told, and how the selection
// is followed.
class AnnouncementsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    // The store's services hold functions that point back to this recorder, so it has to outlive
    // the store; cleanup() drops the store after each test.
    Recorder rec;
    // Copies of the tasks as first put in the store. Changes made there do not reach them, so
    // passing all three back in the same order is a list without any difference.
    TaskItem a, b, c;

    // Runs one named change on the store holding a, b, c with b selected.
    void act(const QString &action)
    {
        // Changes the title and nothing else, so the task keeps its id and its place in the list.
        const auto rename = [](TaskItem &t) { t.title = QStringLiteral("novo"); };
        if (action == QLatin1String("update"))
            store->update(a.id, rename);
        else if (action == QLatin1String("update selected"))
            store->update(b.id, rename);
        else if (action == QLatin1String("update unknown"))
            store->update(QUuid::createUuid(), rename);
        else if (action == QLatin1String("insert"))
            store->setTasks({a, b, c, makeTask(a.projectID, QStringLiteral("d"))});
        else if (action == QLatin1String("remove"))
            store->setTasks({a, b});
        else if (action == QLatin1String("remove selected"))
            store->setTasks({a, c});
        else if (action == QLatin1String("reorder"))
            store->setTasks({c, a, b});
        else if (action == QLatin1String("same list"))
            store->setTasks({a, b, c});
        else if (action == QLatin1String("edit"))
            store->editTasks([](QList<TaskItem> &list) { list.move(0, 2); });
        else if (action == QLatin1String("archive"))
            store->archive(a.id);
        else if (action == QLatin1String("removes itself"))
            store->update(a.id, [this](TaskItem &) { store->setTasks({b, c}); });
        else
            QFAIL("unknown action");
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        // Empties the data folder while no store exists, the last one having been destroyed by
        // cleanup().
        resetCase();
        store = std::make_unique<AppStore>();
        rec = Recorder();
        rec.install(*store);
        const Project p = makeProject(QStringLiteral("loja"));
        a = makeTask(p.id, QStringLiteral("a"));
        b = makeTask(p.id, QStringLiteral("b"));
        c = makeTask(p.id, QStringLiteral("c"));
        store->catalog().setProjects({p});
        store->setTasks({a, b, c});
        store->navigation().setSelectedTaskID(b.id);
    }

    void cleanup() { store.reset(); }

    // A change is told either as one task's or as the list's, not as both, and tasksChanged comes
    // once with either. Changes without effect, an unknown id or an equal list, tell nothing.
    // selectedChanged is 1 only where b itself is renamed or removed; moving b within the list
    // leaves it at 0.
    void changesAreToldByKind_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("taskChanged");
        QTest::addColumn<int>("listChanged");
        QTest::addColumn<int>("tasksChanged");
        QTest::addColumn<int>("selectedChanged");

        QTest::newRow("one task") << "update" << 1 << 0 << 1 << 0;
        QTest::newRow("the selected task") << "update selected" << 1 << 0 << 1 << 1;
        QTest::newRow("no such task") << "update unknown" << 0 << 0 << 0 << 0;
        QTest::newRow("insert") << "insert" << 0 << 1 << 1 << 0;
        QTest::newRow("removal") << "remove" << 0 << 1 << 1 << 0;
        QTest::newRow("removal of the selected") << "remove selected" << 0 << 1 << 1 << 1;
        QTest::newRow("reorder") << "reorder" << 0 << 1 << 1 << 0;
        QTest::newRow("the same list") << "same list" << 0 << 0 << 0 << 0;
        QTest::newRow("in-place edit") << "edit" << 0 << 1 << 1 << 0;
        QTest::newRow("archive") << "archive" << 1 << 0 << 1 << 0;
        // Here the function given to update() replaces the list and drops the very task being
        // updated. There is no task left to name, so only the list change is told.
        QTest::newRow("mutation removes its task") << "removes itself" << 0 << 1 << 1 << 0;
    }

    void changesAreToldByKind()
    {
        QFETCH(QString, action);
        // The spies must exist before act() runs, as they count only what is sent after they are
        // made.
        QSignalSpy taskSpy(store.get(), &AppStore::taskChanged);
        QSignalSpy listSpy(store.get(), &AppStore::taskListChanged);
        QSignalSpy tasksSpy(store.get(), &AppStore::tasksChanged);
        QSignalSpy selectedSpy(store.get(), &AppStore::selectedTaskChanged);

        act(action);

        QTEST(int(taskSpy.count()), "taskChanged");
        QTEST(int(listSpy.count()), "listChanged");
        QTEST(int(tasksSpy.count()), "tasksChanged");
        QTEST(int(selectedSpy.count()), "selectedChanged");
        // Both ids are accepted because one row renames b and the others that name a task use a.
        // Rows without such a signal skip the loop.
        for (const QList<QVariant> &args : taskSpy)
            QVERIFY(args.first().value<QUuid>() == a.id || args.first().value<QUuid>() == b.id);
    }

    // A view that follows only one of the two finer signals still sees the
    // store as it is when told.
    void theStoreIsCurrentWhenTold()
    {
        QString seenTitle;
        // The title is read from the store inside the handler, so this fails if the signal is sent
        // before the new value is in place. The task must also still be found by its id at that
        // moment.
        connect(store.get(), &AppStore::taskChanged, this,
                [&](const QUuid &id) { seenTitle = store->task(id)->title; });
        QList<QUuid> seenOrder;
        connect(store.get(), &AppStore::taskListChanged, this, [&] {
            seenOrder.clear();
            for (const TaskItem &t : store->tasks())
                seenOrder.append(t.id);
        });
        store->update(a.id, [](TaskItem &t) { t.title = QStringLiteral("novo"); });
        QCOMPARE(seenTitle, QStringLiteral("novo"));
        // Drops a and swaps the other two in one call, so the handler must see both the removal
        // and the new order.
        store->setTasks({c, b});
        QCOMPARE(seenOrder, (QList<QUuid>{c.id, b.id}));
    }

    void selectionMovesAreTold()
    {
        QSignalSpy selectedSpy(store.get(), &AppStore::selectedTaskChanged);
        store->navigation().setSelectedTaskID(a.id);
        QCOMPARE(selectedSpy.count(), 1);
        // The spy's count runs on: the first signal came from moving the selection from b to a,
        // the second from changing the task now selected.
        store->update(a.id, [](TaskItem &t) { t.status = TaskStatus::running; });
        QCOMPARE(selectedSpy.count(), 2);
        QCOMPARE(store->selectedTaskValue().value<TaskItem>().status, TaskStatus::running);
    }

    // A listener that changes the list again while the first change is told
    // must not hide that the first one took the selected task away.
    void selectionGoneIsToldThroughANestedListChange()
    {
        store->navigation().setSelectedTaskID(a.id);
        bool again = true;
        connect(store.get(), &AppStore::taskListChanged, this, [&] {
            // exchange() hands back true once and false from then on, so the handler makes one
            // nested edit and cannot call itself without end.
            if (std::exchange(again, false))
                store->editTasks([](QList<TaskItem> &) {});
        });
        QSignalSpy selectedSpy(store.get(), &AppStore::selectedTaskChanged);
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.removeIf([&](const TaskItem &t) { return t.id == a.id; }); });
        // Exactly one: the nested edit must neither swallow the signal nor cause a second.
        QCOMPARE(selectedSpy.count(), 1);
        QCOMPARE(store->selectedTask(), std::nullopt);
    }
};

QTEST_MAIN(AnnouncementsTest)
#include "tst_announcements.moc"
