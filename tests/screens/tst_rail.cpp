// The rail over real stores: its items by project and by state, folding,
// the waiting button, the words of its tooltips, the toggle that folds the
// sidebar, and the real rail driven by clicks.

#include "store/StoreTestEnv.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Rail/RailListModel.h"
#include "Rail/RailModel.h"
#include "Rail/RailTexts.h"
#include "Rail/SidebarToggleModel.h"

#include "Model/TodoProgress.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// "P:name", "S:status" or "T:title" per row.
QStringList shape(const RailListModel &m, const AppStore &store)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QModelIndex at = m.index(r);
        const QString kind = m.data(at, RailListModel::KindRole).toString();
        const QString id = m.data(at, RailListModel::ItemIdRole).toString();
        if (kind == u"project")
            out.append(u"P:"_s + store.project(QUuid::fromString(id))->name);
        else if (kind == u"state")
            out.append(u"S:"_s + id);
        else
            out.append(u"T:"_s + store.task(QUuid::fromString(id))->title);
    }
    return out;
}

int rowOf(const RailListModel &m, const QString &id)
{
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.data(m.index(r), RailListModel::ItemIdRole).toString() == id)
            return r;
    return -1;
}

QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces); }

// The visible items with this name, rows of lists included.
QList<QQuickItem *> named(ScreenTest &screen, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
        if (item->objectName() == name && item->isVisible())
            out.append(item);
    return out;
}

} // namespace

class RailTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project loja, blog, fechado;
    TaskItem login, carrinho, arquivada, post, velha;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        loja = makeProject(u"loja"_s);
        blog = makeProject(u"blog"_s);
        fechado = makeProject(u"fechado"_s);
        fechado.closed = true;
        login = makeTask(loja.id, u"login"_s, TaskStatus::running);
        carrinho = makeTask(loja.id, u"carrinho"_s, TaskStatus::waiting);
        carrinho.createdAt = login.createdAt.addSecs(60);
        arquivada = makeTask(loja.id, u"arquivada"_s, TaskStatus::waiting);
        arquivada.archived = true;
        post = makeTask(blog.id, u"post"_s, TaskStatus::review);
        velha = makeTask(fechado.id, u"velha"_s, TaskStatus::idle);
        store->setProjects({loja, blog, fechado});
        store->setTasks({login, carrinho, arquivada, post, velha});
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
    }

    void tooltipWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        using namespace RailTexts;
        QTest::newRow("folded, three tasks, one running")
            << projectHelp(u"loja"_s, 3, false, 1, false)
            << u"loja · 3 tarefas · 1 trabalhando · clique pra mostrar os agentes"_s;
        QTest::newRow("one task") << projectHelp(u"loja"_s, 1, false, 0, true)
                                  << u"loja · 1 tarefa · clique pra recolher"_s;
        QTest::newRow("no task") << projectHelp(u"loja"_s, 0, false, 0, false)
                                 << u"loja · 0 tarefas · clique pra mostrar os agentes"_s;
        QTest::newRow("waiting wins over running") << projectHelp(u"loja"_s, 2, true, 1, false)
                                                   << u"loja · 2 tarefas · alguma precisa de você · clique pra mostrar os agentes"_s;
        QTest::newRow("project name") << projectAccessible(u"loja"_s, false) << u"Projeto loja, recolhido"_s;
        QTest::newRow("group") << groupHelp(TaskStatus::review, 2, true)
                               << u"Pronta pra revisar · 2 tarefas · clique pra recolher"_s;
        QTest::newRow("folded group") << groupHelp(TaskStatus::idle, 1, false)
                                      << u"Parada · 1 tarefa · clique pra mostrar"_s;
        QTest::newRow("group name") << groupAccessible(TaskStatus::waiting, 0, true)
                                    << u"Precisa de você, 0 tarefas, aberto"_s;
        QTest::newRow("running without todos")
            << taskHelp(u"login"_s, u"loja"_s, u"Claude"_s, TaskStatus::running, std::nullopt)
            << u"login\nloja · Claude · Trabalhando"_s;
        QTest::newRow("running with todos")
            << taskHelp(u"login"_s, u"loja"_s, u"Claude"_s, TaskStatus::running, TodoProgress{2, 5})
            << u"login\nloja · Claude · Trabalhando · 2/5"_s;
        QTest::newRow("waiting with todos shows none")
            << taskHelp(u"login"_s, u"loja"_s, u"Claude"_s, TaskStatus::waiting, TodoProgress{2, 5})
            << u"login\nloja · Claude · Precisa de você"_s;
        QTest::newRow("task name") << taskAccessible(u"login"_s, TaskStatus::review)
                                   << u"login, Pronto pra revisar"_s;
        QTest::newRow("toggle in the rail") << SidebarToggleModel::help(true)
                                            << u"Mostrar a barra lateral (Ctrl+Alt+S)"_s;
        QTest::newRow("toggle in the sidebar") << SidebarToggleModel::help(false)
                                               << u"Recolher a barra lateral (Ctrl+Alt+S)"_s;
    }

    void tooltipWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // By project: open projects only, their listed tasks below them; a
    // folded project keeps only the selected task, shows its count and its
    // activity dot; by state: groups in their order, skipping closed
    // projects and empty groups.
    void itemsByProjectAndByState()
    {
        RailListModel m(store.get());
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QCOMPARE(shape(m, *store), (QStringList{u"P:loja"_s, u"T:login"_s, u"T:carrinho"_s, u"P:blog"_s, u"T:post"_s}));
        const int lojaRow = rowOf(m, idText(loja.id));
        QVERIFY(m.data(m.index(lojaRow), RailListModel::ExpandedRole).toBool());
        QCOMPARE(m.data(m.index(lojaRow), RailListModel::BadgeRole).toInt(), -1);
        QCOMPARE(m.data(m.index(lojaRow), RailListModel::ToneRole).toString(), QString());

        store->open(login.id);
        m.activate(lojaRow); // folds
        QVERIFY(store->collapsedProjects().contains(loja.id));
        QCOMPARE(shape(m, *store), (QStringList{u"P:loja"_s, u"T:login"_s, u"P:blog"_s, u"T:post"_s}));
        QCOMPARE(m.data(m.index(0), RailListModel::BadgeRole).toInt(), 2);
        QCOMPARE(m.data(m.index(0), RailListModel::ToneRole).toString(), u"amber"_s);
        QCOMPARE(m.data(m.index(0), RailListModel::HelpRole).toString(),
                 u"loja · 2 tarefas · alguma precisa de você · clique pra mostrar os agentes"_s);
        QVERIFY(m.data(m.index(1), RailListModel::SelectedRole).toBool());
        store->goHome();
        QCOMPARE(shape(m, *store), (QStringList{u"P:loja"_s, u"P:blog"_s, u"T:post"_s}));

        store->setSidebarGrouping(SidebarGrouping::state);
        QCOMPARE(shape(m, *store), (QStringList{u"S:waiting"_s, u"T:carrinho"_s, u"S:running"_s, u"T:login"_s,
                                                u"S:review"_s, u"T:post"_s}));
        QCOMPARE(m.data(m.index(0), RailListModel::ToneRole).toString(), u"amber"_s);
        store->open(post.id);
        m.activate(rowOf(m, u"review"_s));
        QVERIFY(store->collapsedStateGroups().contains(u"review"_s));
        QCOMPARE(m.data(m.index(rowOf(m, u"review"_s)), RailListModel::AccessibleRole).toString(),
                 u"Pronta pra revisar, 1 tarefa, recolhido"_s);
        QVERIFY(shape(m, *store).endsWith(u"T:post"_s)); // the selected one stays under its ring
        store->goHome();
        QVERIFY(shape(m, *store).endsWith(u"S:review"_s));

        // A task whose project is gone is left out of the state groups.
        TaskItem lost = makeTask(QUuid::createUuid(), u"perdida"_s, TaskStatus::running);
        store->editTasks([&](QList<TaskItem> &list) { list.append(lost); });
        QVERIFY(!shape(m, *store).contains(u"T:perdida"_s));
        m.activate(rowOf(m, idText(login.id)));
        QCOMPARE(store->selectedTaskID(), std::optional<QUuid>(login.id));
    }

    // One task's change is one row's change.
    void oneTaskChangeRepaintsOneRow()
    {
        RailListModel m(store.get());
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
        store->update(post.id, [](TaskItem &t) { t.title = u"novo post"_s; });
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), rowOf(m, idText(post.id)));
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(removed.count(), 0);
    }

    void buttonsFollowTheStore()
    {
        RailModel rail(store.get());
        QVERIFY(rail.homeSelected());
        QCOMPARE(rail.waitingCount(), store->waitingCount());
        store->setShowingAgents(true);
        QVERIFY(!rail.homeSelected());
        QVERIFY(rail.agentsSelected());
        store->setShowingAgents(false);
        store->open(post.id);
        QVERIFY(!rail.homeSelected());

        // The first waiting task in the store's order, never an archived one.
        TaskItem later = makeTask(loja.id, u"depois"_s, TaskStatus::waiting);
        later.createdAt = carrinho.createdAt.addDays(1);
        store->setTasks({arquivada, later, carrinho, post});
        rail.openFirstWaiting();
        QCOMPARE(store->selectedTaskID(), std::optional<QUuid>(later.id));
        store->setTasks({arquivada, post});
        store->goHome();
        rail.openFirstWaiting();
        QVERIFY(!store->selectedTaskID());
        QCOMPARE(rail.waitingCount(), 0);
    }

    void theToggleFoldsAndUnfolds()
    {
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Rail/SidebarToggle.qml"_s), {40, 40}));
        QVERIFY(!store->sidebarCollapsed());
        QCOMPARE(screen.rootObject()->property("help").toString(), u"Recolher a barra lateral (Ctrl+Alt+S)"_s);
        QVERIFY(screen.click(u"sidebarToggle"_s));
        QVERIFY(screen.waitUntil([&] { return store->sidebarCollapsed(); }, u"the rail"_s));
        QCOMPARE(screen.rootObject()->property("help").toString(), u"Mostrar a barra lateral (Ctrl+Alt+S)"_s);
        QCOMPARE(QSettings().value(u"varnel.sidebar.collapsed"_s).toBool(), true);
        QVERIFY(screen.click(u"sidebarToggle"_s));
        QVERIFY(screen.waitUntil([&] { return !store->sidebarCollapsed(); }, u"the sidebar"_s));
    }

    void theRail()
    {
        store->setSidebarCollapsed(true);
        store->open(login.id);
        ScreenTest screen;
        // On the window's own background, as the window shows it.
        QVERIFY(screen.loadText(R"(import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.windowBackground
    Rail { anchors.fill: parent }
})",
                                {76, 620}));
        QVERIFY(screen.item(u"railWaiting"_s));
        QCOMPARE(screen.item(u"railWaiting"_s)->property("badge").toInt(), 1);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"rail"_s, u"by-project"_s));

        // A task's change keeps every row of the list.
        {
            DelegateWatch rows(screen.item(u"railList"_s));
            store->update(post.id, [](TaskItem &t) { t.title = u"outro post"_s; });
            QVERIFY(screen.nextFrame());
            QCOMPARE(rows.lost(), 0);
            QCOMPARE(rows.created(), 0);
        }

        // The waiting button opens the waiting task.
        QVERIFY(screen.click(u"railWaiting"_s));
        QVERIFY(screen.waitUntil([&] { return store->selectedTaskID() == carrinho.id; }, u"the waiting task"_s));

        // A click on a project folds it; home goes home.
        QQuickItem *project = nullptr;
        QVERIFY(screen.waitUntil(
            [&] {
                const auto found = named(screen, u"railProject"_s);
                project = found.isEmpty() ? nullptr : found.first();
                return project != nullptr;
            },
            u"a project"_s));
        QVERIFY(screen.click(project));
        QVERIFY(screen.waitUntil([&] { return store->collapsedProjects().contains(loja.id); }, u"folded"_s));
        QVERIFY(screen.click(u"railHome"_s));
        QVERIFY(screen.waitUntil([&] { return !store->selectedTaskID(); }, u"home"_s));

        // Nothing waits any more: the button leaves.
        store->update(carrinho.id, [](TaskItem &t) { t.status = TaskStatus::idle; });
        QVERIFY(screen.waitUntil([&] { return store->waitingCount() == 0; }, u"nothing waiting"_s));
        QVERIFY(screen.waitUntil(
            [&] {
                return named(screen, u"railWaiting"_s).isEmpty();
            },
            u"the waiting button to leave"_s));
        QVERIFY(screen.render(u"rail"_s, u"folded"_s));

        store->setSidebarGrouping(SidebarGrouping::state);
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.render(u"rail"_s, u"by-state"_s));
    }

    // A title is shown as it is in the tooltip, never read as markup.
    void tooltipsShowTitlesAsPlainText()
    {
        store->update(login.id, [](TaskItem &t) { t.title = u"<b>login</b>"_s; });
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Rail/Rail.qml"_s), {76, 620}));
        QQuickItem *row = nullptr;
        for (QQuickItem *item : named(screen, u"railTask"_s))
            if (item->property("itemId").toString() == idText(login.id))
                row = item;
        QVERIFY(row);
        QVERIFY(screen.hover(row));
        QQuickItem *shown = nullptr;
        QVERIFY(screen.waitUntil(
            [&] {
                for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
                    if (item->isVisible() && item->property("text").toString().startsWith(u"<b>login</b>\n"_s))
                        shown = item;
                return shown != nullptr;
            },
            u"the tooltip"_s));
        QCOMPARE(shown->property("textFormat").toInt(), 0); // Text.PlainText
        QCOMPARE(shown->property("text").toString(), u"<b>login</b>\nloja · Claude Code · Trabalhando"_s);
    }

    // The window shows the rail, 76 points wide, while the sidebar is
    // folded; the rail's toggle brings the sidebar back, and the state
    // survives a restart of the store.
    void theWindowSwapsSidebarAndRail()
    {
        QSettings().setValue(u"varnel.tour.seen"_s, true);
        store->setSidebarCollapsed(true);
        store.reset();
        store = std::make_unique<AppStore>();
        store->setProjects({loja, blog});
        store->setTasks({login, carrinho, post});
        AppStore::setShared(store.get());
        QVERIFY(store->sidebarCollapsed());

        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s), {1440, 900}));
        QQuickItem *column = screen.item(u"sidebarRail"_s);
        QVERIFY(column);
        QVERIFY(screen.waitUntil([&] { return column->width() == 76; }, u"the rail's width"_s));
        QVERIFY(screen.item(u"rail"_s));
        QVERIFY(screen.render(u"rail"_s, u"window"_s));
        QVERIFY(screen.click(u"sidebarToggle"_s));
        QVERIFY(screen.waitUntil([&] { return !store->sidebarCollapsed(); }, u"the sidebar"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"rail"_s).isEmpty(); }, u"the rail to go"_s));
    }
};

QTEST_MAIN(RailTest)
#include "tst_rail.moc"
