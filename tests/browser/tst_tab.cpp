// A browser tab over a fake page: fields that tell only on a change, the
// console ring, load waits (grace, wake, time-out, close, a finished wait's
// timer that must not cut a later one short), the picker's and recorder's
// messages (forged ones dropped), failed loads, devices and idleness.

#include "Browser/BrowserTab.h"
#include "support/FakeBrowserPage.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Starts a wait without blocking the test: a QCoro task runs at once up to its first suspension,
// and dropping the returned task does not stop it. The flag turns true when the wait ends,
// whatever ended it. Both pointers must outlive the wait, so each test sees its flags turn true
// before it returns.
QCoro::Task<void> waitAndMark(BrowserTab *tab, int timeoutMs, bool *done)
{
    co_await tab->waitForLoad(timeoutMs);
    *done = true;
}

// Builds a pick message that the tab accepts while picking. A test can then spoil one field and
// know that this field alone caused the refusal.
QJsonObject pick(const QString &selector)
{
    return QJsonObject{{"t", "pick"},   {"selector", selector}, {"tag", "button"}, {"text", "Salvar"},
                       {"html", "<b>"}, {"x", 10},              {"y", 20},         {"w", 30},
                       {"h", 40},       {"url", "http://localhost:3000/"}};
}

} // namespace

// QtTest runs init() and cleanup() around each test, and around each row of a data-driven one, so
// no tab state passes from one to the next. The tests play the page's part themselves: they emit
// its signals or call finishAt() and failWith(), then look at the tab.
class TabTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBrowserEngine> engine;
    std::unique_ptr<BrowserTab> tab;
    // Borrowed, not owned: init() takes it from the engine's list, and it is for use only until
    // cleanup().
    FakeBrowserPage *page = nullptr;
    // Lives as long as the test object, so pictures written by one test are still there in the
    // next. File names that must be absent have to be unique to their test.
    QTemporaryDir shots;

private Q_SLOTS:
    void init()
    {
        engine = std::make_unique<FakeBrowserEngine>();
        tab = std::make_unique<BrowserTab>(QUuid::createUuid(), shots.filePath("shots"),
                                           engine->makePage(QUuid(), BrowserDevice::desktop));
        // The tab's page was the last one the engine made, so it is the last in the list.
        page = engine->pages.last();
    }

    void cleanup()
    {
        // The tab goes first, while the engine that made its page still exists.
        tab.reset();
        engine.reset();
    }

    // Sends each report twice. The tab's own signals fire once per new value, while the onChange
    // hook fires for each report: two titles and two addresses make 4.
    void equalWritesTellNobody()
    {
        QSignalSpy titles(tab.get(), &BrowserTab::titleChanged);
        QSignalSpy urls(tab.get(), &BrowserTab::urlChanged);
        int changes = 0;
        tab->onChange = [&](BrowserTab *) { ++changes; };
        Q_EMIT page->titleChanged("Loja");
        Q_EMIT page->titleChanged("Loja");
        Q_EMIT page->urlChanged(QUrl("http://localhost:3000/"));
        Q_EMIT page->urlChanged(QUrl("http://localhost:3000/"));
        QCOMPARE(titles.count(), 1);
        QCOMPARE(urls.count(), 1);
        QCOMPARE(tab->title(), QString("Loja"));
        // The manager's save hook hears every report of the page.
        QCOMPARE(changes, 4);
    }

    void consoleKeepsTheLast400()
    {
        // Odd numbers are errors, so 1 to 401 holds 201 of them. The 401st message pushes out
        // message 1, itself an error, which leaves 2 to 401 and an error count of 200: the count
        // covers the kept lines only.
        for (int i = 1; i <= 401; ++i)
            Q_EMIT page->consoleMessage(i % 2 ? "error" : "info", QString::number(i));
        QCOMPARE(tab->console().size(), 400);
        QCOMPARE(tab->console().first().text, QString("2"));
        QCOMPARE(tab->console().last().text, QString("401"));
        QCOMPARE(tab->errorCount(), 200);
        // A commit starts the new page's console empty, and says so.
        QSignalSpy console(tab.get(), &BrowserTab::consoleChanged);
        Q_EMIT page->committed();
        QVERIFY(tab->console().isEmpty());
        // The console is already empty here, yet the second commit signals too, hence the count of
        // 2.
        Q_EMIT page->committed();
        QCOMPARE(console.count(), 2);
    }

    // No load was ever started, so nothing will come to end this wait. It has to end by itself,
    // long before its 30 s limit, but not at once: the lower bound of 100 ms shows that it lingers
    // for a load that might be about to begin.
    void waitOnAnIdlePageEndsAfterTheGrace()
    {
        bool done = false;
        QElapsedTimer clock;
        clock.start();
        waitAndMark(tab.get(), 30000, &done);
        QTRY_VERIFY_WITH_TIMEOUT(done, 2000);
        QVERIFY(clock.elapsed() >= 100);
    }

    void waitEndsWithTheLoadOrItsFailure()
    {
        tab->load(QUrl("http://localhost:3000/"));
        bool done = false;
        waitAndMark(tab.get(), 30000, &done);
        // Long enough for a wait that took the tab for idle to end wrongly and be caught by the
        // next check.
        QTest::qWait(200);
        QVERIFY(!done);
        page->finishAt(QUrl("http://localhost:3000/"));
        QTRY_VERIFY(done);

        tab->load(QUrl("http://nada.example/"));
        done = false;
        waitAndMark(tab.get(), 30000, &done);
        QTest::qWait(200);
        // The failure shows up in three ways: it ends the wait, sets lastError to the friendly
        // text for the code, and adds an error line to the console with that same text behind a
        // prefix.
        page->failWith(-105);
        QTRY_VERIFY(done);
        QCOMPARE(tab->lastError(), std::optional<QString>("Não achei esse endereço."));
        QCOMPARE(tab->console().last().text, QString("Não carregou: Não achei esse endereço."));
        QCOMPARE(tab->console().last().level, QString("error"));
    }

    // A time-out belongs to the tab and not to one waiter: the 300 ms limit of the first wait also
    // ends the second, which would otherwise run for 30 s. The 3 s bound tells the two cases
    // apart.
    void aTimeOutReleasesEveryWaiterOfTheTab()
    {
        tab->load(QUrl("http://localhost:3000/"));
        bool shortWait = false;
        bool longWait = false;
        waitAndMark(tab.get(), 300, &shortWait);
        waitAndMark(tab.get(), 30000, &longWait);
        QTRY_VERIFY_WITH_TIMEOUT(shortWait && longWait, 3000);
    }

    void closeReleasesEveryWaiter()
    {
        tab->load(QUrl("http://localhost:3000/"));
        bool a = false;
        bool b = false;
        waitAndMark(tab.get(), 30000, &a);
        waitAndMark(tab.get(), 30000, &b);
        // Gives both waits time to settle, so that close() has to wake waits already under way.
        QTest::qWait(200);
        tab->close();
        QTRY_VERIFY(a && b);
        QVERIFY(page->closedDown);
    }

    // The first wait starts at 0 with a limit of 600 ms and ends at about 200 ms with its load.
    // The second starts then and is looked at some 900 ms later, at about 1100 ms. A timer left
    // from the first would have fired at 600 ms and released the second early.
    void aFinishedWaitsTimerDoesNotCutALaterOneShort()
    {
        tab->load(QUrl("http://localhost:3000/a"));
        bool first = false;
        waitAndMark(tab.get(), 600, &first);
        QTest::qWait(200);
        page->finishAt(QUrl("http://localhost:3000/a"));
        QTRY_VERIFY(first);

        tab->load(QUrl("http://localhost:3000/b"));
        bool second = false;
        waitAndMark(tab.get(), 30000, &second);
        // Past the first wait's 600 ms: its timer is gone with it.
        QTest::qWait(900);
        QVERIFY(!second);
        page->finishAt(QUrl("http://localhost:3000/b"));
        QTRY_VERIFY(second);
    }

    void aFinishedLoadClearsTheErrorAndRearmsTheRecorder()
    {
        tab->load(QUrl("http://nada.example/"));
        page->failWith(-102);
        QCOMPARE(tab->lastError(), std::optional<QString>("Nada respondendo nesse endereço. O site está rodando?"));
        tab->startRecording();
        tab->load(QUrl("http://localhost:3000/"));
        page->finishAt(QUrl("http://localhost:3000/"));
        QVERIFY(!tab->lastError());
        // The first switch comes from startRecording(), the second from the finished load: the new
        // document has to be told again that recording is on. Both are checked without waiting, so
        // the tab must act within the page's signal.
        QCOMPARE(page->recordingSwitches, QList<bool>({true, true}));
    }

    void friendly_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("certificate") << -202 << "O certificado desse site não é confiável.";
        QTest::newRow("offline") << -106 << "Sem internet.";
        QTest::newRow("refused") << -102 << "Nada respondendo nesse endereço. O site está rodando?";
        QTest::newRow("no such host") << -105 << "Não achei esse endereço.";
        QTest::newRow("timed out") << -7 << "Demorou demais pra responder.";
        // A code without a wording of its own: the engine's description passes through unchanged.
        QTest::newRow("other") << -310 << "descrição do motor";
    }

    void friendly()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(BrowserTab::friendly(code, "descrição do motor"), text);
    }

    // A pick counts only between setPicking(true) and the first accepted pick, which turns picking
    // off. The selector and rectangle can be read at once; the picture is taken afterwards, and
    // onPick follows when the shot's path is in place, hence the retrying check on the count. For
    // the rectangle 10, 20, 30, 40 the picture's is 10-8, 20-8, 30+16, 40+16.
    void aPickIsTakenOnlyWhileThePersonPicks()
    {
        page->picture = QImage(20, 20, QImage::Format_ARGB32);
        page->picture.fill(Qt::red);
        int picks = 0;
        tab->onPick = [&](BrowserTab *) { ++picks; };
        // Sent before picking was turned on, so it must leave no trace.
        tab->handleBridgeMessage(pick("#salvar"));
        QVERIFY(!tab->picked());

        tab->setPicking(true);
        QCOMPARE(page->pickingSwitches, QList<bool>{true});
        tab->handleBridgeMessage(pick("#salvar"));
        QVERIFY(!tab->picking());
        QVERIFY(tab->picked());
        QCOMPARE(tab->picked()->selector, QString("#salvar"));
        QCOMPARE(tab->picked()->rect, QRectF(10, 20, 30, 40));
        QTRY_COMPARE(picks, 1);
        QVERIFY(tab->picked()->shot);
        QVERIFY(QFileInfo(*tab->picked()->shot).fileName().startsWith("trecho-"));
        QVERIFY(QFileInfo::exists(*tab->picked()->shot));
        // The element's picture is its rectangle grown by 8 px.
        QCOMPARE(page->snapshots.last(), std::optional<QRectF>(QRectF(2, 12, 46, 56)));
    }

    // Each row replaces one field of a good message with a value of the wrong type, length or
    // range.
    void forgedPicksAreDropped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("text too long") << "text" << QJsonValue(QString(401, 'a'));
        QTest::newRow("html too long") << "html" << QJsonValue(QString(1501, 'a'));
        QTest::newRow("selector not text") << "selector" << QJsonValue(7);
        QTest::newRow("url not text") << "url" << QJsonValue(QJsonArray{1});
        // Numbers sent as text are refused, not converted.
        QTest::newRow("x not a number") << "x" << QJsonValue("10");
        // An infinite value is still a double to QJsonValue, so a check of the type alone would
        // let it through.
        QTest::newRow("width infinite") << "w" << QJsonValue(std::numeric_limits<double>::infinity());
        QTest::newRow("negative height") << "h" << QJsonValue(-1);
    }

    void forgedPicksAreDropped()
    {
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        tab->setPicking(true);
        QJsonObject message = pick("#salvar");
        // insert() overwrites the existing key, so the rest of the message stays good.
        message.insert(field, value);
        tab->handleBridgeMessage(message);
        QVERIFY(!tab->picked());
        // A refused message must leave the picker on, or a page could end the person's picking by
        // sending rubbish.
        QVERIFY(tab->picking());
        // Within the limits the same message counts.
        tab->handleBridgeMessage(pick("#salvar"));
        QVERIFY(tab->picked());
    }

    void aPictureThatNeverComesEndsTheShot()
    {
        // The page does have a picture, so a false result can come only from the time-out.
        page->picture = QImage(8, 8, QImage::Format_ARGB32);
        page->snapshotHangs = true;
        tab->snapshotTimeoutMs = 200;
        bool done = false;
        // Starts as true, so that the false checked below must have been written by the call.
        bool written = true;
        // The lambda captures nothing and takes its values as parameters. Parameters are copied
        // into the coroutine's frame, whereas captures would die with the temporary lambda at the
        // end of this statement while the coroutine is still suspended.
        [](BrowserTab *t, QString path, bool *d, bool *w) -> QCoro::Task<void> {
            *w = co_await t->snapshot(std::nullopt, path);
            *d = true;
        }(tab.get(), shots.filePath("nunca.png"), &done, &written);
        QTRY_VERIFY_WITH_TIMEOUT(done, 3000);
        QVERIFY(!written);
        QVERIFY(!QFileInfo::exists(shots.filePath("nunca.png")));
    }

    // Turning the picker on clears the earlier pick. After "#b" and a new start, the cancel
    // therefore ends picking with no pick at all; it does not bring "#b" back.
    void pickCancelKeepsThePick()
    {
        tab->setPicking(true);
        tab->handleBridgeMessage(pick("#a"));
        tab->setPicking(true);
        QVERIFY(!tab->picked());
        tab->handleBridgeMessage(pick("#b"));
        tab->setPicking(true);
        tab->handleBridgeMessage(QJsonObject{{"t", "pickCancel"}});
        QVERIFY(!tab->picking());
        QVERIFY(!tab->picked());
        // A "t" that is not text, and no "t" at all: handling them must simply do no harm.
        tab->handleBridgeMessage(QJsonObject{{"t", 3}});
        tab->handleBridgeMessage(QJsonObject{{"nada", "pick"}});
    }

    // Typing into one field arrives as growing values, and consecutive ones for the same selector
    // become one step holding the last. Here "fu" and "fula" merge, "#b" breaks the run, and the
    // later "#a" is a new step: a click, "fula", "x" and "y" make 4.
    void recordingTakesStepsOnlyWhileOn()
    {
        const QJsonObject click{{"t", "rec"}, {"kind", "click"}, {"selector", "#entrar"}, {"text", "Entrar"}};
        // Recording is still off: this click must not be among the steps counted below.
        tab->handleBridgeMessage(click);
        QVERIFY(!tab->recording());

        tab->startRecording();
        tab->handleBridgeMessage(click);
        tab->handleBridgeMessage(QJsonObject{{"t", "rec"}, {"kind", "type"}, {"selector", "#a"}, {"value", "fu"}});
        tab->handleBridgeMessage(QJsonObject{{"t", "rec"}, {"kind", "type"}, {"selector", "#a"}, {"value", "fula"}});
        tab->handleBridgeMessage(QJsonObject{{"t", "rec"}, {"kind", "type"}, {"selector", "#b"}, {"value", "x"}});
        tab->handleBridgeMessage(QJsonObject{{"t", "rec"}, {"kind", "type"}, {"selector", "#a"}, {"value", "y"}});
        // Forged shapes: an unknown kind, a value past 500, a click text past 80.
        tab->handleBridgeMessage(QJsonObject{{"t", "rec"}, {"kind", "drag"}, {"selector", "#a"}});
        tab->handleBridgeMessage(QJsonObject{{"t", "rec"}, {"kind", "type"}, {"selector", "#a"}, {"value", QString(501, 'v')}});
        tab->handleBridgeMessage(QJsonObject{{"t", "rec"}, {"kind", "click"}, {"selector", "#a"}, {"text", QString(81, 't')}});

        const QList<FlowStep> steps = tab->stopRecording();
        QCOMPARE(steps.size(), 4);
        QCOMPARE(steps.at(0), (FlowStep{"click", "#entrar", std::nullopt, QString("Entrar"), false}));
        QCOMPARE(steps.at(1), (FlowStep{"type", "#a", QString("fula"), std::nullopt, false}));
        QCOMPARE(steps.at(3).selector, QString("#a"));
        QVERIFY(!tab->recording());
        QCOMPARE(page->recordingSwitches, QList<bool>({true, false}));
    }

    void aSecretFieldsValueIsNeverKept()
    {
        tab->startRecording();
        // The recorder sends none; a value that comes anyway is dropped.
        tab->handleBridgeMessage(
            QJsonObject{{"t", "rec"}, {"kind", "type"}, {"selector", "#senha"}, {"secret", true}, {"value", "hunter2"}});
        // The secret mark must be a boolean. With text in its place the whole step is dropped, so
        // only the first one is left.
        tab->handleBridgeMessage(QJsonObject{{"t", "rec"}, {"kind", "type"}, {"selector", "#x"}, {"secret", "sim"}});
        const QList<FlowStep> steps = tab->stopRecording();
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps.at(0), (FlowStep{"type", "#senha", std::nullopt, std::nullopt, true}));
    }

    void aHiddenPageNobodyDrivesIdles()
    {
        // The tab told its page to idle when it was made, being neither shown nor driven.
        QCOMPARE(page->idles, QList<bool>{true});
        tab->setAgentDriving(true);
        tab->setShown(true);
        tab->setAgentDriving(false);
        tab->setShown(false);
        // Each setter reports the resulting state, even an unchanged one: driven, then driven and
        // shown, then only shown all give false, and hiding gives true. Either reason alone keeps
        // the page live.
        QCOMPARE(page->idles, QList<bool>({true, false, false, false, true}));
    }

    // With no address there is nothing to reload, so the change to tablet only sets the device.
    // The change to phone reloads once the page has an address, and setting the same device again
    // does nothing.
    void aNewUserAgentReloadsAPageWithAnAddress()
    {
        tab->setDevice(BrowserDevice::tablet);
        QCOMPARE(page->reloads, 0);
        page->finishAt(QUrl("http://localhost:3000/"));
        tab->setDevice(BrowserDevice::phone);
        QCOMPARE(page->reloads, 1);
        tab->setDevice(BrowserDevice::phone);
        QCOMPARE(page->reloads, 1);
        QCOMPARE(page->devices.last(), BrowserDevice::phone);
    }

    void siteIconsComeFromThePagesOwnHostOnceEach()
    {
        // The icons differ in size, so the size of the tab's icon tells which one was taken.
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QImage blue(32, 32, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        engine->icons.insert(QUrl("http://localhost:3000/icone.png"), blue);
        engine->icons.insert(QUrl("http://localhost:3000/favicon.ico"), red);
        engine->icons.insert(QUrl("https://outra.example/favicon.ico"), red);
        QString href = "http://localhost:3000/icone.png";
        // The answer reads href by reference, so assigning it later changes what the page names as
        // its icon.
        engine->answer = [&href](const FakeBrowserPage::Call &) { return PageScriptResult{true, QJsonValue(href), QString()}; };

        page->finishAt(QUrl("http://localhost:3000/a"));
        QTRY_COMPARE(tab->favicon().size(), QSize(32, 32));
        QCOMPARE(page->calls.size(), 1);
        // The script call has a time limit, so a page that never answers cannot hold up the icon
        // for good.
        QVERIFY(page->calls.first().timeoutMs > 0);
        // Another page of the host: the kept icon, nothing fetched.
        page->finishAt(QUrl("http://localhost:4000/b"));
        // The port differs, but icons are kept by host name: still one fetch.
        QCOMPARE(engine->iconAsks.size(), 1);
        QCOMPARE(tab->favicon().size(), QSize(32, 32));

        // An icon the page names on another machine is not fetched.
        href = "http://192.168.0.9/icone.png";
        page->finishAt(QUrl("https://outra.example/"));
        // The named icon is on another host, so the tab falls back to the favicon.ico of the
        // page's own host.
        QTRY_COMPARE(tab->favicon().size(), QSize(16, 16));
        QCOMPARE(engine->iconAsks.last(), QUrl("https://outra.example/favicon.ico"));
        QVERIFY(!engine->iconAsks.contains(QUrl(href)));

        // A file page has none.
        page->finishAt(QUrl("file:///tmp/a.html"));
        QVERIFY(tab->favicon().isNull());
    }

    // Loading the pending address uses it up. Once the tab has an address of its own, a new
    // pending one is neither loaded nor cleared.
    void pendingAddressLoadsOnlyOnAnEmptyTab()
    {
        tab->setPendingURL(QUrl("https://shop.example/"));
        tab->loadPendingIfNeeded();
        QCOMPARE(page->loads, QList<QUrl>{QUrl("https://shop.example/")});
        QVERIFY(!tab->pendingURL());
        page->finishAt(QUrl("https://shop.example/"));
        tab->setPendingURL(QUrl("https://outra.example/"));
        tab->loadPendingIfNeeded();
        QCOMPARE(page->loads.size(), 1);
        QVERIFY(tab->pendingURL());
    }
};

// Runs with a core application only: these tests use images but open no window.
QTEST_GUILESS_MAIN(TabTest)
#include "tst_tab.moc"
