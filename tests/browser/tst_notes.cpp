// Page notes to agents: the note's pieces and cuts, the console errors'
// request, the one "send" road they take (a plain shell never gets page
// text), and what a pick opens.

#include "store/StoreTestEnv.h"

#include "Browser/BrowserTab.h"
#include "Browser/PageNotes.h"
#include "Store/Navigation.h"
#include "support/FakeBrowserPage.h"

#include <QtTest>

namespace {

// Checks the text of page notes directly through PageNotes, then the sending through a
// PageNoteSender whose command function is replaced by one that records the call and returns a
// chosen reply. A BrowserTab over a fake page supplies the address, title, console lines, pick and
// selection, fed by the page's signals and the engine's scripted answer. Sending is a coroutine,
// so the cases start it and poll a flag until it ends. Failures are read from the store's
// navigation, which also holds the request that a pick opens.
const QString kContext = QStringLiteral("[Navegador do Varnel] Página: ");

// The selector, tag, rectangle and address are fixed; the notes below show the selector, text,
// HTML and picture, so those that vary are parameters.
PickedElement element(const QString &text, const QString &html, std::optional<QString> shot = std::nullopt)
{
    return PickedElement{"#salvar", "button", text, html, QRectF(1, 2, 3, 4), "http://localhost:3000/", shot};
}

} // namespace

class NotesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBrowserEngine> engine;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<PageNoteSender> notes;
    std::unique_ptr<BrowserTab> tab;
    // Not owned: it points into the tab's page, so it is valid from the end of init() until the
    // tab is reset, and init() sets it anew.
    FakeBrowserPage *page = nullptr;
    QList<std::pair<QString, QJsonObject>> sent;
    // Read when the command runs, not when the sender is built, so a case can change it after
    // init().
    CommandReply answer{true, "Mensagem enviada."};
    TaskItem agent;
    TaskItem shell;

    // Runs the coroutine from a plain function and returns what sendBrowserContext() gave: true
    // when the note was sent. The recipient is the agent member as it stands at the call, which is
    // how a case can aim at another task.
    bool send(const QString &request, bool selection)
    {
        bool done = false;
        bool typed = false;
        // The lambda captures nothing and takes all it needs as parameters, since those are copied
        // into the coroutine's frame. Captures would live in the temporary lambda, which is gone
        // once this statement ends, even if the coroutine is still suspended.
        [](PageNoteSender *n, BrowserTab *t, QUuid to, QString r, bool s, bool *d, bool *ok) -> QCoro::Task<void> {
            *ok = co_await n->sendBrowserContext(t, to, r, s);
            *d = true;
        }(notes.get(), tab.get(), agent.id, request, selection, &done, &typed);
        // QTRY_VERIFY contains a bare return for the failing case, which can't compile in a
        // function returning bool, hence the void lambda around it.
        [&] { QTRY_VERIFY(done); }();
        return typed;
    }

private Q_SLOTS:
    void initTestCase() { StoreTest::isolateProcess(); }

    void init()
    {
        StoreTest::resetCase();
        engine = std::make_unique<FakeBrowserEngine>();
        store = std::make_unique<AppStore>();
        const Project project = StoreTest::makeProject("loja");
        agent = StoreTest::makeTask(project.id, "agente", TaskStatus::running);
        shell = StoreTest::makeTask(project.id, "shell", TaskStatus::running);
        shell.agent = AgentKind::shell;
        store->catalog().setProjects({project});
        store->setTasks({agent, shell});
        sent.clear();
        answer = CommandReply{true, "Mensagem enviada."};
        // Takes the place of the real command: it notes the name and arguments and replies at
        // once, so a case can check both what was sent and that nothing was.
        notes = std::make_unique<PageNoteSender>(*store, [this](QString command, QJsonObject args) -> QCoro::Task<CommandReply> {
            sent.append({command, args});
            co_return answer;
        });
        tab = std::make_unique<BrowserTab>(agent.id, QStringLiteral("/tmp/varnel-test/shots"), engine->makePage(agent.id, BrowserDevice::desktop));
        // The engine's newest page is the one just given to the tab, so this must follow the tab's
        // creation before any other page is made.
        page = engine->pages.last();
    }

    // The tab and its page go while the engine still exists, and the sender goes before the store
    // it refers to.
    void cleanup()
    {
        tab.reset();
        notes.reset();
        store.reset();
        engine.reset();
    }

    // Each row gives the parts and the exact note. Empty parts leave out their brackets, quotes
    // and separators as well.
    void theNoteSaysItComesFromThePage_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("withPick");
        QTest::addColumn<QString>("pickText");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("selection"); // "-": none
        QTest::addColumn<QString>("note");

        const QString url = "http://localhost:3000/";
        // A request of mere whitespace is trimmed to nothing, and the note then starts with the
        // context, without a leading space.
        QTest::newRow("blank request") << " \n " << "" << false << "" << "" << "-" << kContext + url;
        // Trimming touches the ends alone: the line break inside the request survives.
        QTest::newRow("trimmed request") << "\n  Arruma\nisso \n" << "Loja" << false << "" << "" << "-"
                                         << "Arruma\nisso " + kContext + url + " (Loja)";
        // The title is cut to 80 characters, here from 100.
        QTest::newRow("long title") << "" << QString(100, 't') << false << "" << "" << "-"
                                    << kContext + url + " (" + QString(80, 't') + ")";
        // Runs of whitespace in the HTML become one space. An element without text gets no dash or
        // quotes.
        QTest::newRow("pick without text") << "Veja" << "" << true << "" << "<b>\n   oi\t</b>" << "-"
                                           << "Veja " + kContext + url + " \u00B7 Elemento: #salvar \u00B7 HTML: <b> oi </b>";
        // The line break in the text becomes a space, and the HTML is cut from 600 to 500
        // characters.
        QTest::newRow("pick with text") << "" << "" << true << "Sal\nvar" << QString(600, 'h') << "-"
                                        << kContext + url + " \u00B7 Elemento: #salvar \u2014 \"Sal var\" \u00B7 HTML: "
                                               + QString(500, 'h');
        QTest::newRow("blank selection") << "" << "" << false << "" << "" << " \n\t " << kContext + url;
        // Whitespace is folded before or with the cut, which counts the result: "a" and a space
        // plus 598 letters make 600 characters.
        QTest::newRow("long selection") << "" << "" << false << "" << "" << "a\n" + QString(1000, 's')
                                        << kContext + url + " \u00B7 Texto selecionado: \"a " + QString(598, 's') + "\"";
    }

    void theNoteSaysItComesFromThePage()
    {
        QFETCH(QString, request);
        QFETCH(QString, title);
        QFETCH(bool, withPick);
        QFETCH(QString, pickText);
        QFETCH(QString, html);
        QFETCH(QString, selection);
        QFETCH(QString, note);
        const std::optional<PickedElement> picked = withPick ? std::optional(element(pickText, html)) : std::nullopt;
        // A dash stands for no selection at all, so that a selection of blanks can be tested as a
        // case of its own.
        const std::optional<QString> selected = selection == "-" ? std::nullopt : std::optional(selection);
        QCOMPARE(PageNotes::browserMessage(request, "http://localhost:3000/", title, picked, selected), note);
    }

    void aPickedElementsPictureIsNamed()
    {
        // The address is empty although the element carries one: the note takes the address it is
        // given, not the element's. Empty HTML still leaves its label, hence the two spaces before
        // the next separator.
        const QString note =
            PageNotes::browserMessage("", "", "", element("", "", QString("/tmp/trecho-1.png")), std::nullopt);
        QCOMPARE(note, kContext + " \u00B7 Elemento: #salvar \u00B7 HTML:  \u00B7 Foto do trecho: /tmp/trecho-1.png");
    }

    void consoleErrorsSendTheLastEight()
    {
        QList<ConsoleLine> console;
        for (int i = 1; i <= 15; ++i) {
            const bool error = i <= 10;
            console.append(ConsoleLine{QUuid::createUuid(), error ? "error" : "warn",
                                       i == 10 ? QString(400, 'x') : QString("e%1").arg(i), QDateTime()});
        }
        QCOMPARE(PageNotes::consoleErrorsRequest(console),
                 "A página está com erros no console. Dá uma olhada e corrige: e3 | e4 | e5 | e6 | e7 | e8 | e9 | "
                     + QString(300, 'x'));
        console.removeIf([](const ConsoleLine &l) { return l.level == "error"; });
        QCOMPARE(PageNotes::consoleErrorsRequest(console), QString());
    }

    void aNoteGoesThroughSendAndClearsThePick()
    {
        Q_EMIT page->urlChanged(QUrl("http://localhost:3000/"));
        Q_EMIT page->titleChanged("Loja");
        tab->setPicked(element("Salvar", "<button>Salvar</button>"));
        // The fake's answer to any script, here the one that asks for the selection.
        engine->answer = [](const FakeBrowserPage::Call &) { return PageScriptResult{true, QJsonValue("trecho"), QString()}; };
        QVERIFY(send("Muda a cor", true));
        QCOMPARE(page->calls.last().body, QString("return window.getSelection().toString()"));
        // The script has a time limit, so the wait for the page's selection is bounded.
        QVERIFY(page->calls.last().timeoutMs > 0);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first, QString("send"));
        QCOMPARE(sent.first().second.value("id").toString(), agent.id.toString(QUuid::WithoutBraces));
        QCOMPARE(sent.first().second.value("text").toString(),
                 "Muda a cor " + kContext
                     + "http://localhost:3000/ (Loja) \u00B7 Elemento: #salvar \u2014 \"Salvar\" \u00B7 HTML: "
                       "<button>Salvar</button> \u00B7 Texto selecionado: \"trecho\"");
        // The pick has been used up by a note that went through; a failed one keeps it, as the
        // next case shows.
        QVERIFY(!tab->picked());
    }

    void aFailedNoteKeepsThePickAndSaysWhy()
    {
        tab->setPicked(element("Salvar", ""));
        answer = CommandReply{false, "O terminal de abc123 não está aberto."};
        QVERIFY(!send("Oi", false));
        // The selection wasn't asked for, so no script ran in the page.
        QVERIFY(page->calls.isEmpty());
        QVERIFY(tab->picked());
        QCOMPARE(store->navigation().errorMessage(), std::optional<QString>("O terminal de abc123 não está aberto."));
    }

    void aPlainShellNeverGetsPageText()
    {
        // Only the recipient changes: the tab still belongs to the first task, so the refusal
        // comes from the kind of task the note goes to.
        agent = shell;
        tab->setPicked(element("Salvar", ""));
        QVERIFY(!send("Oi", true));
        QVERIFY(sent.isEmpty());
        // The refusal comes before the page is asked for anything, even though the selection was
        // wanted.
        QVERIFY(page->calls.isEmpty());
        QVERIFY(tab->picked());
        QVERIFY(store->navigation().errorMessage()->contains("terminal comum"));
    }

    void consoleErrorsAreSentOnlyWhenThereAreSome()
    {
        bool done = false;
        // Returns void, so QTRY_VERIFY can be used directly. The flag is cleared on each call, or
        // the second wait would pass on the first call's result.
        auto sendErrors = [&] {
            done = false;
            [](PageNoteSender *n, BrowserTab *t, QUuid to, bool *d) -> QCoro::Task<void> {
                co_await n->sendConsoleErrors(t, to);
                *d = true;
            }(notes.get(), tab.get(), agent.id, &done);
            QTRY_VERIFY(done);
        };
        // A warning alone sends nothing and isn't reported as an error to the user either.
        Q_EMIT page->consoleMessage("warn", "aviso");
        sendErrors();
        QVERIFY(sent.isEmpty());
        QVERIFY(!store->navigation().errorMessage());
        Q_EMIT page->consoleMessage("error", "TypeError: x");
        sendErrors();
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().second.value("text").toString().startsWith(
            "A página está com erros no console. Dá uma olhada e corrige: TypeError: x " + kContext));
        // No selection is asked for.
        QVERIFY(page->calls.isEmpty());
    }

    void aPickOpensTheAskRequest()
    {
        // Nothing is picked yet, so no request opens.
        notes->browserPicked(tab.get(), agent.id);
        QVERIFY(!store->navigation().askingAbout());
        tab->setPicked(element("Salvar", ""));
        notes->browserPicked(tab.get(), agent.id);
        const std::optional<AskAbout> asking = store->navigation().askingAbout();
        QVERIFY(asking);
        QCOMPARE(asking->tabID, tab->id());
        QCOMPARE(asking->taskID, std::optional<QUuid>(agent.id));
        // The same pick opens a new request with an id of its own. Without a task the request
        // still opens, with its task left unset.
        notes->browserPicked(tab.get(), std::nullopt);
        QVERIFY(store->navigation().askingAbout()->id != asking->id);
        QVERIFY(!store->navigation().askingAbout()->taskID);
    }
};

QTEST_GUILESS_MAIN(NotesTest)
#include "tst_notes.moc"
