// The flow screens on screen, in the toolbar of a task's page over a fake
// engine: recording a flow by the record button and stopping it, the save
// sheet (its default name ready to type over, the steps, where the flow
// starts, Ctrl+Return, the empty recording, Cancelar and Escape storing
// nothing, the warning before a name replaces a flow, a save that could not
// be written keeping the sheet under the app's alert); the flows menu
// (running one or all with its spinner, then the results panel; deleting
// asked first; the switch stored for the project); the results panel; and
// the step box the runs after an agent step fill. Pictures in both
// appearances.

#include "store/StoreTestEnv.h"
#include "support/FakeBrowserPage.h"
#include "support/ScreenTest.h"

#include "Browser/BrowserFlows.h"
#include "Browser/BrowserPreviews.h"
#include "Browser/BrowserTab.h"
#include "Browser/Browsers.h"
#include "BrowserTools/FlowRunState.h"
#include "BrowserTools/FlowRuns.h"
#include "BrowserTools/FlowStore.h"
#include "Foundation/IdText.h"
#include "Store/Navigation.h"

#include <QCoroSignal>
#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace StoreTest;

namespace {

// Replays that wait for the test to let them answer.
class HeldFlows final : public QObject, public BrowserFlows
{
    Q_OBJECT
public:
    // Takes the place of whatever answers runs as soon as it is made; init() makes one for each
    // test.
    HeldFlows() { install(this); }
    // Read after the release, not when the run starts, so a test can set it while the run is still
    // waiting.
    QList<FlowResult> answer;
    QList<std::optional<QUuid>> asked;
    QList<BrowserFlow> flows(const QUuid &project) const override { return FlowStore::load(project); }
    QCoro::Task<QList<FlowResult>> runFlows(QUuid, std::optional<QUuid> only) override
    {
        // The call is noted before the coroutine waits, so a test can check what was asked while
        // the spinner is still showing.
        asked.append(only);
        // Suspends until release() emits the signal. The signal is not remembered: a release
        // before a run starts wakes nothing, and that run would wait for the next one.
        co_await qCoro(this, &HeldFlows::released);
        const QList<FlowResult> out = answer;
        co_return out;
    }
    void release() { Q_EMIT released(); }
Q_SIGNALS:
    void released();
};

// The task copy's site never comes up.
class NoSites final : public BrowserPreviews
{
public:
    NoSites() { install(this); }
    // Both ways of getting the site's address answer with none, so a run that needs the task
    // copy's site cannot go on to replay its steps.
    std::optional<QUrl> previewURL(const QUuid &) const override { return std::nullopt; }
    QCoro::Task<std::optional<QUrl>> ensurePreview(TaskItem) override { co_return std::nullopt; }
};

// Hosts the toolbar at the top and the results panel at the bottom, with an alias for each so that
// C++ can set their properties. The panel's height is its own implicit height, so the tests can
// see it fall to 0 when closed.
constexpr char kBrowser[] = R"QML(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    property alias toolbar: bar
    property alias panel: results
    color: Theme.panel
    BrowserToolbar {
        id: bar
        x: 8
        y: 8
        width: parent.width - 16
        height: 32
    }
    FlowResultsPanel {
        id: results
        x: 8
        width: parent.width - 16
        height: implicitHeight
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
    }
}
)QML";

// One click step starting at "/". The id comes from BrowserFlow, and the menu's object names are
// built from it, as in "runFlow-" followed by the id.
BrowserFlow flowNamed(const QString &name)
{
    BrowserFlow flow;
    flow.name = name;
    flow.startPath = u"/"_s;
    flow.steps = {FlowStep{u"click"_s, u"#ir"_s, std::nullopt, u"Ir"_s, false}};
    return flow;
}

// The message a page sends for a click during a recording. It is handed straight to the tab, so
// the fake page needs no content that could be clicked.
QJsonObject click(const QString &selector, const QString &text)
{
    return {{"t", "rec"}, {"kind", "click"}, {"selector", selector}, {"text", text}};
}

// The same for typing: it carries the typed value where a click carries the element's text.
QJsonObject typing(const QString &selector, const QString &value)
{
    return {{"t", "rec"}, {"kind", "type"}, {"selector", selector}, {"value", value}};
}

} // namespace

// Each test loads the toolbar and panel into a ScreenTest window and drives them as a user would:
// clicks by object name, keys, and waits until something is shown or gone. The page is faked by
// goTo() and by recording messages, and runs are held by HeldFlows until release(). Results are
// checked on screen and also in the store or the flows file. The store, the run state, the tab and
// the replays are rebuilt for each test and outlive its window, which is a local.
class FlowScreensTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    std::unique_ptr<FakeBrowserEngine> engine;
    std::unique_ptr<FlowRunState> runs;
    std::unique_ptr<HeldFlows> replays;
    std::unique_ptr<BrowserTab> tab;
    QTemporaryDir shots;
    Project project;
    TaskItem task;

    // The cast holds because init() gets the page from the fake engine. It needs a live tab.
    FakeBrowserPage *page() const { return static_cast<FakeBrowserPage *>(tab->page()); }
    // Asks for the address and at once reports it as loaded, which is what gives the tab the
    // address a recording needs.
    void goTo(const QString &address)
    {
        tab->load(QUrl(address));
        page()->finishAt(QUrl(address), u"Loja"_s);
    }

    // Loads the host and connects it to the fixture's task and tab. Returns null when the QML does
    // not load, so a QVERIFY around the call ends the test there.
    QObject *show(ScreenTest &screen, QSize size = {760, 420})
    {
        if (!screen.loadText(QByteArray(kBrowser), size))
            return nullptr;
        QObject *root = screen.rootObject();
        QObject *bar = root->property("toolbar").value<QObject *>();
        bar->setProperty("taskId", IdText::of(task.id));
        // The toolbar only borrows the tab, which the fixture owns and destroys in cleanup(),
        // after the window has gone.
        bar->setProperty("tab", QVariant::fromValue<QObject *>(tab.get()));
        root->property("panel").value<QObject *>()->setProperty("taskId", IdText::of(task.id));
        return root;
    }

    // Searches from the topmost parent, so that menus and sheets placed outside the hosted page
    // are found too. In Qt Quick isVisible() is false under a hidden parent. The height test makes
    // an item collapsed to 0 count as gone, but an item that is merely transparent still counts as
    // offered.
    static bool offered(ScreenTest &screen, const QString &name)
    {
        QQuickItem *top = screen.window()->contentItem();
        while (top->parentItem())
            top = top->parentItem();
        QList<QQuickItem *> pending{top};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeLast();
            if (item->objectName() == name && item->isVisible() && item->height() > 0)
                return true;
            pending.append(item->childItems());
        }
        return false;
    }

    // Waits for the item to appear or, with shown false, to go. The text passed along names the
    // wait, so a timeout can tell which item it was about.
    static bool waitShown(ScreenTest &screen, const QString &name, bool shown = true)
    {
        return screen.waitUntil([&] { return offered(screen, name) == shown; },
                                (shown ? u"%1 shown"_s : u"%1 gone"_s).arg(name));
    }

    // A missing item gives an empty string, so a comparison with the expected text fails normally
    // instead of following a null pointer.
    static QString textOf(ScreenTest &screen, const QString &name)
    {
        QQuickItem *item = screen.item(name);
        return item ? item->property("text").toString() : QString();
    }

    // Reads the help from the menu's model. This tells what the tooltip would say, not that it is
    // on screen; textShown() is for that.
    static QString helpOf(ScreenTest &screen)
    {
        QQuickItem *menu = screen.item(u"flowsMenu"_s);
        QObject *model = menu ? menu->property("model").value<QObject *>() : nullptr;
        return model ? model->property("help").toString() : QString();
    }

    // Finds a text by its exact content, for things such as a tooltip that the test has no object
    // name for. inherits() compares the class name, which avoids needing Qt's private header for
    // the text item.
    static bool textShown(ScreenTest &screen, const QString &text)
    {
        QQuickItem *top = screen.window()->contentItem();
        while (top->parentItem())
            top = top->parentItem();
        QList<QQuickItem *> pending{top};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeLast();
            if (item->isVisible() && item->inherits("QQuickText") && item->property("text").toString() == text)
                return true;
            pending.append(item->childItems());
        }
        return false;
    }

    // The menu's item with that text (a submenu's own entry, say).
    static QQuickItem *menuEntry(ScreenTest &screen, const QString &text)
    {
        QQuickItem *top = screen.window()->contentItem();
        while (top->parentItem())
            top = top->parentItem();
        QList<QQuickItem *> pending{top};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeLast();
            if (item->inherits("QQuickMenuItem") && item->property("text").toString() == text && item->isVisible())
                return item;
            pending.append(item->childItems());
        }
        return nullptr;
    }

    // Opens the flows menu and waits for the entry, then clicks it.
    static bool choose(ScreenTest &screen, const QString &entry)
    {
        return screen.click(u"flowsMenuButton"_s) && waitShown(screen, entry) && settle(screen)
            && screen.click(entry);
    }

    // The record button, once it has come back in after a stop.
    static bool startRecording(ScreenTest &screen)
    {
        return waitShown(screen, u"recordFlowButton"_s) && settle(screen) && screen.click(u"recordFlowButton"_s);
    }

    // "Parar", once the capsule has come in and taken its place.
    static bool stop(ScreenTest &screen)
    {
        return waitShown(screen, u"stopRecording"_s) && settle(screen) && screen.click(u"stopRecording"_s);
    }

    // A fixed pause for animations to end, then one more frame, so that the positions a click is
    // aimed at are the ones on screen.
    static bool settle(ScreenTest &screen)
    {
        QTest::qWait(250);
        return screen.nextFrame();
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        // The engine comes before the tab at the end of init(), whose page it makes.
        engine = std::make_unique<FakeBrowserEngine>();
        runs = std::make_unique<FlowRunState>();
        FlowRunState::setShared(runs.get());
        // Installed before a window exists, so a run started from the menu ends up waiting here.
        replays = std::make_unique<HeldFlows>();
        project = makeProject(u"loja"_s);
        project.previewCommand = u"npm run dev"_s;
        store->catalog().setProjects({project});
        task = makeTask(project.id, u"cupom"_s, TaskStatus::running);
        store->setTasks({task});
        tab = std::make_unique<BrowserTab>(task.id, shots.filePath(u"shots"_s),
                                           engine->makePage(task.id, BrowserDevice::desktop));
    }

    void cleanup()
    {
        // The order matters: the tab goes before the engine that made its page, and the shared
        // pointers are cleared before the run state and the store are destroyed. The replays may
        // be gone already, as the step box test drops them itself; resetting an empty pointer does
        // nothing.
        tab.reset();
        replays.reset();
        FlowRunState::setShared(nullptr);
        runs.reset();
        AppStore::setShared(nullptr);
        engine.reset();
        store.reset();
    }

    // Recorded across a page load, stopped, named and saved with Ctrl+Return.
    void recordStopAndSave()
    {
        // Written before the window loads, so the toolbar starts with two flows. They make the
        // sheet's default name "Fluxo 3" further down.
        FlowStore::save({flowNamed(u"Login"_s), flowNamed(u"Carrinho"_s)}, project.id);
        ScreenTest screen;
        QVERIFY(show(screen));
        QQuickItem *record = screen.item(u"recordFlowButton"_s);
        QVERIFY(record);
        // Without an address there is nowhere for a flow to start, so the button is off, and
        // dimmed to 0.4 to show it.
        QVERIFY(!record->isEnabled());
        QCOMPARE(record->opacity(), 0.4);
        QVERIFY(screen.render(u"flowscreens"_s, u"record-no-address"_s));

        goTo(u"http://localhost:3000/entrar?volta=%2Fpainel"_s);
        // The opacity may take some frames to reach 1 after the button is enabled, so both are
        // waited for together.
        QVERIFY(screen.waitUntil([&] { return record->isEnabled() && record->opacity() == 1.0; }, u"the button on"_s));
        QVERIFY(startRecording(screen));
        // The tab holds the recording as an optional list: set but empty means recording with no
        // steps yet, unset means not recording.
        QVERIFY(tab->recording().has_value());
        QVERIFY(waitShown(screen, u"recordingCapsule"_s));
        QCOMPARE(textOf(screen, u"recordingCount"_s), u"Gravando · 0 passos"_s);
        QVERIFY(waitShown(screen, u"flowsMenuButton"_s, false));

        tab->handleBridgeMessage(typing(u"#email"_s, u"ana@exemplo.com"_s));
        // No wait is needed here: the message is handled within the call and the label follows
        // through its binding.
        QCOMPARE(textOf(screen, u"recordingCount"_s), u"Gravando · 1 passo"_s);
        tab->handleBridgeMessage(click(u"#entrar"_s, u"Entrar"_s));
        goTo(u"http://localhost:3000/painel"_s);
        tab->handleBridgeMessage(click(u"a.pedidos"_s, u"Meus pedidos"_s));
        // Two steps came before the load of /painel and one after it. A count of 1 here would mean
        // the load had started the recording over.
        QCOMPARE(textOf(screen, u"recordingCount"_s), u"Gravando · 3 passos"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"flowscreens"_s, u"recording"_s));

        QVERIFY(stop(screen));
        QVERIFY(!tab->recording().has_value());
        QVERIFY(waitShown(screen, u"saveFlowSave"_s));
        QVERIFY(waitShown(screen, u"recordFlowButton"_s));
        QQuickItem *name = screen.item(u"flowNameField"_s);
        QVERIFY(name);
        QCOMPARE(name->property("text").toString(), u"Fluxo 3"_s);
        // type() sends keys without naming a field, so the name field must have the focus before
        // the test types into it.
        QVERIFY(screen.waitUntil([&] { return name->hasActiveFocus(); }, u"the name field's focus"_s));
        // The page is at /painel when the recording stops; the sheet must show the address where
        // it began, with the query's %2F still encoded.
        QCOMPARE(textOf(screen, u"flowStart"_s), u"Começa em /entrar?volta=%2Fpainel"_s);
        QCOMPARE(screen.item(u"flowStepList"_s)->property("count").toInt(), 3);
        QVERIFY(!offered(screen, u"flowEmpty"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"flowscreens"_s, u"save-sheet"_s));

        // The default name is selected: typing replaces it.
        QVERIFY(screen.type(u"Entrar e ver pedidos"_s));
        QVERIFY(screen.click(u"flowExpectField"_s));
        // The spaces around the text are there on purpose: the stored check below is "Seus
        // pedidos" without them.
        QVERIFY(screen.type(u"  Seus pedidos "_s));
        // The keys are sent with the focus in the check's field, so the shortcut has to work from
        // there and not just from the name.
        QVERIFY(screen.key(Qt::Key_Return, Qt::ControlModifier));
        QVERIFY(waitShown(screen, u"saveFlowSave"_s, false));
        const QList<BrowserFlow> stored = FlowStore::load(project.id);
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.last().name, u"Entrar e ver pedidos"_s);
        QCOMPARE(stored.last().expectText, std::optional<QString>(u"Seus pedidos"_s));
        QCOMPARE(stored.last().startPath, u"/entrar?volta=%2Fpainel"_s);
        QCOMPARE(stored.last().steps.size(), 3);
        QCOMPARE(stored.last().steps[0].value, std::optional<QString>(u"ana@exemplo.com"_s));
        QCOMPARE(stored.last().steps[2].text, std::optional<QString>(u"Meus pedidos"_s));
        QFile file(FlowStore::file(project.id));
        // The file can hold what was typed into pages, such as the e-mail of the first step, so
        // group and others must have neither read nor write permission. The mask leaves the
        // owner's bits out of the comparison.
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(waitShown(screen, u"flowsMenuButton"_s));
        // Nothing reloads the toolbar here: the count goes from 2 to 3 because the menu follows
        // the save.
        QCOMPARE(helpOf(screen), u"Fluxos gravados (3)"_s);
    }

    // Stopping at once: the notice, no save by button or keys; Cancelar and
    // Escape store nothing; a typed name a flow has is flagged first.
    void emptyCancelledAndReplacing()
    {
        FlowStore::save({flowNamed(u"Login"_s)}, project.id);
        goTo(u"http://localhost:3000/"_s);
        ScreenTest screen;
        QVERIFY(show(screen, {760, 640}));
        QVERIFY(startRecording(screen));
        QVERIFY(stop(screen));
        QVERIFY(waitShown(screen, u"flowEmpty"_s));
        QCOMPARE(textOf(screen, u"flowEmpty"_s),
                 u"Nenhum passo gravado. Grave de novo e clique ou digite na página enquanto grava."_s);
        QVERIFY(!offered(screen, u"flowSteps"_s));
        QVERIFY(!screen.item(u"saveFlowSave"_s)->isEnabled());
        QVERIFY(screen.render(u"flowscreens"_s, u"save-sheet-empty"_s));
        // The disabled button does not cover the shortcut, so it is tried separately. The pause
        // gives a sheet that wrongly accepted it time to close before the next line looks for it.
        QVERIFY(screen.key(Qt::Key_Return, Qt::ControlModifier));
        QVERIFY(settle(screen));
        QVERIFY(offered(screen, u"saveFlowSave"_s));
        QVERIFY(screen.click(u"saveFlowCancel"_s));
        QVERIFY(waitShown(screen, u"saveFlowSave"_s, false));
        // Still the one flow stored at the start, so neither the shortcut nor Cancelar has added
        // the empty recording.
        QCOMPARE(FlowStore::load(project.id).size(), 1);

        // One step, then Escape.
        QVERIFY(startRecording(screen));
        tab->handleBridgeMessage(click(u"#comprar"_s, u"Comprar"_s));
        QVERIFY(stop(screen));
        QVERIFY(waitShown(screen, u"saveFlowSave"_s));
        // This time there is a step that could be saved, so the unchanged count below is due to
        // Escape and not to an empty recording.
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(waitShown(screen, u"saveFlowSave"_s, false));
        QCOMPARE(FlowStore::load(project.id).size(), 1);

        // A long recording scrolls inside its list; a taken name warns.
        goTo(u"http://localhost:3000/loja"_s);
        QVERIFY(startRecording(screen));
        // The step of the recording dropped with Escape must not come back in the new one.
        QVERIFY(tab->recording()->isEmpty());
        // A text is given when i divides by 3, so steps 3, 6, 9 and 12 have a long one and the
        // other ten have none. That puts both kinds of label, by text and by selector, in the
        // sheet with widths that test its layout.
        for (int i = 1; i <= 14; ++i)
            tab->handleBridgeMessage(click(u"#item-%1 > button.adicionar-ao-carrinho"_s.arg(i),
                                           i % 3 ? QString() : u"Adicionar o produto %1 ao carrinho de compras"_s.arg(i)));
        QVERIFY(stop(screen));
        QVERIFY2(!tab->recording().has_value(), "stopped");
        QVERIFY(waitShown(screen, u"saveFlowSave"_s));
        // The list stops growing at 180, whatever the fourteen rows would need, which keeps the
        // buttons below it inside the window.
        QCOMPARE(screen.item(u"flowSteps"_s)->height(), 180.0);
        QCOMPARE(textOf(screen, u"flowStart"_s), u"Começa em /loja"_s);
        // The default name is "Fluxo 2", since one flow is stored, and it clashes with nothing.
        // The warning comes only once "Login" has been typed over it.
        QVERIFY(!offered(screen, u"flowReplaces"_s));
        QVERIFY(screen.type(u"Login"_s));
        QVERIFY(waitShown(screen, u"flowReplaces"_s));
        QVERIFY(screen.render(u"flowscreens"_s, u"save-sheet-replaces"_s));
        QVERIFY(screen.click(u"saveFlowSave"_s));
        QVERIFY(waitShown(screen, u"saveFlowSave"_s, false));
        const QList<BrowserFlow> stored = FlowStore::load(project.id);
        // Saving under the taken name puts the new flow in the old one's place: still one flow,
        // now with the 14 recorded steps instead of 1.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().steps.size(), 14);
    }

    // In the window, a flows file that cannot be written: the app's alert
    // says why over the sheet, which stays with what was typed.
    void aFailedSaveKeepsTheSheet()
    {
        goTo(u"http://localhost:3000/"_s);
        QSettings().setValue(u"varnel.tour.seen"_s, true);
        ScreenTest screen;
        // The real main window is used because the alert belongs to it; the small host of the
        // other tests has none.
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s), {1200, 800}));
        // Made with the window's own engine, so the toolbar added here shares its types and
        // singletons.
        QQmlComponent component(screen.engine());
        component.setData(kBrowser, QUrl(u"qrc:/flowscreens-host.qml"_s));
        // Declared after the screen, so it is destroyed before the window and the engine it was
        // made with. The parent item set below places it on screen but does not own it.
        std::unique_ptr<QObject> host(component.create());
        QVERIFY2(host, qPrintable(component.errorString()));
        auto *hostItem = qobject_cast<QQuickItem *>(host.get());
        hostItem->setParentItem(screen.window()->contentItem());
        hostItem->setSize({760, 420});
        // Puts the host above the main window's own content, so that clicks reach the toolbar.
        hostItem->setZ(10);
        QObject *bar = host->property("toolbar").value<QObject *>();
        // The same wiring that show() does, for the toolbar alone: no flow is run here, so the
        // panel gets no task.
        bar->setProperty("taskId", IdText::of(task.id));
        bar->setProperty("tab", QVariant::fromValue<QObject *>(tab.get()));

        QFile blocker(FlowStore::folder());
        // Creates a plain file at the folder's path, which makes every write below it fail. The
        // folder must not exist yet for this to open, so no flow is stored beforehand.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(waitShown(screen, u"recordFlowButton"_s));
        QVERIFY(startRecording(screen));
        QVERIFY2(tab->recording().has_value(), "recording");
        tab->handleBridgeMessage(click(u"#comprar"_s, u"Comprar"_s));
        QVERIFY(stop(screen));
        QVERIFY(waitShown(screen, u"saveFlowSave"_s));
        QVERIFY(screen.type(u"Compra"_s));
        QVERIFY(screen.click(u"saveFlowSave"_s));
        QVERIFY(waitShown(screen, u"errorText"_s));
        QVERIFY2(textOf(screen, u"errorText"_s).startsWith(u"Não consegui gravar os fluxos"_s),
                 qPrintable(textOf(screen, u"errorText"_s)));
        // The sheet must still be there under the alert. If it closed on a failed save, the
        // recording would be lost with it.
        QVERIFY(offered(screen, u"saveFlowSave"_s));
        QVERIFY(screen.render(u"flowscreens"_s, u"save-failed-in-window"_s));
        QVERIFY(screen.click(u"errorOkButton"_s));
        QVERIFY(waitShown(screen, u"errorText"_s, false));
        QVERIFY(offered(screen, u"saveFlowSave"_s));
        // The name has outlived both the failure and the closing of the alert, so the user can try
        // again without typing.
        QCOMPARE(screen.item(u"flowNameField"_s)->property("text").toString(), u"Compra"_s);

        // Once the folder can be written, the same sheet saves.
        QVERIFY(QFile::remove(FlowStore::folder()));
        // This second try saves the same recording, which shows that the failed one did not use it
        // up. The folder is made by the save, as the line above removed only the file in its way.
        QVERIFY(screen.click(u"saveFlowSave"_s));
        QVERIFY(waitShown(screen, u"saveFlowSave"_s, false));
        QCOMPARE(FlowStore::load(project.id).size(), 1);
        QCOMPARE(FlowStore::load(project.id).first().name, u"Compra"_s);
    }

    // The menu runs one flow or all: the spinner while they replay, then
    // the panel with their results, until "Fechar".
    void menuRunsAndThePanelShowsResults()
    {
        const BrowserFlow login = flowNamed(u"Login"_s);
        const BrowserFlow cart = flowNamed(u"Carrinho"_s);
        FlowStore::save({login, cart}, project.id);
        goTo(u"http://localhost:3000/"_s);
        ScreenTest screen;
        QVERIFY(show(screen));
        QQuickItem *panel = screen.rootObject()->property("panel").value<QQuickItem *>();
        QVERIFY(!panel->isVisible());
        // Hidden is not enough: the implicit height has to be 0 as well, or the closed panel would
        // still take room in a layout.
        QCOMPARE(panel->implicitHeight(), 0.0);
        QQuickItem *button = screen.item(u"flowsMenuButton"_s);
        QCOMPARE(helpOf(screen), u"Fluxos gravados (2)"_s);
        QVERIFY(screen.click(u"flowsMenuButton"_s));
        QVERIFY(waitShown(screen, u"runAllFlows"_s));
        QVERIFY(settle(screen));
        QVERIFY(offered(screen, u"runFlow-"_s + IdText::of(login.id)));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"flowscreens"_s, u"menu"_s));
        QVERIFY(screen.click(u"runAllFlows"_s));
        // The list has one element, an empty optional: one call, for all the flows. It can be read
        // right after the click because the call is noted before the replay waits.
        QCOMPARE(replays->asked, QList<std::optional<QUuid>>{std::nullopt});
        QVERIFY(waitShown(screen, u"flowsRunning"_s));
        QVERIFY(!button->isEnabled());
        QCOMPARE(helpOf(screen), u"Rodando os fluxos…"_s);
        // The disabled button still tells what it waits for.
        QVERIFY(screen.hover(u"flowsMenu"_s));
        QVERIFY(screen.waitUntil([&] { return textShown(screen, u"Rodando os fluxos…"_s); }, u"the tooltip"_s));
        QVERIFY(screen.render(u"flowscreens"_s, u"running"_s));
        // A second start while it runs is ignored.
        runs->run(task.id, std::nullopt);
        // Had the second start been accepted, two replays would be waiting and the one release
        // below would wake them both.
        QCOMPARE(replays->asked.size(), 1);

        // Set while the run is waiting, which works because the answer is read only after the
        // release. The second message is long so that the picture shows how the panel lays out a
        // text wider than its row.
        replays->answer = {FlowResult{u"Login"_s, true, u"3 passos ok"_s},
                           FlowResult{u"Carrinho"_s, false,
                                      u"No fim não apareceu \"Pedido feito\": a página ficou na tela de pagamento, "
                                      u"com um aviso de erro de servidor que não some sozinho e não deixa continuar"_s}};
        replays->release();
        QVERIFY(waitShown(screen, u"flowsRunning"_s, false));
        QVERIFY(button->isEnabled());
        QVERIFY(waitShown(screen, u"flowResultsPanel"_s));
        QCOMPARE(textOf(screen, u"flowResultsSummary"_s), u"1 falhou"_s);
        QQuickItem *rows = screen.item(u"flowResultRows"_s);
        QVERIFY(rows);
        QCOMPARE(rows->property("count").toInt(), 2);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"flowscreens"_s, u"results"_s));

        // One flow, by its entry.
        QVERIFY(choose(screen, u"runFlow-"_s + IdText::of(cart.id)));
        // The entry's object name carries the flow's id, and the same id must reach the run, here
        // as the last call after the one for all.
        QCOMPARE(replays->asked.last(), std::optional<QUuid>(cart.id));
        replays->answer = {FlowResult{u"Carrinho"_s, true, u"1 passo ok"_s}};
        replays->release();
        // The panel is still open with the results of the run before, so waiting for it to be
        // shown would end at once. The summary changes from "1 falhou" only when the new results
        // are in.
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"flowResultsSummary"_s) == u"tudo passou"_s; },
                                 u"the new results"_s));
        QVERIFY(screen.render(u"flowscreens"_s, u"results-passed"_s));

        QVERIFY(screen.click(u"flowResultsClose"_s));
        QVERIFY(waitShown(screen, u"flowResultsPanel"_s, false));
        // "Fechar" lets go of the results in the run state, so the panel would not come back with
        // them if it were loaded again.
        QVERIFY(!runs->resultsOf(task.id));
        QCOMPARE(panel->implicitHeight(), 0.0);
    }

    // Many results scroll inside 110 points under a fixed header.
    void manyResultsScroll()
    {
        // A result fails when i divides by 4, so 4 and 8 of the nine fail and the summary says 2.
        QList<FlowResult> many;
        for (int i = 1; i <= 9; ++i)
            many.append(FlowResult{u"Fluxo %1"_s.arg(i), i % 4 != 0, i % 4 ? u"2 passos ok"_s : u"Passo 1: não achei #x"_s});
        replays->answer = many;
        ScreenTest screen;
        QVERIFY(show(screen, {760, 300}));
        runs->run(task.id, std::nullopt);
        // The release can follow at once: run() gets as far as the wait before it returns, so the
        // signal finds it waiting.
        replays->release();
        QVERIFY(waitShown(screen, u"flowResultsPanel"_s));
        QQuickItem *rows = screen.item(u"flowResultRows"_s);
        QCOMPARE(rows->height(), 110.0);
        // The rows need more than the 110 they are given, which is what makes the list scroll.
        // Without this check a list that merely had that height would pass.
        QVERIFY(rows->property("contentHeight").toReal() > 110);
        QCOMPARE(textOf(screen, u"flowResultsSummary"_s), u"2 falhou"_s);
        QVERIFY(screen.render(u"flowscreens"_s, u"results-many"_s));
    }

    // "Apagar" asks before a flow goes; cancelling keeps it.
    void deletingAsksFirst()
    {
        const BrowserFlow login = flowNamed(u"Login"_s);
        const BrowserFlow cart = flowNamed(u"Carrinho"_s);
        FlowStore::save({login, cart}, project.id);
        goTo(u"http://localhost:3000/"_s);
        ScreenTest screen;
        QVERIFY(show(screen));
        const QString entry = u"deleteFlow-"_s + IdText::of(login.id);
        // Opens the menu and then its "Apagar" submenu, up to the entry of the Login flow. Each
        // step waits for the one before to come to rest, and false is returned at the first that
        // fails. It is used twice because the question closes the menu.
        const auto openDelete = [&] {
            if (!screen.click(u"flowsMenuButton"_s) || !waitShown(screen, u"runAllFlows"_s) || !settle(screen))
                return false;
            QQuickItem *submenu = menuEntry(screen, u"Apagar"_s);
            return submenu && screen.click(submenu) && waitShown(screen, entry) && settle(screen);
        };
        QVERIFY(openDelete());
        QVERIFY(screen.render(u"flowscreens"_s, u"menu-delete"_s));
        QVERIFY(screen.click(entry));
        QVERIFY(waitShown(screen, u"deleteFlowCancel"_s));
        QCOMPARE(textOf(screen, u"deleteFlowMessage"_s).isEmpty(), false);
        QVERIFY(screen.render(u"flowscreens"_s, u"delete-question"_s));
        QVERIFY(screen.click(u"deleteFlowCancel"_s));
        QVERIFY(waitShown(screen, u"deleteFlowCancel"_s, false));
        // Choosing the entry and cancelling the question leaves both flows in the file.
        QCOMPARE(FlowStore::load(project.id).size(), 2);

        QVERIFY(openDelete());
        QVERIFY(screen.click(entry));
        QVERIFY(waitShown(screen, u"deleteFlowConfirm"_s));
        QVERIFY(screen.click(u"deleteFlowConfirm"_s));
        // The wait is on the file and not on the question closing, since the dialog could go
        // before the flow has been removed.
        QVERIFY(screen.waitUntil([&] { return FlowStore::load(project.id).size() == 1; }, u"the deletion"_s));
        QCOMPARE(FlowStore::load(project.id).first().name, u"Carrinho"_s);
        // Opened again to check that the entries follow the file: the deleted flow has no run
        // entry left and the other keeps its own.
        QVERIFY(screen.click(u"flowsMenuButton"_s));
        QVERIFY(waitShown(screen, u"runAllFlows"_s));
        QVERIFY(!offered(screen, u"runFlow-"_s + IdText::of(login.id)));
        QVERIFY(offered(screen, u"runFlow-"_s + IdText::of(cart.id)));
    }

    // A project without flows: the two lines and the switch, which stores
    // the project's choice in the state file.
    void theSwitchIsStoredForTheProject()
    {
        goTo(u"http://localhost:3000/"_s);
        ScreenTest screen;
        QVERIFY(show(screen));
        QVERIFY(screen.click(u"flowsMenuButton"_s));
        QVERIFY(waitShown(screen, u"runFlowsEachStep"_s));
        QVERIFY(settle(screen));
        QVERIFY(menuEntry(screen, u"Nenhum fluxo gravado ainda"_s));
        QVERIFY(menuEntry(screen, u"Grave um pelo botão de gravar"_s));
        // With no flows there is nothing to run, so the entry for all is left out and not just
        // disabled.
        QVERIFY(!offered(screen, u"runAllFlows"_s));
        QVERIFY(!screen.item(u"runFlowsEachStep"_s)->property("checked").toBool());
        QVERIFY(screen.render(u"flowscreens"_s, u"menu-empty"_s));
        QVERIFY(screen.click(u"runFlowsEachStep"_s));
        // The store is checked before the file, because the choice is set in memory first and
        // written after.
        QVERIFY(screen.waitUntil([&] { return store->project(project.id)->runFlows == std::optional<bool>(true); },
                                 u"the switch on"_s));
        // The state file is written in the background, so reading it before this returns could
        // miss the change.
        store->waitForWrites();
        QFile state(statePath());
        QVERIFY(state.open(QIODevice::ReadOnly));
        // Looks for the exact text, with the space after the colon, so it depends on how the state
        // file is laid out as well as on the value.
        QVERIFY(state.readAll().contains("\"runFlows\": true"));
        QVERIFY(choose(screen, u"runFlowsEachStep"_s));
        // Off is stored as an explicit false, not by clearing the project's choice.
        QVERIFY(screen.waitUntil([&] { return store->project(project.id)->runFlows == std::optional<bool>(false); },
                                 u"the switch off"_s));
    }

    // With the switch on, an agent step that changed files replays the
    // flows and its results show in the step's box of the change review.
    void theStepBoxShowsTheRunAfterAStep()
    {
        // This test needs the app's own FlowRuns to do the replay, so the held replays go before
        // it is installed below.
        replays.reset();
        // Must be installed before the run after the step, which asks for the task copy's site and
        // gets none. That gives the test a known failure without a server or a real page.
        NoSites sites;
        // The commands the browsers send are answered with success straight away, as nothing here
        // carries them out.
        Browsers browsers(*store, [](QString, QJsonObject) -> QCoro::Task<CommandReply> {
            co_return CommandReply{true, u"ok"_s};
        });
        FlowRuns flowRuns(*store, browsers.manager());
        BrowserFlows::install(&flowRuns);
        FlowStore::save({flowNamed(u"Login"_s)}, project.id);
        Turn turn;
        turn.index = 1;
        // A step that changed files is what calls for a run, so the turn needs a count above 0.
        turn.files = 2;
        turn.commit = u"abc123"_s;
        turn.prompt = u"Arruma o login"_s;
        // The turn is copied into the task, and the local one is passed to flowsAfter() later.
        // Both have the same id, which ties the results to the stored turn and to the summary
        // shown below.
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.first().turns = {turn}; });

        ScreenTest menuScreen;
        goTo(u"http://localhost:3000/"_s);
        QVERIFY(show(menuScreen));
        QVERIFY(choose(menuScreen, u"runFlowsEachStep"_s));
        // The switch is off for a new project, and a step must not start a run while it is.
        // Waiting here makes sure the choice is stored before flowsAfter() is called.
        QVERIFY(menuScreen.waitUntil([&] { return store->project(project.id)->runsFlows(); }, u"the switch on"_s));

        ScreenTest screen;
        // The two ids are written into the QML text, so the summary has its task and turn from the
        // moment it is created.
        const QByteArray summary = "import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\nRectangle {\n"
                                   "    color: Theme.panel\n    StepSummary { x: 12; y: 12; width: 290; taskId: \""
            + IdText::of(task.id).toUtf8() + "\"; turnId: \"" + IdText::of(turn.id).toUtf8() + "\" }\n}\n";
        QVERIFY(screen.loadText(summary, {320, 420}));
        // Checked before the run, so that the box found after it can only come from the run's
        // results.
        QVERIFY(!offered(screen, u"flowsBox"_s));
        // Called directly with the stored turn, in place of an agent finishing a step. The results
        // arrive later, so the box is waited for.
        flowRuns.flowsAfter(task.id, turn);
        QVERIFY(waitShown(screen, u"flowsBox"_s));
        QQuickItem *row = screen.item(u"flowRow"_s);
        QVERIFY(row);
        // Looked up inside the row, so it is this result's own message. It tells that the site
        // could not be brought up, as NoSites gives no address.
        QCOMPARE(screen.item(row, u"flowMessage"_s)->property("text").toString(), u"Não consegui subir o site da cópia."_s);
        // The result is kept with the turn in the store, not just in the box, so it is still there
        // when the summary is loaded again.
        QCOMPARE(store->task(task.id)->turns.first().flows->size(), 1);
        QVERIFY(screen.render(u"flowscreens"_s, u"step-box"_s));
        // flowRuns is a local, so it is taken out of its shared place before it is destroyed at
        // the end of the test.
        BrowserFlows::install(nullptr);
    }
};

// Three classes in this file have or need a meta-object through Q_OBJECT or its signals, so the
// moc output is included after them.
QTEST_MAIN(FlowScreensTest)
#include "tst_flowscreens.moc"
