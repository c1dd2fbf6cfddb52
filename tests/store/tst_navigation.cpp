// Where the person is: each operation changes exactly the fields it names,
// tells each of them once, and an operation that changes nothing tells
// nobody.

#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "store/StoreTestEnv.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

using namespace StoreTest;

using NavigationStep = std::function<void(Navigation &)>;
// Lets a step travel inside a QVariant, which is how QTest stores the table's columns and QFETCH
// reads them back. The macro specialises a Qt template, so it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(NavigationStep)

namespace {

// Fixed ids that differ in their last digit. They name no stored task: the table below drives a
// Navigation on its own, without a store.
const QUuid taskA = QUuid::fromString(QStringLiteral("{6f1d3c2a-0000-4000-8000-00000000000a}"));
const QUuid taskB = QUuid::fromString(QStringLiteral("{6f1d3c2a-0000-4000-8000-00000000000b}"));

// One spy per observed property of the object, by property name.
struct PropertySpies
{
    // A spy is a QObject and cannot be copied, hence the pointers. The map keeps its names sorted,
    // which fired() relies on.
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;

    explicit PropertySpies(Navigation &navigation)
    {
        const QMetaObject *meta = navigation.metaObject();
        // Starting at propertyOffset() leaves out what QObject itself declares, such as
        // objectName. A property added to Navigation is watched without a change here, and rows
        // that touch it must then list it.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            spies[QString::fromLatin1(property.name())] =
                std::make_unique<QSignalSpy>(&navigation, property.notifySignal());
        }
    }

    // Names come out in the map's ascending order, the same order fields() sorts into, so the two
    // lists can be compared directly.
    QStringList fired() const
    {
        QStringList out;
        for (const auto &[name, spy] : spies) {
            if (spy->count() > 0)
                out.append(name);
        }
        return out;
    }
};

// A snapshot of the same properties the spies watch, read through the meta-object as QML would
// read them.
QVariantMap values(const Navigation &navigation)
{
    QVariantMap out;
    const QMetaObject *meta = navigation.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        out.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(&navigation));
    return out;
}

} // namespace

class NavigationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void startsOnHomeWithTheAgentTab()
    {
        Navigation navigation;
        QVERIFY(!navigation.selectedTaskID());
        QCOMPARE(navigation.tab(), PanelTab::agent);
        QVERIFY(navigation.appActive());
        QCOMPARE(navigation.attachTarget(), AttachTarget::home());
    }

    void operations_data()
    {
        QTest::addColumn<NavigationStep>("before");
        QTest::addColumn<NavigationStep>("operation");
        // The properties whose signal fires, each exactly once (the drop
        // target fires whenever a field it follows changes).
        QTest::addColumn<QStringList>("changed");

        // Typed as NavigationStep because the type streamed into a row must match the type of its
        // column. The bare lambdas in the rows are wrapped for the same reason.
        const NavigationStep nothing = [](Navigation &) {};
        const auto fields = [](std::initializer_list<const char *> names) {
            QStringList out;
            for (const char *name : names)
                out.append(QString::fromLatin1(name));
            // The comparison of lists depends on order, so sorting lets a row name its fields in
            // any order.
            out.sort();
            return out;
        };

        QTest::newRow("open a task from home")
            << nothing << NavigationStep([](Navigation &n) { n.openTask(taskA); })
            << fields({"attachTarget", "selectedTaskID"});
        // The setup leaves task B, turn 2, the changes tab and a comparison. Opening A replaces
        // the task, clears the turn and the comparison and returns to the agent tab: four fields,
        // plus the drop target that follows.
        QTest::newRow("open a task from another's turn, compared, on changes")
            << NavigationStep([](Navigation &n) {
                   n.selectTurn(taskB, 2);
                   n.setComparing(ComparePair{taskA, taskB});
               })
            << NavigationStep([](Navigation &n) { n.openTask(taskA); })
            << fields({"attachTarget", "comparing", "selectedTaskID", "selectedTurnIndex", "tab"});
        // The id is already A, so selectedTaskID stays silent. Lowering the agents screen is the
        // sole field change, and the drop target follows it.
        QTest::newRow("open the open task over the agents screen")
            << NavigationStep([](Navigation &n) {
                   n.openTask(taskA);
                   n.setShowingAgents(true);
               })
            << NavigationStep([](Navigation &n) { n.openTask(taskA); })
            << fields({"attachTarget", "showingAgents"});
        // Upper case without braces is the form in which the selectedTaskID property gives an id
        // to QML. Passed back as text, it must have the same effect as the QUuid in the first row.
        QTest::newRow("open a task from its text id")
            << nothing
            << NavigationStep([](Navigation &n) { n.openTask(taskA.toString(QUuid::WithoutBraces).toUpper()); })
            << fields({"attachTarget", "selectedTaskID"});
        // The tab is missing from the list on purpose: selectTurn moved it to changes, and going
        // home leaves it there.
        QTest::newRow("go home from a turn with the browser up")
            << NavigationStep([](Navigation &n) {
                   n.selectTurn(taskA, 1);
                   n.setShowingBrowser(true);
               })
            << NavigationStep([](Navigation &n) { n.goHome(); })
            << fields({"attachTarget", "selectedTaskID", "selectedTurnIndex", "showingBrowser"});
        // No task was selected on the agents screen, so selectedTaskID has nothing to lose and is
        // not listed.
        QTest::newRow("go home from the agents screen")
            << NavigationStep([](Navigation &n) { n.showAgents(); })
            << NavigationStep([](Navigation &n) { n.goHome(); }) << fields({"attachTarget", "showingAgents"});
        QTest::newRow("go home from home") << nothing << NavigationStep([](Navigation &n) { n.goHome(); })
                                            << QStringList();
        QTest::newRow("agents screen from a task with the browser up")
            << NavigationStep([](Navigation &n) {
                   // The browser is raised after the task is opened, since opening a task takes it
                   // down again.
                   n.openTask(taskA);
                   n.setShowingBrowser(true);
               })
            << NavigationStep([](Navigation &n) { n.showAgents(); })
            << fields({"attachTarget", "selectedTaskID", "showingAgents", "showingBrowser"});
        QTest::newRow("agents screen from a comparison")
            << NavigationStep([](Navigation &n) { n.setComparing(ComparePair{taskA, taskB}); })
            << NavigationStep([](Navigation &n) { n.showAgents(); })
            << fields({"attachTarget", "comparing", "showingAgents"});
        QTest::newRow("a turn from home")
            << nothing << NavigationStep([](Navigation &n) { n.selectTurn(taskA, 3); })
            << fields({"attachTarget", "selectedTaskID", "selectedTurnIndex", "tab"});
        // The task and the tab are already right, so just the index moves from 3 to 4. The drop
        // target does not depend on the turn and stays quiet.
        QTest::newRow("another turn of the task shown")
            << NavigationStep([](Navigation &n) { n.selectTurn(taskA, 3); })
            << NavigationStep([](Navigation &n) { n.selectTurn(taskA, 4); }) << fields({"selectedTurnIndex"});
        QTest::newRow("open the palette") << nothing << NavigationStep([](Navigation &n) { n.openPalette(); })
                                          << fields({"paletteOpen"});
        QTest::newRow("close the palette")
            << NavigationStep([](Navigation &n) { n.openPalette(); })
            << NavigationStep([](Navigation &n) { n.closePalette(); }) << fields({"paletteOpen"});
        // An empty list demands complete silence: closing what is not open must not signal.
        QTest::newRow("close the closed palette")
            << nothing << NavigationStep([](Navigation &n) { n.closePalette(); }) << QStringList();
        QTest::newRow("open the tour") << nothing << NavigationStep([](Navigation &n) { n.openTour(); })
                                       << fields({"tourOpen"});
        QTest::newRow("close the tour")
            << NavigationStep([](Navigation &n) { n.openTour(); })
            << NavigationStep([](Navigation &n) { n.closeTour(); }) << fields({"tourOpen"});
        QTest::newRow("open the cleanup") << nothing << NavigationStep([](Navigation &n) { n.openCleanup(); })
                                          << fields({"showingCleanup"});
        QTest::newRow("close the cleanup")
            << NavigationStep([](Navigation &n) { n.openCleanup(); })
            << NavigationStep([](Navigation &n) { n.closeCleanup(); }) << fields({"showingCleanup"});
        QTest::newRow("report an error")
            << nothing << NavigationStep([](Navigation &n) { n.reportError(QStringLiteral("Falhou.")); })
            << fields({"errorMessage"});
        // Replacing the text must take one signal. Clearing the old message first and then setting
        // the new one would count two and fail the check in operations().
        QTest::newRow("a newer error replaces the shown one")
            << NavigationStep([](Navigation &n) { n.reportError(QStringLiteral("Falhou.")); })
            << NavigationStep([](Navigation &n) { n.reportError(QStringLiteral("Falhou de novo.")); })
            << fields({"errorMessage"});
        QTest::newRow("dismiss the error")
            << NavigationStep([](Navigation &n) { n.reportError(QStringLiteral("Falhou.")); })
            << NavigationStep([](Navigation &n) { n.dismissError(); }) << fields({"errorMessage"});
        QTest::newRow("dismiss with no error up")
            << nothing << NavigationStep([](Navigation &n) { n.dismissError(); }) << QStringList();
    }

    // Each row is checked from three sides: which signals fired and how often, which values really
    // changed, and whether a second run of the same operation is silent.
    void operations()
    {
        QFETCH(NavigationStep, before);
        QFETCH(NavigationStep, operation);
        QFETCH(QStringList, changed);

        Navigation navigation;
        before(navigation);
        const QVariantMap start = values(navigation);
        {
            // The spies are attached after the setup step, so its signals are not counted.
            PropertySpies spies(navigation);
            operation(navigation);
            QCOMPARE(spies.fired(), changed);
            for (const auto &[name, spy] : spies.spies) {
                // The drop target may fire several times in one operation, once for each field it
                // follows, so it is exempt from the limit.
                if (name != QLatin1String("attachTarget"))
                    QVERIFY2(spy->count() <= 1, qPrintable(name));
            }
        }
        const QVariantMap end = values(navigation);
        // The signals are checked against the values in both directions: a listed field must
        // differ from the start, and an unlisted one must not. This catches a signal without a
        // change as well as a silent change. The drop target is passed over because its signal
        // follows other fields.
        for (auto it = start.cbegin(); it != start.cend(); ++it) {
            if (it.key() == QLatin1String("attachTarget"))
                continue;
            QCOMPARE(end.value(it.key()) != it.value(), changed.contains(it.key()));
        }

        // Done again, the operation finds every field as it leaves it.
        PropertySpies again(navigation);
        // For example, selecting turn 4 again or reporting the same error text again must fire
        // nothing and leave the values as they are.
        operation(navigation);
        QCOMPARE(again.fired(), QStringList());
        QCOMPARE(values(navigation), end);
    }

    // The store hands out its one navigation and keeps its own operations
    // and its selected-task signal working through it.
    void storeDelegates()
    {
        // Called here because this class has no init() and the other cases create no store.
        resetCase();
        AppStore store;
        const Project p = makeProject(QStringLiteral("loja"));
        const TaskItem t = makeTask(p.id, QStringLiteral("cupom"));
        store.catalog().setProjects({p});
        store.setTasks({t});
        // The same address twice shows that the store returns a reference to one object and not a
        // fresh copy.
        QCOMPARE(&store.navigation(), &store.navigation());

        // Created after the tasks are set, so the counts below start from the first open.
        QSignalSpy selected(&store, &AppStore::selectedTaskChanged);
        store.open(t.id);
        QCOMPARE(store.navigation().selectedTaskID(), std::optional<QUuid>(t.id));
        QCOMPARE(store.selectedTask()->id, t.id);
        QCOMPARE(selected.count(), 1);

        // Another turn of the task already open moves the tab, but the selected task is the same
        // and the count stays at 1.
        store.selectTurn(t.id, 1);
        QCOMPARE(store.navigation().tab(), PanelTab::changes);
        QCOMPARE(selected.count(), 1);

        store.showAgents();
        QVERIFY(store.navigation().showingAgents());
        QVERIFY(!store.selectedTask());
        QCOMPARE(selected.count(), 2);

        // The agents screen had already dropped the selection, which was the second signal, so
        // going home adds none.
        store.goHome();
        QVERIFY(!store.navigation().showingAgents());
        QCOMPARE(selected.count(), 2);
    }
};

QTEST_GUILESS_MAIN(NavigationTest)
#include "tst_navigation.moc"
