// The task rows and the state sections drawn for real: rows in every state
// (hovered, selected, saving, with meta parts that had to be cut), the
// sections over a fixture store with folding, clicks that open tasks, and
// pictures in the dark and the light appearance.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Design/Theme.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Gives the form in which taskId is written in the QML below and compared in stateSections:
// upper-case hex with dashes and no braces. An id in lower case or with braces would not match the
// row's taskId string there.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The visible items named `name` under `root`.
QList<QQuickItem *> named(QQuickItem *root, const QString &name)
{
    // isVisible is the effective state in Qt Quick, so an item under a hidden parent is left out
    // even when its own flag is on. An empty list therefore means not shown, which is weaker than
    // not created; partsAreMadeOnlyOnceShown has its own check for that.
    QList<QQuickItem *> out;
    for (QQuickItem *item : ItemTree::descendants(root)) {
        if (item->objectName() == name && item->isVisible())
            out.append(item);
    }
    return out;
}

// Reads through the property system, so it works for any QML item that declares a color without
// knowing its C++ type. The item must not be null, which is why the rows are verified before their
// parts are read.
QColor colorOf(QQuickItem *item) { return item->property("color").value<QColor>(); }

} // namespace

// Each test gets a fresh AppStore holding the same six tasks, and the QML under test reaches it
// through the shared pointer. The TaskItem members are copies made in init: after store->update
// they keep the old title and status, so the tests use them for their ids and read state from the
// store or the screen.
class TaskRowScreenTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project loja, site;
    TaskItem running, waiting, review, idle, saving, forked;
    // A fixed time in place of the real clock keeps elapsed texts exact. The running task starts
    // 75 seconds before it, which rowsInEveryState expects to read as 1:15.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(15, 0), Qt::UTC);

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        // The lambda reads the member at each call, so a test that assigns a new value to now
        // moves the store's clock with it. It captures this, which outlives the store because
        // cleanup destroys the store first.
        store->clock = [this] { return now; };
        AppStore::setShared(store.get());
        loja = makeProject(QStringLiteral("loja"));
        // A long name on purpose: together with the long branch set on the forked task it cannot
        // fit a row 268 wide, which is what makes the project text end in an ellipsis.
        site = makeProject(QStringLiteral("site-institucional-novo"));
        store->catalog().setProjects({loja, site});

        // The states are spread so the sections have known sizes: one running, one waiting, two in
        // review (review and forked) and two idle (idle and saving). The counts 6, 4 and 2 in
        // stateSections follow from this, so a task added here changes them.
        running = makeTask(loja.id, QStringLiteral("Corrigir o login"), TaskStatus::running);
        running.todos = TodoProgress{3, 7};
        waiting = makeTask(site.id, QStringLiteral("Trocar o banner"), TaskStatus::waiting);
        waiting.agent = AgentKind::codex;
        review = makeTask(loja.id, QStringLiteral("Página de preços"), TaskStatus::review);
        review.turns = {makeTurn(1, 12, 3)};
        review.turns[0].date = now.addSecs(-300);
        idle = makeTask(site.id, QStringLiteral("Rodapé"), TaskStatus::idle);
        idle.agent = AgentKind::gemini;
        saving = makeTask(loja.id, QStringLiteral("Salvar passo"), TaskStatus::idle);
        forked = makeTask(site.id, QStringLiteral("Uma variação"), TaskStatus::review);
        forked.branch = QStringLiteral("varnel/variacao-do-cabecalho-com-menu");
        forked.forkedFrom = ForkInfo{review.id, 4};
        forked.turns = {makeTurn(5, 40, 0)};
        store->setTasks({running, waiting, review, idle, saving, forked});
        store->live().setRunningSince({{running.id, now.addSecs(-75)}});
        // Saving is not a status: the task stays idle, and its id in the busy set is what swaps
        // the bar for the spinner.
        store->live().setBusy({saving.id});
        store->navigation().setSelectedTaskID(review.id);
    }

    void cleanup()
    {
        // The shared pointer is cleared before the store is destroyed, so nothing that asks for
        // the shared store during or after the destruction gets a dangling one.
        AppStore::setShared(nullptr);
        store.reset();
    }

    void rowsInEveryState()
    {
        QByteArray qml = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    Column {
        x: 6; y: 6; width: 268; spacing: 1
        TaskRow { objectName: "running"; width: parent.width; taskId: "RUN"; showProject: true }
        TaskRow { objectName: "waiting"; width: parent.width; taskId: "WAIT"; showProject: true }
        TaskRow { objectName: "review"; width: parent.width; taskId: "REVIEW"; showProject: true }
        TaskRow { objectName: "idle"; width: parent.width; taskId: "IDLE"; depth: 1 }
        TaskRow { objectName: "saving"; width: parent.width; taskId: "SAVING"; showProject: true }
        TaskRow { objectName: "forked"; width: parent.width; taskId: "FORKED"; showProject: true }
        Item { objectName: "empty"; width: parent.width; height: 20 }
    }
})";
        // The replacements work in place and cannot disturb each other. The search is case
        // sensitive, so the objectName running is not hit by RUN, and an inserted id has just hex
        // digits and dashes, so it can never contain a later placeholder such as WAIT or REVIEW.
        qml.replace("RUN", idText(running.id).toUtf8()).replace("WAIT", idText(waiting.id).toUtf8());
        qml.replace("REVIEW", idText(review.id).toUtf8()).replace("IDLE", idText(idle.id).toUtf8());
        qml.replace("SAVING", idText(saving.id).toUtf8()).replace("FORKED", idText(forked.id).toUtf8());

        ScreenTest screen;
        QVERIFY(screen.loadText(qml, {280, 340}));
        QVERIFY(screen.nextFrame());

        // The selected row is filled, the others are not.
        QQuickItem *selectedRow = screen.item(u"review"_s);
        QVERIFY(selectedRow);
        // All rows use the same inner names, so the part is looked up below its row; a search from
        // the root could return another row's highlight.
        QCOMPARE(colorOf(screen.item(selectedRow, u"taskRowHighlight"_s)), Theme::instance()->selected());
        QQuickItem *waitingRow = screen.item(u"waiting"_s);
        QVERIFY(waitingRow);
        QQuickItem *waitingHighlight = screen.item(waitingRow, u"taskRowHighlight"_s);
        QCOMPARE(colorOf(waitingHighlight).alpha(), 0);
        // Parks the pointer on the blank item under the rows, so that no row shows its hover fill
        // in the picture of the plain states.
        QVERIFY(screen.hover(screen.item(u"empty"_s)));
        QVERIFY(screen.render(u"taskrow"_s, u"every-state"_s));
        QVERIFY(screen.hover(waitingRow));
        QVERIFY(screen.waitUntil([&] { return colorOf(waitingHighlight) == Theme::instance()->hover(); },
                                 u"the hover fill"_s));
        QVERIFY(screen.render(u"taskrow"_s, u"hovered-with-tooltip"_s));
        // Titles come from agents: the tooltip shows markup as the text it is.
        store->update(waiting.id, [](TaskItem &t) { t.title = u"<img src=\"http://exemplo.invalid/x.png\"><b>Oi</b>"_s; });
        QQuickItem *tip = nullptr;
        // The search starts at the window's content item because a tooltip is not necessarily a
        // descendant of the row it belongs to. Each try looks it up again and resets tip, so after
        // success tip points at the item that already shows the new title, not at one left from
        // the earlier picture.
        QVERIFY(screen.waitUntil([&] {
            const QList<QQuickItem *> tips = named(screen.window()->contentItem(), u"taskRowTipText"_s);
            tip = tips.isEmpty() ? nullptr : tips.first();
            return tip && tip->property("text").toString().startsWith(u"<img"_s);
        }, u"the tooltip with the new title"_s));
        QCOMPARE(tip->property("textFormat").toInt(), int(Qt::PlainText));

        // A row one level deep indents its content by 16 + 8 + 10 points;
        // its highlight still starts at the row's leading edge.
        QQuickItem *deepRow = screen.item(u"idle"_s);
        // Mapping the item's origin into the row gives the full offset, however many containers
        // lie between the two. Reading x alone would give just the distance to the direct parent.
        QCOMPARE(screen.item(deepRow, u"taskRowIcon"_s)->mapToItem(deepRow, QPointF(0, 0)).x(), 34.0);
        QCOMPARE(screen.item(deepRow, u"taskRowHighlight"_s)->mapToItem(deepRow, QPointF(0, 0)).x(), 0.0);

        // The waiting clock is amber; the running one a blue stopwatch.
        QQuickItem *waitingClock = screen.item(waitingRow, u"metaClock"_s);
        QCOMPARE(waitingClock->property("text").toString(), u"precisa de você"_s);
        QCOMPARE(colorOf(waitingClock), Theme::instance()->amber());
        QQuickItem *runningClock = screen.item(screen.item(u"running"_s), u"metaElapsed"_s);
        QCOMPARE(runningClock->property("text").toString(), u"1:15"_s);
        QCOMPARE(colorOf(runningClock), Theme::instance()->blue());

        // Saving shows the spinner in place of the bar; the forked row's
        // long project and branch were cut to fit.
        QVERIFY(screen.item(screen.item(u"saving"_s), u"taskRowSpinner"_s));
        // The visible items are counted here, so this asks that no bar is seen on a saving row;
        // whether one was built is the subject of partsAreMadeOnlyOnceShown.
        QVERIFY(named(screen.item(u"saving"_s), u"taskRowBar"_s).isEmpty());
        QQuickItem *forkedRow = screen.item(u"forked"_s);
        QVERIFY(screen.item(forkedRow, u"taskRowBar"_s));
        const QString project = screen.item(forkedRow, u"metaProject"_s)->property("text").toString();
        // 0x2026 is the single ellipsis character, so a text that ends in three dots would fail.
        // The message prints the text that was actually shown.
        QVERIFY2(project.endsWith(QChar(0x2026)), qPrintable(project));
        QQuickItem *line = screen.item(forkedRow, u"metaLine"_s);
        // Cutting the texts is not enough if the line still runs past its parent. The half point
        // allows for fractional text widths.
        QVERIFY(line->width() <= line->parentItem()->width() + 0.5);

        QVERIFY(screen.allControlsNamed());
        // The pointer leaves first and the fill has to go back to fully transparent, so the fill
        // seen after the click below starts from a row with no hover.
        QVERIFY(screen.hover(screen.item(u"empty"_s)));
        QVERIFY(screen.waitUntil([&] { return colorOf(waitingHighlight).alpha() == 0; }, u"the hover gone"_s));

        // A click opens the task.
        QVERIFY(screen.click(waitingRow));
        QVERIFY(screen.waitUntil([&] { return store->navigation().selectedTaskID() == waiting.id; }, u"the task opened"_s));
        // The colour must settle on the selection fill, not the hover fill, although the click has
        // just brought the pointer onto the row.
        QVERIFY(screen.waitUntil([&] { return colorOf(waitingHighlight) == Theme::instance()->selected(); },
                                 u"the selection fill"_s));
    }

    // What a row shows only now and then (the busy spinner, the bar, the
    // running mark's rings, the working clock's spinner, a Maestro's
    // avatar) is not made until it shows: the sidebar holds many rows. Once
    // it shows, it is made and drawn. A part counts as made when an item
    // of that name holds something to draw: an item with no children that is
    // neither a loader nor a repeater.
    void partsAreMadeOnlyOnceShown_data()
    {
        // The column part is an objectName inside the row, and change is a keyword that
        // partsAreMadeOnlyOnceShown turns into an edit. A new keyword needs its own branch there:
        // one that is not known falls into the last branch and sets the task running.
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("change");
        QTest::newRow("busy spinner") << u"taskRowSpinner"_s << u"busy"_s;
        QTest::newRow("bar") << u"taskRowBar"_s << u"showProject"_s;
        QTest::newRow("running ring") << u"markSpinner"_s << u"running"_s;
        QTest::newRow("todo progress") << u"markProgress"_s << u"todos"_s;
        QTest::newRow("clock spinner") << u"metaSpinner"_s << u"working"_s;
        QTest::newRow("Maestro avatar") << u"iconAvatar"_s << u"maestro"_s;
    }

    void partsAreMadeOnlyOnceShown()
    {
        QFETCH(QString, part);
        QFETCH(QString, change);
        QByteArray qml = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    TaskRow { objectName: "row"; x: 6; y: 6; width: 268; taskId: "IDLE" }
})";
        qml.replace("IDLE", idText(idle.id).toUtf8());
        ScreenTest screen;
        QVERIFY(screen.loadText(qml, {280, 60}));
        QVERIFY(screen.nextFrame());
        QQuickItem *row = screen.item(u"row"_s);
        QVERIFY(row);
        // Visibility is ignored on purpose, unlike in named: a part that was built and then hidden
        // must count as made. Loaders and repeaters are skipped because an inactive loader has no
        // children and would otherwise pass for something drawn.
        const auto made = [&] {
            for (QQuickItem *item : ItemTree::descendants(row)) {
                if (item->objectName() != part)
                    continue;
                for (QQuickItem *inside : ItemTree::descendants(item))
                    if (inside->childItems().isEmpty() && !inside->inherits("QQuickLoader")
                        && !inside->inherits("QQuickRepeater"))
                        return true;
            }
            return false;
        };
        // Checked before the change, since an eagerly built part would satisfy the later wait as
        // well and the test would prove nothing.
        QVERIFY2(!made(), qPrintable(part + u" made while hidden"_s));

        if (change == u"busy"_s) {
            store->live().setBusy({idle.id});
        } else if (change == u"showProject"_s) {
            row->setProperty("showProject", true);
        } else {
            store->update(idle.id, [&](TaskItem &t) {
                if (change == u"maestro"_s) {
                    t.maestroFlag = true;
                    return;
                }
                t.status = TaskStatus::running;
                if (change == u"todos"_s)
                    t.todos = TodoProgress{2, 5};
            });
            // Running with no start time known: the clock shows work.
            if (change == u"working"_s)
                store->live().setRunningSince({});
        }
        QVERIFY(screen.nextFrame());
        // Both halves are needed: named asks for exactly one visible item, and made asks that it
        // holds something to draw, which an empty visible loader does not.
        QVERIFY(screen.waitUntil([&] { return named(row, part).size() == 1 && made(); }, part + u" shown"_s));
        QVERIFY(screen.nextFrame());
        QQuickItem *shown = named(row, part).first();
        QVERIFY(shown->width() > 0 && shown->height() > 0);
    }

    void stateSections()
    {
        const QByteArray qml = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    Column {
        x: 6; y: 6; width: 268; spacing: 6
        SidebarGroupingPicker {}
        StateSections { width: parent.width }
        Item { objectName: "empty"; width: parent.width; height: 20 }
    }
})";
        ScreenTest screen;
        QVERIFY(screen.loadText(qml, {280, 480}));
        QVERIFY(screen.nextFrame());
        QQuickItem *root = qobject_cast<QQuickItem *>(screen.rootObject());
        // Six rows for six tasks also shows that no group starts folded; the folding step further
        // down counts down from this number.
        QCOMPARE(named(root, u"taskRow"_s).size(), 6);

        QQuickItem *waitingHeader = screen.item(u"groupHeader-waiting"_s);
        QVERIFY(waitingHeader);
        QCOMPARE(colorOf(screen.item(waitingHeader, u"groupTitle"_s)), Theme::instance()->amber());
        QCOMPARE(colorOf(screen.item(screen.item(u"groupHeader-idle"_s), u"groupTitle"_s)),
                 Theme::instance()->text2());

        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.hover(screen.item(u"empty"_s)));
        QVERIFY(screen.render(u"stategroups"_s, u"four-groups"_s));

        // A task's own change, or its move to another state, keeps every row;
        // only the header of the group it emptied goes.
        {
            // The watch lives in its own block so that it ends before the review group is folded,
            // when rows are meant to go away.
            DelegateWatch rows(screen.item(u"stateSections"_s));
            store->update(idle.id, [](TaskItem &t) { t.title = u"Rodapé novo"_s; });
            store->update(running.id, [](TaskItem &t) { t.status = TaskStatus::waiting; });
            QVERIFY(screen.nextFrame());
            // The one delegate lost is the running header, as that group had a single task. The
            // moved row is neither lost nor created, so it was carried over to the waiting group,
            // whose count goes from 1 to 2.
            QCOMPARE(rows.lost(), 1);
            QCOMPARE(rows.created(), 0);
            QCOMPARE(screen.item(screen.item(u"groupHeader-waiting"_s), u"groupCount"_s)->property("text").toString(),
                     u"2"_s);
            QVERIFY(named(root, u"groupHeader-running"_s).isEmpty());
        }

        // Folding the review group hides its two rows and keeps its count.
        QVERIFY(screen.click(u"groupHeader-review"_s));
        // Six rows less the two in review leaves four. The fold is awaited, since the rows need
        // not be gone the moment the click returns.
        QVERIFY(screen.waitUntil([&] { return named(root, u"taskRow"_s).size() == 4; }, u"the rows folded"_s));
        QVERIFY(store->settings().collapsedStateGroups().contains(u"review"_s));
        QCOMPARE(screen.item(screen.item(u"groupHeader-review"_s), u"groupCount"_s)->property("text").toString(),
                 u"2"_s);
        QVERIFY(screen.render(u"stategroups"_s, u"review-folded"_s));

        // A click on a row opens its task.
        QQuickItem *row = nullptr;
        // Rows share one objectName, so the wanted one is found by its taskId. The idle task is
        // used because its group is open; a row of the folded review group would not be in the
        // list.
        for (QQuickItem *r : named(root, u"taskRow"_s)) {
            if (r->property("taskId").toString() == idText(idle.id))
                row = r;
        }
        QVERIFY(row);
        QVERIFY(screen.click(row));
        QVERIFY(screen.waitUntil([&] { return store->navigation().selectedTaskID() == idle.id; }, u"the task opened"_s));

        // The picker switches the grouping.
        store->settings().setSidebarGrouping(SidebarGrouping::state);
        QQuickItem *picker = screen.item(u"groupingPicker"_s);
        QVERIFY(picker);
        QCOMPARE(picker->property("selection").toString(), u"state"_s);
    }

    void noTasks()
    {
        // Empties the list that init filled, leaving the projects in place, so the empty text
        // depends on tasks and not on projects.
        store->setTasks({});
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/TaskRow/StateSections.qml"_s), {268, 80}));
        QVERIFY(screen.item(u"noTasks"_s));
        QCOMPARE(screen.item(u"noTasks"_s)->property("text").toString(), u"Nenhuma tarefa ainda"_s);
    }
};

// The test class is declared in this source file, so the generated moc code has to be included
// after it; without that the Q_OBJECT class does not link.
QTEST_MAIN(TaskRowScreenTest)
#include "tst_taskrowscreen.moc"
