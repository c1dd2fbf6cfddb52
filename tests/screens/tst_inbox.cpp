// The inbox bell and its popover: the badge and label for each unread
// count, one ring per rise, marks on closing and on selection, the rows'
// titles, activity and spoken labels, and the real bell on screen.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Attention/Inbox.h"
#include "Inbox/InboxButtonModel.h"
#include "Inbox/InboxRowsModel.h"
#include "Shared/InboxListModel.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Walks the whole tree below root and keeps the visible items with this object name, so
// bellOnScreen can count rows and badges. In Qt Quick isVisible also takes the parents into
// account: an item inside a hidden parent is left out even if its own flag is on.
QList<QQuickItem *> named(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : ItemTree::descendants(root))
        if (item->objectName() == name && item->isVisible())
            out.append(item);
    return out;
}

} // namespace

// Each test runs on its own store, temporary folder and inbox, built anew by init. Time comes from
// the now field, which the store's clock reads on each call, so a test moves time forward by
// assigning to it. bellOnScreen is the exception: its events go to the process-wide
// Inbox::shared() instead of the inbox field.
class InboxTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Inbox> inbox;
    Project project;
    TaskItem task, archived, maestro;
    // Changing this moves the store's clock at once. Events already made keep the date they were
    // given.
    QDateTime now;

    // Builds an event dated secondsAgo before the current value of now. The stored title differs
    // on purpose from the titles of the fixture tasks, so a test can tell whether a row shows the
    // task's title or the saved one.
    InboxEvent event(InboxEvent::Kind kind, std::optional<QUuid> taskID, const QString &text,
                     int secondsAgo = 60)
    {
        InboxEvent e;
        e.date = now.addSecs(-secondsAgo);
        e.kind = kind;
        e.taskID = taskID;
        e.title = u"Título guardado"_s;
        e.agent = u"Claude Code"_s;
        e.text = text;
        return e;
    }

    // Dates the events 30, 60, 90 and so on seconds before now and numbers their texts, so no two
    // from one call are alike.
    void add(int count, std::optional<QUuid> taskID = {})
    {
        for (int i = 0; i < count; ++i)
            inbox->add(event(InboxEvent::Kind::info, taskID, u"aviso %1"_s.arg(i), 30 * (i + 1)),
                       std::nullopt);
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        // A fixed UTC time keeps the relative dates, such as "há 2 min", independent of the
        // machine's clock and time zone.
        now = QDateTime(QDate(2026, 3, 1), QTime(14, 0), Qt::UTC);
        store = std::make_unique<AppStore>();
        store->clock = [this] { return now; };
        dir = std::make_unique<QTemporaryDir>();
        // The file path lies in a folder made for this test, so no event stored by an earlier test
        // is read back.
        inbox = std::make_unique<Inbox>(dir->filePath(u"inbox.json"_s));
        project = makeProject(u"loja"_s);
        task = makeTask(project.id, u"login"_s);
        archived = makeTask(project.id, u"velha"_s);
        archived.archived = true;
        // Its own title, "orquestra", should not show in a row: rowsShowTheirTask expects
        // "Maestro" for a task with this flag.
        maestro = makeTask(project.id, u"orquestra"_s);
        maestro.maestroFlag = true;
        store->catalog().setProjects({project});
        store->setTasks({task, archived, maestro});
    }

    void cleanup()
    {
        // The global pointer is cleared before the store it may point to is destroyed. The folder
        // is not reset here, so it still exists while the inbox is destroyed; the next init
        // replaces it.
        AppStore::setShared(nullptr);
        inbox.reset();
        store.reset();
    }

    // The rows sit on the edges of the rule: 0 gives an empty badge, 1 takes the singular word, 99
    // is the last number shown in full and 100 the first shown as "99+". The label keeps the exact
    // count even where the badge is cut, so 120 reads "120 novos".
    void badgeAndLabelFollowTheCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << 0 << u""_s << u"Caixa de entrada"_s;
        QTest::newRow("one") << 1 << u"1"_s << u"Caixa de entrada · 1 novo"_s;
        QTest::newRow("two") << 2 << u"2"_s << u"Caixa de entrada · 2 novos"_s;
        QTest::newRow("99") << 99 << u"99"_s << u"Caixa de entrada · 99 novos"_s;
        QTest::newRow("100") << 100 << u"99+"_s << u"Caixa de entrada · 100 novos"_s;
        QTest::newRow("120") << 120 << u"99+"_s << u"Caixa de entrada · 120 novos"_s;
    }

    void badgeAndLabelFollowTheCount()
    {
        QFETCH(int, count);
        QTEST(InboxButtonModel::badgeText(count), "badge");
        QTEST(InboxButtonModel::label(count), "label");
    }

    // Read means seen, or dated at or before the last opening.
    void unreadRuleAndMarks()
    {
        // The bell is made before any event is added, so the counts below also show that it
        // follows the inbox as it changes.
        InboxButtonModel bell(store.get(), inbox.get());
        inbox->add(event(InboxEvent::Kind::finished, task.id, u"pronto"_s, 10), std::nullopt);
        inbox->add(event(InboxEvent::Kind::merged, maestro.id, u"juntado"_s, 5), std::nullopt);
        QCOMPARE(bell.unreadCount(), 2);
        // Opening marks nothing; closing marks everything up to now.
        bell.setOpen(true);
        QCOMPARE(bell.unreadCount(), 2);
        bell.setOpen(false);
        QCOMPARE(bell.unreadCount(), 0);
        QCOMPARE(inbox->lastOpened(), now);
        // One dated exactly at the last opening is read; a moment later is not.
        inbox->add(event(InboxEvent::Kind::pr, task.id, u"pr exato"_s, 0), std::nullopt);
        QCOMPARE(bell.unreadCount(), 0);
        // One second past the recorded opening is enough: an event with secondsAgo 0 now falls
        // after lastOpened and counts as unread.
        now = now.addSecs(1);
        inbox->add(event(InboxEvent::Kind::pr, task.id, u"pr depois"_s, 0), std::nullopt);
        QCOMPARE(bell.unreadCount(), 1);
        // Marks everything without opening the popover, which the last check confirms.
        bell.markAllRead();
        QCOMPARE(bell.unreadCount(), 0);
        QVERIFY(!bell.isOpen());
    }

    void ringsOnlyWhenTheCountRises()
    {
        // These two are unread before the bell exists, so the bell starts from 2 and takes that as
        // its base, not as a rise.
        add(2);
        InboxButtonModel bell(store.get(), inbox.get());
        QCOMPARE(bell.rings(), 0); // the first display plays nothing
        add(1);
        QCOMPARE(bell.unreadCount(), 3);
        QCOMPARE(bell.rings(), 1);
        // The count drops from 3 to 0 here. A fall leaves the number of rings alone.
        bell.markAllRead();
        QCOMPARE(bell.rings(), 1);
        // The four events below are dated 0 to 3 seconds before now. Without this jump they would
        // fall at or before the marking just made and count as read, so the count would stay at 0.
        now = now.addSecs(600);
        for (int i = 0; i < 4; ++i)
            inbox->add(event(InboxEvent::Kind::info, std::nullopt, u"novo %1"_s.arg(i), i), std::nullopt);
        QCOMPARE(bell.unreadCount(), 4);
        // One ring from before plus four, as each add lifts the count by one (0 to 1, up to 3 to
        // 4) and is noticed on its own.
        QCOMPARE(bell.rings(), 5); // one per rise
    }

    // The selected task of the frontmost window has its events seen.
    void selectionWhileActiveMarksSeen()
    {
        inbox->add(event(InboxEvent::Kind::finished, task.id, u"pronto"_s), std::nullopt);
        // With the app inactive the selected task is not taken as looked at, so its event is still
        // unread when the bell is made.
        store->navigation().setAppActive(false);
        store->navigation().setSelectedTaskID(task.id);
        InboxButtonModel bell(store.get(), inbox.get());
        QCOMPARE(bell.unreadCount(), 1);
        // The selection does not change here: the app becoming active is enough to mark the event.
        store->navigation().setAppActive(true);
        QCOMPARE(bell.unreadCount(), 0);
        // Checks the flag on the event itself, the other way to be read besides the date of the
        // last opening.
        QVERIFY(inbox->events().first().seen);
    }

    // A task still in the store gives the row its own title; an id the store does not know, or no
    // id, falls back to the title saved in the event. The archived note shows for an archived task
    // and for an unknown id, but not for an event that had no task to begin with.
    void rowsShowTheirTask_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("archivedNote");
        QTest::newRow("live task") << "task" << "login" << true << false;
        QTest::newRow("maestro") << "maestro" << "Maestro" << true << false;
        QTest::newRow("archived task") << "archived" << "velha" << false << true;
        QTest::newRow("forgotten task") << "forgotten" << "Título guardado" << false << true;
        QTest::newRow("no task") << "none" << "Título guardado" << false << false;
    }

    void rowsShowTheirTask()
    {
        QFETCH(QString, which);
        // Declared before the model that holds a pointer to it, so it is destroyed after that
        // model.
        InboxListModel rows(inbox.get());
        InboxRowsModel model(store.get(), &rows);
        // Attached while the model is still empty, so the insertion made by the add below is
        // checked too. In this mode a broken model rule is reported as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The forgotten case uses a fresh random id that no task in the store has; the last case
        // leaves the event without an id.
        const std::optional<QUuid> id = which == u"task"       ? std::optional(task.id)
                                        : which == u"maestro"  ? std::optional(maestro.id)
                                        : which == u"archived" ? std::optional(archived.id)
                                        : which == u"forgotten" ? std::optional(QUuid::createUuid())
                                                                : std::nullopt;
        inbox->add(event(InboxEvent::Kind::ciFailed, id, u"testes vermelhos"_s, 120), std::nullopt);
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex row = model.index(0, 0);
        QTEST(row.data(InboxRowsModel::ShownTitleRole).toString(), "title");
        QTEST(row.data(InboxRowsModel::ActiveRole).toBool(), "active");
        QTEST(row.data(InboxRowsModel::ArchivedRole).toBool(), "archivedNote");
        QCOMPARE(row.data(InboxRowsModel::SymbolRole).toString(), u"xmark.octagon.fill"_s);
        QCOMPARE(row.data(InboxRowsModel::ColorRole).toString(), u"delText"_s);
        QCOMPARE(row.data(InboxRowsModel::DetailRole).toString(), u"Claude Code · testes vermelhos"_s);
        QCOMPARE(row.data(InboxRowsModel::WhenRole).toString(), u"há 2 min"_s);
        // The spoken label uses the title saved in the event for each of the cases, even where the
        // row shows another: the live task's row shows "login" but is spoken as "Título guardado".
        QCOMPARE(row.data(InboxRowsModel::AccessibleRole).toString(),
                 u"CI falhou: Título guardado, testes vermelhos, há 2 min, não lido"_s);
        QFETCH(bool, active);
        // activate reports whether it opened a task, and the selection must agree: an archived,
        // unknown or absent task returns false and leaves nothing selected.
        QCOMPARE(model.activate(0), active);
        QCOMPARE(store->navigation().selectedTaskID().has_value(), active);
        inbox->markAllRead(now);
        QVERIFY(!model.index(0, 0).data(InboxRowsModel::AccessibleRole).toString().endsWith(u"não lido"_s));
    }

    // One row per kind, keyed by its name as text. The word is also the start of the spoken label,
    // as in the "CI falhou: ..." checked by rowsShowTheirTask.
    void kindsHaveTheirLook_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("word");
        QTest::newRow("finished") << "finished" << "checkmark.circle.fill" << "green" << "terminou";
        QTest::newRow("needsYou") << "needsYou" << "hand.raised.fill" << "amber" << "precisa de você";
        QTest::newRow("budget") << "budget" << "gauge.with.dots.needle.67percent" << "amber" << "orçamento passou";
        QTest::newRow("ciFailed") << "ciFailed" << "xmark.octagon.fill" << "delText" << "CI falhou";
        QTest::newRow("merged") << "merged" << "arrow.triangle.merge" << "green" << "juntado";
        QTest::newRow("pr") << "pr" << "arrow.up.forward.circle.fill" << "blue" << "PR";
        QTest::newRow("comment") << "comment" << "text.bubble.fill" << "blue" << "comentário no PR";
        QTest::newRow("problem") << "problem" << "exclamationmark.triangle.fill" << "delText" << "deu problema";
        QTest::newRow("info") << "info" << "sparkles" << "text3" << "aviso";
    }

    void kindsHaveTheirLook()
    {
        QFETCH(QString, kind);
        QTEST(InboxRowsModel::symbolFor(kind), "symbol");
        QTEST(InboxRowsModel::colorFor(kind), "color");
        QTEST(InboxRowsModel::kindWord(kind), "word");
    }

    // The shared inbox of the data folder, through the real bell.
    void bellOnScreen()
    {
        // The QML below hands the bells no store, so the shared one has to be set before it is
        // loaded.
        AppStore::setShared(store.get());
        store->navigation().setAppActive(true);
        ScreenTest screen;
        // Two bells over the same inbox, one of them in the rail form, which is 40 wide where the
        // plain one is 30.
        QVERIFY(screen.loadText(R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    InboxButton { objectName: "bell"; x: 200; y: 12 }
    InboxButton { objectName: "railBell"; rail: true; x: 12; y: 12 }
}
)", {440, 560}));
        QQuickItem *bell = screen.item(u"bell"_s);
        QVERIFY(bell);
        QCOMPARE(bell->width(), 30.0);
        QCOMPARE(screen.item(u"railBell"_s)->width(), 40.0);
        // Looked up under the first bell, as the rail bell is the same type and holds an item of
        // the same name.
        QQuickItem *button = screen.item(bell, u"inboxBell"_s);
        QObject *model = bell->property("model").value<QObject *>();
        QCOMPARE(model->property("label").toString(), u"Caixa de entrada"_s);

        // Empty: the word that nothing is here, the mark action off.
        QVERIFY(screen.click(button));
        QVERIFY(screen.waitUntil([&] { return model->property("open").toBool(); }, u"open"_s));
        QVERIFY(screen.item(u"inboxEmpty"_s));
        QVERIFY(!screen.item(u"inboxMarkAllRead"_s)->isEnabled());
        QVERIFY(screen.render(u"inbox"_s, u"empty"_s));
        // This closing also records 14:00 as the last opening, which decides what counts as unread
        // below.
        QVERIFY(screen.click(button));
        QVERIFY(screen.waitUntil([&] { return !model->property("open").toBool(); }, u"closed"_s));

        Inbox &shared = Inbox::shared();
        // With the clock at 15:00 the three events are dated 14:55, 14:58 and 14:59:30, all later
        // than the closing at 14:00, so they start unread.
        now = now.addSecs(3600);
        InboxEvent a = event(InboxEvent::Kind::finished, task.id, u"Pronto pra revisar"_s, 300);
        InboxEvent b = event(InboxEvent::Kind::ciFailed, archived.id, u"testes vermelhos"_s, 120);
        InboxEvent c = event(InboxEvent::Kind::merged, maestro.id, u"PR juntado"_s, 30);
        for (const InboxEvent &e : {a, b, c})
            shared.add(e, std::nullopt);
        QVERIFY(screen.waitUntil([&] { return model->property("unreadCount").toInt() == 3; }, u"3"_s));
        QCOMPARE(model->property("badgeText").toString(), u"3"_s);
        QCOMPARE(model->property("rings").toInt(), 3); // one per event added
        QVERIFY(screen.waitUntil([&] { return named(bell, u"inboxBadge"_s).size() == 1; }, u"the badge"_s));

        QVERIFY(screen.click(button));
        QVERIFY(screen.waitUntil([&] {
            // The search starts at the window's content item, not at the bell, so it does not
            // depend on where the popover's rows are placed in the tree.
            return named(screen.window()->contentItem(), u"inboxRow"_s).size() == 3;
        }, u"three rows"_s));
        // Opening leaves the badge.
        QCOMPARE(model->property("unreadCount").toInt(), 3);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"inbox"_s, u"three-unread"_s));

        // Mark all read: the badge goes, the popover stays.
        QVERIFY(screen.click(u"inboxMarkAllRead"_s));
        QVERIFY(screen.waitUntil([&] { return model->property("unreadCount").toInt() == 0; }, u"read"_s));
        QVERIFY(model->property("open").toBool());
        QVERIFY(screen.render(u"inbox"_s, u"all-read"_s));

        // A click on the live task's row opens it and closes the popover.
        QQuickItem *row = nullptr;
        // The three rows show "login", "velha" and "Maestro", so the title picks out exactly the
        // live task. The archived row would not do: activating it opens nothing.
        for (QQuickItem *r : named(screen.window()->contentItem(), u"inboxRow"_s))
            if (r->property("shownTitle").toString() == u"login"_s)
                row = r;
        QVERIFY(row);
        QVERIFY(screen.click(row));
        QVERIFY(screen.waitUntil([&] { return !model->property("open").toBool(); }, u"closed by row"_s));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(task.id));
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc code is included below,
// after the class.
QTEST_MAIN(InboxTest)
#include "tst_inbox.moc"
