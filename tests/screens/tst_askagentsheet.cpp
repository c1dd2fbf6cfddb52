// The ask-agent sheet on screen: opened by a pick in a general tab, with the
// element's picture, selector and text and the task picker; typing the
// request and sending it (the button and Ctrl+Return), a refused send that
// keeps the sheet, Escape that drops the pick, a task's own page without a
// picker, and a newer request that replaces the sheet. Pictures in both
// appearances.

#include "store/StoreTestEnv.h"
#include "support/FakeBrowserScreens.h"
#include "support/ScreenTest.h"

#include "Browser/BrowserTab.h"
#include "Store/Navigation.h"

#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace StoreTest;

namespace {

// A visible item of that name anywhere in the window, sheets included.
bool shown(ScreenTest &screen, const QString &name)
{
    // Climbs from the content item to the item that has no parent, because a sheet may be placed
    // beside the page's content rather than inside it.
    QQuickItem *top = screen.window()->contentItem();
    while (top->parentItem())
        top = top->parentItem();
    // An explicit stack stands in for recursion. The order of the walk doesn't matter, since the
    // question is just whether one match exists.
    QList<QQuickItem *> pending{top};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        // isVisible() is the effective state, so an item under a hidden parent doesn't count. A
        // hidden match doesn't end the search either: a later visible item of the same name still
        // answers true.
        if (item->objectName() == name && item->isVisible())
            return true;
        pending.append(item->childItems());
    }
    return false;
}

} // namespace

// Each test drives one sheet through the shared store: a pick or a direct request sets
// askingAbout() in the navigation, the sheet in the loaded QML reacts, and the fake browser
// records what was sent or answers with a refusal.
class AskAgentSheetTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Built on a reference to the store, so it must be gone before the store is; cleanup() resets
    // the two in that order.
    std::unique_ptr<FakeBrowserScreens> browser;
    QTemporaryDir pictures;
    // The first is "Planos mais claros" and the second is "Checkout", run by Codex. The second is
    // the selected one, so tests can tell the selected task from the first in the list.
    QList<TaskItem> tasks;
    // Borrowed from the browser's manager, and valid from init() until cleanup() resets the
    // browser.
    BrowserTab *general = nullptr;

    static constexpr QSize kSize{720, 560};
    // The sheet alone in a bare item, without the main window. It stays closed until the
    // navigation holds a request.
    const QByteArray sheetQml = "import QtQuick\nimport Varnel.Screens\nItem { AskAgentSheet {} }";

    QString shot()
    {
        QImage image(360, 120, QImage::Format_RGB32);
        image.fill(QColor("#f4f1ea"));
        QPainter painter(&image);
        painter.setBrush(QColor("#2f6fde"));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRect(60, 30, 240, 60), 12, 12);
        painter.end();
        const QString path = pictures.filePath(u"trecho.png"_s);
        image.save(path);
        return path;
    }

    // Plays the end of a pick in the page. The element is set on the tab before the manager is
    // told, so whatever onPicked() starts can already read it there.
    void pick(BrowserTab *tab)
    {
        // The text holds <b> markup on purpose: the quote in the sheet has to show the tags as
        // typed characters.
        tab->setPicked(PickedElement{u"main > section.planos > button.assinar"_s, u"button"_s,
                                     u"Assinar o plano anual <b>com desconto</b>"_s, u"<button>Assinar</button>"_s,
                                     QRectF(60, 30, 240, 60), u"http://localhost:5173/planos"_s, shot()});
        browser->manager()->onPicked(tab, tab->task());
    }

    // A missing field and an empty one both read as an empty string.
    QString fieldText(ScreenTest &screen)
    {
        QQuickItem *field = screen.item(u"askRequestField"_s);
        return field ? field->property("text").toString() : QString();
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        // Runs before each test. The store is made shared before the browser is built on it, and
        // the tasks are in place before one of them is selected.
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        browser = std::make_unique<FakeBrowserScreens>(*store);
        const Project project = makeProject(u"loja"_s);
        tasks = {makeTask(project.id, u"Planos mais claros"_s, TaskStatus::running),
                 makeTask(project.id, u"Checkout"_s, TaskStatus::running)};
        // Set before the list goes to the store; the picker's "Checkout · Codex" depends on it.
        tasks[1].agent = AgentKind::codex;
        store->catalog().setProjects({project});
        store->setTasks(tasks);
        store->navigation().setSelectedTaskID(tasks[1].id);
        general = browser->manager()->newGeneralTab(std::nullopt, true);
        // Gives the general tab a finished address, which later turns up in the sent text after
        // "Página:".
        static_cast<FakeBrowserPage *>(general->page())
            ->finishAt(QUrl(u"http://localhost:5173/planos"_s), u"Planos · Loja"_s);
    }

    void cleanup()
    {
        // The shared pointer is cleared while the store still exists, so it isn't left pointing at
        // a deleted one.
        AppStore::setShared(nullptr);
        general = nullptr;
        browser.reset();
        store.reset();
    }

    void aPickedElementGoesToTheChosenTask()
    {
        ScreenTest screen;
        // The QML is loaded ahead of the pick, so the sheet has to open from a change in the
        // navigation and not from its starting state.
        QVERIFY(screen.loadText(sheetQml, kSize));
        pick(general);
        QVERIFY(screen.waitUntil([&] { return shown(screen, u"askSendButton"_s); }, u"the sheet"_s));
        QCOMPARE(screen.item(u"askHeading"_s)->property("text").toString(), u"Pedir sobre este trecho"_s);
        // The sheet adds the curly quotes; the tags inside come through untouched.
        QCOMPARE(screen.item(u"askQuote"_s)->property("text").toString(),
                 u"\u201CAssinar o plano anual <b>com desconto</b>\u201D"_s);
        QCOMPARE(screen.item(u"askQuote"_s)->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(screen.item(u"askShot"_s));
        QVERIFY(screen.item(u"askTargetPicker"_s));
        // The picker starts on the selected task, though it is second in the list.
        QCOMPARE(screen.item(u"askTargetPicker"_s)->property("displayText").toString(),
                 u"Checkout \u00B7 Codex"_s);
        // With no request typed there is nothing to send, so the button is off until the typing
        // below.
        QVERIFY(!screen.item(u"askSendButton"_s)->isEnabled());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"askagent"_s, u"picked"_s));

        // The field has the keyboard as the sheet opens.
        QVERIFY(screen.type(u"Deixa esse botão maior e azul"_s));
        QVERIFY(screen.item(u"askSendButton"_s)->isEnabled());
        QVERIFY(screen.render(u"askagent"_s, u"typed"_s));
        QVERIFY(screen.click(u"askSendButton"_s));
        // The reply arrives through the event loop, so the close is waited for and not checked
        // right after the click.
        QVERIFY(screen.waitUntil([&] { return !store->navigation().askingAbout(); }, u"the sheet to close"_s));
        QCOMPARE(browser->sent.size(), 1);
        QCOMPARE(browser->sent[0].second.value(u"id"_s).toString(), tasks[1].id.toString(QUuid::WithoutBraces));
        // Just the start is compared: the request, then the browser's mark and the page address.
        // What follows about the element is left open.
        QVERIFY(browser->sent[0].second.value(u"text"_s).toString().startsWith(
            u"Deixa esse botão maior e azul [Navegador do Varnel] Página: http://localhost:5173/planos"_s));
        QVERIFY(!general->picked());
        // The navigation drops the request first, and the items may leave the screen later, so the
        // screen gets its own wait.
        QVERIFY(screen.waitUntil([&] { return !shown(screen, u"askSendButton"_s); }, u"the sheet to go"_s));
    }

    void aRefusedSendStaysWithTheRequest()
    {
        // Set before anything is sent: the fake answers the next send with this failure and its
        // reason.
        browser->reply = CommandReply{false, u"O terminal de Checkout não está aberto."_s};
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml, kSize));
        pick(general);
        QVERIFY(screen.waitUntil([&] { return shown(screen, u"askSendButton"_s); }, u"the sheet"_s));
        QVERIFY(screen.type(u"Arruma o alinhamento"_s));
        // Ctrl+Return sends from the field.
        QVERIFY(screen.key(Qt::Key_Return, Qt::ControlModifier));
        // Waiting on the error marks the moment the reply is in. The checks after it show that
        // nothing was lost: request open, text kept, button on and element still picked, so the
        // user can send again.
        QVERIFY(screen.waitUntil([&] { return store->navigation().errorMessage().has_value(); }, u"the error"_s));
        QCOMPARE(*store->navigation().errorMessage(), u"O terminal de Checkout não está aberto."_s);
        QVERIFY(store->navigation().askingAbout());
        QCOMPARE(fieldText(screen), u"Arruma o alinhamento"_s);
        QVERIFY(screen.item(u"askSendButton"_s)->isEnabled());
        QVERIFY(general->picked());
        QVERIFY(screen.render(u"askagent"_s, u"refused"_s));

        // Escape is "Cancelar": the pick goes with the sheet.
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().askingAbout(); }, u"the sheet to close"_s));
        QVERIFY(!general->picked());
    }

    // In the window, a refused send's reason shows in the app's one alert,
    // over the sheet, which stays behind it with the request.
    void theWindowsAlertSaysWhyOverTheSheet()
    {
        browser->reply = CommandReply{false, u"O terminal de Checkout não está aberto."_s};
        ScreenTest screen;
        // The whole main window is loaded because the alert belongs to it; the bare sheet used in
        // the other tests has none.
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s), {1440, 900}));
        pick(general);
        QVERIFY(screen.waitUntil([&] { return shown(screen, u"askSendButton"_s); }, u"the sheet"_s));
        QVERIFY(screen.type(u"Arruma o alinhamento"_s));
        QVERIFY(screen.click(u"askSendButton"_s));
        QVERIFY(screen.waitUntil([&] { return shown(screen, u"errorText"_s); }, u"the alert"_s));
        QCOMPARE(screen.item(u"errorText"_s)->property("text").toString(), u"O terminal de Checkout não está aberto."_s);
        QVERIFY(shown(screen, u"askSendButton"_s));
        QVERIFY(screen.render(u"askagent"_s, u"refused-in-window"_s));
        QVERIFY(screen.click(u"errorOkButton"_s));
        QVERIFY(screen.waitUntil([&] { return !shown(screen, u"errorText"_s); }, u"the alert to close"_s));
        // Closing the alert dismisses the error alone. The request and its text must outlive it.
        QVERIFY(store->navigation().askingAbout());
        QCOMPARE(fieldText(screen), u"Arruma o alinhamento"_s);
    }

    void aTasksOwnPageHasNoPicker()
    {
        // This task is the one that isn't selected, so the request must follow the page's owner
        // and not the selection.
        BrowserTab *own = browser->manager()->tab(tasks[0]);
        // The empty title makes the sheet fall back to host and port, which is why title and
        // address below read the same.
        static_cast<FakeBrowserPage *>(own->page())->finishAt(QUrl(u"http://localhost:5173/"_s), QString());
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml, kSize));
        // Opened straight from the navigation, with no element picked, so the heading speaks of
        // the page and not of an excerpt.
        store->navigation().setAskingAbout(AskAbout{QUuid::createUuid(), own->id(), tasks[0].id});
        QVERIFY(screen.waitUntil([&] { return shown(screen, u"askSendButton"_s); }, u"the sheet"_s));
        QCOMPARE(screen.item(u"askHeading"_s)->property("text").toString(), u"Pedir sobre esta página"_s);
        QCOMPARE(screen.item(u"askPageTitle"_s)->property("text").toString(), u"localhost:5173"_s);
        QCOMPARE(screen.item(u"askAddress"_s)->property("text").toString(), u"localhost:5173"_s);
        // Passes for a picker that is hidden as well as for one that was not created.
        QVERIFY(!shown(screen, u"askTargetPicker"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"askagent"_s, u"task-page"_s));

        // A newer request replaces the sheet with a fresh one.
        QVERIFY(screen.type(u"Rascunho"_s));
        pick(own);
        // Waits for the picture because the first sheet already shows a send button; only a
        // request with a pick brings askShot.
        QVERIFY(screen.waitUntil([&] { return shown(screen, u"askShot"_s); }, u"the new request's sheet"_s));
        QCOMPARE(screen.item(u"askHeading"_s)->property("text").toString(), u"Pedir sobre este trecho"_s);
        // The draft "Rascunho" belonged to the replaced request and must not leak into this one.
        QCOMPARE(fieldText(screen), QString());
        QVERIFY(screen.click(u"askCancelButton"_s));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().askingAbout(); }, u"the sheet to close"_s));
        QVERIFY(!own->picked());
        // Neither the replaced request nor the cancelled one may reach an agent.
        QVERIFY(browser->sent.isEmpty());
    }
};

QTEST_MAIN(AskAgentSheetTest)
#include "tst_askagentsheet.moc"
