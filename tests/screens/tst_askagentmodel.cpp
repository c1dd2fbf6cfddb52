// The ask-agent sheet's rules: its words for a page and for a picked
// element, the page summary that follows the live tab, the tasks a general
// tab offers and the one it starts on, when sending is possible, and what
// sending, a refused send and "Cancelar" leave behind.

#include "store/StoreTestEnv.h"
#include "support/FakeBrowserScreens.h"

#include "AskAgent/AskAgentModel.h"
#include "Browser/BrowserTab.h"
#include "Foundation/IdText.h"
#include "Store/Navigation.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;

namespace {

// Checks AskAgentModel against a real store and a fake browser. A test puts a request into the
// navigation with ask() and then builds the model; it takes no arguments and finds the request
// through the shared store, so that order matters. Tabs are changed through their fake pages while
// the model is alive, to see it follow them. The fake browser records what was sent, can hold a
// send until release() and can answer with a refusal, which makes the states during and after a
// send observable.
const QString kPageHint = QStringLiteral(
    "Vai pro terminal do agente com o endereço e o texto que você tiver selecionado na página.");
const QString kPickHint =
    QStringLiteral("Vai pro terminal do agente com o endereço, o elemento, o HTML e uma foto do trecho.");

// Only the text and the picture's path vary. The selector is the same in all picks, so tests can
// look for it whatever the text is; without a path the pick has no picture.
PickedElement element(const QString &text, std::optional<QString> shot = std::nullopt)
{
    return PickedElement{"main > button.salvar", "button", text, "<button>Salvar</button>", QRectF(1, 2, 3, 4),
                         "http://localhost:3000/", shot};
}

} // namespace

class AskAgentModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Built on the store, so it is declared after it and destroyed before it.
    std::unique_ptr<FakeBrowserScreens> browser;
    // Lives as long as the test object and is shared by the rows, which is why each row makes up
    // its own file name.
    QTemporaryDir pictures;
    Project project;
    // The tests refer to these by index: 0 and 3 are what a general tab offers, 1 and 2 must never
    // be offered.
    QList<TaskItem> tasks; // running, archived, demo, second running

    // With an empty address the tab stays blank, as nothing is ever loaded in it. Otherwise the
    // page is reported as finished at once. The cast holds because the tabs' pages come from the
    // fake browser.
    BrowserTab *generalTab(const QString &url = "http://localhost:3000/carrinho", const QString &title = "Loja")
    {
        BrowserTab *tab = browser->manager()->newGeneralTab(std::nullopt, true);
        if (!url.isEmpty())
            static_cast<FakeBrowserPage *>(tab->page())->finishAt(QUrl(url), title);
        return tab;
    }

    // Each call makes a new request id, so two requests about the same tab still compare as
    // different; aLateSendLeavesANewerRequestAlone() rests on that. Without a tab the request
    // carries an id that belongs to no open one.
    void ask(BrowserTab *tab, std::optional<QUuid> task)
    {
        store->navigation().setAskingAbout(AskAbout{QUuid::createUuid(), tab ? tab->id() : QUuid::createUuid(), task});
    }

    // Gives false if the send is still under way at the end of the default wait of qWaitFor(). Not
    // for held sends, which end when the test releases them.
    bool sendAndWait(AskAgentModel &model)
    {
        model.send();
        return QTest::qWaitFor([&] { return !model.sending(); });
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        // Comes before any model is built, since the models find their store through this pointer.
        AppStore::setShared(store.get());
        browser = std::make_unique<FakeBrowserScreens>(*store);
        project = makeProject("loja");
        tasks = {makeTask(project.id, "cupom", TaskStatus::running), makeTask(project.id, "antiga"),
                 makeTask(project.id, "demo"), makeTask(project.id, "frete", TaskStatus::running)};
        // One archived and one demo task between two running ones, so that a row in the picker and
        // an index in this list differ.
        tasks[1].archived = true;
        tasks[2].demo = true;
        tasks[3].agent = AgentKind::codex;
        store->catalog().setProjects({project});
        store->setTasks(tasks);
    }

    // The shared pointer goes first, so that nothing can reach the store while it is taken down;
    // then the browser, which refers to the store.
    void cleanup()
    {
        AppStore::setShared(nullptr);
        browser.reset();
        store.reset();
    }

    void wordsForAPageAndForAPick()
    {
        BrowserTab *tab = generalTab();
        ask(tab, std::nullopt);
        AskAgentModel model;
        QVERIFY(model.found());
        QVERIFY(!model.hasPick());
        QCOMPARE(model.symbol(), QString("bubble.left.and.text.bubble.right"));
        QCOMPARE(model.heading(), QString("Pedir sobre esta página"));
        QCOMPARE(model.hint(), kPageHint);
        QCOMPARE(model.pageTitle(), QString("Loja"));
        // The address is shown without its scheme.
        QCOMPARE(model.address(), QString("localhost:3000/carrinho"));
        QCOMPARE(model.selector(), QString());
        QCOMPARE(model.quote(), QString());

        // The sheet follows the tab: a pick turns it to the element's words.
        QSignalSpy changed(&model, &AskAgentModel::changed);
        tab->setPicked(element("Salvar"));
        QVERIFY(changed.count() > 0);
        QVERIFY(model.hasPick());
        QCOMPARE(model.symbol(), QString("cursorarrow.click.2"));
        QCOMPARE(model.heading(), QString("Pedir sobre este trecho"));
        QCOMPARE(model.hint(), kPickHint);
        QCOMPARE(model.selector(), QString("main > button.salvar"));
        // The curly quotation marks are the model's own; the picked text has none.
        QCOMPARE(model.quote(), QString("\u201CSalvar\u201D"));
        // The page moves on while the sheet is open, and the title has to follow without a new
        // request.
        static_cast<FakeBrowserPage *>(tab->page())->finishAt(QUrl("http://localhost:3000/pedido"), "Pedido");
        QCOMPARE(model.pageTitle(), QString("Pedido"));
    }

    void summaryOfPagesWithoutATitle_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("pageTitle");
        QTest::addColumn<QString>("address");
        // The scheme and the lone slash at the end are dropped, and the result also stands in for
        // the missing title.
        QTest::newRow("no title: the address twice") << "https://exemplo.com.br/" << "" << "exemplo.com.br"
                                                     << "exemplo.com.br";
        // With an empty address generalTab() loads nothing, so there is neither a title nor an
        // address to fall back on.
        QTest::newRow("blank tab: two empty lines") << "" << "" << "" << "";
    }

    void summaryOfPagesWithoutATitle()
    {
        QFETCH(QString, url);
        QFETCH(QString, title);
        QFETCH(QString, pageTitle);
        QFETCH(QString, address);
        ask(generalTab(url, title), std::nullopt);
        AskAgentModel model;
        // Found means that the tab exists, not that it shows a page, so it holds for the blank tab
        // too.
        QVERIFY(model.found());
        QCOMPARE(model.pageTitle(), pageTitle);
        QCOMPARE(model.address(), address);
    }

    // 120 characters of the picked text, counted as a person counts them.
    void aLongPickedTextIsCut()
    {
        BrowserTab *tab = generalTab();
        // Tells characters from code units: the text has 130 faces or 260 units, and the cut must
        // keep 120 faces or 240 units. Cutting at 120 units would leave 60 faces.
        const QString face = QString::fromUtf8("\xF0\x9F\x99\x82"); // two code units, one character
        QString text;
        for (int i = 0; i < 130; ++i)
            text += face;
        tab->setPicked(element(text));
        ask(tab, std::nullopt);
        AskAgentModel model;
        QString cut;
        for (int i = 0; i < 120; ++i)
            cut += face;
        // The whole text between the marks is compared, so the cut adds no ellipsis or other sign
        // that something is missing.
        QCOMPARE(model.quote(), "\u201C" + cut + "\u201D");
    }

    void thePicturesThumbnailFitsItsBox_data()
    {
        QTest::addColumn<QSize>("picture"); // empty: no file
        QTest::addColumn<bool>("corrupt");
        QTest::addColumn<QSizeF>("shown");  // empty: no thumbnail
        // The picture is scaled to fit 160 by 110 and keeps its proportions. Here the width
        // decides: 160 / 400 = 0.4, so the height is 100 * 0.4 = 40. In the next row the height
        // decides: 110 / 220 = 0.5, so the width is 25. A small picture is enlarged in the same
        // way, 16 by 11 ten times.
        QTest::newRow("wide") << QSize(400, 100) << false << QSizeF(160, 40);
        QTest::newRow("tall") << QSize(50, 220) << false << QSizeF(25, 110);
        QTest::newRow("small grows") << QSize(16, 11) << false << QSizeF(160, 110);
        QTest::newRow("missing file") << QSize() << false << QSizeF();
        QTest::newRow("not a picture") << QSize() << true << QSizeF();
    }

    void thePicturesThumbnailFitsItsBox()
    {
        QFETCH(QSize, picture);
        QFETCH(bool, corrupt);
        QFETCH(QSizeF, shown);
        // A new name for each row, so that the "missing file" row does not find a picture saved by
        // an earlier one.
        const QString path = pictures.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".png");
        if (picture.isValid()) {
            QImage image(picture, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QVERIFY(image.save(path));
        } else if (corrupt) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Text under a .png name: the file is there and can be read, so what fails is the
            // decoding and not the opening.
            file.write("<html>não é imagem</html>");
        }
        BrowserTab *tab = generalTab();
        tab->setPicked(element("Salvar", path));
        ask(tab, std::nullopt);
        AskAgentModel model;
        // QSizeF() is -1 by -1 and not 0 by 0, so without a thumbnail the model has to return
        // exactly this invalid size.
        QCOMPARE(model.shotSize(), shown);
        // The address is empty in both failing rows, also when the file exists but is no picture.
        QCOMPARE(model.shot(), shown.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
        // The text column shows either way.
        QCOMPARE(model.selector(), QString("main > button.salvar"));
    }

    // A tab that closes while the sheet is open, or an id of no open tab:
    // the page's words, no summary, a send that does nothing, and
    // "Cancelar" that only closes.
    void aTabThatIsGone()
    {
        BrowserTab *tab = generalTab();
        tab->setPicked(element("Salvar"));
        // The request names a task, so the model still has a target after the tab has closed.
        ask(tab, tasks[0].id);
        AskAgentModel model;
        QVERIFY(model.hasPick());
        browser->manager()->closeGeneral(tab->id());
        QVERIFY(!model.found());
        QVERIFY(!model.hasPick());
        QCOMPARE(model.heading(), QString("Pedir sobre esta página"));
        QCOMPARE(model.hint(), kPageHint);
        QCOMPARE(model.pageTitle(), QString());
        model.setRequest("Arruma");
        // canSend() looks at the text and the target, not at the tab. It is send() that notices
        // the missing tab and returns without starting, which is why sending() is false right
        // after the call.
        QVERIFY(model.canSend());
        model.send();
        QVERIFY(!model.sending());
        QVERIFY(browser->sent.isEmpty());
        model.cancel();
        QVERIFY(!store->navigation().askingAbout());

        ask(nullptr, std::nullopt);
        AskAgentModel nowhere;
        QVERIFY(!nowhere.found());
        QCOMPARE(nowhere.heading(), QString("Pedir sobre esta página"));
    }

    void aGeneralTabOffersTheLiveTasks()
    {
        store->catalog().setProfiles({});
        ask(generalTab(), std::nullopt);
        AskAgentModel model;
        QAbstractItemModelTester tester(model.targets(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(model.showsPicker());
        QVERIFY(model.pickerEnabled());
        QCOMPARE(model.pickerLabel(), QString("Pra qual tarefa"));
        AskTargetsModel *targets = model.targets();
        // Four tasks less the archived and the demo one.
        QCOMPARE(targets->rowCount(), 2);
        QCOMPARE(targets->data(targets->index(0), AskTargetsModel::LabelRole).toString(),
                 QString("cupom \u00B7 Claude Code"));
        QCOMPARE(targets->data(targets->index(1), AskTargetsModel::LabelRole).toString(), QString("frete \u00B7 Codex"));
        QCOMPARE(targets->data(targets->index(1), AskTargetsModel::TaskIdRole).toString(), IdText::of(tasks[3].id));

        // The list follows the store: an archived task leaves it, a new one joins at its place.
        store->update(tasks[0].id, [](TaskItem &t) { t.archived = true; });
        // Checked with no wait after the update: the list changes together with the store.
        QCOMPARE(targets->rowCount(), 1);
        store->editTasks([&](QList<TaskItem> &list) { list.prepend(makeTask(project.id, "nova")); });
        QCOMPARE(targets->rowCount(), 2);
        // Rows keep the order of the store's list, so a task put in front there comes first here.
        // Only the first word of the label is compared, as the agent's name is not the point.
        QCOMPARE(targets->data(targets->index(0), AskTargetsModel::LabelRole).toString().section(' ', 0, 0),
                 QString("nova"));
    }

    // "target" counts in the task list and "row" in the picker. They differ for the last task,
    // tasks[3], which is row 1 because the two tasks between it and the first are not offered.
    void theStartingTask_data()
    {
        QTest::addColumn<int>("selected"); // -1: none
        QTest::addColumn<int>("target");   // index into tasks, -1: none
        QTest::addColumn<int>("row");
        QTest::newRow("nothing selected: the first offered") << -1 << 0 << 0;
        QTest::newRow("the selected task") << 3 << 3 << 1;
        QTest::newRow("selected archived: the first offered") << 1 << 0 << 0;
        // A task the picker does not list is never the hidden target.
        QTest::newRow("selected demo: the first offered") << 2 << 0 << 0;
    }

    void theStartingTask()
    {
        QFETCH(int, selected);
        QFETCH(int, target);
        QFETCH(int, row);
        // Selected before the model is built, because the starting target is settled at
        // construction.
        if (selected >= 0)
            store->navigation().setSelectedTaskID(tasks[selected].id);
        ask(generalTab(), std::nullopt);
        AskAgentModel model;
        QCOMPARE(model.target(), target < 0 ? std::nullopt : std::optional<QUuid>(tasks[target].id));
        QCOMPARE(model.targetRow(), row);
        // With exactly two rows offered, 1 - row is always the other one.
        model.chooseTarget(1 - row);
        QCOMPARE(model.targetRow(), 1 - row);
    }

    void noTaskOffered()
    {
        // Just the archived and the demo task remain, so the list is empty: the picker is still
        // shown, but disabled, and the row is -1.
        store->setTasks({tasks[1], tasks[2]});
        ask(generalTab(), std::nullopt);
        AskAgentModel model;
        QVERIFY(model.showsPicker());
        QVERIFY(!model.pickerEnabled());
        QCOMPARE(model.target(), std::nullopt);
        QCOMPARE(model.targetRow(), -1);
        model.setRequest("Arruma o botão");
        // The text alone would do; what is missing is a task to send it to.
        QVERIFY(!model.canSend());
    }

    // A task's own tab has no picker and always goes to its task, whatever its state.
    void aTasksOwnTabGoesToItsTask()
    {
        // The tab of the archived task, which a picker would not offer; it shows that the task's
        // state plays no part here.
        BrowserTab *tab = browser->manager()->tab(tasks[1]);
        ask(tab, tasks[1].id);
        AskAgentModel model;
        QVERIFY(model.found());
        QVERIFY(!model.showsPicker());
        QCOMPARE(model.target(), std::optional<QUuid>(tasks[1].id));
        // Has to be ignored. Row 0 of the offered tasks is another task, so following it would
        // send the note to the wrong terminal.
        model.chooseTarget(0);
        QCOMPARE(model.target(), std::optional<QUuid>(tasks[1].id));
    }

    // Text made up of spaces and line breaks counts as no request, while spaces around words do no
    // harm.
    void sendingNeedsARequest_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("canSend");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces and line breaks") << "  \n\t \n" << false;
        QTest::newRow("words with spaces around") << "  maior e azul \n" << true;
    }

    void sendingNeedsARequest()
    {
        QFETCH(QString, request);
        QFETCH(bool, canSend);
        ask(generalTab(), std::nullopt);
        AskAgentModel model;
        QSignalSpy changed(&model, &AskAgentModel::requestChanged);
        model.setRequest(request);
        // An empty text equals the initial one, so nothing is announced. Text of spaces alone is a
        // change and is announced, although it does not make sending possible.
        QCOMPARE(changed.count(), request.isEmpty() ? 0 : 1);
        QCOMPARE(model.canSend(), canSend);
    }

    void aSentPageClosesTheSheetAndDropsThePick()
    {
        BrowserTab *tab = generalTab();
        tab->setPicked(element("Salvar"));
        // The fake page's answer to a script call. It returns as the selected text at the end of
        // the note, which shows that the page was asked before sending.
        browser->engine.answer = [](const FakeBrowserPage::Call &) {
            return PageScriptResult{true, QJsonValue("R$ 10"), QString()};
        };
        // The second offered task, so that the id checked below cannot be that of the default
        // target, the first one.
        store->navigation().setSelectedTaskID(tasks[3].id);
        ask(tab, std::nullopt);
        AskAgentModel model;
        model.setRequest("  deixa maior ");
        browser->holdSends = true;
        model.send();
        // Polled because the page is asked for its text before the note goes out. The send is then
        // held, so the checks up to release() see the model in the middle of it.
        QTRY_COMPARE(browser->sent.size(), 1);
        QVERIFY(model.sending());
        QVERIFY(!model.canSend());
        model.send(); // one send at a time
        browser->release();
        QTRY_VERIFY(!model.sending());
        // Still one entry, so the second call to send() was dropped and not queued for later.
        QCOMPARE(browser->sent.size(), 1);
        QCOMPARE(browser->sent[0].first, QString("send"));
        QCOMPARE(browser->sent[0].second.value("id").toString(), tasks[3].id.toString(QUuid::WithoutBraces));
        const QString note = browser->sent[0].second.value("text").toString();
        // The request is trimmed and shares one line with the page's address and title; the
        // element and the selected text come after it.
        QVERIFY2(note.startsWith("deixa maior [Navegador do Varnel] Página: http://localhost:3000/carrinho (Loja)"),
                 qPrintable(note));
        QVERIFY(note.contains("Elemento: main > button.salvar"));
        QVERIFY(note.endsWith("Texto selecionado: \"R$ 10\""));
        // Sending uses the pick up. If it stayed on the tab, the next sheet would open with the
        // element's words again.
        QVERIFY(!tab->picked());
        QVERIFY(!store->navigation().askingAbout());
        // The next sheet for that tab uses the page's words.
        ask(tab, std::nullopt);
        AskAgentModel next;
        QCOMPARE(next.heading(), QString("Pedir sobre esta página"));
    }

    void aRefusedSendKeepsTheSheet()
    {
        BrowserTab *tab = generalTab();
        tab->setPicked(element("Salvar"));
        ask(tab, std::nullopt);
        // Kept to compare the whole request afterwards: the sheet must still be the same one, not
        // a new one for the same tab.
        const std::optional<AskAbout> asked = store->navigation().askingAbout();
        browser->reply = CommandReply{false, "O terminal de cupom não está aberto."};
        AskAgentModel model;
        model.setRequest("Arruma");
        QVERIFY(sendAndWait(model));
        // The answer's text reaches the user word for word.
        QCOMPARE(store->navigation().errorMessage(), std::optional<QString>("O terminal de cupom não está aberto."));
        QCOMPARE(store->navigation().askingAbout(), asked);
        QCOMPARE(model.request(), QString("Arruma"));
        QVERIFY(model.canSend());
        // The pick stays too, so the user can send again once the cause is gone, without picking
        // the element anew.
        QVERIFY(tab->picked());
    }

    void cancelDropsThePickAndCloses()
    {
        BrowserTab *tab = generalTab();
        tab->setPicked(element("Salvar"));
        ask(tab, std::nullopt);
        AskAgentModel model;
        model.cancel();
        QVERIFY(!tab->picked());
        QVERIFY(!store->navigation().askingAbout());
        // Cancelling must not send anything on its way out.
        QVERIFY(browser->sent.isEmpty());
    }

    // "Cancelar" while a send is under way closes at once; the send that
    // then goes through does not close the sheet of a newer request.
    void aLateSendLeavesANewerRequestAlone()
    {
        BrowserTab *tab = generalTab();
        ask(tab, std::nullopt);
        // Held by pointers because the last part of the test destroys a model while its send is
        // still under way.
        auto model = std::make_unique<AskAgentModel>();
        model->setRequest("Arruma");
        browser->holdSends = true;
        model->send();
        QTRY_COMPARE(browser->sent.size(), 1);
        // Closes the sheet at once but does not call the send back; it still completes after
        // release().
        model->cancel();
        QVERIFY(!store->navigation().askingAbout());
        ask(tab, std::nullopt);
        const std::optional<AskAbout> newer = store->navigation().askingAbout();
        browser->release();
        QTRY_VERIFY(!model->sending());
        // The finished send compares the request it began with against the current one. They
        // differ in their id, although both are about the same tab, so the newer sheet stays open.
        QCOMPARE(store->navigation().askingAbout(), newer);

        // A sheet that went away before its send ended: the note still goes.
        tab->setPicked(element("Salvar"));
        auto third = std::make_unique<AskAgentModel>();
        third->setRequest("De novo");
        third->send();
        QTRY_COMPARE(browser->sent.size(), 2);
        // From here on no model is left to report the end of the send, so the test watches the
        // tab: the pick being dropped shows that the send was completed.
        third.reset();
        browser->release();
        QTRY_VERIFY(!tab->picked());
        // This model was working on the newer request itself. As it was gone before the send
        // ended, nothing closes that request's sheet.
        QCOMPARE(store->navigation().askingAbout(), newer);
    }
};

QTEST_MAIN(AskAgentModelTest)
#include "tst_askagentmodel.moc"
