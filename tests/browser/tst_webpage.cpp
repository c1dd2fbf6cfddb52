// A browser page on the real web engine, off screen, against a local site:
// loading and its failures, script calls, the navigation policy, popups,
// dialogs, console lines, the picker and recorder's isolated bridge,
// pictures, the idle state, and letting an idle page go.

#include "Browser/BrowserTab.h"
#include "Browser/PageDialog.h"
#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "Browser/WebPage.h"
#include "Browser/WebPopup.h"
#include "browser/WebFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <QCoroTask>

#include <memory>

namespace {

// Blocks the test until the call ends or its time limit passes. waitFor() runs an event loop
// meanwhile, so signals of the page and of its dialogs and popups are delivered during the call.
PageScriptResult run(BrowserPage &page, const QString &body, const QJsonObject &arguments = {},
                     int timeoutMs = 10000)
{
    return QCoro::waitFor(page.call(body, arguments, timeoutMs));
}

// The answer of a script that is expected to work. A failed script and one that returns nothing
// both give Undefined, so a caller's comparison fails instead of the test crashing; the warning
// tells the two apart.
QJsonValue value(BrowserPage &page, const QString &body, const QJsonObject &arguments = {})
{
    const PageScriptResult result = run(page, body, arguments);
    if (!result.ok)
        qWarning("The script failed: %s", qPrintable(result.error));
    return result.value.value_or(QJsonValue(QJsonValue::Undefined));
}

// Starts a call and returns while it is still waiting; the answer appears in `into` later. The
// page and `into` are held by reference across the suspension, so both must outlive the call. The
// body is taken by value for the same reason.
QCoro::Task<void> ask(BrowserPage &page, QString body, std::optional<PageScriptResult> &into)
{
    QCoro::Task<PageScriptResult> calling = page.call(std::move(body), {}, 30000);
    into = co_await std::move(calling);
}

} // namespace

// One site, one data folder and one engine serve all the tests, since starting the engine for each
// would be costly; each test makes pages of its own. The dialog presenter and the let-go delay are
// static, so a test that changes them has to put them back before it ends.
class TestWebPage : public QObject
{
    Q_OBJECT

private:
    WebFixture m_site;
    QTemporaryDir m_data;
    std::unique_ptr<WebEngineBrowser> m_engine;

    // A desktop page with `url` already loaded. It always has an id, so tests of a general page,
    // which has none, must make theirs directly.
    std::unique_ptr<WebPage> loaded(const QUrl &url)
    {
        std::unique_ptr<WebPage> page = m_engine->makeWebPage(QUuid::createUuid(), BrowserDevice::desktop);
        // Listening starts before the load, so a quick end is not missed. When nothing finishes
        // within 20 s the page is returned all the same, and the caller's own checks fail.
        QSignalSpy finished(page.get(), &BrowserPage::finished);
        page->load(url);
        if (!finished.wait(20000))
            qWarning("The page did not load: %s", qPrintable(url.toString()));
        return page;
    }

    // Whether the pointer reaches the page at `at`: the engine drops what
    // comes to a page it has not drawn yet (a busy machine draws late, well
    // after the load ended), so the pointer is moved there until the page
    // itself tells it felt the move. Moving changes nothing on the page.
    static bool pointerReaches(WebPage &page, QPoint at)
    {
        // The flag is cleared at each call, but the listener is added once per document. Only
        // trusted events count, so a move made by a script cannot pass for the pointer.
        run(page, QStringLiteral(
            "window.__pointer = false;"
            "if (!window.__watchingPointer) {"
            "  window.__watchingPointer = true;"
            "  addEventListener('mousemove', (e) => { if (e.isTrusted) window.__pointer = true; }, true);"
            "}"));
        QWindow *window = page.item()->window();
        int step = 0;
        // The step alternates between 1 and 0 pixels to the right of `at`, so each try is a real
        // move.
        return QTest::qWaitFor([&] {
            // Qt passes a move on only where the pointer is not yet.
            QTest::mouseMove(window, at + QPoint(++step % 2, 0));
            return value(page, QStringLiteral("return window.__pointer")).toBool();
        }, 30000);
    }

    // A click of the mouse, as the person makes it, on the page's window,
    // once the page takes the pointer there.
    static void click(WebPage &page, QPoint at)
    {
        // A failure here leaves only this helper, not the test that called it; the test then goes
        // on without the click.
        QVERIFY2(pointerReaches(page, at), "the page feels the pointer");
        QTest::mouseClick(page.item()->window(), Qt::LeftButton, {}, at);
    }

    // Only addresses of the allowed host name (and blank pages) go.
    static void allowOnlyTheSite(BrowserPage &page)
    {
        page.setNavigationPolicy([](const QUrl &url) {
            return url.host() == QLatin1String("127.0.0.1") || url.toString() == QLatin1String("about:blank");
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in this function keeps QtTest from running any of the tests, which could do
        // nothing without the site or the data folder.
        QVERIFY2(m_site.start(), qPrintable(m_site.failure()));
        QVERIFY(m_data.isValid());
        m_engine = std::make_unique<WebEngineBrowser>(m_data.path());
    }

    // Lets the engine go while the application object still exists.
    void cleanupTestCase() { m_engine.reset(); }

    // Follows one load through its signals: a single commit, loading going from true to false, no
    // failure, then the title and address.
    void aPageLoadsAndReportsItsDocument()
    {
        std::unique_ptr<WebPage> page = m_engine->makeWebPage(QUuid::createUuid(), BrowserDevice::desktop);
        QSignalSpy committed(page.get(), &BrowserPage::committed);
        QSignalSpy finished(page.get(), &BrowserPage::finished);
        QSignalSpy failed(page.get(), &BrowserPage::failed);
        QSignalSpy loading(page.get(), &BrowserPage::loadingChanged);
        QSignalSpy title(page.get(), &BrowserPage::titleChanged);
        QSignalSpy url(page.get(), &BrowserPage::urlChanged);
        page->load(m_site.url(QStringLiteral("plain.html")));
        QVERIFY(finished.wait(20000));
        QCOMPARE(committed.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(loading.first().at(0).toBool(), true);
        QCOMPARE(loading.last().at(0).toBool(), false);
        QVERIFY(!page->isLoading());
        // The title can come after the load has finished, so this check retries.
        QTRY_COMPARE(title.last().at(0).toString(), QStringLiteral("Plain"));
        QCOMPARE(url.last().at(0).toUrl(), m_site.url(QStringLiteral("plain.html")));
        // Parked by the load, in a window of its own that no screen is.
        QVERIFY(page->hostWindow());
        // The item was never given to a window by the test. Loading alone put it in the hidden
        // host, because a page has to be in a window to be laid out and drawn.
        QCOMPARE(page->item()->window(), page->hostWindow());
        QVERIFY(!page->onScreen());
        QCOMPARE(page->hostWindow()->size(), QSize(1280, 800));

        // An answer with an error status is a page the site sent.
        page->load(m_site.url(QStringLiteral("status/503")));
        QVERIFY(finished.wait(20000));
        QCOMPARE(failed.count(), 0);
        QTRY_COMPARE(title.last().at(0).toString(), QStringLiteral("Status 503"));
    }

    void aDocumentBeginsOnlyWhenTheSiteAnswers()
    {
        std::unique_ptr<WebPage> page = loaded(m_site.url(QStringLiteral("plain.html")));
        QSignalSpy committed(page.get(), &BrowserPage::committed);
        page->load(m_site.url(QStringLiteral("hang")));
        QTRY_VERIFY(page->isLoading());
        // One second of loading without an answer: the old document is still the current one, so
        // no commit may be reported.
        QTest::qWait(1000);
        QCOMPARE(committed.count(), 0);
        page->stopLoading();
        QTRY_VERIFY(!page->isLoading());
        // Stopping such a load must not report a new document either.
        QCOMPARE(committed.count(), 0);
        // The new document begins before its first console line, and a
        // reload, which keeps its address, begins one too.
        QStringList events;
        // The three signals write into one list, because separate spies would show how often each
        // came but not in what order.
        connect(page.get(), &BrowserPage::committed, this, [&events] { events.append(QStringLiteral("document")); });
        connect(page.get(), &BrowserPage::consoleMessage, this,
                [&events](const QString &, const QString &text) { events.append(text); });
        connect(page.get(), &BrowserPage::finished, this, [&events] { events.append(QStringLiteral("finished")); });
        QSignalSpy finished(page.get(), &BrowserPage::finished);
        page->load(m_site.url(QStringLiteral("early.html")));
        QVERIFY(finished.wait(20000));
        page->reload();
        QVERIFY(finished.wait(20000));
        // Two equal rounds, one for the load and one for the reload: the document, its console
        // line, the end. Were the commit to come after the line, a console emptied on commit would
        // lose it.
        QCOMPARE(events, (QStringList{QStringLiteral("document"), QStringLiteral("early"), QStringLiteral("finished"),
                                      QStringLiteral("document"), QStringLiteral("early"), QStringLiteral("finished")}));
    }

    void failuresCarryTheEnginesCode_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<int>("code");
        // ERR_NAME_NOT_RESOLVED and ERR_CONNECTION_REFUSED.
        QTest::newRow("unknown host") << QUrl(QStringLiteral("http://no-such-host.invalid/")) << -105;
        // A port of this machine on which nothing listens, so the refusal needs no network.
        QTest::newRow("closed port") << QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(WebFixture::closedPort()))
                                     << -102;
    }

    // A load that got no answer ends in failed and never in finished, with the engine's number and
    // a description that is not empty.
    void failuresCarryTheEnginesCode()
    {
        QFETCH(QUrl, url);
        QFETCH(int, code);
        std::unique_ptr<WebPage> page = m_engine->makeWebPage(QUuid::createUuid(), BrowserDevice::desktop);
        QSignalSpy failed(page.get(), &BrowserPage::failed);
        QSignalSpy finished(page.get(), &BrowserPage::finished);
        page->load(url);
        QVERIFY(failed.wait(30000));
        const int reported = failed.first().at(0).toInt();
        // A machine with no network at all says so (ERR_INTERNET_DISCONNECTED)
        // before it tries to resolve a name.
        if (code == -105 && reported == -106)
            QSKIP("This machine has no network: the name was not looked up");
        QCOMPARE(reported, code);
        QVERIFY(!failed.first().at(1).toString().isEmpty());
        QCOMPARE(finished.count(), 0);
    }

    void aSiteThatNeverAnswersTimesOut()
    {
        std::unique_ptr<WebPage> page = m_engine->makeWebPage(QUuid::createUuid(), BrowserDevice::desktop);
        // Shortened for the test. At 1000 ms nothing may have failed yet; the failure has to come
        // within the 5 s after that.
        page->setAnswerTimeout(1500);
        QSignalSpy failed(page.get(), &BrowserPage::failed);
        QSignalSpy committed(page.get(), &BrowserPage::committed);
        page->load(m_site.url(QStringLiteral("hang")));
        QTest::qWait(1000);
        QCOMPARE(failed.count(), 0);
        QVERIFY(failed.wait(5000));
        // The time-out is reported with the number and name of the engine's own error, so whoever
        // listens needs no special case for it.
        QCOMPARE(failed.first().at(0).toInt(), -7);
        QCOMPARE(failed.first().at(1).toString(), QStringLiteral("net::ERR_TIMED_OUT"));
        QCOMPARE(committed.count(), 0);
        QVERIFY(!page->isLoading());
        // Giving up also stops the load in the engine. That stop must not come back as a second
        // failure.
        QTest::qWait(300);
        QCOMPARE(failed.count(), 1);

        // A site that answers in time is not stopped.
        QSignalSpy finished(page.get(), &BrowserPage::finished);
        page->load(m_site.url(QStringLiteral("plain.html")));
        QVERIFY(finished.wait(20000));
        // Waits past the 1500 ms limit: a timer still running after the answer would show here as
        // a second failure.
        QTest::qWait(2000);
        QCOMPARE(failed.count(), 1);
    }

    void aTasksFilePageReadsNoOtherFile()
    {
        QTemporaryDir folder;
        QFile page(folder.filePath(QStringLiteral("page.html")));
        QFile other(folder.filePath(QStringLiteral("other.txt")));
        QVERIFY(page.open(QIODevice::WriteOnly) && other.open(QIODevice::WriteOnly));
        page.write("<!doctype html><title>File</title>");
        other.write("secret");
        // Closing flushes both files, so the engine reads their full text.
        page.close();
        other.close();
        // A synchronous request for a file beside the page: when it is refused, send() throws, and
        // the call reports that as its error.
        const QString read = QStringLiteral("const x = new XMLHttpRequest(); x.open('GET', 'other.txt', false); "
                                            "x.send(); return x.responseText");

        // loaded() gives the page an id, which makes it a task's page.
        std::unique_ptr<WebPage> task = loaded(QUrl::fromLocalFile(page.fileName()));
        const PageScriptResult refused = run(*task, read);
        QVERIFY2(!refused.ok, qPrintable(refused.value.value_or(QJsonValue()).toString()));
        QVERIFY2(refused.error.contains(QStringLiteral("NetworkError")), qPrintable(refused.error));

        // A general page keeps the engine's default.
        std::unique_ptr<WebPage> general = m_engine->makeWebPage(std::nullopt, BrowserDevice::desktop);
        QSignalSpy finished(general.get(), &BrowserPage::finished);
        general->load(QUrl::fromLocalFile(page.fileName()));
        QVERIFY(finished.wait(20000));
        QCOMPARE(value(*general, read), QJsonValue(QStringLiteral("secret")));
    }

    // The body runs as an async function: it may await, its return value comes back as JSON data,
    // and what it throws or rejects becomes the error text, as the error's name and message.
    void callsAwaitTheirFunctionAndReportErrors()
    {
        std::unique_ptr<WebPage> page = loaded(m_site.url(QStringLiteral("plain.html")));

        QCOMPARE(value(*page, QStringLiteral("return await new Promise(r => setTimeout(() => r(42), 50))")),
                 QJsonValue(42));
        QCOMPARE(value(*page, QStringLiteral("return {a: [1, 'x'], b: null, t: document.title}")),
                 QJsonValue(QJsonObject{{QStringLiteral("a"), QJsonArray{1, QStringLiteral("x")}},
                                        {QStringLiteral("b"), QJsonValue::Null},
                                        {QStringLiteral("t"), QStringLiteral("Plain")}}));
        QCOMPARE(value(*page, QStringLiteral("return 'texto'")), QJsonValue(QStringLiteral("texto")));

        const PageScriptResult thrown = run(*page, QStringLiteral("throw new TypeError('no way')"));
        QVERIFY(!thrown.ok);
        QCOMPARE(thrown.error, QStringLiteral("TypeError: no way"));
        const PageScriptResult rejected = run(*page, QStringLiteral("await Promise.reject(new Error('later'))"));
        QVERIFY(!rejected.ok);
        QCOMPARE(rejected.error, QStringLiteral("Error: later"));
        const PageScriptResult missing = run(*page, QStringLiteral("return notDefinedAnywhere"));
        QVERIFY(!missing.ok);
        QVERIFY2(missing.error.startsWith(QStringLiteral("ReferenceError")), qPrintable(missing.error));

        // Two ways to succeed without a value: nothing returned, and a DOM node, which cannot be
        // passed on as data. Both are ok with an empty value, so callers must not take an empty
        // value for a failure.
        const PageScriptResult nothing = run(*page, QStringLiteral("document.title = 'changed'"));
        QVERIFY(nothing.ok);
        QVERIFY(!nothing.value);
        const PageScriptResult node = run(*page, QStringLiteral("return document.body"));
        QVERIFY(node.ok);
        QVERIFY(!node.value);

        // This promise never settles, so only the 300 ms limit can end the call.
        const PageScriptResult never = run(*page, QStringLiteral("await new Promise(() => {})"), {}, 300);
        QVERIFY(!never.ok);
        QCOMPARE(never.error, QStringLiteral("tempo esgotado"));

        // A body that does not parse must give its error rather than sit out the time limit.
        const PageScriptResult broken = run(*page, QStringLiteral("return (1 +"));
        QVERIFY(!broken.ok);
        QVERIFY2(broken.error.startsWith(QStringLiteral("SyntaxError")), qPrintable(broken.error));

        // Arguments arrive as data, whatever they hold.
        const QString tricky = QStringLiteral("a \"quote\", a 'single', a \\ backslash, </script><b>, ${x}, `tick`,"
                                              " \u2028 and é");
        // Quotes, a backslash, a closing script tag, template marks and the line separator U+2028
        // would each break a script into which the text was pasted. Getting the same values back
        // shows that they stay data; the list holds text that would end a call and start another.
        QCOMPARE(value(*page, QStringLiteral("return [text, n, list, flag]"),
                       {{QStringLiteral("text"), tricky},
                        {QStringLiteral("n"), 2.5},
                        {QStringLiteral("list"), QJsonArray{QStringLiteral("}); alert(1); ({")}},
                        {QStringLiteral("flag"), false}}),
                 QJsonValue(QJsonArray{tricky, 2.5, QJsonArray{QStringLiteral("}); alert(1); ({")}, false}));
        // Argument names become names in the script, so one that is not a plain identifier must
        // make the call fail instead of running as code.
        const PageScriptResult badName = run(*page, QStringLiteral("return 1"), {{QStringLiteral("a=alert(1)"), 1}});
        QVERIFY(!badName.ok);
    }

    void thePolicyRefusesWhatThePageStartsByItself()
    {
        std::unique_ptr<WebPage> page = loaded(m_site.url(QStringLiteral("nav.html")));
        allowOnlyTheSite(*page);
        QSignalSpy refused(page.get(), &BrowserPage::navigationRefused);
        QSignalSpy failed(page.get(), &BrowserPage::failed);
        QSignalSpy popups(page.get(), &BrowserPage::popupOpened);
        const QUrl away = m_site.away(QStringLiteral("plain.html"));
        const QUrl here = m_site.url(QStringLiteral("nav.html"));

        // Runs a script that tries to leave and waits for exactly one refusal. The later look at
        // the address catches a page that was reported as refused and left all the same. The count
        // is cleared first so that each way out is judged alone.
        const auto refusedAway = [&](const QString &script) {
            refused.clear();
            run(*page, script);
            QTRY_COMPARE(refused.count(), 1);
            QCOMPARE(refused.first().at(0).toUrl().host(), QStringLiteral("localhost"));
            QTest::qWait(300);
            QCOMPARE(page->item()->property("url").toUrl(), here);
        };
        // Four ways out: a link, a form, the location, and a new window. The last must open no
        // popup either, which the two checks after it confirm.
        refusedAway(QStringLiteral("document.getElementById('away').click()"));
        refusedAway(QStringLiteral("document.getElementById('form').submit()"));
        refusedAway(QStringLiteral("location.href = away"));
        refusedAway(QStringLiteral("window.open(away)"));
        QCOMPARE(popups.count(), 0);
        QVERIFY(page->popupWindows().isEmpty());

        // A redirect from an allowed address to a refused one stops there.
        refused.clear();
        QSignalSpy finished(page.get(), &BrowserPage::finished);
        // The target is percent-encoded so that its own colon and slashes stay within the one
        // query value.
        page->load(QUrl(m_site.url(QStringLiteral("redirect")).toString() + QStringLiteral("?to=")
                        + QString::fromUtf8(QUrl::toPercentEncoding(away.toString()))));
        // The first address is allowed, so the refusal must come from the redirect's target: the
        // policy is asked again at each hop.
        QTRY_COMPARE(refused.count(), 1);
        QCOMPARE(refused.first().at(0).toUrl(), away);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->item()->property("url").toUrl().host(), QStringLiteral("127.0.0.1"));

        // The app's own load asks too.
        refused.clear();
        page->load(away);
        // Checked without waiting: load() asks the policy before it returns.
        QCOMPARE(refused.count(), 1);
        QTest::qWait(300);
        QVERIFY(!page->isLoading());
        // A refusal has its own signal. It counts neither as a failure nor as an end of the load,
        // and that includes the redirect above, since both spies were already listening.
        QCOMPARE(failed.count(), 0);
        QCOMPARE(finished.count(), 0);

        // What the policy allows goes on.
        run(*page, QStringLiteral("location.href = 'plain.html?after'"));
        QVERIFY(finished.wait(20000));
        QCOMPARE(page->item()->property("url").toUrl(), m_site.url(QStringLiteral("plain.html?after")));
    }

    void aLinkToANewWindowBecomesATab()
    {
        std::unique_ptr<WebPage> page = loaded(m_site.url(QStringLiteral("nav.html")));
        allowOnlyTheSite(*page);
        QSignalSpy tabs(page.get(), &BrowserPage::newTabRequested);
        // The page tells where its link is, and 5 pixels inward lands on the link and not on its
        // edge.
        const QJsonObject box = value(*page, QStringLiteral(
            "const r = document.getElementById('blank').getBoundingClientRect(); return {x: r.x + 5, y: r.y + 5}"))
                                    .toObject();
        // A real click is needed: a window opened by a script becomes a popup, while a link the
        // person clicks is handed over as a request for a tab.
        click(*page, QPoint(qRound(box.value(QStringLiteral("x")).toDouble()), qRound(box.value(QStringLiteral("y")).toDouble())));
        QTRY_COMPARE(tabs.count(), 1);
        QCOMPARE(tabs.first().at(0).toUrl(), m_site.url(QStringLiteral("plain.html?blank")));
        QVERIFY(page->popupWindows().isEmpty());
    }

    void popupsAreClampedHiddenWithTheirPageAndClosedWithIt()
    {
        std::unique_ptr<WebPage> page = loaded(m_site.url(QStringLiteral("nav.html")));
        allowOnlyTheSite(*page);
        QSignalSpy popups(page.get(), &BrowserPage::popupOpened);
        // The engine itself keeps a requested size within the screen, so the
        // upper bounds are checked on the sizes alone.
        QCOMPARE(WebPopup::clampedSize(QSize(200, 2000)), QSize(360, 900));
        // The bounds are 360 to 1200 wide and 420 to 900 high, each side clamped alone: 5000 by
        // 100 becomes 1200 by 420, and 200 by 2000 above becomes 360 by 900.
        QCOMPARE(WebPopup::clampedSize(QSize(5000, 100)), QSize(1200, 420));
        // An invalid size means none was asked for, which gives 500 by 640.
        QCOMPARE(WebPopup::clampedSize(QSize()), QSize(500, 640));
        run(*page, QStringLiteral("window.open('plain.html?small', '', 'width=200,height=300')"));
        QTRY_COMPARE(page->popupWindows().size(), 1);
        QCOMPARE(popups.count(), 1);
        QQuickWindow *small = page->popupWindows().first();
        // 200 by 300 was asked for, and both sides are raised to the lower bounds.
        QCOMPARE(small->size(), QSize(360, 420));
        // The opener is on no screen, so its popup is kept far outside the desktop too.
        QCOMPARE(small->position(), QPoint(-20000, -20000));
        run(*page, QStringLiteral("window.open('plain.html?plain')"));
        QTRY_COMPARE(page->popupWindows().size(), 2);
        QCOMPARE(page->popupWindows().last()->size(), QSize(500, 640));
        // The popup's own page follows the page's policy.
        QTRY_COMPARE(page->popupWindows().first()->title(), QStringLiteral("Plain"));

        // Becomes null when the window is deleted, which shows that the window is freed and not
        // just dropped from the list.
        QPointer<QQuickWindow> gone = small;
        page->close();
        QVERIFY(page->popupWindows().isEmpty());
        // The list is empty as soon as close() returns, but the deletion may come with a later
        // event, hence the retry.
        QTRY_VERIFY(!gone);
    }

    void aPageOnAScreenOpensItsPopupsOverIt()
    {
        std::unique_ptr<WebPage> page = loaded(m_site.url(QStringLiteral("nav.html")));
        allowOnlyTheSite(*page);
        QQuickWindow screen;
        screen.setGeometry(100, 100, 1000, 700);
        screen.show();
        // Putting the item into a shown window is what takes the page on screen; it then has no
        // hidden host.
        page->item()->setParentItem(screen.contentItem());
        QVERIFY(page->onScreen());
        QVERIFY(!page->hostWindow());
        run(*page, QStringLiteral("window.open('plain.html?shown', '', 'width=400,height=500')"));
        QTRY_COMPARE(page->popupWindows().size(), 1);
        QQuickWindow *popup = page->popupWindows().first();
        QVERIFY(popup->isVisible());
        // The popup is centred over the opener's window. Two pixels are allowed for the rounding
        // of halves.
        QVERIFY((popup->geometry().center() - screen.geometry().center()).manhattanLength() <= 2);

        // Off the screen again, the page goes back to its hidden host.
        page->item()->setParentItem(nullptr);
        QVERIFY(!page->onScreen());
        // Taking the item out of the window leaves it in none; park() is what puts it into the
        // hidden host.
        page->park();
        QCOMPARE(page->item()->window(), page->hostWindow());
        QVERIFY(page->hostWindow()->isVisible());
        // The host window counts as visible to Qt, yet a page in it must not count as being on a
        // screen.
        QVERIFY(!page->onScreen());
    }

    void dialogsNeverBlockAPageOffScreen()
    {
        std::unique_ptr<WebPage> page = loaded(m_site.url(QStringLiteral("plain.html")));
        QSignalSpy dialogs(page.get(), &BrowserPage::dialogShown);
        // An unanswered dialog would stop the script until the 5 s limit, so an ok result already
        // shows that none waited.
        const PageScriptResult result
            = run(*page, QStringLiteral("alert('olá'); return [confirm('certeza?'), prompt('nome?')]"), {}, 5000);
        QVERIFY2(result.ok, qPrintable(result.error));
        // Off screen, confirm is answered yes and prompt is answered with nothing, which the
        // script sees as null.
        QCOMPARE(result.value->toArray(), (QJsonArray{true, QJsonValue::Null}));
        // Two reports for three dialogs: the alert and the confirm are told, the prompt is not.
        QCOMPARE(dialogs.count(), 2);
        QCOMPARE(dialogs.at(0), (QVariantList{QStringLiteral("alert"), QStringLiteral("olá")}));
        QCOMPARE(dialogs.at(1), (QVariantList{QStringLiteral("confirm"), QStringLiteral("certeza?")}));

        // Nor a hidden popup of it.
        allowOnlyTheSite(*page);
        run(*page, QStringLiteral("window.open('asks.html')"));
        QTRY_COMPARE(page->popupWindows().size(), 1);
        // The popup's page writes the answer to its confirm into its title: "accepted" here, and
        // "refused" in the test where the dialog is rejected.
        QTRY_COMPARE(page->popupWindows().first()->title(), QStringLiteral("accepted"));
    }

    // On a screen a page asks the person through the app's own dialogs,
    // never the engine's (in English): an alert, a confirm answered
    // "Cancelar", a prompt answered with a text, the page's menu, and the
    // same in a popup shown over its own window.
    void aPageOnAScreenAsksInTheAppsDialogs()
    {
        // The texts are copied out while the dialog exists, because the presenter disposes of it
        // straight away.
        struct Asked
        {
            QWindow *window;
            QString kind, title, message, accept, cancel;
            QStringList rows;
        };
        QList<Asked> asked;
        // Read by reference when the menu opens, so it must be set before the right click.
        QString menuChoice;
        // The presenter is shared by all pages and refers to locals of this test, so it has to be
        // taken away before they go out of scope.
        PageDialog::setPresenter([&](QWindow *window, PageDialog *dialog) {
            QStringList rows;
            for (const QVariant &row : dialog->menuItems())
                rows.append(row.toMap().value(QStringLiteral("text")).toString());
            asked.append({window, dialog->kindText(), dialog->title(), dialog->message(), dialog->acceptText(),
                          dialog->cancelText(), rows});
            // Plays the person: a text for the prompt, the chosen entry for the menu, OK for the
            // alert, and a refusal for the confirm. The refusal differs from the answer given off
            // screen, so the result tells which path was taken.
            if (dialog->kind() == PageDialog::Kind::prompt)
                dialog->accept(QStringLiteral("Ana"));
            else if (dialog->kind() == PageDialog::Kind::menu)
                dialog->choose(menuChoice);
            else if (dialog->kind() == PageDialog::Kind::alert)
                dialog->accept();
            else
                dialog->reject();
            // The dialog is still in use by the code that called the presenter, so it is deleted
            // only once control is back in the event loop.
            dialog->deleteLater();
        });
        std::unique_ptr<WebPage> page = loaded(m_site.url(QStringLiteral("plain.html")));
        QQuickWindow screen;
        screen.setGeometry(100, 100, 1000, 700);
        screen.show();
        page->item()->setParentItem(screen.contentItem());
        QVERIFY(page->onScreen());
        const PageScriptResult result
            = run(*page, QStringLiteral("alert('olá'); return [confirm('certeza?'), prompt('nome?', 'x')]"), {}, 5000);
        QVERIFY2(result.ok, qPrintable(result.error));
        // The confirm was rejected, so false; the prompt gives the presenter's text and not its
        // default "x".
        QCOMPARE(result.value->toArray(), (QJsonArray{false, QStringLiteral("Ana")}));
        QCOMPARE(asked.size(), 3);
        const QString host = m_site.url(QStringLiteral("plain.html")).host();
        for (const Asked &a : std::as_const(asked)) {
            // The dialog must come over the window that shows the page, and its title names the
            // site that asks.
            QCOMPARE(a.window, &screen);
            QCOMPARE(a.title, host);
            QCOMPARE(a.accept, QStringLiteral("OK"));
        }
        QCOMPARE(asked.at(0).kind, QStringLiteral("alert"));
        QCOMPARE(asked.at(0).message, QStringLiteral("olá"));
        // An alert offers no choice, so its cancel text is empty.
        QCOMPARE(asked.at(0).cancel, QString());
        QCOMPARE(asked.at(1).kind, QStringLiteral("confirm"));
        QCOMPARE(asked.at(1).message, QStringLiteral("certeza?"));
        QCOMPARE(asked.at(1).cancel, QStringLiteral("Cancelar"));
        QCOMPARE(asked.at(2).kind, QStringLiteral("prompt"));

        // The page's menu is the app's, in its words; a choice acts.
        asked.clear();
        // A menu entry is chosen by the number of its engine action, passed as text.
        menuChoice = QString::number(int(QWebEnginePage::Reload));
        QSignalSpy finished(page.get(), &BrowserPage::finished);
        // The engine may still drop a click made right after the page's last
        // dialog closed: the person clicks again.
        for (int tries = 0; tries < 10; ++tries) {
            // One click normally does. The loop stops at the first menu, so that a second reload
            // is not asked for, and the count after it demands exactly one.
            QTest::mouseClick(&screen, Qt::RightButton, {}, QPoint(200, 200));
            if (QTest::qWaitFor([&asked] { return !asked.isEmpty(); }, 2000))
                break;
        }
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).kind, QStringLiteral("menu"));
        QCOMPARE(asked.at(0).rows, (QStringList{QStringLiteral("Voltar"), QStringLiteral("Avançar"),
                                                QStringLiteral("Recarregar")}));
        // The reload may be over while the menu is still being waited for.
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 20000);

        // A popup on screen asks over its own window.
        asked.clear();
        allowOnlyTheSite(*page);
        run(*page, QStringLiteral("window.open('asks.html', '', 'width=400,height=500')"));
        QTRY_COMPARE(page->popupWindows().size(), 1);
        QTRY_COMPARE(page->popupWindows().first()->title(), QStringLiteral("refused"));
        // Two dialogs from the popup, both over the popup's window and not over its opener's.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).window, page->popupWindows().first());
        QCOMPARE(asked.at(1).kind, QStringLiteral("confirm"));
        QCOMPARE(asked.at(1).message, QStringLiteral("two"));

        // Nobody to show them: refused at once, nothing of the engine's shows.
        PageDialog::setPresenter({});
        const PageScriptResult unanswered
            = run(*page, QStringLiteral("return [confirm('certeza?'), prompt('nome?', 'x')]"), {}, 5000);
        QVERIFY2(unanswered.ok, qPrintable(unanswered.error));
        // With no presenter an on-screen confirm gives false, unlike off screen, where it gives
        // true: the person could have been asked and was not, so nothing is agreed to for them.
        QCOMPARE(unanswered.value->toArray(), (QJsonArray{false, QJsonValue::Null}));
        page->close();
    }

    // Each console call keeps its level, and its arguments are worded as
    // text: a string as it is, an object as its JSON text, an error as its
    // stack, a cyclic object as its plain text, nothing for undefined.
    void consoleLinesKeepTheirLevel()
    {
        std::unique_ptr<WebPage> page = loaded(m_site.url(QStringLiteral("plain.html")));
        QSignalSpy lines(page.get(), &BrowserPage::consoleMessage);
        run(*page, QStringLiteral("console.log('um', {b: 1}); console.info('dois'); console.warn('três', [1, 'x']); "
                                  "console.error('quatro'); console.debug('cinco'); console.log(undefined); "
                                  "const o = {}; o.o = o; console.log(o); console.log(new Error('falhou')); "
                                  // The page's own script, as a site runs it.
                                  "const s = document.createElement('script'); "
                                  "s.textContent = \"setTimeout(() => { throw new Error('boom') }); "
                                  "Promise.reject(new Error('nope'));\"; document.body.appendChild(s);"));
        // Eight lines from the console calls and two from the errors the added script raises on
        // its own.
        QTRY_COMPARE(lines.count(), 10);
        QCOMPARE(lines.at(0), (QVariantList{QStringLiteral("log"), QStringLiteral("um {\"b\":1}")}));
        QCOMPARE(lines.at(1), (QVariantList{QStringLiteral("info"), QStringLiteral("dois")}));
        QCOMPARE(lines.at(2), (QVariantList{QStringLiteral("warn"), QStringLiteral("três [1,\"x\"]")}));
        QCOMPARE(lines.at(3), (QVariantList{QStringLiteral("error"), QStringLiteral("quatro")}));
        QCOMPARE(lines.at(4), (QVariantList{QStringLiteral("debug"), QStringLiteral("cinco")}));
        // undefined still makes a line, only with no text; leaving the line out would shift the
        // ones after it.
        QCOMPARE(lines.at(5), (QVariantList{QStringLiteral("log"), QString()}));
        // A cyclic object has no JSON text: turning it into one throws, so its plain text is used.
        QCOMPARE(lines.at(6), (QVariantList{QStringLiteral("log"), QStringLiteral("[object Object]")}));
        QCOMPARE(lines.at(7).at(0).toString(), QStringLiteral("log"));
        QVERIFY2(lines.at(7).at(1).toString().startsWith(QStringLiteral("Error: falhou\n    at ")),
                 qPrintable(lines.at(7).at(1).toString()));
        // The rejection and the error from the timer may come in either order, so both are
        // collected first and then looked for by their beginnings.
        QStringList errors;
        for (int i = 8; i < 10; ++i) {
            QCOMPARE(lines.at(i).at(0).toString(), QStringLiteral("error"));
            errors.append(lines.at(i).at(1).toString());
        }
        // Once each, in the console script's words, not the engine's.
        QVERIFY2(errors.filter(QRegularExpression(QStringLiteral("^Uncaught Error: boom"))).size() == 1,
                 qPrintable(errors.join(u'|')));
        QVERIFY2(errors.filter(QRegularExpression(QStringLiteral("^Promise rejeitada: Error: nope"))).size() == 1,
                 qPrintable(errors.join(u'|')));
        // Time for a doubled report, such as the engine's own line for the same error, to arrive
        // and break the count.
        QTest::qWait(300);
        QCOMPARE(lines.count(), 10);
    }

    // Goes through the picker first and the recorder second. In both, clicks made by a script must
    // send nothing while a click of the mouse sends one message.
    void aRealClickPicksAndAFakeOneDoesNot()
    {
        std::unique_ptr<WebPage> page = loaded(m_site.url(QStringLiteral("pick.html")));
        QSignalSpy messages(page.get(), &BrowserPage::bridgeMessage);
        page->setPicking(true);
        // The page's own world sees nothing of the bridge, and its fake
        // clicks and forged messages change nothing.
        QCOMPARE(value(*page, QStringLiteral("return [typeof window.__varnel, typeof qt, typeof QWebChannel]")),
                 QJsonValue(QJsonArray{QStringLiteral("undefined"), QStringLiteral("undefined"),
                                       QStringLiteral("undefined")}));
        // Two clicks made by the script, then two tries at sending a message past the picker. The
        // tries are wrapped, since the objects they use do not exist in the page's world and would
        // throw.
        run(*page, QStringLiteral(
            "const t = document.getElementById('target'); t.click();"
            "t.dispatchEvent(new MouseEvent('click', {bubbles: true, clientX: 150, clientY: 130}));"
            "try { window.webkit.messageHandlers.varnel.postMessage({t: 'pick', selector: '#forged'}) } catch (e) {}"
            "try { qt.webChannelTransport.send('{}') } catch (e) {}"));
        QTest::qWait(300);
        QCOMPARE(messages.count(), 0);
        // The page did get both of its own clicks: the picker ignored them and did not swallow
        // them.
        QCOMPARE(value(*page, QStringLiteral("return window.pageClicks")), QJsonValue(2));

        // The point lies inside the target, which starts at x 100 and is 200 wide.
        click(*page, QPoint(150, 130));
        QTRY_COMPARE(messages.count(), 1);
        const QJsonObject pick = messages.first().at(0).toJsonObject();
        QCOMPARE(pick.value(QStringLiteral("t")).toString(), QStringLiteral("pick"));
        QCOMPARE(pick.value(QStringLiteral("selector")).toString(), QStringLiteral("#target"));
        QCOMPARE(pick.value(QStringLiteral("tag")).toString(), QStringLiteral("button"));
        QCOMPARE(pick.value(QStringLiteral("text")).toString(), QStringLiteral("Pick me"));
        QCOMPARE(pick.value(QStringLiteral("x")).toDouble(), 100.0);
        QCOMPARE(pick.value(QStringLiteral("w")).toDouble(), 200.0);
        QCOMPARE(pick.value(QStringLiteral("url")).toString(), m_site.url(QStringLiteral("pick.html")).toString());
        // The picker took the click: the page never saw it, and the picker is off.
        QCOMPARE(value(*page, QStringLiteral("return window.pageClicks")), QJsonValue(2));
        // The picker turned itself off after the one pick, so the same click now reaches the page,
        // and no second message comes.
        click(*page, QPoint(150, 130));
        QTRY_COMPARE(value(*page, QStringLiteral("return window.pageClicks")), QJsonValue(3));
        QCOMPARE(messages.count(), 1);

        // The recorder, too, takes only what the person does.
        page->setRecording(true);
        // The same item is clicked by script first: were that recorded, the count would go up
        // before the real click.
        run(*page, QStringLiteral("document.querySelectorAll('li')[2].click()"));
        QTest::qWait(300);
        QCOMPARE(messages.count(), 1);
        const QJsonObject third = value(*page, QStringLiteral(
            "const r = document.querySelectorAll('li')[2].getBoundingClientRect(); return {x: r.x + 3, y: r.y + 3}"))
                                      .toObject();
        click(*page, QPoint(qRound(third.value(QStringLiteral("x")).toDouble()), qRound(third.value(QStringLiteral("y")).toDouble())));
        QTRY_COMPARE(messages.count(), 2);
        const QJsonObject step = messages.last().at(0).toJsonObject();
        QCOMPARE(step.value(QStringLiteral("t")).toString(), QStringLiteral("rec"));
        QCOMPARE(step.value(QStringLiteral("kind")).toString(), QStringLiteral("click"));
        // The items are alike in tag and class, so the selector needs the position to name the
        // third one.
        QCOMPARE(step.value(QStringLiteral("selector")).toString(), QStringLiteral("body > ul > li.item:nth-of-type(3)"));
        QCOMPARE(step.value(QStringLiteral("text")).toString(), QStringLiteral("three"));
    }

    void picturesOfTheWholePageAndOfARectangle()
    {
        std::unique_ptr<WebPage> page = loaded(m_site.url(QStringLiteral("pick.html")));
        const QImage whole = QCoro::waitFor(page->snapshot(std::nullopt));
        QVERIFY(!whole.isNull());
        // Pictures come in device pixels while the page measures in its own, 1280 wide on a
        // desktop. The ratio is taken from the picture itself, so the test holds on screens of any
        // scale.
        const qreal scale = whole.width() / 1280.0;
        QCOMPARE(whole.size(), QSize(qRound(1280 * scale), qRound(800 * scale)));
        // The page's white background, away from the button.
        QCOMPARE(whole.pixelColor(whole.width() - 5, whole.height() - 5), QColor(Qt::white));

        // The rectangle as given, cut at the page's edge.
        const QImage button = QCoro::waitFor(page->snapshot(QRectF(100, 100, 200, 80)));
        QCOMPARE(button.size(), QSize(qRound(200 * scale), qRound(80 * scale)));
        // The part left of and above the page is cut off: 10 less 4 leaves 6 on each side.
        const QImage corner = QCoro::waitFor(page->snapshot(QRectF(-4, -4, 10, 10)));
        QCOMPARE(corner.size(), QSize(qRound(6 * scale), qRound(6 * scale)));
        // A rectangle wholly outside the page gives a null image and not an empty-looking one.
        QVERIFY(QCoro::waitFor(page->snapshot(QRectF(5000, 5000, 10, 10))).isNull());
    }

    // A tab's picture of an element has one margin of 8 around it.
    void anElementsPictureHasOneMargin()
    {
        // The page returns a rectangle exactly as asked, and the tab adds the margin. One margin
        // on each side makes 200 + 16 = 216 by 80 + 16 = 96; a second one added by the page would
        // make it 232 by 112.
        QTemporaryDir shots;
        BrowserTab tab(QUuid::createUuid(), ShotsFolder(shots.path()), loaded(m_site.url(QStringLiteral("pick.html"))));
        const QString path = shots.filePath(QStringLiteral("trecho.png"));
        QVERIFY(QCoro::waitFor(tab.snapshot(QRectF(100, 100, 200, 80), path)));
        const QImage picture(path);
        const QImage whole = QCoro::waitFor(tab.page()->snapshot(std::nullopt));
        const qreal scale = whole.width() / 1280.0;
        QCOMPARE(picture.size(), QSize(qRound(216 * scale), qRound(96 * scale)));
    }

    void theDeviceSetsTheHostsSizeAndTheAgent()
    {
        std::unique_ptr<WebPage> page = loaded(m_site.url(QStringLiteral("plain.html")));
        // The engine's own agent text is kept here, to check that going back to the desktop
        // restores it.
        const QString own = value(*page, QStringLiteral("return navigator.userAgent")).toString();
        QVERIFY(!own.contains(QStringLiteral("iPhone")));
        QSignalSpy finished(page.get(), &BrowserPage::finished);
        page->setDevice(BrowserDevice::phone);
        QCOMPARE(page->hostWindow()->size(), QSize(390, 844));
        QCOMPARE(page->item()->size(), QSizeF(390, 844));
        // The page lays itself out anew some time after the resize, so its width is asked for
        // until it fits.
        QTRY_COMPARE(value(*page, QStringLiteral("return innerWidth")), QJsonValue(390));
        // Sent from the next load on; setting it does not reload.
        QTest::qWait(300);
        // 300 ms without a finished load: the page only takes the new device in. Reloading is left
        // to whoever set it.
        QCOMPARE(finished.count(), 0);
        page->reload();
        QVERIFY(finished.wait(20000));
        QCOMPARE(value(*page, QStringLiteral("return navigator.userAgent")).toString(),
                 BrowserDevices::userAgent(BrowserDevice::phone));
        page->setDevice(BrowserDevice::desktop);
        page->reload();
        QVERIFY(finished.wait(20000));
        // The desktop has no made-up agent: the text equals the engine's own from the start of the
        // test.
        QCOMPARE(value(*page, QStringLiteral("return navigator.userAgent")).toString(), own);
        QCOMPARE(page->hostWindow()->size(), QSize(1280, 800));
    }

    // The parked pages sit in one window, which must be large enough for the widest and the
    // tallest of them, and is shown only while at least one is live.
    void parkedPagesShareOneHiddenWindow()
    {
        std::unique_ptr<WebPage> desktop = loaded(m_site.url(QStringLiteral("plain.html")));
        std::unique_ptr<WebPage> phone = m_engine->makeWebPage(QUuid::createUuid(), BrowserDevice::phone);
        phone->park();
        QQuickWindow *host = desktop->hostWindow();
        QVERIFY(host);
        QCOMPARE(phone->hostWindow(), host);
        QCOMPARE(phone->item()->size(), QSizeF(390, 844));
        // The width comes from the desktop page and the height from the phone: the larger of 1280
        // and 390, and the larger of 800 and 844.
        QCOMPARE(host->size(), QSize(1280, 844));
        // Far outside the desktop, and closed to input and focus, so a window that Qt holds
        // visible never gets in the person's way.
        QCOMPARE(host->position(), QPoint(-30000, -30000));
        QVERIFY(host->isVisible());
        QVERIFY(host->flags().testFlag(Qt::WindowTransparentForInput));
        QVERIFY(host->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        // It draws only while one of its pages is live.
        desktop->setIdle(true);
        // The phone's page is still live, so the window has to stay.
        QVERIFY(host->isVisible());
        phone->setIdle(true);
        QVERIFY(!host->isVisible());
        phone->setIdle(false);
        QVERIFY(host->isVisible());
        phone.reset();
        // The page left over is idle, so the window hides, and it shrinks back to that page's
        // height.
        QVERIFY(!host->isVisible());
        QCOMPARE(host->size(), QSize(1280, 800));
    }

    // An idle page let go frees its view and its renderer, tells its tab
    // nothing, and comes back when it is used again at its address, with
    // its title, its history and its scroll place.
    void aPageLetGoComesBackAtItsAddressWithItsHistory()
    {
        // The test calls letGo() itself at the moments it has chosen. The delay is shared by all
        // pages, so the end of the test sets the usual one again.
        WebPage::setLetGoAfter(-1);
        const QUrl plain = m_site.url(QStringLiteral("plain.html"));
        const QUrl tall = m_site.url(QStringLiteral("tall.html"));
        std::unique_ptr<WebPage> page = loaded(plain);
        QSignalSpy finished(page.get(), &BrowserPage::finished);
        // A second page in the history, so that going back and forward can be checked after the
        // return.
        page->load(tall);
        QVERIFY(finished.wait(20000));
        QCOMPARE(value(*page, QStringLiteral("window.scrollTo(0, 1500); return window.scrollY")).toInt(), 1500);
        // Noted while the process exists, because a page let go reports 0.
        const qint64 renderer = page->rendererPid();
        QVERIFY(renderer > 0);

        // These spies start after the loads, so they count only what letting go says, which must
        // be nothing: the tab keeps showing its address and title.
        QSignalSpy told(page.get(), &BrowserPage::urlChanged);
        QSignalSpy titles(page.get(), &BrowserPage::titleChanged);
        QSignalSpy history(page.get(), &BrowserPage::historyChanged);
        QVERIFY(!page->letGo()); // in use
        page->setIdle(true);
        // What holds the page, as text; it becomes empty some time after the page goes idle, and
        // until then letGo() would refuse.
        QTRY_COMPARE(page->heldBy(), QString());
        QVERIFY(page->letGo());
        QVERIFY(page->letGone());
        QCOMPARE(page->rendererPid(), 0);
        // On Linux each process has a folder of its number under /proc, and the folder is gone
        // when the process is.
        QTRY_VERIFY2(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(renderer)), "the page's renderer ends");
        QCOMPARE(told.count(), 0);
        QCOMPARE(titles.count(), 0);
        QCOMPARE(history.count(), 0);
        QVERIFY(!page->isLoading());

        QSignalSpy back(page.get(), &WebPage::cameBack);
        page->setIdle(false);
        // The page counts as back as soon as it is woken, though its document still has to load;
        // cameBack tells when that is done.
        QVERIFY(!page->letGone());
        QVERIFY(back.wait(20000));
        QCOMPARE(page->item()->property("url").toUrl(), tall);
        QCOMPARE(page->item()->property("title").toString(), QStringLiteral("Tall"));
        QVERIFY(page->item()->property("canGoBack").toBool());
        QTRY_COMPARE(value(*page, QStringLiteral("return window.scrollY")).toInt(), 1500);
        // Any address told on the way back must be the real one. A blank or passing address would
        // be taken by the tab for a navigation.
        for (const QList<QVariant> &url : std::as_const(told))
            QCOMPARE(url.first().toUrl(), tall);
        // Its bridge came back with it.
        QSignalSpy console(page.get(), &BrowserPage::consoleMessage);
        // A console line arrives only if the page's scripts were put in place again in the new
        // view.
        run(*page, QStringLiteral("console.log('back')"));
        QTRY_VERIFY(!console.isEmpty());

        page->goBack();
        QVERIFY(finished.wait(20000));
        QCOMPARE(page->item()->property("url").toUrl(), plain);
        QVERIFY(page->item()->property("canGoForward").toBool());

        // A script call on an idle page let go waits until it wakes, then
        // runs in its document.
        page->setIdle(true);
        QTRY_COMPARE(page->heldBy(), QString());
        QVERIFY(page->letGo());
        std::optional<PageScriptResult> answer;
        // The page is let go, so there is no document to run in. The call has to wait rather than
        // fail, and waking the page is what lets it through.
        ask(*page, QStringLiteral("return [location.href, document.title]"), answer);
        QVERIFY(!answer);
        page->setIdle(false);
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20000);
        QVERIFY2(answer->ok, qPrintable(answer->error));
        // The script ran in the restored document, not in a blank one that came before it.
        QCOMPARE(answer->value->toArray(), (QJsonArray{plain.toString(), QStringLiteral("Plain")}));
        page->close();
        WebPage::setLetGoAfter(WebPage::kLetGoAfterMs);
    }

    // What a person or an agent is in the middle of keeps an idle page:
    // each kind alone holds it, while a page nothing holds goes.
    void aBusyPageIsNeverLetGo_data()
    {
        // The second column is the text heldBy() must give for that kind; empty means the page
        // must go by itself.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("held");
        QTest::newRow("nothing") << "none" << "";
        QTest::newRow("a sound playing") << "sound" << "tocando som";
        QTest::newRow("a question open") << "dialog" << "pergunta aberta";
        QTest::newRow("a field typed into") << "typed" << "formulário preenchido";
        QTest::newRow("a box ticked") << "ticked" << "formulário preenchido";
        QTest::newRow("a choice changed") << "chosen" << "formulário preenchido";
        QTest::newRow("a window it opened") << "popup" << "janela aberta";
        QTest::newRow("a script under way") << "script" << "script rodando";
        QTest::newRow("a load under way") << "loading" << "carregando";
        QTest::newRow("the recorder") << "recording" << "seletor ou gravação";
        QTest::newRow("an agent's command") << "agent" << "em uso";
        QTest::newRow("a flow run") << "flow" << "em uso";
        QTest::newRow("a screen shows it") << "shown" << "em uso";
    }

    void aBusyPageIsNeverLetGo()
    {
        QFETCH(QString, kind);
        QFETCH(QString, held);
        // Short enough that a page nothing holds is gone almost at once, so a held page that stays
        // shows that the reason works.
        WebPage::setLetGoAfter(20);
        std::unique_ptr<WebPage> made = m_engine->makeWebPage(QUuid::createUuid(), BrowserDevice::desktop);
        // The tab takes the page over, so the plain pointer is kept for looking at it and is good
        // only as long as the tab.
        WebPage *page = made.get();
        BrowserTab tab(std::nullopt, ShotsFolder(m_data.filePath(QStringLiteral("shots"))), std::move(made));
        tab.setAgentRule([](const QUrl &) { return true; });
        QList<PageDialog *> asked;
        // The dialogs are collected and left open: an unanswered question is itself one of the
        // cases.
        PageDialog::setPresenter([&asked](QWindow *, PageDialog *dialog) { asked.append(dialog); });
        QQuickWindow screen;
        screen.resize(800, 600);
        screen.show();

        // Set up while an agent drives the page, so it stays live.
        tab.beginAgentDrive();
        QSignalSpy finished(page, &BrowserPage::finished);
        tab.load(m_site.url(QStringLiteral("tall.html")));
        QVERIFY(finished.wait(20000));
        if (kind == QLatin1String("sound")) {
            QObject *view = page->item()->property("settings").value<QObject *>();
            // Lets the page play sound without a click, which no one makes here.
            view->setProperty("playbackRequiresUserGesture", false);
            run(*page, QStringLiteral("const a = new AudioContext(); const o = a.createOscillator(); "
                                      "o.connect(a.destination); o.start(); window.sound = a; await a.resume()"));
            if (!QTest::qWaitFor([page] { return page->item()->property("recentlyAudible").toBool(); }, 10000)) {
                // QSKIP leaves the function at once, so the tab is closed and the shared delay is
                // put back before it.
                tab.close();
                WebPage::setLetGoAfter(WebPage::kLetGoAfterMs);
                QSKIP("This machine plays no sound: the engine hears none from the page.");
            }
        } else if (kind == QLatin1String("dialog")) {
            page->showIn(screen.contentItem());
            // The alert comes from a timer, so the script call ends before the question opens.
            // Otherwise the call under way would hold the page too, and the case would not stand
            // alone.
            run(*page, QStringLiteral("setTimeout(() => alert('olá'), 0)"));
            QTRY_COMPARE(asked.size(), 1);
            // The page leaves the screen with its question still open, so the question is what
            // holds it and not being shown.
            QVERIFY(page->leave(screen.contentItem(), false));
        } else if (kind == QLatin1String("typed")) {
            // The value is set from a script and not typed, so what counts is that the field
            // differs from how the page came.
            run(*page, QStringLiteral("document.getElementById('note').value = 'meu texto'"));
        } else if (kind == QLatin1String("ticked")) {
            run(*page, QStringLiteral("document.getElementById('box').checked = true"));
        } else if (kind == QLatin1String("chosen")) {
            run(*page, QStringLiteral("document.getElementById('pick').selectedIndex = 1"));
        } else if (kind == QLatin1String("popup")) {
            run(*page, QStringLiteral("window.open('plain.html')"));
            QTRY_COMPARE(page->popupWindows().size(), 1);
        } else if (kind == QLatin1String("script")) {
            // A promise that never settles, with a limit far beyond the test's length, so the call
            // is still under way when it is looked at.
            tab.call(QStringLiteral("return new Promise(() => {})"), {}, 600000);
        } else if (kind == QLatin1String("loading")) {
            // This address never answers, so the load stays under way.
            tab.load(m_site.url(QStringLiteral("hang")));
            QTRY_VERIFY(page->isLoading());
        } else if (kind == QLatin1String("recording")) {
            tab.startRecording();
        } else if (kind == QLatin1String("flow")) {
            tab.setAgentDriving(true);
        } else if (kind == QLatin1String("shown")) {
            page->showIn(screen.contentItem());
            tab.setShown(true);
        }
        // Ends the set-up's own hold, so that only the case under test is left. For "agent" that
        // hold is the case itself.
        if (kind != QLatin1String("agent"))
            tab.endAgentDrive();
        // The flow's hold is set again after the agent's has ended, so it is surely on when the
        // page is looked at.
        if (kind == QLatin1String("flow"))
            tab.setAgentDriving(true);

        if (held.isEmpty()) {
            QTRY_VERIFY(page->letGone());
            // The tab still knows its address and title, though the view behind them is gone.
            QCOMPARE(*tab.url(), m_site.url(QStringLiteral("tall.html")));
            QCOMPARE(tab.title(), QStringLiteral("Tall"));
        } else {
            // The exact reason is compared, so a page held by something else fails the test
            // instead of passing by chance.
            QTRY_COMPARE(page->heldBy(), held);
            QVERIFY(!page->letGo());
            QVERIFY(!page->letGone());
        }
        // The open dialogs are answered and deleted here, since the presenter left them to the
        // test.
        for (PageDialog *dialog : std::as_const(asked)) {
            dialog->accept();
            dialog->deleteLater();
        }
        PageDialog::setPresenter({});
        tab.close();
        WebPage::setLetGoAfter(WebPage::kLetGoAfterMs);
    }

    void anIdlePageStopsAndComesBack()
    {
        std::unique_ptr<WebPage> page = loaded(m_site.url(QStringLiteral("raf.html")));
        // Reads the frames drawn and the timer ticks that the page itself counts, so each
        // comparison is between two of these readings.
        const auto counts = [&page] {
            return value(*page, QStringLiteral("return [window.frames_, window.ticks]")).toArray();
        };
        QTest::qWait(500);
        const QJsonArray before = counts();
        QTest::qWait(1000);
        const QJsonArray live = counts();
        // First shows that both counters move on a live page; without that, standing still later
        // would prove nothing.
        QVERIFY2(live.at(0).toInt() - before.at(0).toInt() > 10, "a live page draws frames");
        QVERIFY2(live.at(1).toInt() - before.at(1).toInt() > 20, "a live page runs its timers");

        page->setIdle(true);
        QVERIFY(page->idle());
        QVERIFY(!page->item()->isVisible());
        // The engine freezes the page some time after it is hidden, so the idle second starts only
        // once it is frozen.
        QTRY_COMPARE(page->item()->property("lifecycleState").toInt(), 1); // Frozen
        QTest::qWait(1000);
        page->setIdle(false);
        QTRY_COMPARE(page->item()->property("lifecycleState").toInt(), 0); // Active
        QVERIFY(page->item()->isVisible());
        const QJsonArray after = counts();
        // The page idled for a full second, in which a live one made more than 20 ticks. Fewer
        // than 20 allows for the few that run before the freeze and after the wake.
        QVERIFY2(after.at(1).toInt() - live.at(1).toInt() < 20,
                 qPrintable(QStringLiteral("timers ran while idle: %1").arg(after.at(1).toInt() - live.at(1).toInt())));
        QTest::qWait(1000);
        const QJsonArray again = counts();
        // Waking must bring back the drawing as well as the timers.
        QVERIFY2(again.at(0).toInt() - after.at(0).toInt() > 10, "frames come back");
    }
};

// Written out in place of QtTest's own main, because the web engine has to be prepared before the
// application object is made. The test object comes after the application, so it is destroyed
// before it, together with any engine still held.
int main(int argc, char *argv[])
{
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    TestWebPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webpage.moc"
