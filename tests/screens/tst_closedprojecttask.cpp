// A task at work in a closed project: closing a project keeps its agents
// running, so its Maestro (and any task of it) can still show in the
// island, the inbox, the menu-bar panel and the palette. Each of them says
// the project is closed and offers to reopen it; reopening brings the
// project back and opens the task. Models first, then the real island and
// panel screens, dark and light.

#include "store/StoreTestEnv.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Attention/Inbox.h"
#include "Decision/ExpandedCardModel.h"
#include "Inbox/InboxRowsModel.h"
#include "Island/IslandModel.h"
#include "Island/IslandSettings.h"
#include "Lifecycle/ProjectLifecycle.h"
#include "Palette/PaletteActions.h"
#include "Palette/PaletteSearch.h"
#include "Shared/InboxListModel.h"
#include "Store/Navigation.h"
#include "TrayPanel/TrayPanelModel.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// The models take and give task ids as text without braces in upper case. QUuid writes lower case,
// so without toUpper() the string comparisons in these cases would fail.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

} // namespace

// Each case starts from the same closed "loja" built by init(), looks at it through one surface,
// reopens it there and then checks two things: the project is no longer closed, and the task that
// surface stood for is selected. Cases share nothing but the fixture, so they can run alone or in
// any order.
class ClosedProjectTaskTest : public QObject
{
    Q_OBJECT

private:
    // Built anew for each case, because every case ends with "loja" reopened and the next one
    // needs it closed again.
    std::unique_ptr<AppStore> store;
    std::unique_ptr<QTemporaryDir> dir;
    // Copies made before the store gets them. Closing or reopening changes the store's project,
    // not these, so they serve for ids and titles, not for current state.
    Project loja;
    Project site;
    TaskItem maestro;
    TaskItem member;

    // Asks the store again on each call, so it can be used inside a wait. A project the store
    // doesn't know counts as not closed, which is why the cases also compare the selected task
    // after reopening.
    bool lojaClosed() const { return store->project(loja.id) && store->project(loja.id)->isClosed(); }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    // "loja" has a Maestro at work with one member running; "site" stays
    // open. Then "loja" is closed the way the sidebar closes it.
    void init()
    {
        // The island's settings are one instance for the whole process. Reloading them after the
        // reset keeps a former case's values out of this one.
        resetCase();
        IslandSettings::instance()->reload();
        dir = std::make_unique<QTemporaryDir>();
        store = std::make_unique<AppStore>();
        // ExpandedCardModel and the QML screens are made without being handed a store, so they
        // depend on the shared one. It has to be set before any of them is created.
        AppStore::setShared(store.get());
        loja = makeProject(u"loja"_s);
        site = makeProject(u"site"_s);
        store->catalog().setProjects({loja, site});
        store->catalog().setSelectedProjectID(loja.id);
        maestro = makeTask(loja.id, u"Maestro"_s, TaskStatus::running);
        maestro.maestroFlag = true;
        // The parent link and the Maestro flag must be set before editTasks() below, which appends
        // copies of both tasks.
        member = makeTask(loja.id, u"Cupom no checkout"_s, TaskStatus::running);
        member.parentID = maestro.id;
        store->editTasks([&](QList<TaskItem> &tasks) { tasks << maestro << member; });
        store->live().editActivity([&](IdTextMap &m) { m.insert(maestro.id, u"Planejando o cupom"_s); });
        // Puts a task of "loja" on screen first. Otherwise the empty selection checked after
        // closing would prove nothing, as no task would have been selected to begin with.
        store->open(maestro.id);
        ProjectLifecycle::closeProject(*store, loja.id);
        QVERIFY(lojaClosed());
        // Closing went home and left the agents at work.
        QVERIFY(!store->navigation().selectedTaskID());
        QCOMPARE(store->task(maestro.id)->status, TaskStatus::running);
    }

    void cleanup()
    {
        // The shared pointer is taken back before the store is destroyed, so nobody can reach a
        // dead store through it. The folder goes last, after the store.
        AppStore::setShared(nullptr);
        store.reset();
        dir.reset();
    }

    void reopeningBringsTheProjectBackAndOpensTheTask()
    {
        // Reopens for the member although the Maestro was the task last opened, so the selection
        // below can only come from the id passed in.
        QVERIFY(ProjectLifecycle::reopenForTask(*store, member.id));
        QVERIFY(!lojaClosed());
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(loja.id));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(member.id));
        // Once open, or for a task that is gone, nothing more happens.
        QVERIFY(!ProjectLifecycle::reopenForTask(*store, member.id));
        // A fresh random id belongs to no task, which stands for a task that is gone.
        QVERIFY(!ProjectLifecycle::reopenForTask(*store, QUuid::createUuid()));
    }

    void islandSaysItAndReopens()
    {
        IslandModel island(store.get());
        // Two tasks of "loja" are running, the Maestro and its member. The island picks the
        // Maestro.
        QCOMPARE(island.taskId(), idText(maestro.id));
        QCOMPARE(island.mode(), u"working"_s);
        QCOMPARE(island.closedNote(), u"Projeto loja fechado"_s);
        QCOMPARE(island.reopenName(), u"Reabrir o projeto loja e abrir a tarefa"_s);
        // Only the ending of the spoken text is checked: the note follows the rest after a comma.
        QVERIFY(island.spoken().endsWith(u", Projeto loja fechado"_s));

        ExpandedCardModel card;
        card.setTaskId(idText(maestro.id));
        QCOMPARE(card.closedNote(), u"Projeto loja fechado"_s);
        QCOMPARE(card.reopenWord(), u"Reabrir"_s);

        // Takes no id: the island reopens for the task it is showing, here the Maestro.
        island.reopen();
        QVERIFY(!lojaClosed());
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(maestro.id));
        // Both models were made while the project was closed. Their empty notes show that they
        // follow the store and don't keep what they read at first.
        QCOMPARE(island.closedNote(), QString());
        QCOMPARE(card.closedNote(), QString());
    }

    void inboxRowSaysItAndReopens()
    {
        // The inbox gets a file inside the case's temporary folder, so nothing is carried over
        // from another case.
        Inbox inbox(dir->filePath(u"inbox.json"_s));
        InboxEvent e;
        e.date = QDateTime::currentDateTimeUtc();
        e.kind = InboxEvent::Kind::needsYou;
        e.taskID = member.id;
        e.title = member.title;
        e.agent = u"Claude Code"_s;
        e.text = u"Precisa da sua permissão"_s;
        inbox.add(e, std::nullopt);
        InboxListModel rows(&inbox);
        InboxRowsModel model(store.get(), &rows);
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex row = model.index(0, 0);
        QVERIFY(row.data(InboxRowsModel::ActiveRole).toBool());
        QCOMPARE(row.data(InboxRowsModel::ClosedNoteRole).toString(), u"Projeto loja fechado"_s);
        QCOMPARE(row.data(InboxRowsModel::ReopenNameRole).toString(), u"Reabrir o projeto loja e abrir a tarefa"_s);
        QVERIFY(row.data(InboxRowsModel::AccessibleRole).toString().endsWith(u", Projeto loja fechado"_s));

        // Takes a row number and tells whether it reopened anything. The second call at the end
        // gets false for the same row, because the project is open by then.
        QVERIFY(model.reopen(0));
        QVERIFY(!lojaClosed());
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(member.id));
        QCOMPARE(model.index(0, 0).data(InboxRowsModel::ClosedNoteRole).toString(), QString());
        QVERIFY(!model.reopen(0));
    }

    void trayRowsSayItAndReopen()
    {
        TrayPanelModel panel(store.get());
        // The count is checked before the loop, which would pass without checking a single note if
        // the list were empty.
        QCOMPARE(panel.activeCount(), 2);
        for (const TrayTaskRow &row : panel.active()->rows()) {
            QCOMPARE(row.closedNote, u"Projeto loja fechado"_s);
            QCOMPARE(row.reopenName, u"Reabrir o projeto loja e abrir a tarefa"_s);
        }
        panel.reopenTask(idText(member.id));
        QVERIFY(!lojaClosed());
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(member.id));
        for (const TrayTaskRow &row : panel.active()->rows())
            QCOMPARE(row.closedNote, QString());
    }

    void paletteRowSaysItAndOffersToReopen()
    {
        // The lower-case query finds the member by its title, "Cupom no checkout".
        const QList<PaletteItem> items = PaletteSearch::results(u"cupom"_s, *store, 8, nullptr);
        // A task's palette id is "t-" followed by its id text, so the match doesn't depend on
        // where the row is ranked.
        const auto found = std::find_if(items.cbegin(), items.cend(),
                                        [&](const PaletteItem &i) { return i.id == u"t-"_s + idText(member.id); });
        QVERIFY(found != items.cend());
        // This field holds the bare project name, while the subtitle carries the whole sentence in
        // front of its usual text.
        QCOMPARE(found->closedProject, u"loja"_s);
        QVERIFY(found->subtitle->startsWith(u"Projeto loja fechado · "_s));
        const QList<PaletteAction> actions = PaletteActions::list(*found);
        const auto reopen = std::find_if(actions.cbegin(), actions.cend(),
                                         [](const PaletteAction &a) { return a.id == u"reopen"_s; });
        QVERIFY(reopen != actions.cend());
        QCOMPARE(reopen->title, u"Reabrir o projeto loja e abrir a tarefa"_s);
        // The action is given the store through its context and knows the task from the item it
        // was listed for.
        reopen->run(PaletteContext{*store});
        QVERIFY(!lojaClosed());
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(member.id));

        // An open project's task offers nothing of the kind.
        const QList<PaletteItem> again = PaletteSearch::results(u"cupom"_s, *store, 8, nullptr);
        for (const PaletteItem &i : again) {
            QVERIFY(i.closedProject.isEmpty());
            for (const PaletteAction &a : PaletteActions::list(i))
                QVERIFY(a.id != u"reopen"_s);
        }
    }

    // The real island: the working capsule says the project is closed, the
    // card under the pointer offers "Reabrir", which reopens it.
    void islandScreen()
    {
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Island/Island.qml"_s), {520, 260}));
        QVERIFY(screen.waitUntil([&] { return screen.rootObject()->property("mode").toString() == u"working"_s; },
                                 u"the working island"_s));
        QQuickItem *note = screen.item(u"workingClosedNote"_s);
        QVERIFY(note);
        QCOMPARE(note->property("text").toString(), u"Projeto loja fechado"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"island"_s, u"closed-project-working"_s));

        // Moving the pointer over the frame is what turns the capsule into the expanded card.
        QVERIFY(screen.hover(u"islandFrame"_s));
        QVERIFY(screen.waitUntil([&] { return screen.rootObject()->property("mode").toString() == u"expanded"_s; },
                                 u"the expanded card"_s));
        QQuickItem *reopen = nullptr;
        QVERIFY(screen.waitUntil(
            [&] {
                const QList<QQuickItem *> found = screen.window()->contentItem()->findChildren<QQuickItem *>(
                    u"reopenButton"_s);
                // The button may not exist yet, or exist unseen, while the card opens, so each try
                // looks it up again. The empty check comes before first(), which must not be
                // called on an empty list.
                reopen = found.isEmpty() || !found.first()->isVisible() ? nullptr : found.first();
                return reopen != nullptr;
            },
            u"the reopen button"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"island"_s, u"closed-project-card"_s));
        QVERIFY(screen.click(reopen));
        QVERIFY(screen.waitUntil([&] { return !lojaClosed(); }, u"the project reopened"_s));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(maestro.id));
    }

    // The real menu-bar panel: both rows at work say it, and "Reabrir" on
    // one reopens the project with that task on screen.
    void trayScreen()
    {
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/TrayPanel/TrayPanel.qml"_s), {360, 330}));
        QList<QQuickItem *> rows;
        for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
            if (item->objectName() == u"trayTaskRow"_s && item->isVisible())
                rows.append(item);
        // The working tasks are the Maestro and the member. The count comes before the loop, so
        // missing rows can't slip through.
        QCOMPARE(rows.size(), 2);
        QQuickItem *memberRow = nullptr;
        for (QQuickItem *row : rows) {
            QQuickItem *closed = screen.item(row, u"trayTaskClosed"_s);
            QVERIFY(closed);
            QCOMPARE(closed->property("text").toString(), u"Projeto loja fechado"_s);
            // The member's row is found by its task id, so the case doesn't rely on the order of
            // the rows.
            if (row->property("taskId").toString() == idText(member.id))
                memberRow = row;
        }
        QVERIFY(memberRow);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"traypanel"_s, u"closed-project"_s));
        // Looked up inside the member's row, since the other row carries items of the same names.
        QQuickItem *reopen = screen.item(memberRow, u"trayTaskReopen"_s);
        QVERIFY(reopen);
        QVERIFY(screen.click(reopen));
        QVERIFY(screen.waitUntil([&] { return !lojaClosed(); }, u"the project reopened"_s));
        // The member, not the Maestro, is selected: the button acts for its own row.
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(member.id));
    }
};

QTEST_MAIN(ClosedProjectTaskTest)
#include "tst_closedprojecttask.moc"
