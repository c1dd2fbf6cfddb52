// The second-opinion sheet over a real store: the reviewer candidates and
// the default choice, when the request can be made, that Return asks for the
// opinion through the review service and Escape closes without it, and that
// every showing starts over; the task menu's item that asks for it, and the
// window the sheet opens in.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "SecondOpinion/ReviewSheetModel.h"
#include "SecondOpinion/ReviewerListModel.h"
#include "Task/TaskScreenModel.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalViews.h"

#include <QAbstractItemModelTester>
#include <QProcessEnvironment>
#include <QQuickWindow>
#include <QSettings>
#include <QQuickItem>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

AgentProfile profile(const QString &name, AgentKind kind, bool enabled = true)
{
    AgentProfile p = AgentProfile::ofKind(kind);
    p.id = QUuid::createUuid();
    p.name = name;
    p.enabled = enabled;
    return p;
}

QStringList texts(const ReviewerListModel &model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.data(model.index(r, 0), ReviewerListModel::TextRole).toString();
    return out;
}

// The item of the scope control with this title.
QQuickItem *segment(ScreenTest &screen, const QString &title)
{
    QQuickItem *scope = screen.item(u"scope"_s);
    if (!scope)
        return nullptr;
    for (QQuickItem *item : ItemTree::descendants(scope)) {
        if (item->property("modelData").toMap().value(u"title"_s) == title)
            return item;
    }
    return nullptr;
}

// Whether an item of this name is visible in the window, popups included.
bool showing(QQuickWindow *window, const QString &name)
{
    for (QQuickItem *item : ItemTree::descendants(window->contentItem())) {
        if (item->objectName() == name && item->isVisible())
            return true;
    }
    return false;
}

// Whether the window behind a sheet is dimmed the way every sheet dims it.
bool dimmedBehind(QQuickWindow *window)
{
    for (QQuickItem *item : ItemTree::descendants(window->contentItem())) {
        if (ItemTree::typeName(item) == u"SheetBackdrop"_s && item->isVisible() && item->opacity() > 0)
            return true;
    }
    return false;
}

} // namespace

class SecondOpinionTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project project;
    TaskItem task;
    AgentProfile ana, bia, caio, shell, off;

    QTemporaryDir terminalHome;

    void showSheet() { store->navigation().setReviewingTaskID(task.id); }
    // The sheet's content alone over a model of its own, as the sheet makes it.
    static bool loadContent(ScreenTest &screen)
    {
        return screen.loadText("import QtQuick\nimport Varnel.Screens\n"
                               "ReviewSheet { model: ReviewSheetModel {} }\n",
                               {440, 330});
    }

    // The task as the task screens show it: a plain shell for its terminal.
    void onScreen()
    {
        QSettings().setValue(u"varnel.tour.seen"_s, true);
        store->update(task.id, [&](TaskItem &t) {
            t.agent = AgentKind::shell;
            t.worktree = terminalHome.path();
        });
        store->navigation().openTask(task.id);
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        // A requested review runs the reviewer's command in a login shell.
        // Here the test account's start-up file answers for the agents, so no
        // real agent starts, and none is left running for the program's end
        // to wait out.
        const QString account = scratch().filePath(u"account"_s);
        QVERIFY(QDir().mkpath(account));
        QFile profile(account + u"/.bash_profile"_s);
        QVERIFY(profile.open(QIODevice::WriteOnly));
        profile.write("codex() { echo 'Nada a apontar.'; }\nclaude() { echo 'Nada a apontar.'; }\n");
        profile.close();
        qputenv("HOME", account.toUtf8());
        qputenv("SHELL", "/bin/bash");
        // The task screens' terminals are plain shells in a private folder.
        TerminalManager &terminals = TerminalManager::shared();
        QProcessEnvironment env;
        env.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
        env.insert(u"HOME"_s, terminalHome.path());
        env.insert(u"SHELL"_s, u"/bin/sh"_s);
        terminals.setApplicationEnvironment(env);
        terminals.setToolFolder(terminalHome.filePath(u"bin"_s));
        terminals.setDataRoot(terminalHome.filePath(u"home"_s));
        TerminalViews::shared();
    }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        project = makeProject(u"loja"_s);
        ana = profile(u"Ana"_s, AgentKind::claude);
        bia = profile(u"Bia"_s, AgentKind::codex);
        caio = profile(u"Caio"_s, AgentKind::gemini);
        shell = profile(u"Terminal"_s, AgentKind::shell);
        off = profile(u"Desligado"_s, AgentKind::claude, false);
        task = makeTask(project.id, u"Corrigir o login"_s, TaskStatus::review);
        task.worktree = QString();
        task.turns = {makeTurn(1, 10, 2)};
        store->catalog().setProjects({project});
        store->setTasks({task});
    }

    void cleanup()
    {
        TerminalManager::shared().close(task.id);
        AppStore::setShared(nullptr);
        store.reset();
    }

    void candidatesAndDefaultReviewer_data()
    {
        QTest::addColumn<QStringList>("profiles"); // names, in profile order
        QTest::addColumn<QString>("maker");        // the task's profile, "" for none
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("chosen");

        QTest::newRow("the first made it") << QStringList{"Ana", "Bia", "Caio"} << "Ana"
                                           << QStringList{"Ana (o mesmo que fez)", "Bia", "Caio"} << 1;
        QTest::newRow("none made it") << QStringList{"Ana", "Bia", "Caio"} << ""
                                      << QStringList{"Ana", "Bia", "Caio"} << 0;
        QTest::newRow("only the maker") << QStringList{"Bia"} << "Bia"
                                        << QStringList{"Bia (o mesmo que fez)"} << 0;
        QTest::newRow("maker is not a reviewer kind")
            << QStringList{"Terminal", "Bia", "Caio"} << "Terminal" << QStringList{"Bia", "Caio"} << 0;
        QTest::newRow("maker is disabled")
            << QStringList{"Desligado", "Caio", "Ana"} << "Desligado" << QStringList{"Caio", "Ana"} << 0;
        QTest::newRow("no reviewer at all") << QStringList{"Terminal", "Desligado"} << "" << QStringList{}
                                            << -1;
    }

    void candidatesAndDefaultReviewer()
    {
        QFETCH(QStringList, profiles);
        QFETCH(QString, maker);
        QFETCH(QStringList, entries);
        QFETCH(int, chosen);
        const QList<AgentProfile> all{ana, bia, caio, shell, off};
        auto byName = [&](const QString &name) {
            return *std::find_if(all.begin(), all.end(), [&](const AgentProfile &p) { return p.name == name; });
        };
        QList<AgentProfile> list;
        for (const QString &name : profiles)
            list << byName(name);
        store->catalog().setProfiles(list);
        if (!maker.isEmpty())
            store->update(task.id, [&](TaskItem &t) { t.profileID = byName(maker).id; });

        ReviewSheetModel sheet(store.get());
        QAbstractItemModelTester tester(sheet.reviewers(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        showSheet();
        QVERIFY(sheet.shown());
        QCOMPARE(sheet.taskTitle(), task.title);
        QCOMPARE(texts(*sheet.reviewers()), entries);
        QCOMPARE(sheet.reviewerIndex(), chosen);
        QCOMPARE(sheet.canRequest(), chosen >= 0);
        QVERIFY(!sheet.cumulative());
    }

    void requestNeedsATaskWithSteps()
    {
        store->catalog().setProfiles({ana, bia});
        ReviewSheetModel sheet(store.get());
        showSheet();
        QVERIFY(sheet.canRequest());
        store->update(task.id, [](TaskItem &t) { t.turns.clear(); });
        QVERIFY(!sheet.canRequest());
        sheet.request(); // as the disabled button: nothing
        QCOMPARE(store->navigation().reviewingTaskID(), std::optional<QUuid>(task.id));
        QVERIFY(store->live().reviewingTasks().isEmpty());

        store->setTasks({});
        QVERIFY(!sheet.taskFound());
        QCOMPARE(sheet.taskTitle(), QString());
        QVERIFY(!sheet.canRequest());
    }

    void everyShowingStartsOver()
    {
        store->catalog().setProfiles({ana, bia, caio});
        ReviewSheetModel sheet(store.get());
        showSheet();
        sheet.setReviewerIndex(2);
        sheet.setCumulative(true);
        sheet.dismiss();
        QVERIFY(!sheet.shown());
        QCOMPARE(store->navigation().reviewingTaskID(), std::nullopt);
        showSheet();
        QCOMPARE(sheet.reviewerIndex(), 0);
        QVERIFY(!sheet.cumulative());
    }

    void escapeClosesWithoutARequest()
    {
        store->catalog().setProfiles({ana, bia});
        showSheet();
        ScreenTest screen;
        QVERIFY(loadContent(screen));
        QVERIFY(screen.key(Qt::Key_Escape));
        QCOMPARE(store->navigation().reviewingTaskID(), std::nullopt);
        QVERIFY(store->live().reviewingTasks().isEmpty());
    }

    void theControlsStartOverOnEachShowing()
    {
        store->catalog().setProfiles({ana, bia});
        showSheet();
        ScreenTest screen;
        QVERIFY(loadContent(screen));
        QQuickItem *all = segment(screen, u"Tudo até agora"_s);
        QVERIFY(all);
        QVERIFY(screen.click(all));
        QCOMPARE(screen.item(u"scope"_s)->property("selection"), QVariant(true));
        QObject *picker = screen.item(u"reviewerPicker"_s);
        // A pick from the list, as the combo box makes it.
        picker->setProperty("currentIndex", 1);
        QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 1));
        auto *sheet = qobject_cast<ReviewSheetModel *>(screen.rootObject()->property("model").value<QObject *>());
        QCOMPARE(sheet->reviewerIndex(), 1);
        QVERIFY(screen.key(Qt::Key_Escape));
        showSheet();
        QVERIFY(screen.nextFrame());
        QCOMPARE(screen.item(u"scope"_s)->property("selection"), QVariant(false));
        QCOMPARE(picker->property("currentIndex").toInt(), 0);
    }

    void returnAsksTheChosenReviewer()
    {
        store->catalog().setProfiles({ana, bia});
        store->update(task.id, [&](TaskItem &t) { t.profileID = ana.id; });
        showSheet();
        ScreenTest screen;
        QVERIFY(loadContent(screen));
        QQuickItem *all = segment(screen, u"Tudo até agora"_s);
        QVERIFY(all);
        QVERIFY(screen.click(all));
        auto *sheet = qobject_cast<ReviewSheetModel *>(screen.rootObject()->property("model").value<QObject *>());
        QVERIFY(sheet && sheet->cumulative());
        QVERIFY(screen.key(Qt::Key_Return));
        // The review service took it: the task is being reviewed by Bia.
        QCOMPARE(store->live().reviewingTasks(), QSet<QUuid>{task.id});
        QCOMPARE(store->live().activity().value(task.id), u"Bia está revisando"_s);
        QCOMPARE(store->navigation().reviewingTaskID(), std::nullopt);
        // The review ends and leaves the task.
        QVERIFY(screen.waitUntil([&] { return store->live().reviewingTasks().isEmpty(); }, u"the review to end"_s, 30000));
    }

    void theSheetOpensForEachRequestAndClosingClearsIt()
    {
        store->catalog().setProfiles({ana, bia});
        ScreenTest screen;
        QVERIFY(screen.loadText(R"(import QtQuick
            import Varnel.Screens
            Item { SecondOpinionSheet { objectName: "sheet" } })",
                                {900, 600}));
        QObject *sheet = screen.rootObject()->findChild<QObject *>(u"sheet"_s);
        QVERIFY(sheet);
        QVERIFY(!sheet->property("visible").toBool());
        for (int showing = 0; showing < 2; ++showing) {
            showSheet();
            QTRY_VERIFY(sheet->property("visible").toBool());
            QVERIFY(screen.item(u"requestButton"_s));
            QVERIFY(screen.key(Qt::Key_Escape));
            QTRY_VERIFY(!sheet->property("visible").toBool());
            QCOMPARE(store->navigation().reviewingTaskID(), std::nullopt);
        }
        QVERIFY(store->live().reviewingTasks().isEmpty());
    }

    void renders()
    {
        store->catalog().setProfiles({ana, bia, caio});
        store->update(task.id, [&](TaskItem &t) { t.profileID = ana.id; });
        showSheet();
        ScreenTest screen;
        QVERIFY(loadContent(screen));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.item(u"requestButton"_s)->isEnabled());
        QVERIFY(screen.render(u"secondopinion"_s, u"sheet"_s));

        store->catalog().setProfiles({shell});
        QVERIFY(screen.nextFrame());
        QVERIFY(!screen.item(u"requestButton"_s)->isEnabled());
        QVERIFY(screen.render(u"secondopinion"_s, u"no-reviewer"_s));
    }

    // The task menu offers the second opinion once there are steps to read
    // and someone to read them; the deliver sheet needs the steps alone.
    void theMenuItemsNeedStepsAndAReviewer()
    {
        TaskScreenModel menu;
        menu.setTaskId(task.id.toString(QUuid::WithoutBraces));
        store->catalog().setProfiles({shell, off});
        QVERIFY(menu.property("canDeliverSheet").toBool());
        QVERIFY(!menu.canAskSecondOpinion());
        menu.askSecondOpinion(); // as the disabled item: nothing
        QCOMPARE(store->navigation().reviewingTaskID(), std::nullopt);

        store->catalog().setProfiles({shell, bia});
        QVERIFY(menu.canAskSecondOpinion());

        store->update(task.id, [](TaskItem &t) { t.turns.clear(); });
        QVERIFY(!menu.property("canDeliverSheet").toBool());
        QVERIFY(!menu.canAskSecondOpinion());
    }

    // The separator under the links to other places follows the task's own
    // links, and the tasks it can be compared with.
    void theMenuSeparatorCountsCompareCandidates()
    {
        TaskScreenModel menu;
        menu.setTaskId(task.id.toString(QUuid::WithoutBraces));
        QCOMPARE(menu.compareCandidateCount(), 0);
        QVERIFY(!menu.menuSeparatorShown());
        const TaskItem other = makeTask(project.id, u"Outra forma de entrar"_s);
        store->setTasks({task, other});
        QCOMPARE(menu.compareCandidateCount(), 1);
        QVERIFY(menu.menuSeparatorShown());
        store->setTasks({task});
        QVERIFY(!menu.menuSeparatorShown());
        store->update(task.id, [](TaskItem &t) { t.parentID = QUuid::createUuid(); }); // a parent gone
        QVERIFY(menu.menuSeparatorShown());
    }

    // Chosen from the main window's task bar, the sheet opens over the main
    // window; closing it clears the request.
    void theMenuOpensTheSheetInTheMainWindow()
    {
        store->catalog().setProfiles({ana, bia});
        onScreen();
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s), {1440, 900}));
        QVERIFY(screen.waitUntil([&] { return showing(screen.window(), u"taskActions"_s); }, u"the task screen"_s));
        QVERIFY(!showing(screen.window(), u"requestButton"_s));
        QVERIFY(screen.choose(u"taskActions"_s, u"secondOpinion"_s));
        QVERIFY(screen.waitUntil([&] { return showing(screen.window(), u"requestButton"_s); }, u"the sheet"_s));
        QCOMPARE(store->navigation().reviewingTaskID(), std::optional<QUuid>(task.id));
        QVERIFY(screen.waitUntil([&] { return dimmedBehind(screen.window()); }, u"the window dimmed behind the sheet"_s));
        QVERIFY(screen.render(u"secondopinion"_s, u"main-window"_s));
        QVERIFY(screen.click(u"cancelButton"_s));
        QVERIFY(screen.waitUntil([&] { return !showing(screen.window(), u"requestButton"_s); }, u"the sheet closed"_s));
        QCOMPARE(store->navigation().reviewingTaskID(), std::nullopt);
    }

    // Chosen from a detached window's task bar, the sheet opens in that
    // window and not in the main window, though the main window shows the
    // same task; a request made any other way is the main window's.
    void theMenuOpensTheSheetInTheDetachedWindow()
    {
        store->catalog().setProfiles({ana, bia});
        onScreen();
        ScreenTest main;
        QVERIFY(main.load(QUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s), {1440, 900}));
        QVERIFY(main.waitUntil([&] { return showing(main.window(), u"taskActions"_s); }, u"the task screen"_s));
        ScreenTest detached;
        QVERIFY(detached.loadText(QStringLiteral("import Varnel.Screens\nTaskWindow { taskId: \"%1\" }")
                                      .arg(task.id.toString(QUuid::WithoutBraces))
                                      .toUtf8()));
        QVERIFY(detached.choose(u"taskActions"_s, u"secondOpinion"_s));
        QVERIFY(detached.waitUntil([&] { return showing(detached.window(), u"requestButton"_s); }, u"the sheet"_s));
        QCOMPARE(store->navigation().reviewingTaskID(), std::optional<QUuid>(task.id));
        QVERIFY(main.nextFrame());
        QVERIFY(!showing(main.window(), u"requestButton"_s));
        QVERIFY(detached.waitUntil([&] { return dimmedBehind(detached.window()); }, u"the window dimmed"_s));
        QVERIFY(detached.render(u"secondopinion"_s, u"detached-window"_s));
        QVERIFY(detached.key(Qt::Key_Escape));
        QVERIFY(detached.waitUntil([&] { return !showing(detached.window(), u"requestButton"_s); },
                                   u"the sheet closed"_s));
        QCOMPARE(store->navigation().reviewingTaskID(), std::nullopt);

        // Another part of the app (the palette) asks: the main window shows it.
        showSheet();
        QVERIFY(main.waitUntil([&] { return showing(main.window(), u"requestButton"_s); }, u"the main sheet"_s));
        QVERIFY(!showing(detached.window(), u"requestButton"_s));
        QVERIFY(main.click(u"cancelButton"_s));
        QVERIFY(main.waitUntil([&] { return !store->navigation().reviewingTaskID(); }, u"the request cleared"_s));
    }
};

QTEST_MAIN(SecondOpinionTest)
#include "tst_secondopinion.moc"
