// The menu bar as data: every menu's items in order with their texts and
// keys, which items can be chosen in which state of the store, the check
// marks of the settings, and what choosing each item does to the store.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "steps/StepsTestEnv.h"
#include "support/FakeMenuServices.h"
#include "support/FakeTerminals.h"

#include "App/MenuCommands.h"
#include "Store/AppSettings.h"
#include "Store/UserSettings.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Drives the menus as data, without a window. A test fills an AppStore, finds a row by its command
// with entry(), checks its label, availability and mark, then triggers the command and reads the
// outcome from the store, the settings or the calls noted by the fake services. init() gives each
// test a new store with new menus over it, and cleanup() takes them down with the store last.
// Entries are copies, so a row is looked up again after each change. Services are absent until a
// test installs them, which is how the unavailable state of their items is reached.
QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// Goes through data() and a role, the way a view reads a row, so the model's role mapping is
// tested together with the entry. Tests that need the entry itself read entries() instead.
QString roleText(const MenuItemsModel *model, int row, MenuItemsModel::Role role)
{
    return model->data(model->index(row), role).toString();
}

// Every model of the menu bar, the bar itself first, walked through the
// rows' submenus.
QList<MenuItemsModel *> allModels(MenuItemsModel *bar)
{
    // The list is also the queue of the walk: the bar comes first, then its menus, then the
    // submenus found in those.
    QList<MenuItemsModel *> out{bar};
    // The list grows inside the loop, so the walk goes by index and asks for size() on each round;
    // an iterator would be invalidated by append().
    for (int i = 0; i < out.size(); ++i) {
        for (const MenuEntry &e : out.at(i)->entries()) {
            // Each model is taken once. A submenu hung in two places gets one tester, and submenus
            // that led back to each other could not keep the walk going forever.
            if (e.submenu && !out.contains(e.submenu))
                out.append(e.submenu);
        }
    }
    return out;
}

// The one row with this command (and argument), wherever it is.
MenuEntry entry(const MenuCommands &menus, const char *command, const QString &argument = QString())
{
    for (const MenuItemsModel *model : allModels(menus.menuBar())) {
        for (const MenuEntry &e : model->entries()) {
            // Both parts must match, because rows such as the three themes share one command and
            // differ only in the argument, for example "dark" or "light".
            if (e.command == QLatin1String(command) && e.argument == argument)
                return e;
        }
    }
    // qFatal() ends the whole test program, so callers use the returned entry without checking
    // whether the row exists.
    qFatal("no menu item %s", command);
}

// Looks only at the direct rows of the given menu and not deeper. Returns null when no submenu has
// the label, which itemsInOrder() uses to go on to the next menu. The label must match exactly,
// accents included.
MenuItemsModel *submenuNamed(MenuItemsModel *menu, const QString &label)
{
    for (const MenuEntry &e : menu->entries()) {
        if (e.kind == MenuEntry::Kind::submenu && e.label == label)
            return e.submenu;
    }
    return nullptr;
}

// Takes in every row, whatever its kind, so a separator adds an empty text and the positions match
// the model's rows.
QStringList labels(const MenuItemsModel *model)
{
    QStringList out;
    for (const MenuEntry &e : model->entries())
        out.append(e.label);
    return out;
}

// Reads the task from the state file and not from the store, so the caller has to wait for the
// store's writes first. A file that cannot be opened, broken JSON and an unknown id all give an
// empty object, and a value looked up in that reads as an empty string.
QJsonObject savedTask(const QUuid &id)
{
    QFile f(statePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray tasks = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("tasks")).toArray();
    for (const QJsonValue &t : tasks) {
        // Compared as QUuid and not as text, so braces or letter case in the file make no
        // difference.
        if (QUuid::fromString(t.toObject().value(QStringLiteral("id")).toString()) == id)
            return t.toObject();
    }
    return {};
}

} // namespace

// Fixture for all the menu tests. The store, the menus and the testers are built anew for each
// test, while the fake services are one object for the whole run and are emptied by init().
class MenuCommandsTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the menus and the testers, so it is destroyed after them even if a test
    // program ends without cleanup().
    std::unique_ptr<AppStore> store;
    Recorder recorder;
    std::unique_ptr<MenuCommands> menus;
    // One tester for each model of the current menus. makeMenus() refills the list, because a
    // tester is tied to one model and new menus bring new models.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    FakeMenuServices services;
    // Another name for the fake's own list, so what a service call adds shows up here without
    // copying. It stays bound because services is never replaced, only emptied.
    QStringList &calls = services.calls;

    // The menus over the store as it is now; every model watched by a
    // tester from here on.
    // A new store (which reads the settings file) and its menus.
    void restartStore()
    {
        // The menus go before the store they were built over is replaced.
        menus.reset();
        testers.clear();
        // A test that wants a stored value seen at launch must write it to QSettings before this
        // line. glassMarks() and menuBarSetting() do so.
        store = std::make_unique<AppStore>();
        recorder = Recorder();
        recorder.install(*store);
        makeMenus();
    }

    void makeMenus()
    {
        // Also called from init() and restartStore(), so testers of earlier menus may still be
        // here; they go before those menus are replaced.
        testers.clear();
        menus = std::make_unique<MenuCommands>(*store);
        // In the QtTest reporting mode a model that breaks the item model rules, for instance by a
        // wrong row count around a change, fails the test that is running. The walk covers the
        // models that hang in the menus at this moment.
        for (MenuItemsModel *model : allModels(menus->menuBar()))
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::QtTest));
    }

    // Appends to a copy of the catalog's list and sets the whole list again. Nothing gets
    // selected: a test that needs a current project sets it itself. The returned project is a copy
    // made at this point, so later state has to be read with store->project(id).
    Project addProject(const QString &name, bool closed = false)
    {
        Project p = makeProject(name);
        if (closed)
            p.closed = true;
        QList<Project> list = store->catalog().projects();
        list.append(p);
        store->catalog().setProjects(list);
        return p;
    }

    // Works like addProject(): the whole list is set again and the new task is not selected. The
    // returned copy keeps the status it was given, which taskItems() relies on to tell that a task
    // was left unchanged.
    TaskItem addTask(const Project &project, const QString &title, TaskStatus status)
    {
        TaskItem t = makeTask(project.id, title, status);
        QList<TaskItem> list = store->tasks();
        list.append(t);
        store->setTasks(list);
        return t;
    }

    // Triggers by command and not by row, so it bypasses the row's availability in the view. Tests
    // use it to show that a command which is not available does nothing even when it is called
    // directly.
    void trigger(const char *command, const QString &argument = QString())
    {
        menus->trigger(QString::fromLatin1(command), argument);
    }

    // Every service, each recording its calls.
    void installServices()
    {
        // Everything is offered before the menus get the object, so they see the full set from the
        // start.
        services.offerAll();
        menus->setServices(&services);
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        TempGitRepo::isolateGitConfiguration();
    }

    void init()
    {
        // Comes before the new store, which reads the settings as it is built.
        resetCase();
        // The fake outlives the single test, so its notes and its offers are cleared by hand;
        // otherwise a test could start with services that an earlier one had switched on.
        calls.clear();
        services.offered.clear();
        store = std::make_unique<AppStore>();
        recorder = Recorder();
        recorder.install(*store);
        makeMenus();
    }

    void cleanup()
    {
        testers.clear();
        menus.reset();
        // Waits while the store still exists, so that no write of this test is left running when
        // the next one begins.
        if (store)
            store->waitForWrites();
        store.reset();
    }

    void menuBarHoldsFiveMenusInOrder()
    {
        MenuItemsModel *bar = menus->menuBar();
        QCOMPARE(labels(bar), (QStringList{text("Arquivo"), text("Visualizar"), text("Ir"), text("Tarefa"),
                                           text("Ajuda")}));
        // QML delegates bind to a role by this name, so renaming it would break them without any
        // compile error.
        QCOMPARE(bar->roleNames().value(MenuItemsModel::SubmenuRole), QByteArray("submenu"));
        for (int row = 0; row < bar->rowCount(); ++row) {
            QCOMPARE(roleText(bar, row, MenuItemsModel::KindRole), QStringLiteral("submenu"));
            // value<QObject *>() is null when the variant is empty or holds another type, so this
            // shows that a view really gets a model to open.
            QVERIFY(bar->data(bar->index(row), MenuItemsModel::SubmenuRole).value<QObject *>());
        }
    }

    void itemsInOrder_data()
    {
        QTest::addColumn<QString>("menu");
        // One text per row, made of three parts joined by bars. An item without keys ends in a
        // bare bar, as in "action|Rotinas…|", and a separator has neither label nor keys.
        QTest::addColumn<QStringList>("rows"); // "kind|label|keys"

        auto rows = [](std::initializer_list<const char *> list) {
            QStringList out;
            for (const char *r : list)
                out << QString::fromUtf8(r);
            return out;
        };
        // The rows are those of an empty store. With no current project the close item has its
        // general title, "Fechar projeto", without a name; closeItem() covers the titles with one.
        QTest::newRow("Arquivo") << text("Arquivo")
                                 << rows({"action|Novo pedido|Ctrl+Shift+N", "action|Adicionar projeto…|Ctrl+Shift+O",
                                          "separator||", "action|Fechar projeto|", "submenu|Reabrir projeto|",
                                          "separator||", "action|Exportar a tarefa…|Ctrl+Shift+E", "separator||",
                                          "action|Sair do Varnel|Ctrl+Shift+Q"});
        QTest::newRow("Visualizar") << text("Visualizar")
                                    << rows({"action|Recolher a barra lateral|Ctrl+Alt+S", "submenu|Tema|",
                                             "submenu|Vidro da janela|", "action|Ícone na área de notificação|"});
        // Row 6, counted from 0, is the separator that unknownCommandsAndSeparatorsDoNothing()
        // triggers by number, so a row added above it has to be reflected there too.
        QTest::newRow("Ir") << text("Ir")
                            << rows({"action|Procurar…|Ctrl+Shift+K", "action|Resumo do dia|Ctrl+Shift+R",
                                     "action|Custos…|Ctrl+Shift+U", "action|Rotinas…|",
                                     "action|Linha do tempo do projeto|Ctrl+Shift+L",
                                     "action|Acompanhar pelo celular…|Ctrl+Shift+P", "separator||",
                                     "action|Agentes e contas|", "action|Navegador|Ctrl+Shift+B", "action|Nova aba do navegador|Ctrl+Shift+T",
                                     "action|Aba seguinte do navegador|Ctrl+Shift+]",
                                     "action|Aba anterior do navegador|Ctrl+Shift+["});
        QTest::newRow("Tarefa") << text("Tarefa")
                                << rows({"action|Ver agente|Ctrl+Shift+1", "action|Ver mudanças|Ctrl+Shift+2",
                                         "action|Ver navegador|Ctrl+Shift+3", "separator||",
                                         "action|Marcar como revisada|", "action|Marcar todas como revisadas|",
                                         "separator||", "action|Salvar um passo agora|Ctrl+Shift+S",
                                         "action|Levar várias pro projeto…|Ctrl+Shift+M", "separator||",
                                         "action|Limpar cópias de tarefas…|", "action|Parar todos os agentes|",
                                         "separator||", "action|Iniciar demonstração|Ctrl+Shift+Alt+D",
                                         "action|Parar demonstração|"});
        QTest::newRow("Ajuda") << text("Ajuda")
                               << rows({"action|Tour do Varnel|", "separator||", "action|Atualizar o Varnel…|"});
        QTest::newRow("Tema") << text("Tema") << rows({"action|Escuro|", "action|Claro|", "action|Do sistema|"});
        // glassMarks() chooses "Vidro" by its place in this order, index 2.
        QTest::newRow("Vidro da janela")
            << text("Vidro da janela")
            << rows({"action|Sólido|", "action|Fosco|", "action|Vidro|", "action|Transparente|"});
    }

    void itemsInOrder()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, rows);
        MenuItemsModel *model = submenuNamed(menus->menuBar(), menu);
        // "Tema" and "Vidro da janela" are not on the bar but one level down, in the view menu,
        // and submenuNamed() does not search deeper by itself.
        if (!model)
            model = submenuNamed(menus->viewMenu(), menu);
        QVERIFY(model);
        QStringList got;
        for (int row = 0; row < model->rowCount(); ++row)
            got << roleText(model, row, MenuItemsModel::KindRole) + QLatin1Char('|')
                       + roleText(model, row, MenuItemsModel::LabelRole) + QLatin1Char('|')
                       + roleText(model, row, MenuItemsModel::KeysRole);
        // Comparing the joined rows as one list catches a missing, extra or swapped row as well as
        // a wrong text.
        QCOMPARE(got, rows);
    }

    // The terminal has the focus most of the time and keeps every plain
    // Ctrl key: each menu key adds Shift or Alt, and no two items share one.
    void keysLeavePlainCtrlToTheTerminal()
    {
        QSet<QKeySequence> seen;
        for (const MenuItemsModel *model : allModels(menus->menuBar())) {
            for (const MenuEntry &e : model->entries()) {
                if (e.keys.isEmpty())
                    continue;
                // PortableText uses the same key names in every language, so the result does not
                // depend on the locale of the machine.
                const QKeySequence seq = QKeySequence::fromString(e.keys, QKeySequence::PortableText);
                // A menu key is a single chord. A text such as "Ctrl+K, Ctrl+S" would count as 2,
                // and the checks below look at the first chord only.
                QCOMPARE(seq.count(), 1);
                const QKeyCombination combo = seq[0];
                // A misspelt key name does not fail to parse; it yields Key_unknown.
                QVERIFY2(combo.key() != Qt::Key_unknown, qPrintable(e.keys));
                QVERIFY2(combo.keyboardModifiers().testFlag(Qt::ControlModifier), qPrintable(e.keys));
                QVERIFY2(combo.keyboardModifiers() & (Qt::ShiftModifier | Qt::AltModifier), qPrintable(e.keys));
                QVERIFY2(!seen.contains(seq), qPrintable(e.keys));
                seen.insert(seq);
            }
        }
        // Keeps the loop from passing because it found no keys at all. The rows in
        // itemsInOrder_data() give 4 in "Arquivo", 1 in "Visualizar", 9 in "Ir" and 6 in "Tarefa",
        // which makes 20. A new key has to be counted here too.
        QCOMPARE(seen.size(), 20);
    }

    void closeItem_data()
    {
        QTest::addColumn<bool>("selectApi");
        QTest::addColumn<bool>("apiClosed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("available");

        QTest::newRow("no current project") << false << false << text("Fechar projeto") << false;
        QTest::newRow("current project open") << true << false << text("Fechar o projeto api") << true;
        // A closed project can still be the current one. Its name stays in the title, but the item
        // cannot be chosen.
        QTest::newRow("current project closed") << true << true << text("Fechar o projeto api") << false;
    }

    void closeItem()
    {
        QFETCH(bool, selectApi);
        QFETCH(bool, apiClosed);
        QFETCH(QString, title);
        QFETCH(bool, available);
        const Project api = addProject(QStringLiteral("api"), apiClosed);
        addProject(QStringLiteral("web"));
        if (selectApi)
            store->catalog().setSelectedProjectID(api.id);

        const MenuEntry close = entry(*menus, MenuCommand::closeProject);
        QCOMPARE(close.label, title);
        QCOMPARE(close.available, available);

        // Kept to show that a command which is not available leaves the whole list as it was, not
        // just the current project.
        const QList<Project> before = store->catalog().projects();
        trigger(MenuCommand::closeProject);
        if (available) {
            QVERIFY(store->project(api.id)->isClosed());
            // Index 1 is "web", the second project added: closing must touch the current project
            // only.
            QVERIFY(!store->project(store->catalog().projects().at(1).id)->isClosed());
        } else {
            QCOMPARE(store->catalog().projects(), before);
        }
    }

    void closeTitleFollowsTheCurrentProject()
    {
        const Project api = addProject(QStringLiteral("api"));
        const Project web = addProject(QStringLiteral("web"));
        store->catalog().setSelectedProjectID(api.id);
        QCOMPARE(entry(*menus, MenuCommand::closeProject).label, text("Fechar o projeto api"));

        // The spies start after the first selection, so they count only what the move from api to
        // web causes.
        QSignalSpy changed(menus->fileMenu(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(menus->fileMenu(), &QAbstractItemModel::modelReset);
        store->catalog().setSelectedProjectID(web.id);
        QCOMPARE(entry(*menus, MenuCommand::closeProject).label, text("Fechar o projeto web"));
        // One changed row and no reset. After a reset a view has to drop and rebuild all the rows
        // of the menu, only to show a new title.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(reset.size(), 0);

        // Closing it moves the selection on, and the title with it.
        trigger(MenuCommand::closeProject);
        QVERIFY(store->project(web.id)->isClosed());
        // With web closed, api is the open project that is left, and it becomes the current one.
        QCOMPARE(entry(*menus, MenuCommand::closeProject).label, text("Fechar o projeto api"));
    }

    void reopenSubmenu_data()
    {
        QTest::addColumn<QStringList>("projects"); // "-" before a closed one
        QTest::addColumn<QStringList>("listed");

        QTest::newRow("none closed") << QStringList{QStringLiteral("a")} << QStringList();
        // A sort by the rules of a language would put "Álbum novo" before "beta", so this row
        // tells the store's order from a sorted one. The open project "a" between them must be
        // left out.
        QTest::newRow("two closed, in the store's order")
            << QStringList{QStringLiteral("-beta"), QStringLiteral("a"), QStringLiteral("-Álbum novo")}
            << QStringList{QStringLiteral("beta"), QStringLiteral("Álbum novo")};
    }

    void reopenSubmenu()
    {
        QFETCH(QStringList, projects);
        QFETCH(QStringList, listed);
        // The leading "-" is cut off and becomes the closed flag: "-beta" adds a closed project
        // named "beta", while "a" adds an open one.
        for (const QString &p : projects)
            addProject(p.startsWith(QLatin1Char('-')) ? p.mid(1) : p, p.startsWith(QLatin1Char('-')));

        MenuItemsModel *reopen = submenuNamed(menus->fileMenu(), text("Reabrir projeto"));
        QVERIFY(reopen);
        QCOMPARE(labels(reopen), listed);
        // indexOf() compares whole entries with one built here, so a row that differs gives -1 and
        // fails the next check. The submenu row is expected to be available only when there is
        // something to reopen.
        const int row = int(menus->fileMenu()->entries().indexOf(
            MenuEntry::menu(text("Reabrir projeto"), reopen, !listed.isEmpty())));
        QVERIFY(row >= 0);
        QCOMPARE(menus->fileMenu()->data(menus->fileMenu()->index(row), MenuItemsModel::AvailableRole).toBool(),
                 !listed.isEmpty());
        // An empty submenu has no last entry to take.
        if (listed.isEmpty())
            return;

        // Choosing the last one reopens it and makes it the current project.
        const MenuEntry last = reopen->entries().last();
        reopen->trigger(int(reopen->entries().size()) - 1);
        // The argument of a reopen row is the project's id as text. It is read from the copy taken
        // before the trigger, because the row leaves the submenu once its project is open.
        const QUuid id = QUuid::fromString(last.argument);
        // QTRY_ runs the event loop while it waits, so this also holds if the row hands its
        // command on later.
        QTRY_VERIFY(!store->project(id)->isClosed());
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(id));
        // Only the chosen row goes. Of "beta" and "Álbum novo" the first stays listed.
        QCOMPARE(labels(reopen), listed.mid(0, listed.size() - 1));
        QCOMPARE(entry(*menus, MenuCommand::closeProject).label, text("Fechar o projeto ") + listed.last());
    }

    void taskItems_data()
    {
        QTest::addColumn<QString>("status"); // empty: no task selected
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("markable");

        QTest::newRow("no task selected") << QString() << false << false;
        QTest::newRow("running") << QStringLiteral("running") << true << false;
        QTest::newRow("waiting") << QStringLiteral("waiting") << true << false;
        QTest::newRow("idle") << QStringLiteral("idle") << true << false;
        QTest::newRow("review") << QStringLiteral("review") << true << true;
    }

    void taskItems()
    {
        QFETCH(QString, status);
        QFETCH(bool, selected);
        QFETCH(bool, markable);
        const Project p = addProject(QStringLiteral("api"));
        std::optional<TaskItem> task;
        if (!status.isEmpty()) {
            // The optional is dereferenced unchecked, so each status in the data table must be a
            // valid raw name.
            task = addTask(p, QStringLiteral("t"), *taskStatusFromRaw(status));
            store->navigation().setSelectedTaskID(task->id);
        }

        // These four depend on a task being selected and not on its status, while marking as
        // reviewed needs the status "review" as well.
        for (const char *command : {MenuCommand::showAgent, MenuCommand::showChanges, MenuCommand::showTaskBrowser,
                                    MenuCommand::saveSnapshot})
            QCOMPARE(entry(*menus, command).available, selected);
        QCOMPARE(entry(*menus, MenuCommand::markReviewed).available, markable);
        // Exporting needs the export service, which is not installed here.
        QCOMPARE(entry(*menus, MenuCommand::exportTask).available, false);

        // Triggered in every row, also without a task or with one that cannot be marked, where it
        // must change nothing.
        trigger(MenuCommand::markReviewed);
        if (!task)
            return;
        // A task in review becomes idle; a running one, for example, must still be running.
        const TaskStatus expected = markable ? TaskStatus::idle : task->status;
        QCOMPARE(store->task(task->id)->status, expected);
        if (markable) {
            // The store's change is visible at once, but the file is only worth reading after the
            // pending writes are done.
            store->waitForWrites();
            QCOMPARE(savedTask(task->id).value(QStringLiteral("status")).toString(), QStringLiteral("idle"));
            QCOMPARE(entry(*menus, MenuCommand::markReviewed).available, false);
        }
    }

    void tabItems()
    {
        const Project p = addProject(QStringLiteral("api"));
        const TaskItem t = addTask(p, QStringLiteral("t"), TaskStatus::running);
        trigger(MenuCommand::showChanges); // no task selected: nothing
        QCOMPARE(store->navigation().tab(), PanelTab::agent);

        store->navigation().setSelectedTaskID(t.id);
        QSignalSpy tabChanged(&store.get()->navigation(), &Navigation::tabChanged);
        trigger(MenuCommand::showChanges);
        QCOMPARE(store->navigation().tab(), PanelTab::changes);
        trigger(MenuCommand::showChanges);
        // Choosing the tab that is already shown emits nothing, so two choices count as one
        // change.
        QCOMPARE(tabChanged.size(), 1);
        trigger(MenuCommand::showTaskBrowser);
        QCOMPARE(store->navigation().tab(), PanelTab::browser);
        trigger(MenuCommand::showAgent);
        QCOMPARE(store->navigation().tab(), PanelTab::agent);
        // One change each for the changes, the browser and the agent tab.
        QCOMPARE(tabChanged.size(), 3);
    }

    void projectItems_data()
    {
        QTest::addColumn<int>("projects");
        // current and target are positions in the list of projects made by the test, not ids; the
        // ids exist only once the projects have been added.
        QTest::addColumn<int>("current"); // -1: none
        QTest::addColumn<int>("target");  // -1: disabled

        QTest::newRow("no projects") << 0 << -1 << -1;
        // Without a current project the items fall back on the first one, so they stay available
        // as long as any project exists.
        QTest::newRow("no current project: the first") << 2 << -1 << 0;
        QTest::newRow("the current project") << 2 << 1 << 1;
    }

    void projectItems()
    {
        QFETCH(int, projects);
        QFETCH(int, current);
        QFETCH(int, target);
        QList<Project> list;
        for (int i = 0; i < projects; ++i)
            list << addProject(QStringLiteral("p%1").arg(i));
        if (current >= 0)
            store->catalog().setSelectedProjectID(list.at(current).id);

        QCOMPARE(entry(*menus, MenuCommand::projectTimeline).available, target >= 0);
        QCOMPARE(entry(*menus, MenuCommand::deliverSeveral).available, target >= 0);
        trigger(MenuCommand::projectTimeline);
        trigger(MenuCommand::deliverSeveral);
        // With target -1 nothing is expected, so the two triggers must have left both ids unset.
        const std::optional<QUuid> expected = target >= 0 ? std::optional<QUuid>(list.at(target).id) : std::nullopt;
        QCOMPARE(store->navigation().timelineProjectID(), expected);
        QCOMPARE(store->navigation().deliveryQueueProjectID(), expected);
    }

    void sheetFlags_data()
    {
        QTest::addColumn<QString>("command");
        // Names a property of Navigation. It is looked up at run time, so renaming the property
        // shows up only when this test runs, not when it is compiled.
        QTest::addColumn<QString>("field");

        QTest::newRow("Resumo do dia") << QString::fromLatin1(MenuCommand::dailySummary) << QStringLiteral("showingDaily");
        QTest::newRow("Custos") << QString::fromLatin1(MenuCommand::costs) << QStringLiteral("showingCosts");
        QTest::newRow("Rotinas") << QString::fromLatin1(MenuCommand::routines) << QStringLiteral("showingRoutines");
        QTest::newRow("Limpar cópias") << QString::fromLatin1(MenuCommand::cleanUpCopies) << QStringLiteral("showingCleanup");
        QTest::newRow("Tour") << QString::fromLatin1(MenuCommand::tour) << QStringLiteral("tourOpen");
    }

    // Setting a flag that is already on changes nothing and tells nobody.
    void sheetFlags()
    {
        QFETCH(QString, command);
        QFETCH(QString, field);
        Navigation *navigation = &store->navigation();
        const QMetaProperty property =
            navigation->metaObject()->property(navigation->metaObject()->indexOfProperty(field.toLatin1().constData()));
        // The spy is built from the property's own notify signal, so the data table needs only the
        // property's name and a property without such a signal fails as well.
        QSignalSpy changed(navigation, property.notifySignal());
        menus->trigger(command);
        QCOMPARE(property.read(navigation).toBool(), true);
        menus->trigger(command);
        QCOMPARE(property.read(navigation).toBool(), true);
        // Two triggers and one signal: the second finds the flag already on.
        QCOMPARE(changed.size(), 1);
    }

    // While a sheet is up nothing behind it can be chosen (so no sheet opens
    // over it) but the palette and quitting.
    void behindASheetOnlyThePaletteAndQuitting()
    {
        // With the services in place nearly all items can be chosen, so the sheet has something to
        // shut off.
        installServices();
        addProject(u"loja"_s);
        // Collects commands without their arguments, so the three themes appear as the same text
        // three times. The list is sorted, so only the contents count and not the place in the
        // menus.
        const auto choosable = [&] {
            QStringList out;
            for (const MenuItemsModel *model : allModels(menus->menuBar()))
                for (const MenuEntry &e : model->entries())
                    if (e.kind == MenuEntry::Kind::action && e.available)
                        out << e.command;
            out.sort();
            return out;
        };
        const QStringList before = choosable();
        // Without this the test could pass with hardly any item to shut off in the first place.
        QVERIFY(before.size() > 10);
        menus->setSheetUp(true);
        // The expected names are written in sorted order, since choosable() sorts what it finds.
        QCOMPARE(choosable(), (QStringList{QString::fromLatin1(MenuCommand::quit), QString::fromLatin1(MenuCommand::search)}));
        QVERIFY(!entry(*menus, MenuCommand::dailySummary).available);
        // Called directly, past the greyed row: the command itself must refuse too.
        trigger(MenuCommand::dailySummary);
        QVERIFY(!store->navigation().showingDaily());
        trigger(MenuCommand::search);
        QVERIFY(store->navigation().paletteOpen());
        menus->setSheetUp(false);
        // Each item gets back the availability it had, although the palette was opened in between.
        QCOMPARE(choosable(), before);
        trigger(MenuCommand::dailySummary);
        QVERIFY(store->navigation().showingDaily());
    }

    // The agents screen leaves the task shown for the screen itself.
    void agentsOpensTheAgentsScreen()
    {
        TaskItem t;
        t.title = QStringLiteral("aberta");
        store->setTasks({t});
        // A task is selected first, so that there is something for the screen to replace.
        store->navigation().setSelectedTaskID(t.id);
        trigger(MenuCommand::agents);
        QVERIFY(store->navigation().showingAgents());
        QCOMPARE(store->navigation().selectedTaskID(), std::nullopt);
    }

    void searchOpensThenClosesThePalette()
    {
        trigger(MenuCommand::search);
        QCOMPARE(store->navigation().paletteOpen(), true);
        // This command toggles, unlike those in sheetFlags(), where choosing the item again leaves
        // the flag on.
        trigger(MenuCommand::search);
        QCOMPARE(store->navigation().paletteOpen(), false);
    }

    void sidebarItemNamesWhatItWillDo()
    {
        QCOMPARE(entry(*menus, MenuCommand::toggleSidebar).label, text("Recolher a barra lateral"));
        trigger(MenuCommand::toggleSidebar);
        QCOMPARE(store->settings().sidebarCollapsed(), true);
        QCOMPARE(entry(*menus, MenuCommand::toggleSidebar).label, text("Mostrar a barra lateral"));
        // Set on the settings and not through the menu: the label has to follow the value whoever
        // changes it.
        store->settings().setSidebarCollapsed(false);
        QCOMPARE(entry(*menus, MenuCommand::toggleSidebar).label, text("Recolher a barra lateral"));
    }

    // Each row starts from one theme and chooses another, so a mark that never moved could not
    // pass.
    void themeMarks_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("dark, choose light") << QStringLiteral("dark") << QStringLiteral("light");
        QTest::newRow("light, choose system") << QStringLiteral("light") << QStringLiteral("system");
        QTest::newRow("system, choose dark") << QStringLiteral("system") << QStringLiteral("dark");
    }

    void themeMarks()
    {
        QFETCH(QString, theme);
        QFETCH(QString, chosen);
        store->settings().setTheme(*fromRawText<AppTheme>(theme));
        for (const char *value : {"dark", "light", "system"}) {
            const MenuEntry e = entry(*menus, MenuCommand::theme, QString::fromLatin1(value));
            QVERIFY(e.toggles);
            // Checked for all three values, so exactly one of them is marked.
            QCOMPARE(e.marked, theme == QLatin1String(value));
        }
        trigger(MenuCommand::theme, chosen);
        QCOMPARE(rawText(store->settings().theme()), chosen);
        QVERIFY(entry(*menus, MenuCommand::theme, chosen).marked);
        // A separate QSettings object reads the value back, so the choice has left the store's
        // memory for the settings.
        QCOMPARE(QSettings().value(QStringLiteral("varnel.theme")).toString(), chosen);
    }

    void glassMarks_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("marked");

        // With no value stored the level is "Fosco". The last three rows fall back on the same
        // level, because their values are not among the known raw ones.
        QTest::newRow("nothing stored") << QVariant() << text("Fosco");
        QTest::newRow("solid") << QVariant(QStringLiteral("solid")) << text("Sólido");
        QTest::newRow("clear") << QVariant(QStringLiteral("clear")) << text("Transparente");
        QTest::newRow("not a level") << QVariant(QStringLiteral("blurry")) << text("Fosco");
        // Raw values are matched with their letter case: "glass" would be a level, "Glass" is not.
        QTest::newRow("wrong case") << QVariant(QStringLiteral("Glass")) << text("Fosco");
        QTest::newRow("a number") << QVariant(3) << text("Fosco");
    }

    void glassMarks()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, marked);
        // An invalid variant stands for a key that was never written, which is not the same as a
        // key with an empty value.
        if (stored.isValid())
            QSettings().setValue(QStringLiteral("varnel.window.glass"), stored);
        restartStore();

        MenuItemsModel *glass = submenuNamed(menus->viewMenu(), text("Vidro da janela"));
        QStringList on;
        for (const MenuEntry &e : glass->entries()) {
            QVERIFY(e.toggles);
            if (e.marked)
                on << e.label;
        }
        // A list and not a flag per row, so two marks at once fail as well as none.
        QCOMPARE(on, QStringList{marked});

        // Choosing "Vidro" stores its raw value and moves the mark.
        QSignalSpy changed(menus.get(), &MenuCommands::windowGlassChanged);
        // Index 2 is "Vidro". No row of the data table starts there, so the choice is a real
        // change and the signal has to come in each case.
        glass->trigger(2);
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(QSettings().value(QStringLiteral("varnel.window.glass")).toString(), QStringLiteral("glass"));
        QCOMPARE(menus->windowGlassText(), QStringLiteral("glass"));
        QVERIFY(glass->entries().at(2).marked);
        QCOMPARE(changed.size(), 1);
    }

    void menuBarSetting_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("shown");

        QTest::newRow("nothing stored") << QVariant() << true;
        QTest::newRow("stored off") << QVariant(false) << false;
        QTest::newRow("stored on") << QVariant(true) << true;
        // A text that is not a flag counts as on, like a missing key.
        QTest::newRow("not a flag") << QVariant(QStringLiteral("talvez")) << true;
    }

    void menuBarSetting()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, shown);
        if (stored.isValid())
            QSettings().setValue(QStringLiteral("varnel.menubar"), stored);
        restartStore();
        // The getter and the mark of the menu item are checked separately, as both have to agree
        // with the stored value.
        QCOMPARE(menus->menuBarShown(), shown);
        const MenuEntry item = entry(*menus, MenuCommand::menuBarIcon);
        QVERIFY(item.toggles);
        QCOMPARE(item.marked, shown);
    }

    void menuBarIconNeedsTheStatusItem()
    {
        // Without a status item the setting is shown but cannot be changed.
        QVERIFY(!entry(*menus, MenuCommand::menuBarIcon).available);
        // The refused command must not write the key either, or the setting would count as chosen
        // from then on.
        trigger(MenuCommand::menuBarIcon);
        QVERIFY(!QSettings().contains(QStringLiteral("varnel.menubar")));
        QCOMPARE(menus->menuBarShown(), true);

        installServices();
        QVERIFY(calls.isEmpty()); // nothing for the value at launch
        QVERIFY(entry(*menus, MenuCommand::menuBarIcon).available);
        QSignalSpy changed(menus.get(), &MenuCommands::menuBarShownChanged);
        // The icon starts out shown, so the first choice turns it off and the second on again.
        // That makes two signals and the calls "item off" and "item on".
        trigger(MenuCommand::menuBarIcon);
        QCOMPARE(QSettings().value(QStringLiteral("varnel.menubar")).toBool(), false);
        QVERIFY(!entry(*menus, MenuCommand::menuBarIcon).marked);
        trigger(MenuCommand::menuBarIcon);
        QCOMPARE(QSettings().value(QStringLiteral("varnel.menubar")).toBool(), true);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(calls, (QStringList{QStringLiteral("item off"), QStringLiteral("item on")}));

        // Another writer of the key: the item follows once told.
        QSettings().setValue(QStringLiteral("varnel.menubar"), false);
        // Both keys are written past the menus, which do not know of the new values until
        // reloadSettings().
        QSettings().setValue(QStringLiteral("varnel.window.glass"), QStringLiteral("clear"));
        menus->reloadSettings();
        // The second reload finds nothing new and must not call the service again.
        menus->reloadSettings();
        QCOMPARE(calls.last(), QStringLiteral("item off"));
        // Two calls from the menu item and one from the first reload.
        QCOMPARE(calls.size(), 3);
        QVERIFY(!entry(*menus, MenuCommand::menuBarIcon).marked);
        QVERIFY(entry(*menus, MenuCommand::windowGlass, QStringLiteral("clear")).marked);

        // The settings object written elsewhere (the appearance popover):
        // the menu and the status item follow at once.
        store->settings().setMenuBarShown(true);
        // No reload is needed on this path, because the change goes through the settings object of
        // the store itself.
        QCOMPARE(calls.last(), QStringLiteral("item on"));
        QVERIFY(entry(*menus, MenuCommand::menuBarIcon).marked);
        store->settings().setWindowGlass(WindowGlassLevel::solid);
        QVERIFY(entry(*menus, MenuCommand::windowGlass, QStringLiteral("solid")).marked);
        QCOMPARE(menus->windowGlassText(), QStringLiteral("solid"));
    }

    void itemsWithoutTheirService_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("called");

        // The command is also the name of the data row, so a failure names the item it concerns.
        auto row = [](const char *command, QStringList called) {
            QTest::newRow(command) << QString::fromLatin1(command) << called;
        };
        row(MenuCommand::updateApp, {QStringLiteral("update")});
        row(MenuCommand::addProject, {QStringLiteral("add project")});
        // The id is created when the test runs, so the table holds only the fixed start of the
        // text and the test adds the rest.
        row(MenuCommand::exportTask, {QStringLiteral("export ")}); // + the selected task's id
        row(MenuCommand::phoneRemote, {QStringLiteral("phone")});
        row(MenuCommand::browser, {QStringLiteral("browser")});
        // A new tab brings up the browser first, hence two calls in this order.
        row(MenuCommand::newBrowserTab, {QStringLiteral("browser"), QStringLiteral("new tab")});
        // The number is the step through the tabs: 1 goes forward and -1 back.
        row(MenuCommand::nextBrowserTab, {QStringLiteral("move 1")});
        row(MenuCommand::previousBrowserTab, {QStringLiteral("move -1")});
        row(MenuCommand::startDemo, {QStringLiteral("start demo")});
        // Enabled also when no demonstration runs.
        row(MenuCommand::stopDemo, {QStringLiteral("stop demo")});
    }

    // Shown but not choosable until the service exists; then each item
    // calls it.
    void itemsWithoutTheirService()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, called);
        const Project p = addProject(QStringLiteral("api"));
        const TaskItem t = addTask(p, QStringLiteral("t"), TaskStatus::idle);
        store->navigation().setSelectedTaskID(t.id);
        // Needed for the two rows that move between tabs: they stay unavailable while the browser
        // is hidden, even with the service installed.
        store->navigation().setShowingBrowser(true);
        // A named copy, because the pointers from constData() below are good only as long as the
        // byte array lives.
        const QByteArray name = command.toLatin1();

        QVERIFY(!entry(*menus, name.constData()).available);
        menus->trigger(command); // must not call a missing service
        QVERIFY(calls.isEmpty());

        installServices();
        QVERIFY(entry(*menus, name.constData()).available);
        menus->trigger(command);
        // called was fetched as a local copy, so completing it leaves the data table alone.
        if (command == QLatin1String(MenuCommand::exportTask))
            called = {called.first() + t.id.toString()};
        QCOMPARE(calls, called);
    }

    // Linux has no application menu: quitting is the last item of "Arquivo"
    // and is always there.
    void quitEndsTheApplication()
    {
        installServices();
        QVERIFY(entry(*menus, MenuCommand::quit).available);
        QCOMPARE(entry(*menus, MenuCommand::quit).keys, QStringLiteral("Ctrl+Shift+Q"));
        menus->trigger(QString::fromLatin1(MenuCommand::quit));
        // Gives a quit that was queued the chance to arrive. The fake only notes the call, so the
        // test program goes on.
        QCoreApplication::processEvents();
        QCOMPARE(calls, QStringList{QStringLiteral("quit")});
    }

    // Services that go away are never left installed: their items can no
    // longer be chosen, and choosing one calls nothing.
    void servicesThatGoAwayLeaveTheMenu()
    {
        {
            // Lives only in this block and is never taken back with setServices(). The menus have
            // to notice its end by themselves.
            FakeMenuServices gone;
            gone.offerAll();
            menus->setServices(&gone);
            QVERIFY(entry(*menus, MenuCommand::addProject).available);
        }
        QVERIFY(!entry(*menus, MenuCommand::addProject).available);
        // By now the object is destroyed, so a pointer kept by the menus would be a dangling one
        // here.
        trigger(MenuCommand::addProject);
        // Quitting does not depend on the services and must not go away with them.
        QVERIFY(entry(*menus, MenuCommand::quit).available);
    }

    void browserTabsOnlyWhileTheBrowserIsShown()
    {
        installServices();
        QVERIFY(entry(*menus, MenuCommand::browser).available);
        QVERIFY(!entry(*menus, MenuCommand::nextBrowserTab).available);
        QVERIFY(!entry(*menus, MenuCommand::previousBrowserTab).available);
        // The service is installed here, so it is the hidden browser alone that stops the command.
        trigger(MenuCommand::nextBrowserTab);
        QVERIFY(calls.isEmpty());
        store->navigation().setShowingBrowser(true);
        QVERIFY(entry(*menus, MenuCommand::nextBrowserTab).available);
        QVERIFY(entry(*menus, MenuCommand::previousBrowserTab).available);
    }

    void updateTitleNamesTheRelease()
    {
        QCOMPARE(entry(*menus, MenuCommand::updateApp).label, text("Atualizar o Varnel…"));
        // The title carries the version while a release is set, and clearing it brings back the
        // plain title.
        menus->setAvailableUpdate(QStringLiteral("2.4.1"));
        QCOMPARE(entry(*menus, MenuCommand::updateApp).label, text("Atualizar o Varnel para a 2.4.1…"));
        menus->setAvailableUpdate(std::nullopt);
        QCOMPARE(entry(*menus, MenuCommand::updateApp).label, text("Atualizar o Varnel…"));
    }

    void markAllReviewed()
    {
        const Project p = addProject(QStringLiteral("api"));
        // A project alone is not enough; the item needs a task in review.
        QVERIFY(!entry(*menus, MenuCommand::markAllReviewed).available);
        const TaskItem a = addTask(p, QStringLiteral("a"), TaskStatus::review);
        const TaskItem b = addTask(p, QStringLiteral("b"), TaskStatus::review);
        const TaskItem c = addTask(p, QStringLiteral("c"), TaskStatus::running);
        QVERIFY(entry(*menus, MenuCommand::markAllReviewed).available);
        trigger(MenuCommand::markAllReviewed);
        QCOMPARE(store->task(a.id)->status, TaskStatus::idle);
        QCOMPARE(store->task(b.id)->status, TaskStatus::idle);
        // Only tasks in review are touched. A running one keeps its status.
        QCOMPARE(store->task(c.id)->status, TaskStatus::running);
        // Nothing is left to mark, so the item switches itself off.
        QVERIFY(!entry(*menus, MenuCommand::markAllReviewed).available);
    }

    void stopAllAgentsWithoutAsking()
    {
        // It is not handed to anything in this test; it only has to exist before the command is
        // triggered, and it goes away at the end of the test.
        FakeTerminals terminals;
        const Project p = addProject(QStringLiteral("api"));
        const TaskItem a = addTask(p, QStringLiteral("a"), TaskStatus::running);
        trigger(MenuCommand::stopAllAgents);
        QCOMPARE(terminals.calls.count(QStringLiteral("stop all")), 1);
        // The running task ends up idle in the store, not only stopped in the terminals.
        QCOMPARE(store->task(a.id)->status, TaskStatus::idle);
    }

    void newRequestGoesHome()
    {
        const Project p = addProject(QStringLiteral("api"));
        const TaskItem a = addTask(p, QStringLiteral("a"), TaskStatus::idle);
        // Both a selected task and the browser are set up, so the test shows that the command
        // leaves each of them.
        store->navigation().setSelectedTaskID(a.id);
        store->navigation().setShowingBrowser(true);
        trigger(MenuCommand::newRequest);
        QVERIFY(!store->navigation().selectedTaskID());
        QCOMPARE(store->navigation().showingBrowser(), false);
    }

    void snapshot_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("steps");
        // steps is the number of steps the task must have when all the work is done, with 0 for
        // the two kinds that are left out.
        QTest::newRow("an ordinary task") << QStringLiteral("ordinary") << 1;
        QTest::newRow("the Maestro's task") << QStringLiteral("maestro") << 0;
        QTest::newRow("a demonstration task") << QStringLiteral("demo") << 0;
    }

    // A real task copy with a change: the item saves it as a manual step
    // through the job chain, except for the Maestro and the demonstration.
    void snapshot()
    {
        QFETCH(QString, kind);
        QFETCH(int, steps);
        StepsTest::TaskCopy copy = StepsTest::TaskCopy::make();
        Project p = addProject(QStringLiteral("projeto"));
        // The copy is made without knowledge of this store, so it has to be tied to a project that
        // the store holds.
        copy.task.projectID = p.id;
        if (kind == QLatin1String("maestro"))
            copy.task.maestroFlag = true;
        if (kind == QLatin1String("demo"))
            copy.task.demo = true;
        store->setTasks({copy.task});
        store->navigation().setSelectedTaskID(copy.task.id);
        // Gives the step something to save: a new file in the task's copy.
        copy.write(QStringLiteral("novo.txt"), "linha\n");

        trigger(MenuCommand::saveSnapshot);
        // Waited for only where a step is due. Waiting for 0 steps would succeed at once and prove
        // nothing.
        if (steps > 0) {
            QTRY_COMPARE_WITH_TIMEOUT(store->task(copy.task.id)->turns.size(), steps, 60000);
            QCOMPARE(store->task(copy.task.id)->turns.first().kind, TurnKind::manual);
        }
        // Saving runs in the background. A step that should not be there could still turn up, so
        // the final count is taken only when the chain and the live work have both come to rest.
        QTRY_VERIFY_WITH_TIMEOUT(!store->chain()->busy() && store->live().busy().isEmpty(), 60000);
        QCOMPARE(store->task(copy.task.id)->turns.size(), steps);
    }

    void unknownCommandsAndSeparatorsDoNothing()
    {
        // The first row of the "Ir" menu opens the palette, so this signal would betray a bad row
        // number that ended up there.
        QSignalSpy palette(&store.get()->navigation(), &Navigation::paletteOpenChanged);
        menus->trigger(QStringLiteral("formatDisk"));
        // The command is known but its argument is not: theme names are matched with their letter
        // case.
        menus->trigger(QString::fromLatin1(MenuCommand::theme), QStringLiteral("Dark"));
        menus->goMenu()->trigger(6); // the separator
        // Far beyond the last row, which is 11. The model has to check the number before it looks
        // up the entry.
        menus->goMenu()->trigger(99);
        QCoreApplication::processEvents();
        QCOMPARE(store->settings().theme(), AppTheme::dark);
        QCOMPARE(palette.size(), 0);
    }
};

// No window is made, so an application object without a GUI is enough and the tests run without a
// display. The waits still have its event loop.
QTEST_GUILESS_MAIN(MenuCommandsTest)
#include "tst_menucommands.moc"
