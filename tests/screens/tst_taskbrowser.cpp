// The task's browser pane over real tabs on the test engine's pages: the
// banner while the agent drives the page, the cover over the page (empty
// state, error of the last load, none), the empty state's words and button,
// filling an empty tab with the copy's running site without ever replacing
// a page, the error view's retry; then the real pane on screen, loaded,
// loading, failed and empty, clicked and pictured.

#include "store/StoreTestEnv.h"
#include "support/FakeBrowserPage.h"
#include "support/FakePreviews.h"
#include "support/ScreenTest.h"

#include "Browser/BrowserTab.h"
#include "Browser/Browsers.h"
#include "Foundation/IdText.h"
#include "TaskBrowser/TaskBrowserPaneModel.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// The trailing slash matters here. QUrl compares the path as written, so this address and
// kSiteOpened are different values, and the checks on what the pane loads use kSiteOpened.
const QString kSite = QStringLiteral("http://localhost:5173/");
// What the copy's running site is opened at.
const QUrl kSiteOpened(QStringLiteral("http://localhost:5173"));
// Both explanations are compared word for word with what the rules and the model return, so a
// change to the pane's wording has to be made here too.
const QString kAskAddress = QStringLiteral("Digite um endereço acima (ex.: localhost:3000). O agente usa este mesmo "
                                           "navegador pra conferir o que fez, com o comando varnel browser.");
const QString kStartHere = QStringLiteral("Sobe o site desta cópia numa porta própria e abre aqui. O agente usa "
                                          "este mesmo navegador pra conferir o que fez (varnel browser).");

} // namespace

// Each case runs against a real store, real tabs and the real pane model; the page engine and the
// previews are fakes. A test changes the store, the previews or the fake page, then reads the
// model or the loads the page recorded. The model itself is given nothing but a task id, so it
// finds everything else through the shared store and the installed browsers that init() sets up.
class TaskBrowserTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBrowserEngine> engine;
    // Declared in the order they depend on each other: Browsers holds a reference to the store and
    // the previews' callback calls it, so the store has to outlive both.
    std::unique_ptr<AppStore> store;
    std::unique_ptr<FakePreviews> previews;
    std::unique_ptr<Browsers> browsers;
    // One folder for the whole run, shared by the cases. No case writes into it, so it stays
    // empty.
    QTemporaryDir folder;
    // The test's own copies. Changing a field here does nothing until the project is handed to the
    // store again, as setCommand() does.
    Project project;
    TaskItem task;

    // Gives the same tab the model works on, so a load made by the model shows up in the page
    // reached from here.
    BrowserTab *taskTab() { return browsers->taskTab(task.id); }
    // The cast is unchecked: it holds only while the tabs get their pages from the fake engine
    // that init() creates.
    FakeBrowserPage *pageOf(BrowserTab *tab) { return static_cast<FakeBrowserPage *>(tab->page()); }
    // Goes straight to the page instead of through the tab, and adds one entry to the page's
    // loads. A test that finishes a page first therefore counts from 1, not 0.
    void finish(BrowserTab *tab, const QString &url)
    {
        pageOf(tab)->load(QUrl(url));
        pageOf(tab)->finishAt(QUrl(url), QStringLiteral("Loja"));
    }
    void setActivity(const QString &line)
    {
        // The whole map is replaced each time. An empty line leaves the task out of it, which
        // stands for "no line" rather than for a line without text.
        IdTextMap activity;
        if (!line.isEmpty())
            activity.insert(task.id, line);
        store->live().setActivity(activity);
    }
    void setCommand(const std::optional<QString> &command)
    {
        // std::nullopt means no command at all, while a string of blanks is still a value; the
        // model has to treat the blanks as no command too.
        project.previewCommand = command;
        store->catalog().setProjects({project});
    }
    // The copy's site runs; `ready`: and answers.
    void siteRuns(bool ready) { previews->set(task.id, TaskPreviews::Entry{5173, ready}); }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    // QtTest runs this before each test function and again for each data row, so no row sees the
    // tabs, loads or previews of the one before.
    void init()
    {
        resetCase();
        engine = std::make_unique<FakeBrowserEngine>();
        store = std::make_unique<AppStore>();
        // The shared pointer does not own the store; the unique_ptr does. That is why cleanup()
        // sets it to null before it destroys the store.
        AppStore::setShared(store.get());
        previews = std::make_unique<FakePreviews>();
        // Carries a change in the fake previews on to the store, which is how siteRuns() reaches a
        // model that is already built. Without it a model would only see what was set before its
        // task id.
        previews->onChange = [this] { store->notePreviewChanged(); };
        project = makeProject(QStringLiteral("loja"));
        // A folder with nothing to guess a site command from.
        project.path = folder.path();
        // An explicit command makes "start" the state every case begins in; the tests that need
        // another call setCommand().
        project.previewCommand = QStringLiteral("npm run dev");
        task = makeTask(project.id, QStringLiteral("cupom"), TaskStatus::running);
        store->catalog().setProjects({project});
        store->setTasks({task});
        // Stands in for sending a message to the agent and always reports success. The lambda is a
        // coroutine, so it captures nothing and takes its arguments by value: the coroutine frame
        // does not keep captures alive once the lambda object is gone.
        browsers = std::make_unique<Browsers>(*store, [](QString, QJsonObject) -> QCoro::Task<CommandReply> {
            co_return CommandReply{true, QStringLiteral("Mensagem enviada.")};
        });
        // Has to come before a model or the QML pane is created, since neither is passed a
        // Browsers object.
        BrowserTabs::install(browsers.get());
        BrowserNotes::install(&browsers->notes());
    }

    // Takes things down in the reverse order of init(): the tabs go while the store and the engine
    // still exist, and the previews go before the store their callback uses.
    void cleanup()
    {
        browsers.reset();
        previews.reset();
        AppStore::setShared(nullptr);
        store.reset();
        engine.reset();
    }

    // ---- The rules ----

    void bannerRule_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("no line") << "" << false << "";
        QTest::newRow("opening a page") << "Navegador: abrindo http://localhost:3000/" << true
                                        << "abrindo http://localhost:3000/";
        QTest::newRow("taking a picture") << "Navegador: tirando foto" << true << "tirando foto";
        QTest::newRow("starting the site") << "Navegador: subindo o site da cópia" << true << "subindo o site da cópia";
        // Still shown, with an empty text. It differs from the hidden rows only in the `shown`
        // column.
        QTest::newRow("the prefix alone") << "Navegador" << true << "";
        QTest::newRow("a flow run") << "Rodando o fluxo Login" << false << "";
        QTest::newRow("other work") << "Editando src/app.ts" << false << "";
        // The prefix counts only at the start of the line; a search anywhere in it would show the
        // banner here.
        QTest::newRow("the word later in the line") << "Abrindo o Navegador: x" << false << "";
    }

    void bannerRule()
    {
        QFETCH(QString, line);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        // An empty cell in the table stands for a missing line, as a QString column cannot hold
        // std::nullopt.
        const std::optional<QString> banner
            = TaskPaneRules::bannerText(line.isEmpty() ? std::nullopt : std::optional<QString>(line));
        // Both checks are needed: value_or() gives an empty string for a hidden banner and for
        // "the prefix alone", and only has_value() tells them apart.
        QCOMPARE(banner.has_value(), shown);
        QCOMPARE(banner.value_or(QString()), text);
    }

    // The rows fix an order of precedence. A running load removes the cover, then an error shows,
    // and only with neither does the address decide between "none" and "empty".
    void overlay_data()
    {
        QTest::addColumn<bool>("address");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("overlay");
        QTest::newRow("empty tab") << false << false << false << "empty";
        QTest::newRow("first load running") << false << true << false << "none";
        QTest::newRow("first load failed") << false << false << true << "error";
        QTest::newRow("a load failed after a page") << true << false << true << "error";
        // The old error may still be set while the new load runs. Loading wins, so the error view
        // does not stay over a page that is coming in.
        QTest::newRow("retrying a failed page") << true << true << true << "none";
        QTest::newRow("a page") << true << false << false << "none";
        QTest::newRow("a page loading") << true << true << false << "none";
    }

    void overlay()
    {
        QFETCH(bool, address);
        QFETCH(bool, loading);
        QFETCH(bool, error);
        QFETCH(QString, overlay);
        QCOMPARE(TaskPaneRules::overlay(address, loading, error), overlay);
    }

    // The title depends only on `started` and the explanation only on `command`. The action
    // depends on both, and there `started` wins.
    void emptyWords_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("action");
        QTest::newRow("a command, not started") << false << true << "O navegador desta tarefa" << kStartHere << "start";
        QTest::newRow("a command, starting") << true << true << "Subindo o site da cópia…" << kStartHere << "spinner";
        QTest::newRow("no command") << false << false << "O navegador desta tarefa" << kAskAddress << "none";
        // A site can be starting although the project has no command. The spinner shows, while the
        // explanation still asks for an address.
        QTest::newRow("started without a command") << true << false << "Subindo o site da cópia…" << kAskAddress
                                                   << "spinner";
    }

    void emptyWords()
    {
        QFETCH(bool, started);
        QFETCH(bool, command);
        QFETCH(QString, title);
        QFETCH(QString, explanation);
        QFETCH(QString, action);
        QCOMPARE(TaskPaneRules::emptyTitle(started), title);
        QCOMPARE(TaskPaneRules::emptyExplanation(command), explanation);
        QCOMPARE(TaskPaneRules::emptyAction(started, command), action);
    }

    // ---- The model over the store ----

    void theBannerFollowsTheActivityLine()
    {
        TaskBrowserPaneModel model;
        model.setTaskId(IdText::of(task.id));
        QVERIFY(!model.bannerShown());
        // The spy is attached after setTaskId(), so signals from choosing the task are not
        // counted.
        QSignalSpy banner(&model, &TaskBrowserPaneModel::bannerChanged);
        setActivity(QStringLiteral("Navegador: abrindo http://localhost:3000/"));
        QVERIFY(model.bannerShown());
        QCOMPARE(model.bannerText(), QStringLiteral("abrindo http://localhost:3000/"));
        QCOMPARE(model.bannerTitle(), store->agentName(task) + QStringLiteral(" está usando o navegador"));
        QCOMPARE(model.agentKind(), QStringLiteral("claude"));
        setActivity(QStringLiteral("Navegador: tirando foto"));
        QCOMPARE(model.bannerText(), QStringLiteral("tirando foto"));
        setActivity(QStringLiteral("Rodando o fluxo Login"));
        QVERIFY(!model.bannerShown());
        // One signal for each change: the banner appears, its text changes, it goes away. A change
        // of text alone has to signal as well, or the pane would keep showing "abrindo…".
        QCOMPARE(banner.count(), 3);
        // Another task's line is not this one's.
        IdTextMap other;
        // The new map has a line only for a random id, so a model that took any browser line, not
        // its own task's, would show the banner here.
        other.insert(QUuid::createUuid(), QStringLiteral("Navegador: abrindo x"));
        store->live().setActivity(other);
        QVERIFY(!model.bannerShown());
    }

    void theCoverFollowsTheTab()
    {
        TaskBrowserPaneModel model;
        model.setTaskId(IdText::of(task.id));
        BrowserTab *tab = taskTab();
        QCOMPARE(model.tab(), tab);
        QCOMPARE(model.overlay(), QStringLiteral("empty"));
        // The first load runs: no cover.
        tab->load(QUrl(QStringLiteral("http://localhost:4000/")));
        QCOMPARE(model.overlay(), QStringLiteral("none"));
        // It fails before the tab had an address: its error, not the empty
        // state.
        pageOf(tab)->failWith(-105, QStringLiteral("Connection refused"));
        QVERIFY(!tab->url());
        QCOMPARE(model.overlay(), QStringLiteral("error"));
        QVERIFY(!model.errorMessage().isEmpty());
        // The view shows the tab's own error text unchanged.
        QCOMPARE(model.errorMessage(), *tab->lastError());
        // This load does not pass through the tab's load(), so the cover has to follow what the
        // page reports, including the error being dropped once a page arrives.
        finish(tab, kSite);
        QCOMPARE(model.overlay(), QStringLiteral("none"));
    }

    void theEmptyStateFollowsTheProjectAndThePreview()
    {
        TaskBrowserPaneModel model;
        model.setTaskId(IdText::of(task.id));
        QCOMPARE(model.emptyAction(), QStringLiteral("start"));
        QCOMPARE(model.emptyExplanation(), kStartHere);
        // Only blanks, and nothing in the folder to guess from.
        setCommand(QStringLiteral("   "));
        QCOMPARE(model.emptyTitle(), QStringLiteral("O navegador desta tarefa"));
        QCOMPARE(model.emptyExplanation(), kAskAddress);
        QCOMPARE(model.emptyAction(), QStringLiteral("none"));
        setCommand(QStringLiteral("npm run dev"));
        // The start need not have happened when startSite() returns, hence the waiting compare on
        // the next line. siteRuns() is not called here: the start by itself is enough to turn the
        // title and the action.
        model.startSite();
        QTRY_COMPARE(previews->started.size(), 1);
        QCOMPARE(previews->started.first().first, task.id);
        QCOMPARE(model.emptyTitle(), QStringLiteral("Subindo o site da cópia…"));
        QCOMPARE(model.emptyAction(), QStringLiteral("spinner"));
        // Started but not answering: nothing loads yet.
        QVERIFY(pageOf(taskTab())->loads.isEmpty());
    }

    void anEmptyTabGetsTheSiteWhenShown()
    {
        // The site answers before the model exists, so no change will be announced later. Setting
        // the task id has to check the preview itself.
        siteRuns(true);
        TaskBrowserPaneModel model;
        model.setTaskId(IdText::of(task.id));
        QCOMPARE(pageOf(taskTab())->loads, QList<QUrl>{kSiteOpened});
    }

    void anEmptyTabGetsTheSiteOnceItAnswers()
    {
        TaskBrowserPaneModel model;
        model.setTaskId(IdText::of(task.id));
        FakeBrowserPage *page = pageOf(taskTab());
        // An entry that is not ready must not trigger a load; the page would open on a port nobody
        // answers yet. The second call, with ready set, brings exactly one load.
        siteRuns(false);
        QVERIFY(page->loads.isEmpty());
        siteRuns(true);
        QCOMPARE(page->loads, QList<QUrl>{kSiteOpened});
    }

    void aShownOrLoadingPageIsNeverReplaced()
    {
        BrowserTab *tab = taskTab();
        // Another port than the site's, so a replacement by the site would be seen as a second
        // load.
        finish(tab, QStringLiteral("http://localhost:4000/conta"));
        TaskBrowserPaneModel model;
        model.setTaskId(IdText::of(task.id));
        siteRuns(false);
        siteRuns(true);
        // Removes the entry, as when the site stops. Its coming back is a fresh "ready" change,
        // and it must not replace the page either.
        previews->set(task.id, std::nullopt);
        siteRuns(true);
        // The single load is the one finish() made.
        QCOMPARE(pageOf(tab)->loads.size(), 1);

        // A page still loading its first address is not replaced either.
        TaskItem other = makeTask(project.id, QStringLiteral("frete"), TaskStatus::running);
        // Appends to the store's list, so the first task stays in place beside the new one.
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(other); });
        BrowserTab *loading = browsers->taskTab(other.id);
        loading->load(QUrl(QStringLiteral("http://localhost:4100/")));
        TaskBrowserPaneModel second;
        second.setTaskId(IdText::of(other.id));
        // Set directly because siteRuns() always speaks for the first task.
        previews->set(other.id, TaskPreviews::Entry{5174, true});
        // The one load is the test's own, for port 4100; the site on 5174 added none.
        QCOMPARE(pageOf(loading)->loads.size(), 1);
    }

    void retryClearsTheErrorAndReloads()
    {
        BrowserTab *tab = taskTab();
        finish(tab, kSite);
        TaskBrowserPaneModel model;
        model.setTaskId(IdText::of(task.id));
        // The tab already has an address when this second load fails. That is what makes the retry
        // a reload.
        pageOf(tab)->load(QUrl(kSite));
        pageOf(tab)->failWith(-102, QStringLiteral("Connection refused"));
        QCOMPARE(model.overlay(), QStringLiteral("error"));
        model.retry();
        QVERIFY(!tab->lastError());
        QCOMPARE(pageOf(tab)->reloads, 1);
        // finish() made the first load and the failing one was the second. The retry adds to
        // `reloads` and must not add a third load.
        QCOMPARE(pageOf(tab)->loads.size(), 2);
    }

    void retryAfterAFailedFirstLoadTriesTheSite()
    {
        TaskBrowserPaneModel model;
        model.setTaskId(IdText::of(task.id));
        BrowserTab *tab = taskTab();
        tab->load(QUrl(kSite));
        pageOf(tab)->failWith(-102, QStringLiteral("Connection refused"));
        QCOMPARE(model.overlay(), QStringLiteral("error"));
        // The tab has no address after its failed first load, so it still counts as empty and a
        // site that answers is loaded into it.
        siteRuns(true);
        // The site came up: the failed first load is tried on it.
        QCOMPARE(pageOf(tab)->loads.size(), 2);
        pageOf(tab)->failWith(-102, QStringLiteral("Connection refused"));
        model.retry();
        QVERIFY(!tab->lastError());
        // The test's load, the one when the site came up, and the retry. With no address to reload
        // and a site that answers, the retry loads the site instead of reloading.
        QCOMPARE(pageOf(tab)->loads.size(), 3);
    }

    // ---- On screen ----

    void toolbarControlsNeverOverlap_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 560;
        QTest::newRow("smallest window") << 736;
        QTest::newRow("wide") << 1180;
    }

    // Before the site is up (no address yet, the preview button offering to
    // start it), every control of the toolbar has a place of its own inside
    // the row, at any width.
    void toolbarControlsNeverOverlap()
    {
        QFETCH(int, width);
        ScreenTest screen;
        // The id goes into the QML source as plain text between quotes, so the pane gets its task
        // when it is created. The Rectangle gives the pictures the panel's background.
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                               "Rectangle { color: Theme.panel\n"
                                               "TaskBrowserPane { anchors.fill: parent; taskId: \"%1\" } }")
                                    .arg(IdText::of(task.id)).toUtf8(),
                                {width, 480}));
        QVERIFY(screen.item(QStringLiteral("taskBrowserEmpty")));
        QQuickItem *bar = screen.item(QStringLiteral("taskBrowserToolbar"));
        QVERIFY(bar);
        const QStringList names{QStringLiteral("browserBack"), QStringLiteral("browserForward"),
                                QStringLiteral("browserReload"), QStringLiteral("taskAddressField"),
                                QStringLiteral("previewButton"), QStringLiteral("recordFlowButton"),
                                QStringLiteral("flowsMenuButton"), QStringLiteral("deviceMenuButton"),
                                QStringLiteral("pickerButton"), QStringLiteral("consoleButton"),
                                QStringLiteral("askButton"), QStringLiteral("moreActionsButton")};
        // Lives outside the lambda so that the reason found in the last round is still there when
        // the wait gives up.
        QString fault;
        // Checked again and again until it holds, since the layout may need a few frames to
        // settle. Each round starts with an empty list of placed controls.
        const auto apart = [&] {
            // Half a pixel of slack on each side, so a control placed on a fractional position at
            // the edge does not count as outside.
            const QRectF row = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())).adjusted(-0.5, -0.5, 0.5, 0.5);
            QList<QPair<QString, QRectF>> shown;
            for (const QString &name : names) {
                QQuickItem *item = screen.item(name);
                if (!item)
                    return false;
                const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                // Drawn where it is laid out: a control squeezed below its
                // content's width draws the content over its neighbours (the
                // address field alone gives way, its text scrolling inside).
                const bool givesWay = name == QStringLiteral("taskAddressField");
                // The wider of the two widths is what gets painted. A button laid out 20 wide at x
                // 100 whose content needs 32 covers 100 to 132, so it collides with a neighbour at
                // 124 although their layout boxes are apart.
                const QRectF drawn = givesWay ? rect
                    : item->mapRectToScene(QRectF(0, 0, std::max(item->width(), item->implicitWidth()), item->height()));
                // The width check is mainly for the address field: its own width is taken as it
                // is, so one squeezed to zero would otherwise fit the row and touch nothing.
                if (!row.contains(drawn) || rect.width() < 1) {
                    fault = name + QStringLiteral(" outside the row or squeezed to nothing");
                    return false;
                }
                // Compares only with the controls placed earlier in the list, so each pair is
                // looked at once. The rectangle is shrunk by half a pixel first: neighbours that
                // touch, or overlap by less than that through rounding, pass.
                for (const auto &[other, at] : shown)
                    if (drawn.adjusted(0.5, 0.5, -0.5, -0.5).intersects(at)) {
                        fault = name + QStringLiteral(" over ") + other;
                        return false;
                    }
                shown.append({name, drawn});
            }
            return true;
        };
        if (!screen.waitUntil(apart, QStringLiteral("the toolbar's controls apart")))
            QFAIL(qPrintable(fault));
        // One picture for each width, such as toolbar-560, so the rows do not write over each
        // other.
        QVERIFY(screen.render(QStringLiteral("taskbrowser"), QStringLiteral("toolbar-%1").arg(width)));
    }

    void thePaneOnScreen()
    {
        // Set before the pane is loaded, so the banner has to come from the state found at
        // creation and not from a later change. It also shows over an empty tab.
        setActivity(QStringLiteral("Navegador: abrindo http://localhost:5173/carrinho"));
        ScreenTest screen;
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                               "Rectangle { color: Theme.panel\n"
                                               "TaskBrowserPane { anchors.fill: parent; taskId: \"%1\" } }")
                                    .arg(IdText::of(task.id)).toUtf8(),
                                {980, 640}));
        // Empty, with a command to start the site.
        QVERIFY(screen.item(QStringLiteral("taskBrowserEmpty")));
        QCOMPARE(screen.item(QStringLiteral("emptyTitle"))->property("text").toString(),
                 QStringLiteral("O navegador desta tarefa"));
        QVERIFY(screen.item(QStringLiteral("agentDrivingBanner")));
        QCOMPARE(screen.item(QStringLiteral("bannerText"))->property("text").toString(),
                 QStringLiteral("abrindo http://localhost:5173/carrinho"));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("taskbrowser"), QStringLiteral("empty")));

        QVERIFY(screen.click(QStringLiteral("startSiteButton")));
        // Proves the button is wired through the model to the previews, where the model test calls
        // startSite() directly.
        QVERIFY(screen.waitUntil([&] { return previews->started.size() == 1; }, QStringLiteral("the start")));
        QVERIFY(screen.item(QStringLiteral("emptySpinner")));
        QCOMPARE(screen.item(QStringLiteral("emptyTitle"))->property("text").toString(),
                 QStringLiteral("Subindo o site da cópia…"));

        // The site answers: the page loads by itself.
        siteRuns(true);
        BrowserTab *tab = taskTab();
        // Read without waiting: the load is asked for as soon as the preview changes, and only the
        // screen needs time to follow.
        QCOMPARE(pageOf(tab)->loads, QList<QUrl>{kSiteOpened});
        // Asks for visibility, not absence. The empty state is hidden rather than destroyed, so
        // findChild() still finds it in the window.
        QVERIFY(screen.waitUntil([&] { return !screen.window()->findChild<QQuickItem *>(QStringLiteral("taskBrowserEmpty"))->isVisible(); },
                                 QStringLiteral("the empty state gone")));
        // The page has not finished yet, so this picture shows the pane while loading.
        QVERIFY(screen.render(QStringLiteral("taskbrowser"), QStringLiteral("loading")));

        // Only ends the load the model started. finish() would ask for another one first.
        pageOf(tab)->finishAt(kSiteOpened, QStringLiteral("Loja"));
        // An empty line takes the task out of the activity, which is what hides the banner.
        setActivity(QString());
        QVERIFY(screen.waitUntil([&] { return !screen.window()->findChild<QQuickItem *>(QStringLiteral("bannerSlot"))->isVisible(); },
                                 QStringLiteral("the banner gone")));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("taskbrowser"), QStringLiteral("loaded")));

        // The console opens from the toolbar.
        QVERIFY(screen.click(QStringLiteral("consoleButton")));
        QVERIFY(screen.item(QStringLiteral("taskConsole")));
    }

    void theErrorViewOnScreen()
    {
        // The load fails before the pane exists, so the view has to read the error from the tab
        // when it is created.
        BrowserTab *tab = taskTab();
        tab->load(QUrl(QStringLiteral("http://localhost:4000/")));
        pageOf(tab)->failWith(-102, QStringLiteral("Connection refused"));
        ScreenTest screen;
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                               "Rectangle { color: Theme.panel\n"
                                               "TaskBrowserPane { anchors.fill: parent; taskId: \"%1\" } }")
                                    .arg(IdText::of(task.id)).toUtf8(),
                                {980, 640}));
        // The failed first load shows its error, not the empty state.
        QVERIFY(screen.item(QStringLiteral("taskBrowserError")));
        QCOMPARE(screen.item(QStringLiteral("errorMessage"))->property("text").toString(), *tab->lastError());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("taskbrowser"), QStringLiteral("error")));

        QVERIFY(screen.click(QStringLiteral("retryButton")));
        QVERIFY(!tab->lastError());
        // No site is running in this case, so the retry reloads the page even though the tab never
        // got an address; compare the retry above, where a running site is loaded instead.
        QCOMPARE(pageOf(tab)->reloads, 1);
    }
};

// Creates the application object and its event loop, which the waits and the on-screen cases need.
// The moc file is included after it because the Q_OBJECT class is declared in a source file, not
// in a header.
QTEST_MAIN(TaskBrowserTest)
#include "tst_taskbrowser.moc"
