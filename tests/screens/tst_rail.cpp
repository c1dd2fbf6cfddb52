// The rail over real stores: its items by project and by state, folding,
// the waiting button, the words of its tooltips, the toggle that folds the
// sidebar, and the real rail driven by clicks.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Rail/RailListModel.h"
#include "Rail/RailModel.h"
#include "Rail/RailTexts.h"
#include "Rail/SidebarToggleModel.h"
#include "TaskRow/StateSectionsModel.h"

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
    // Project and task rows carry a uuid as text, which is looked up in the store and dereferenced
    // at once, so each such row must name something the store still holds. A state row's id is the
    // raw status word itself, so waiting gives "S:waiting".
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

// Compares ids as text and returns the first match, or -1 when no row has the id. For a project or
// a task pass the text from idText; for a state group pass the status word.
int rowOf(const RailListModel &m, const QString &id)
{
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.data(m.index(r), RailListModel::ItemIdRole).toString() == id)
            return r;
    return -1;
}

// QUuid::toString puts braces round the id unless told otherwise, and the ids in the model have
// none, so with the default form rowOf would find no row.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces); }

// A store from one line per task: "status title project created [sN] [archived]",
// where project is "a" or "b" (open), "c" (closed) or "x" (not in the store),
// created is minutes after a fixed instant and sN puts the last step N
// minutes after it.
void fill(AppStore &store, const QStringList &lines)
{
    // The ids are new on each call, so a project from one fill never matches a task from another.
    Project a = makeProject(u"a"_s), b = makeProject(u"b"_s), c = makeProject(u"c"_s);
    c.closed = true;
    // The id under "x" is never handed to setProjects below, which is how a task comes to point at
    // a project the store lacks. A letter outside these four would give a null id.
    const QHash<QString, QUuid> projects{{u"a"_s, a.id}, {u"b"_s, b.id}, {u"c"_s, c.id}, {u"x"_s, QUuid::createUuid()}};
    // A fixed instant in UTC keeps the minutes exact whatever the zone of the machine: a created
    // field of 5 is 09:05.
    const QDateTime base(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    QList<TaskItem> tasks;
    for (const QString &line : lines) {
        // The split is on single spaces, so a title cannot hold one, hence "so-fechada". The first
        // four fields are required, since they are read with at().
        const QStringList f = line.split(u' ');
        // The order in the line is status, title, project, and makeTask takes project, title,
        // status. The status word has to be one that taskStatusFromRaw knows, because its result
        // is dereferenced unchecked.
        TaskItem t = makeTask(projects.value(f.at(2)), f.at(1), *taskStatusFromRaw(f.at(0)));
        t.createdAt = base.addSecs(60 * f.at(3).toInt());
        for (const QString &extra : f.mid(4)) {
            if (extra == u"archived") {
                t.archived = true;
            } else {
                // The step gets its date from the digits after the "s". In "running antes a 25 s1"
                // the task is created at 09:25 and its step is at 09:01, so a step may be older
                // than its task.
                Turn step = makeTurn(1, 1, 0);
                step.date = base.addSecs(60 * extra.mid(1).toInt());
                t.turns.append(step);
            }
        }
        tasks.append(t);
    }
    // The list copies the projects, so c has to be marked closed before this line.
    store.catalog().setProjects({a, b, c});
    store.setTasks(tasks);
}

// The rail's state items as "S:status:accessible name" and "T:id".
QStringList railGroups(const RailListModel &m)
{
    // The accessible name holds the label, the count and the fold in one sentence, as in
    // "S:review:Pronta pra revisar, 1 tarefa, recolhido", so comparing strings compares all three.
    // Any row that is not a state is taken for a task, so the model must be grouped by state. Task
    // ids go through QUuid and back to get the same braced form that sidebarGroups writes.
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QModelIndex at = m.index(r);
        if (m.data(at, RailListModel::KindRole).toString() == u"state")
            out.append(u"S:"_s + m.data(at, RailListModel::ItemIdRole).toString() + u':'
                       + m.data(at, RailListModel::AccessibleRole).toString());
        else
            out.append(u"T:"_s + QUuid::fromString(m.data(at, RailListModel::ItemIdRole).toString()).toString());
    }
    return out;
}

// The sidebar's state sections in the same form, with the words the rail
// gives a header of that status, count and fold; tasks the rail cannot
// place under a project are left out, as the rail leaves them out.
QStringList sidebarGroups(const StateSectionsModel &m, const AppStore &store)
{
    // The sidebar gives status, count and fold in separate roles, so the sentence is built here.
    // The last argument of groupAccessible says whether the group is open, hence the negated
    // FoldedRole.
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QModelIndex at = m.index(r);
        if (m.data(at, StateSectionsModel::KindRole).toString() == u"header") {
            const QString status = m.data(at, StateSectionsModel::StatusRole).toString();
            out.append(u"S:"_s + status + u':'
                       + RailTexts::groupAccessible(*taskStatusFromRaw(status),
                                                    m.data(at, StateSectionsModel::CountRole).toInt(),
                                                    !m.data(at, StateSectionsModel::FoldedRole).toBool()));
        } else {
            const QUuid id = QUuid::fromString(m.data(at, StateSectionsModel::TaskIdRole).toString());
            // Only the row is dropped. The header's count above is taken as the sidebar gives it,
            // so a count that included a lost task would still differ from the rail's.
            if (store.project(store.task(id)->projectID))
                out.append(u"T:"_s + id.toString());
        }
    }
    return out;
}

// The visible items with this name, rows of lists included.
QList<QQuickItem *> named(ScreenTest &screen, const QString &name)
{
    QList<QQuickItem *> out;
    // isVisible is false when an ancestor is hidden as well, so an item inside a hidden parent
    // does not count. The result keeps the order of the item tree and is empty when nothing
    // matches, which is what the tests that wait for something to leave look for.
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
        if (item->objectName() == name && item->isVisible())
            out.append(item);
    return out;
}

} // namespace

// Every slot gets a new store from init. Models are handed that store directly, while the screens
// loaded from QML are given none and depend on the one passed to AppStore::setShared.
class RailTest : public QObject
{
    Q_OBJECT

private:
    // The only owner of the store. Models and screens are locals of the slots, so they are gone
    // before cleanup destroys what they point to.
    std::unique_ptr<AppStore> store;
    // These projects and the tasks below are copies of what the store was given. An update through
    // the store leaves them as they were, so after a change use them for their ids and read the
    // rest from the store.
    Project loja, blog, fechado;
    TaskItem login, carrinho, arquivada, post, velha;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        // Must come before the store is made: a new AppStore takes its settings from what was
        // saved, as theWindowSwapsSidebarAndRail relies on, so a reset after this point would be
        // too late for it.
        resetCase();
        store = std::make_unique<AppStore>();
        loja = makeProject(u"loja"_s);
        blog = makeProject(u"blog"_s);
        fechado = makeProject(u"fechado"_s);
        fechado.closed = true;
        login = makeTask(loja.id, u"login"_s, TaskStatus::running);
        carrinho = makeTask(loja.id, u"carrinho"_s, TaskStatus::waiting);
        // A minute apart, so the order of login and carrinho does not hang on two calls to
        // makeTask reading different instants.
        carrinho.createdAt = login.createdAt.addSecs(60);
        arquivada = makeTask(loja.id, u"arquivada"_s, TaskStatus::waiting);
        // Waiting but archived: it tells a count of listed waiting tasks, which is 1 here, from a
        // count by status alone, which would be 2.
        arquivada.archived = true;
        post = makeTask(blog.id, u"post"_s, TaskStatus::review);
        // The only idle task, and it sits in the closed project, so the rail by state has no idle
        // group at first.
        velha = makeTask(fechado.id, u"velha"_s, TaskStatus::idle);
        store->catalog().setProjects({loja, blog, fechado});
        store->setTasks({login, carrinho, arquivada, post, velha});
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        // The shared pointer is cleared before the store it points to is destroyed, so it never
        // refers to a dead one.
        AppStore::setShared(nullptr);
        store.reset();
    }

    void tooltipWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        using namespace RailTexts;
        // After the name come the number of tasks, whether one is waiting, how many are running,
        // and whether the project is open. With 3, false, 1, false the text has "3 tarefas", then
        // "1 trabalhando", then the invitation to show the agents.
        QTest::newRow("folded, three tasks, one running")
            << projectHelp(u"loja"_s, 3, false, 1, false)
            << u"loja · 3 tarefas · 1 trabalhando · clique pra mostrar os agentes"_s;
        // One task takes the singular, a running count of zero adds no words, and an open project
        // offers folding instead of showing.
        QTest::newRow("one task") << projectHelp(u"loja"_s, 1, false, 0, true)
                                  << u"loja · 1 tarefa · clique pra recolher"_s;
        // Zero takes the plural, so the singular belongs to exactly one.
        QTest::newRow("no task") << projectHelp(u"loja"_s, 0, false, 0, false)
                                 << u"loja · 0 tarefas · clique pra mostrar os agentes"_s;
        // One task is running here too, yet "1 trabalhando" is left out: the two notes never stand
        // together.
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
        // A task says "Pronto" where its group says "Pronta", and "Parado" where the group says
        // "Parada", so one list of status words cannot serve both.
        QTest::newRow("task name") << taskAccessible(u"login"_s, TaskStatus::review)
                                   << u"login, Pronto pra revisar"_s;
        // The argument is whether the sidebar is folded now, and the words name what a click would
        // do: true offers to show it.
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
        // One model lives through the whole test, and no event loop runs between a change and its
        // check, so the rows must already be right when the call that changed the store returns.
        RailListModel m(store.get());
        // Watches the model's signals against its rows during every later step and aborts the test
        // at the first mismatch, such as a row removed without notice.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Missing from these five rows are fechado with its task velha, because the project is
        // closed, and arquivada, because it is archived.
        QCOMPARE(shape(m, *store), (QStringList{u"P:loja"_s, u"T:login"_s, u"T:carrinho"_s, u"P:blog"_s, u"T:post"_s}));
        const int lojaRow = rowOf(m, idText(loja.id));
        QVERIFY(m.data(m.index(lojaRow), RailListModel::ExpandedRole).toBool());
        // -1 stands for no badge: an open project shows its tasks, so neither the count nor the
        // dot is given. The same row gives 2 and "amber" once folded.
        QCOMPARE(m.data(m.index(lojaRow), RailListModel::BadgeRole).toInt(), -1);
        QCOMPARE(m.data(m.index(lojaRow), RailListModel::ToneRole).toString(), QString());

        // Opened before the fold, so that login is the selected task and has a reason to stay when
        // its project folds.
        store->open(login.id);
        m.activate(lojaRow); // folds
        QVERIFY(store->settings().collapsedProjects().contains(loja.id));
        QCOMPARE(shape(m, *store), (QStringList{u"P:loja"_s, u"T:login"_s, u"P:blog"_s, u"T:post"_s}));
        // The 2 is login and carrinho. login counts although it is still on show, and arquivada
        // does not.
        QCOMPARE(m.data(m.index(0), RailListModel::BadgeRole).toInt(), 2);
        QCOMPARE(m.data(m.index(0), RailListModel::ToneRole).toString(), u"amber"_s);
        QCOMPARE(m.data(m.index(0), RailListModel::HelpRole).toString(),
                 u"loja · 2 tarefas · alguma precisa de você · clique pra mostrar os agentes"_s);
        QVERIFY(m.data(m.index(1), RailListModel::SelectedRole).toBool());
        // Clears the selection, the one thing that kept login visible in the folded project.
        store->goHome();
        QCOMPARE(shape(m, *store), (QStringList{u"P:loja"_s, u"P:blog"_s, u"T:post"_s}));

        // loja is still folded in the settings, yet both its tasks appear: folded projects have no
        // say when the rail is grouped by state, which keeps its own set of folds.
        store->settings().setSidebarGrouping(SidebarGrouping::state);
        QCOMPARE(shape(m, *store), (QStringList{u"S:waiting"_s, u"T:carrinho"_s, u"S:running"_s, u"T:login"_s,
                                                u"S:review"_s, u"T:post"_s}));
        QCOMPARE(m.data(m.index(0), RailListModel::ToneRole).toString(), u"amber"_s);
        store->open(post.id);
        // A header's id is its status word, and the same word is the key in collapsedStateGroups,
        // so rowOf finds the row by it.
        m.activate(rowOf(m, u"review"_s));
        QVERIFY(store->settings().collapsedStateGroups().contains(u"review"_s));
        QCOMPARE(m.data(m.index(rowOf(m, u"review"_s)), RailListModel::AccessibleRole).toString(),
                 u"Pronta pra revisar, 1 tarefa, recolhido"_s);
        QVERIFY(shape(m, *store).endsWith(u"T:post"_s)); // the selected one stays under its ring
        store->goHome();
        QVERIFY(shape(m, *store).endsWith(u"S:review"_s));

        // A task whose project is gone is left out of the state groups.
        TaskItem lost = makeTask(QUuid::createUuid(), u"perdida"_s, TaskStatus::running);
        // The project id is a fresh uuid that no project has, so the task is in the store and
        // running, but has nowhere to belong.
        store->editTasks([&](QList<TaskItem> &list) { list.append(lost); });
        QVERIFY(!shape(m, *store).contains(u"T:perdida"_s));
        // The same call that folds a header opens the task when the row is a task.
        m.activate(rowOf(m, idText(login.id)));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(login.id));
    }

    void railAndSidebarListTheSameGroups_data()
    {
        // The first column holds lines for fill, the second the status words of the groups folded
        // from the start. No expected list is given, since rail and sidebar are compared with each
        // other; the order itself is spelled out in itemsByProjectAndByState.
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QStringList>("folded");
        QTest::newRow("every status, stored in reverse")
            << QStringList{u"idle parada a 0"_s, u"review revisar b 1"_s, u"running roda a 2"_s,
                           u"waiting espera b 3"_s, u"running outra b 4"_s}
            << QStringList{};
        // Four waiting tasks share 09:05. The two called b1 share the title too, so only their
        // place in the store can part them, and the capital in Zeta brings letter case into the
        // comparison by title.
        QTest::newRow("equal instants by title, then by store order")
            << QStringList{u"waiting b1 a 5"_s, u"waiting Zeta a 5"_s, u"waiting alfa b 5"_s, u"waiting b1 b 5"_s,
                           u"running r a 0"_s, u"review v a 0"_s, u"idle i a 0"_s}
            << QStringList{};
        // velha is created at 09:00 with a step at 09:30, nova at 09:20 with none, antes at 09:25
        // with a step at 09:01. By creation alone antes is the newest; by the later of the two
        // instants velha is, with antes second; by last step where there is one, antes falls
        // behind nova. Lists that used different rules would not match.
        QTest::newRow("steps, and steps older than the task")
            << QStringList{u"running velha a 0 s30"_s, u"running nova a 20"_s, u"running antes a 25 s1"_s,
                           u"waiting w a 0"_s, u"review v b 0 s2"_s, u"review u b 1"_s, u"idle i b 0"_s}
            << QStringList{};
        // Each task that must be left out has a later instant than the one that stays in its
        // group, for example 9 against 1 among the waiting, so a list that wrongly kept one would
        // differ in its count at least.
        QTest::newRow("closed project, archived and lost tasks")
            << QStringList{u"waiting fechada c 9"_s, u"waiting w a 1"_s, u"running arquivada a 9 archived"_s,
                           u"running r b 2"_s, u"review perdida x 9"_s, u"review v a 3"_s, u"idle i a 4"_s,
                           u"idle so-fechada c 5"_s}
            << QStringList{};
        // Only waiting starts open, so the fold made later in the test acts on an open group while
        // the others are already folded.
        QTest::newRow("folded groups, one of them empty")
            << QStringList{u"waiting w a 1"_s, u"running r a 2"_s, u"review v b 3"_s, u"idle i b 4"_s,
                           u"idle j a 5"_s}
            << QStringList{u"review"_s, u"idle"_s, u"running"_s};
        // No task is left to list, so the rail has no header to activate and the loop in the test
        // ends without a fold. The folded word names a group that is not on show.
        QTest::newRow("every group closed or archived") << QStringList{u"waiting w c 1"_s, u"idle i a 0 archived"_s}
                                                        << QStringList{u"waiting"_s};
    }

    // The rail by state and the sidebar's state sections show the same
    // groups, in the same order, with the same counts, folds and tasks.
    void railAndSidebarListTheSameGroups()
    {
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, folded);
        fill(*store, tasks);
        // Folds and grouping are set before the models exist, so the first comparison is about
        // what they read when made, and the second about how they follow a change.
        store->settings().setCollapsedStateGroups(QSet<QString>(folded.begin(), folded.end()));
        store->settings().setSidebarGrouping(SidebarGrouping::state);
        RailListModel rail(store.get());
        StateSectionsModel sidebar(store.get());
        QCOMPARE(railGroups(rail), sidebarGroups(sidebar, *store));

        // Folding from the rail folds the sidebar's group too.
        for (int r = 0; r < rail.rowCount(); ++r) {
            if (rail.data(rail.index(r), RailListModel::KindRole).toString() == u"state") {
                rail.activate(r);
                // Needed as more than a shortcut: activating a header adds or removes rows, so
                // going on with the old r would land on other rows and might fold further groups.
                break;
            }
        }
        QCOMPARE(railGroups(rail), sidebarGroups(sidebar, *store));
    }

    // One task's change is one row's change.
    void oneTaskChangeRepaintsOneRow()
    {
        RailListModel m(store.get());
        // The spies are attached after the model is filled and before the update, so they count
        // nothing but the effect of the update.
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
        store->update(post.id, [](TaskItem &t) { t.title = u"novo post"_s; });
        QCOMPARE(changed.count(), 1);
        // The first argument of dataChanged is the top left index, so its row is where the repaint
        // starts. With a count of 1 this also shows that the project's row above was not
        // announced.
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), rowOf(m, idText(post.id)));
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(removed.count(), 0);
    }

    // A task's change of state is its row's change alone: the words of its
    // tooltip and name follow, nothing moves, nothing is made again.
    void oneTaskStatusChangeRepaintsOneRow()
    {
        RailListModel m(store.get());
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const QStringList before = shape(m, *store);
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&m, &QAbstractItemModel::rowsMoved);
        // A layout change or a reset could leave the very same rows in place while making the view
        // rebuild, which a comparison of rows alone would miss, so both are watched too.
        QSignalSpy layout(&m, &QAbstractItemModel::layoutChanged);
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        // Taken before the update and still compared after it, which holds only because a new
        // status does not move the row.
        const int row = rowOf(m, idText(post.id));

        // Its project's dot and counts stay as they were.
        store->update(post.id, [](TaskItem &t) { t.status = TaskStatus::idle; });
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), row);
        QCOMPARE(m.data(m.index(row), RailListModel::HelpRole).toString(), u"post\nblog · Claude Code · Parado"_s);
        QCOMPARE(m.data(m.index(row), RailListModel::AccessibleRole).toString(), u"post, Parado"_s);

        // A running task's todo list shows in its tooltip.
        changed.clear();
        // The spy was emptied just above, so the 1 below belongs to this update alone. login has
        // to be running, since other tasks do not show the fraction.
        store->update(login.id, [](TaskItem &t) { t.todos = TodoProgress{2, 5}; });
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), rowOf(m, idText(login.id)));
        QCOMPARE(m.data(m.index(rowOf(m, idText(login.id))), RailListModel::HelpRole).toString(),
                 u"login\nloja · Claude Code · Trabalhando · 2/5"_s);

        // Counts cannot be negative, so a sum of 0 means each is 0. None of these spies was
        // cleared, so this covers both updates.
        QCOMPARE(inserted.count() + removed.count() + moved.count() + layout.count() + reset.count(), 0);
        QCOMPARE(shape(m, *store), before);
    }

    void buttonsFollowTheStore()
    {
        RailModel rail(store.get());
        QVERIFY(rail.homeSelected());
        QCOMPARE(rail.waitingCount(), store->waitingCount());
        store->navigation().setShowingAgents(true);
        QVERIFY(!rail.homeSelected());
        QVERIFY(rail.agentsSelected());
        // Turned off before a task is opened, so that the open task alone explains why home is not
        // selected.
        store->navigation().setShowingAgents(false);
        store->open(post.id);
        QVERIFY(!rail.homeSelected());

        // The first waiting task in the store's order, never an archived one.
        TaskItem later = makeTask(loja.id, u"depois"_s, TaskStatus::waiting);
        later.createdAt = carrinho.createdAt.addDays(1);
        // The list is out of order by date on purpose: later was created a day after carrinho but
        // stands before it, so choosing the oldest would give carrinho and fail. arquivada comes
        // first and has to be passed over.
        store->setTasks({arquivada, later, carrinho, post});
        rail.openFirstWaiting();
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(later.id));
        store->setTasks({arquivada, post});
        // Drops the selection left by the previous check; otherwise the last task opened would
        // still be selected and would look like the result of the next call.
        store->goHome();
        rail.openFirstWaiting();
        QVERIFY(!store->navigation().selectedTaskID());
        QCOMPARE(rail.waitingCount(), 0);
    }

    void theToggleFoldsAndUnfolds()
    {
        // A local, so the window is closed before cleanup takes the store away.
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Rail/SidebarToggle.qml"_s), {40, 40}));
        QVERIFY(!store->settings().sidebarCollapsed());
        QCOMPARE(screen.rootObject()->property("help").toString(), u"Recolher a barra lateral (Ctrl+Alt+S)"_s);
        QVERIFY(screen.click(u"sidebarToggle"_s));
        QVERIFY(screen.waitUntil([&] { return store->settings().sidebarCollapsed(); }, u"the rail"_s));
        QCOMPARE(screen.rootObject()->property("help").toString(), u"Mostrar a barra lateral (Ctrl+Alt+S)"_s);
        // The fold also reaches QSettings, which is what lets a store made later start folded.
        QCOMPARE(QSettings().value(u"varnel.sidebar.collapsed"_s).toBool(), true);
        QVERIFY(screen.click(u"sidebarToggle"_s));
        QVERIFY(screen.waitUntil([&] { return !store->settings().sidebarCollapsed(); }, u"the sidebar"_s));
    }

    void theRail()
    {
        // Set before the screen loads, so its first frame is already in the state under test.
        store->settings().setSidebarCollapsed(true);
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
        // 1 and not 2, because the archived waiting task is not counted.
        QCOMPARE(screen.item(u"railWaiting"_s)->property("badge").toInt(), 1);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"rail"_s, u"by-project"_s));

        // A task's change keeps every row of the list.
        {
            // The inner block ends the watch before the later steps, which do add and remove rows.
            DelegateWatch rows(screen.item(u"railList"_s));
            store->update(post.id, [](TaskItem &t) { t.title = u"outro post"_s; });
            // The view acts on model changes when it makes a frame, so the counts are read only
            // after one has passed.
            QVERIFY(screen.nextFrame());
            QCOMPARE(rows.lost(), 0);
            QCOMPARE(rows.created(), 0);
        }

        // The waiting button opens the waiting task.
        QVERIFY(screen.click(u"railWaiting"_s));
        QVERIFY(screen.waitUntil([&] { return store->navigation().selectedTaskID() == carrinho.id; }, u"the waiting task"_s));

        // A click on a project folds it; home goes home.
        QQuickItem *project = nullptr;
        // Searches again at each try, so the pointer used for the click comes from the last,
        // successful look. The check after the click relies on the first project found being loja.
        QVERIFY(screen.waitUntil(
            [&] {
                const auto found = named(screen, u"railProject"_s);
                project = found.isEmpty() ? nullptr : found.first();
                return project != nullptr;
            },
            u"a project"_s));
        QVERIFY(screen.click(project));
        QVERIFY(screen.waitUntil([&] { return store->settings().collapsedProjects().contains(loja.id); }, u"folded"_s));
        QVERIFY(screen.click(u"railHome"_s));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().selectedTaskID(); }, u"home"_s));

        // Nothing waits any more: the button leaves.
        store->update(carrinho.id, [](TaskItem &t) { t.status = TaskStatus::idle; });
        // Waits for the store first and for the screen after it, so a failure tells which of the
        // two did not follow.
        QVERIFY(screen.waitUntil([&] { return store->waitingCount() == 0; }, u"nothing waiting"_s));
        QVERIFY(screen.waitUntil(
            [&] {
                // Uses named, which passes over hidden items, so a button that is hidden and one
                // that is destroyed both count as gone.
                return named(screen, u"railWaiting"_s).isEmpty();
            },
            u"the waiting button to leave"_s));
        QVERIFY(screen.render(u"rail"_s, u"folded"_s));

        // loja is still folded from the click above, and the rail by state does not heed it.
        store->settings().setSidebarGrouping(SidebarGrouping::state);
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.render(u"rail"_s, u"by-state"_s));
    }

    // A title is shown as it is in the tooltip, never read as markup.
    void tooltipsShowTitlesAsPlainText()
    {
        // Read as markup this title would show a bold "login" without its tags, so the two
        // readings cannot be confused.
        store->update(login.id, [](TaskItem &t) { t.title = u"<b>login</b>"_s; });
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Rail/Rail.qml"_s), {76, 620}));
        QQuickItem *row = nullptr;
        // All task rows share one object name, so the right one is picked by its item id. If none
        // matches, row stays null and the check below stops the test before the hover.
        for (QQuickItem *item : named(screen, u"railTask"_s))
            if (item->property("itemId").toString() == idText(login.id))
                row = item;
        QVERIFY(row);
        QVERIFY(screen.hover(row));
        QQuickItem *shown = nullptr;
        QVERIFY(screen.waitUntil(
            [&] {
                // The line break after the title tells the tooltip, whose second line names the
                // project, from an item that shows the title alone.
                for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
                    if (item->isVisible() && item->property("text").toString().startsWith(u"<b>login</b>\n"_s))
                        shown = item;
                return shown != nullptr;
            },
            u"the tooltip"_s));
        // The format is checked apart from the text, because the text property returns its source,
        // tags included, whatever the format.
        QCOMPARE(shown->property("textFormat").toInt(), 0); // Text.PlainText
        QCOMPARE(shown->property("text").toString(), u"<b>login</b>\nloja · Claude Code · Trabalhando"_s);
    }

    // The window shows the rail, 76 points wide, while the sidebar is
    // folded; the rail's toggle brings the sidebar back, and the state
    // survives a restart of the store.
    void theWindowSwapsSidebarAndRail()
    {
        QSettings().setValue(u"varnel.tour.seen"_s, true);
        // Written through the old store, which is destroyed on the next line, so the new one can
        // only learn of it from the saved settings.
        store->settings().setSidebarCollapsed(true);
        store.reset();
        store = std::make_unique<AppStore>();
        // Projects and tasks are handed over again, but the fold is not, so the check below shows
        // that it was read back.
        store->catalog().setProjects({loja, blog});
        store->setTasks({login, carrinho, post});
        AppStore::setShared(store.get());
        QVERIFY(store->settings().sidebarCollapsed());

        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s), {1440, 900}));
        QQuickItem *column = screen.item(u"sidebarRail"_s);
        QVERIFY(column);
        // The width is polled and not read once, so the picture below is taken with the column at
        // its final size.
        QVERIFY(screen.waitUntil([&] { return column->width() == 76; }, u"the rail's width"_s));
        QVERIFY(screen.item(u"rail"_s));
        QVERIFY(screen.render(u"rail"_s, u"window"_s));
        QVERIFY(screen.click(u"sidebarToggle"_s));
        QVERIFY(screen.waitUntil([&] { return !store->settings().sidebarCollapsed(); }, u"the sidebar"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"rail"_s).isEmpty(); }, u"the rail to go"_s));
    }
};

QTEST_MAIN(RailTest)
#include "tst_rail.moc"
