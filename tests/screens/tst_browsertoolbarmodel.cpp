// The browser toolbar's model over a tab on a fake page: what each control
// shows for a general tab, a task's tab, a removed task, a page with no
// address, a recording and the console's errors; and what each action does
// to the tab, the store, the clipboard and the page tools.

#include "store/StoreTestEnv.h"
#include "support/FakeBrowserPage.h"
#include "support/FakePageTools.h"

#include "BrowserChrome/BrowserDevicesModel.h"
#include "BrowserChrome/BrowserToolbarModel.h"
#include "Browser/BrowserTab.h"
#include "Foundation/IdText.h"
#include "Store/Navigation.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;

// Stands in for the desktop's browser.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival. The test compares the whole list, so an address delivered twice
    // fails as surely as one that never came.
    QList<QUrl> opened;
public Q_SLOTS:
    // Called by name: setUrlHandler() is given the string "open", so this has to stay a slot
    // taking one QUrl. A rename would still compile and fail when the handler is looked up.
    void open(const QUrl &url) { opened.append(url); }
};

// The tests build a tab with makeTab(), give it to a model through setTab(), and read the effect
// of an action from the tab, its fake page, the store or the fake tools. The model gets a bare
// pointer to the tab, so tests declare the tab first and the model is destroyed before it.
class BrowserToolbarModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Source of the pages that makeTab() puts in its tabs; pageOf() depends on that.
    std::unique_ptr<FakeBrowserEngine> engine;
    // Not passed to the model by the tests, yet the model's inspect() and clearData() are recorded
    // here. It has to exist before an action that uses the page tools.
    std::unique_ptr<FakePageTools> tools;
    // One directory for the whole run, removed when the test object goes; init() does not empty it
    // between tests.
    QTemporaryDir shots;
    // A copy of the task that init() puts in the store. Later edits of the store leave it alone,
    // so its id stays usable after the stored task is removed.
    TaskItem task;

    // The owner goes to the tab and to its page alike. No owner makes a general tab. The page is
    // made for the desktop size, which the device words expected in shows() rely on.
    std::unique_ptr<BrowserTab> makeTab(std::optional<QUuid> owner)
    {
        return std::make_unique<BrowserTab>(owner, shots.filePath(QStringLiteral("shots")),
                                            engine->makePage(owner, BrowserDevice::desktop));
    }
    // The cast is unchecked. It holds because makeTab() takes its pages from the fake engine; a
    // tab made another way must not come here.
    static FakeBrowserPage *pageOf(BrowserTab &tab) { return static_cast<FakeBrowserPage *>(tab.page()); }
    // Starts the load and then has the fake page finish it at the same address, so the tab has an
    // address when this returns.
    static void loadAt(BrowserTab &tab, const QString &address)
    {
        tab.load(QUrl(address));
        pageOf(tab)->finishAt(QUrl(address), QStringLiteral("Loja"));
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    // Qt Test runs this before each test function and again for each data row, so rows do not
    // share a store, tools or a task.
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        // The toolbar model is built without a store argument, so the store has to be shared
        // before a test creates one.
        AppStore::setShared(store.get());
        engine = std::make_unique<FakeBrowserEngine>();
        tools = std::make_unique<FakePageTools>();
        const Project project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
        task = makeTask(project.id, QStringLiteral("cupom"), TaskStatus::running);
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
    }

    void cleanup()
    {
        // The shared pointer is cleared while the store still lives; the other way round it would
        // point at a destroyed object for a moment.
        AppStore::setShared(nullptr);
        tools.reset();
        engine.reset();
        store.reset();
    }

    void shows_data()
    {
        // The first five columns set the scene and the last three are what the model must answer
        // for it.
        QTest::addColumn<bool>("general");
        QTest::addColumn<bool>("taskRemoved");
        QTest::addColumn<bool>("address");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<int>("errors");
        QTest::addColumn<bool>("taskShown");
        QTest::addColumn<bool>("canWipe");
        QTest::addColumn<QString>("badge");
        QTest::newRow("a task's tab") << false << false << true << false << 0 << true << true << "";
        QTest::newRow("a general tab") << true << false << true << false << 0 << false << false << "";
        // Removal hides the task's control but leaves wiping possible: the tab still has its
        // owner, though the store no longer has the task.
        QTest::newRow("the task was removed") << false << true << true << false << 0 << false << true << "";
        QTest::newRow("no address") << false << false << false << false << 0 << true << true << "";
        QTest::newRow("recording") << false << false << true << true << 0 << true << true << "";
        QTest::newRow("one error") << false << false << true << false << 1 << true << true << "1";
        // Two rules in one row: a count above 99 shows as 99, and a tab without a task cannot be
        // wiped.
        QTest::newRow("250 errors") << true << false << true << false << 250 << false << false << "99";
    }

    void shows()
    {
        QFETCH(bool, general);
        QFETCH(bool, taskRemoved);
        QFETCH(bool, address);
        QFETCH(bool, recording);
        QFETCH(int, errors);
        QFETCH(bool, taskShown);
        QFETCH(bool, canWipe);
        QFETCH(QString, badge);
        std::unique_ptr<BrowserTab> tab = makeTab(general ? std::nullopt : std::optional<QUuid>(task.id));
        if (address)
            loadAt(*tab, QStringLiteral("http://localhost:3000/"));
        BrowserToolbarModel model;
        model.setTab(tab.get());
        model.setTaskId(general ? QString() : IdText::of(task.id));
        // Made after setTab() and setTaskId(), so the signals of the setup are not counted.
        QSignalSpy changed(&model, &BrowserToolbarModel::changed);
        if (recording)
            tab->startRecording();
        for (int i = 0; i < errors; ++i)
            tab->appendConsole(QStringLiteral("error"), QStringLiteral("falhou"));
        // A warning must not add to the badge: with one error before it the badge stays "1". In
        // the plain rows, without errors, recording or removal, it is also the one thing that can
        // make the model announce a change.
        tab->appendConsole(QStringLiteral("warn"), QStringLiteral("só um aviso"));
        if (taskRemoved)
            store->editTasks([](QList<TaskItem> &tasks) { tasks.clear(); });
        QVERIFY(changed.count() > 0);

        QCOMPARE(model.taskShown(), taskShown);
        QCOMPARE(model.canWipe(), canWipe);
        QCOMPARE(model.hasAddress(), address);
        QCOMPARE(model.recording(), recording);
        QCOMPARE(model.errorBadge(), badge);
        // The same for all rows, since no row starts picking or chooses another device.
        QCOMPARE(model.pickerSymbol(), QStringLiteral("cursorarrow.click.2"));
        QCOMPARE(model.pickerHelp(), QStringLiteral("Apontar um elemento e pedir pro agente"));
        QCOMPARE(model.deviceSymbol(), QStringLiteral("desktopcomputer"));
        QCOMPARE(model.deviceHelp(), QStringLiteral("Tamanho da tela: Computador"));
    }

    void badgeText_data()
    {
        // The rows sit on both sides of the limit: 99 and 100 give the same text, and zero gives
        // no text, so no badge.
        QTest::addColumn<int>("errors");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("one") << 1 << "1";
        QTest::newRow("99") << 99 << "99";
        QTest::newRow("100, no plus sign") << 100 << "99";
        QTest::newRow("250") << 250 << "99";
    }

    void badgeText()
    {
        QFETCH(int, errors);
        QFETCH(QString, text);
        // Called on the class, without a model or a tab: the text depends on the number alone.
        QCOMPARE(BrowserToolbarModel::badgeText(errors), text);
    }

    void pickerAndConsoleWords()
    {
        std::unique_ptr<BrowserTab> tab = makeTab(task.id);
        BrowserToolbarModel model;
        model.setTab(tab.get());
        // No address: the picker does nothing.
        model.togglePicking();
        QVERIFY(!tab->picking());
        loadAt(*tab, QStringLiteral("http://localhost:3000/"));
        model.togglePicking();
        QVERIFY(tab->picking());
        // One entry after two toggles: the first, made without an address, never reached the page.
        QCOMPARE(pageOf(*tab)->pickingSwitches, QList<bool>{true});
        QCOMPARE(model.pickerSymbol(), QStringLiteral("cursorarrow.rays"));
        QCOMPARE(model.pickerHelp(), QStringLiteral("Cancelar a seleção (Esc)"));
        // While picking is on, the same action cancels it.
        model.togglePicking();
        QVERIFY(!tab->picking());

        QCOMPARE(model.consoleHelp(), QStringLiteral("Mostrar o console"));
        QSignalSpy shown(&model, &BrowserToolbarModel::showConsoleChanged);
        model.setShowConsole(true);
        QCOMPARE(model.consoleHelp(), QStringLiteral("Esconder o console"));
        model.setShowConsole(true);
        // Two calls, one signal: setting the value it already has is not announced.
        QCOMPARE(shown.count(), 1);
    }

    void devicesAndCompanion()
    {
        std::unique_ptr<BrowserTab> tab = makeTab(task.id);
        loadAt(*tab, QStringLiteral("http://localhost:3000/"));
        BrowserToolbarModel model;
        model.setTab(tab.get());
        BrowserDevicesModel *devices = model.devices();
        // Watches the model's signals and indexes for the rest of the test and reports a broken
        // model rule as a test failure.
        QAbstractItemModelTester tester(devices, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(devices->rowCount(), 3);
        const auto role = [&](int row, int r) { return devices->data(devices->index(row), r); };
        QCOMPARE(role(0, BrowserDevicesModel::LabelRole).toString(), QStringLiteral("Computador"));
        QCOMPARE(role(1, BrowserDevicesModel::LabelRole).toString(), QStringLiteral("Tablet"));
        QCOMPARE(role(2, BrowserDevicesModel::LabelRole).toString(), QStringLiteral("Celular"));
        QCOMPARE(role(0, BrowserDevicesModel::SymbolRole).toString(), QStringLiteral("desktopcomputer"));
        QCOMPARE(role(1, BrowserDevicesModel::SymbolRole).toString(), QStringLiteral("ipad"));
        QCOMPARE(role(2, BrowserDevicesModel::SymbolRole).toString(), QStringLiteral("iphone"));
        QVERIFY(role(0, BrowserDevicesModel::CurrentRole).toBool());

        QSignalSpy marks(devices, &QAbstractItemModel::dataChanged);
        // Taken before the choice, so the later check counts the reloads caused by the choice and
        // not those of the first load.
        const int reloads = pageOf(*tab)->reloads;
        // The argument is a row of the device list: row 2 is "Celular".
        model.chooseDevice(2);
        QCOMPARE(tab->device(), BrowserDevice::phone);
        QCOMPARE(model.deviceSymbol(), QStringLiteral("iphone"));
        QCOMPARE(model.deviceHelp(), QStringLiteral("Tamanho da tela: Celular"));
        // The page comes back with the phone's user agent.
        QCOMPARE(pageOf(*tab)->reloads, reloads + 1);
        // One change for the row that loses the mark, row 0, and one for the row that gains it,
        // row 2.
        QCOMPARE(marks.count(), 2);
        QVERIFY(!role(0, BrowserDevicesModel::CurrentRole).toBool());
        QVERIFY(role(2, BrowserDevicesModel::CurrentRole).toBool());

        QVERIFY(!model.sideBySide());
        // The model writes the layout through to the tab, so both must answer the same afterwards.
        model.setSideBySide(true);
        QVERIFY(tab->sideBySide());
        QVERIFY(model.sideBySide());
    }

    void askNamesTheTabAndItsTask_data()
    {
        QTest::addColumn<bool>("general");
        QTest::newRow("a task's tab") << false;
        QTest::newRow("a general tab") << true;
    }

    void askNamesTheTabAndItsTask()
    {
        QFETCH(bool, general);
        std::unique_ptr<BrowserTab> tab = makeTab(general ? std::nullopt : std::optional<QUuid>(task.id));
        BrowserToolbarModel model;
        model.setTab(tab.get());
        model.setTaskId(general ? QString() : IdText::of(task.id));
        model.ask();
        // The first ask() comes before a page is loaded and must leave the navigation without a
        // question.
        QVERIFY2(!store->navigation().askingAbout(), "no address, no question");
        loadAt(*tab, QStringLiteral("http://localhost:3000/"));
        model.ask();
        // A copy, because the next ask() replaces the question held by the navigation and the two
        // ids are compared below.
        const std::optional<AskAbout> first = store->navigation().askingAbout();
        QVERIFY(first);
        QCOMPARE(first->tabID, tab->id());
        QCOMPARE(first->taskID, general ? std::nullopt : std::optional<QUuid>(task.id));
        model.ask();
        // Same tab, same task, yet another id: asking twice is two requests, not one that is
        // ignored as a repeat.
        QVERIFY2(store->navigation().askingAbout()->id != first->id, "each question is a new one");
    }

    void addressLeavesOnlyForTheWeb_data()
    {
        // Web addresses leave for the desktop's browser; a file or another scheme stays, which the
        // test sees as an empty list.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("http") << "http://localhost:3000/a?b=1" << true;
        QTest::newRow("https") << "https://example.com/" << true;
        QTest::newRow("a file") << "file:///etc/passwd" << false;
        QTest::newRow("another scheme") << "ssh://host/" << false;
    }

    void addressLeavesOnlyForTheWeb()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        OpenedUrls desktop;
        // Refused schemes get the handler too. An address that went out by mistake is then
        // recorded here instead of opening something on the real desktop.
        for (const char *scheme : {"http", "https", "file", "ssh"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "open");
        std::unique_ptr<BrowserTab> tab = makeTab(task.id);
        loadAt(*tab, address);
        BrowserToolbarModel model;
        model.setTab(tab.get());
        model.openExternally();
        // Handlers belong to the process and this one points at a local object. They are removed
        // before the first check, because a failed QCOMPARE returns at once and would skip it.
        for (const char *scheme : {"http", "https", "file", "ssh"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        QCOMPARE(desktop.opened, opens ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});

        // Copying has no scheme rule: the rows that may not open still reach the clipboard, in
        // fully encoded form.
        model.copyAddress();
        QCOMPARE(QGuiApplication::clipboard()->text(), QUrl(address).toString(QUrl::FullyEncoded));
    }

    void inspectAsksTheTools()
    {
        std::unique_ptr<BrowserTab> tab = makeTab(std::nullopt);
        BrowserToolbarModel model;
        model.setTab(tab.get());
        // No page was loaded: inspecting needs neither an address nor a task.
        model.inspect();
        QCOMPARE(tools->inspected, QList<QUuid>{tab->id()});
    }

    // The error view goes and the page reloads only once the engine is done.
    void wipeThenClearAndReload()
    {
        std::unique_ptr<BrowserTab> tab = makeTab(task.id);
        tab->load(QUrl(QStringLiteral("http://localhost:3000/")));
        // Leaves the tab with an error and no finished page, the state that clearData() must later
        // clear.
        pageOf(*tab)->failWith(-102);
        QVERIFY(tab->lastError());
        BrowserToolbarModel model;
        model.setTab(tab.get());
        // Holds the wipe open, so the checks up to finishWipes() see the state between the request
        // and its end.
        tools->holdWipes = true;
        const int reloads = pageOf(*tab)->reloads;
        model.clearData();
        QCOMPARE(tools->wiped, QList<QUuid>{tab->id()});
        QVERIFY(tab->lastError());
        QCOMPARE(pageOf(*tab)->reloads, reloads);
        tools->finishWipes();
        // Polls, because the end of the wipe may reach the model through the event loop. The
        // reload is checked right after, so it must have been asked for by the time the error is
        // gone.
        QTRY_VERIFY(!tab->lastError());
        QCOMPARE(pageOf(*tab)->reloads, reloads + 1);
    }

    void noWipeOnAGeneralTab()
    {
        std::unique_ptr<BrowserTab> tab = makeTab(std::nullopt);
        BrowserToolbarModel model;
        model.setTab(tab.get());
        model.clearData();
        // The action itself refuses, so a call that bypasses a disabled control wipes nothing
        // either.
        QVERIFY(tools->wiped.isEmpty());
    }

    // A tab closed while its wipe runs is left alone.
    void wipeOutlivedByNothing()
    {
        std::unique_ptr<BrowserTab> tab = makeTab(task.id);
        BrowserToolbarModel model;
        model.setTab(tab.get());
        tools->holdWipes = true;
        model.clearData();
        QSignalSpy tabs(&model, &BrowserToolbarModel::tabChanged);
        // Destroying the tab must make the model let go of it by itself; nobody calls setTab()
        // here.
        tab.reset();
        QCOMPARE(tabs.count(), 1);
        QVERIFY(!model.tab());
        QVERIFY(!model.hasAddress());
        tools->finishWipes();
        // Gives the late end of the wipe time to run with the tab gone. No check follows: the test
        // passes if the model does not touch the destroyed tab.
        QTest::qWait(20);
    }
};

QTEST_MAIN(BrowserToolbarModelTest)
#include "tst_browsertoolbarmodel.moc"
