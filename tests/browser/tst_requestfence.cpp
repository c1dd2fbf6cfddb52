// What a task's page may fetch on the real web engine, against a local site
// and a loopback site reached by a name that is not local: a document an
// agent drives sends nothing to a site the person did not allow for the
// task, and says so in its console, until the person allows it; what the
// person opens themselves, and the general browser, fetch as before.

#include "store/StoreTestEnv.h"

#include "Browser/BrowseApproval.h"
#include "Browser/BrowserManager.h"
#include "Browser/BrowserTab.h"
#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "Store/AppSettings.h"
#include "browser/OutsideSite.h"
#include "browser/WebFixture.h"

#include <QApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <memory>
#include <vector>

class TestRequestFence : public QObject
{
    Q_OBJECT

private:
    WebFixture m_site;
    OutsideSite m_outside;
    QTemporaryDir m_data;
    std::unique_ptr<WebEngineBrowser> m_engine;
    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<BrowseApproval> m_approval;
    std::unique_ptr<BrowserManager> m_manager;
    TaskItem m_task;

    // The local page that asks the outside site for each of `kinds`.
    QUrl fetching(const QStringList &kinds) const
    {
        return m_site.url(QStringLiteral("outside.html?site=%1&kinds=%2").arg(m_outside.origin(), kinds.join(',')));
    }

    QString outsideAddress(const QString &kind) const
    {
        QString address = m_outside.origin() + QLatin1Char('/') + kind;
        if (kind == QLatin1String("socket"))
            address.replace(0, 4, QStringLiteral("ws"));
        return address;
    }

    static bool loaded(BrowserTab *tab, const std::function<void()> &start)
    {
        QSignalSpy finished(tab->page(), &BrowserPage::finished);
        start();
        return finished.wait(20000);
    }

    static bool saysRefused(const BrowserTab *tab, const QString &address)
    {
        const QString line = BrowserTab::refusedRequestText(QUrl(address));
        for (const ConsoleLine &each : tab->console()) {
            if (each.level == QLatin1String("error") && each.text == line)
                return true;
        }
        return false;
    }

    // What the agent's `varnel browser eval` runs.
    static void fetchOutside(BrowserTab *tab, const QString &address)
    {
        const PageScriptResult result = QCoro::waitFor(
            tab->call(QStringLiteral("fetch(to, {mode: 'no-cors'}).catch(() => {}); return true;"), {{"to", address}}));
        QVERIFY2(result.ok, qPrintable(result.error));
    }

    static const QStringList &allKinds()
    {
        static const QStringList kinds = {"style", "script", "image", "frame", "fetch", "beacon", "socket"};
        return kinds;
    }

    // On a screen, where the person reaches it.
    struct Screen
    {
        QQuickWindow window;
        BrowserTab *tab = nullptr;
        explicit Screen(BrowserTab *shown) : tab(shown)
        {
            window.resize(400, 300);
            window.show();
            tab->page()->showIn(window.contentItem());
            tab->setShown(true);
        }
        ~Screen() { tab->page()->leave(window.contentItem(), false); }
    };

    // What the agent leaves in the page it drove, in one command.
    static void plant(BrowserTab *tab, const QString &script, const QString &out)
    {
        tab->beginAgentDrive();
        const PageScriptResult planted = QCoro::waitFor(tab->call(script, {{"out", out}}));
        tab->endAgentDrive();
        QVERIFY2(planted.ok, qPrintable(planted.error));
    }

private Q_SLOTS:
    void initTestCase()
    {
        StoreTest::isolateProcess();
        QVERIFY2(m_site.start(), qPrintable(m_site.failure()));
        QVERIFY(m_outside.start());
        QVERIFY(m_data.isValid());
        m_engine = std::make_unique<WebEngineBrowser>(m_data.path());
        BrowserEngine::install(m_engine.get());
    }

    void cleanupTestCase()
    {
        BrowserEngine::install(nullptr);
        m_engine.reset();
    }

    void init()
    {
        StoreTest::resetCase();
        m_store = std::make_unique<AppStore>();
        m_store->settings().setTeamActsAlone(false);
        const Project project = StoreTest::makeProject(QStringLiteral("loja"));
        m_task = StoreTest::makeTask(project.id, QStringLiteral("agente"), TaskStatus::running);
        m_task.worktree = m_data.filePath(QStringLiteral("copia"));
        m_store->catalog().setProjects({project});
        m_store->setTasks({m_task});
        m_approval = std::make_unique<BrowseApproval>(*m_store);
        m_manager = std::make_unique<BrowserManager>(*m_store, *m_approval);
    }

    void cleanup()
    {
        m_manager.reset();
        m_approval.reset();
        m_store.reset();
    }

    void anAgentsPageSendsNothingOutsideUntilThePersonAllowsTheSite_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : allKinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }

    void anAgentsPageSendsNothingOutsideUntilThePersonAllowsTheSite()
    {
        QFETCH(QString, kind);
        const QString path = QLatin1Char('/') + kind;
        const int before = m_outside.count(path);
        BrowserTab *tab = m_manager->tab(m_task);
        tab->setAgentDriving(true);
        QVERIFY(loaded(tab, [&] { tab->load(fetching({kind})); }));
        QTRY_VERIFY_WITH_TIMEOUT(saysRefused(tab, outsideAddress(kind)), 20000);
        QCOMPARE(m_outside.count(path), before);

        // The person allows the site for the task, through the question.
        QCoro::Task<bool> asking = m_approval->askToBrowse(m_task, QUrl(m_outside.origin()));
        QTRY_COMPARE(m_store->live().decisions().size(), 1);
        const Decision question = m_store->live().decisions().first();
        m_store->answerBrowse(question, true, true);
        QVERIFY(QCoro::waitFor(std::move(asking)));
        QVERIFY(loaded(tab, [&] { tab->reload(); }));
        QVERIFY(tab->confined());
        QTRY_VERIFY_WITH_TIMEOUT(m_outside.count(path) > before, 20000);
        QVERIFY(!saysRefused(tab, outsideAddress(kind)));
    }

    void whatThePersonOpensFetchesAsBefore_data()
    {
        QTest::addColumn<bool>("general");
        QTest::newRow("the task's page") << false;
        QTest::newRow("a general page") << true;
    }

    void whatThePersonOpensFetchesAsBefore()
    {
        QFETCH(bool, general);
        // Another task's page an agent drives fences its own task only.
        BrowserTab *driven = m_manager->tab(StoreTest::makeTask(m_task.projectID, QStringLiteral("outra"),
                                                                TaskStatus::running));
        driven->setAgentDriving(true);
        std::vector<int> before;
        for (const QString &kind : allKinds())
            before.push_back(m_outside.count(QLatin1Char('/') + kind));
        BrowserTab *tab = general ? m_manager->newGeneralTab(std::nullopt, true) : m_manager->tab(m_task);
        QVERIFY(loaded(tab, [&] { tab->load(fetching(allKinds())); }));
        for (qsizetype i = 0; i < allKinds().size(); ++i) {
            const QString path = QLatin1Char('/') + allKinds()[i];
            QTRY_VERIFY2_WITH_TIMEOUT(m_outside.count(path) > before[size_t(i)], qPrintable(path), 20000);
        }
        QVERIFY(!tab->confined());
    }

    void aDrivenDocumentStaysFencedUntilThePersonNavigates()
    {
        BrowserTab *tab = m_manager->tab(m_task);
        QVERIFY(loaded(tab, [&] { tab->load(m_site.url(QStringLiteral("plain.html"))); }));

        // The person's page, then the agent takes it over.
        tab->setAgentDriving(true);
        fetchOutside(tab, outsideAddress(QStringLiteral("taken")));
        QTRY_VERIFY_WITH_TIMEOUT(saysRefused(tab, outsideAddress(QStringLiteral("taken"))), 20000);

        // The agent lets go (a flow run ends) while the person looks on:
        // the document is still its.
        tab->setShown(true);
        tab->setAgentDriving(false);
        fetchOutside(tab, outsideAddress(QStringLiteral("left")));
        QTRY_VERIFY_WITH_TIMEOUT(saysRefused(tab, outsideAddress(QStringLiteral("left"))), 20000);

        // The person navigates: the new document is theirs.
        QVERIFY(loaded(tab, [&] { tab->load(m_site.url(QStringLiteral("plain.html"))); }));
        fetchOutside(tab, outsideAddress(QStringLiteral("mine")));
        QTRY_COMPARE_WITH_TIMEOUT(m_outside.count(QStringLiteral("/mine")), 1, 20000);
        QCOMPARE(m_outside.count(QStringLiteral("/taken")), 0);
        QCOMPARE(m_outside.count(QStringLiteral("/left")), 0);
    }

    // The agent's mark lies on the document it drove, and nothing inside
    // that document speaks for the person: what the agent planted (a script
    // run later, a link over the whole page, a handler of the person's
    // click) stays held after its command even when the person's own click
    // sets it off, and asks the person, naming the site.
    void whatTheAgentPlantedAsksEvenAfterThePersonsClick_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::newRow("a link over the page") << QStringLiteral(
            "const a = Object.assign(document.createElement('a'), {id: 'out', href: out, textContent: 'fora'});"
            "a.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:100%;display:block';"
            "document.body.appendChild(a); return true;");
        QTest::newRow("a handler of the click") << QStringLiteral(
            "document.addEventListener('click', () => { location.href = out; }, true); return true;");
    }

    void whatTheAgentPlantedAsksEvenAfterThePersonsClick()
    {
        QFETCH(QString, plan);
        m_store->update(m_task.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        BrowserTab *tab = m_manager->tab(m_task);
        Screen screen(tab);
        QVERIFY(loaded(tab, [&] { tab->load(m_site.url(QStringLiteral("plain.html"))); }));
        const QString out = m_outside.origin() + QStringLiteral("/fora.html");
        const int before = m_outside.count(QStringLiteral("/fora.html"));
        plant(tab, QStringLiteral("window.later = () => { location.href = out; };") + plan, out);
        QVERIFY(!tab->agentDriving());
        QVERIFY(tab->confined());

        // The planted script runs after the command: held, and asked.
        QSignalSpy refused(tab->page(), &BrowserPage::navigationRefused);
        QVERIFY(QCoro::waitFor(tab->call(QStringLiteral("later(); return true;"), {})).ok);
        QTRY_COMPARE(m_store->live().decisions().size(), 1);
        m_store->answerBrowse(m_store->live().decisions().first(), false, false);
        QTRY_VERIFY(m_store->live().decisions().isEmpty());
        const int refusedByScript = int(refused.count());
        QVERIFY(refusedByScript >= 1);

        // The person's own click, once the page is drawn under the pointer;
        // a busy machine may drop a click on the way to the engine, so it
        // clicks again until the page starts to go.
        QTRY_VERIFY_WITH_TIMEOUT(
            QCoro::waitFor(tab->call(QStringLiteral("return document.elementFromPoint(40, 40) !== null;"), {}))
                .value.value_or(QJsonValue()).toBool(),
            20000);
        for (int attempt = 0; attempt < 4 && int(refused.count()) == refusedByScript; ++attempt) {
            QTest::mouseClick(&screen.window, Qt::LeftButton, {}, QPoint(40, 40));
            refused.wait(5000);
        }
        QTRY_COMPARE(m_store->live().decisions().size(), 1);
        const Decision asked = m_store->live().decisions().first();
        QCOMPARE(asked.kind, Decision::Kind::browse);
        QCOMPARE(QUrl(asked.detail.value_or(QString())).host(), QLatin1String(OutsideSite::kName));
        QVERIFY(tab->confined());
        QCOMPARE(tab->url(), std::optional<QUrl>(m_site.url(QStringLiteral("plain.html"))));
        QCOMPARE(m_outside.count(QStringLiteral("/fora.html")), before);

        // Allowed once, the site opens, and the page stays the agent's.
        QVERIFY(loaded(tab, [&] { m_store->answerBrowse(asked, true, false); }));
        QCOMPARE(tab->url(), std::optional<QUrl>(QUrl(out)));
        QVERIFY(tab->confined());
        QCOMPARE(m_outside.count(QStringLiteral("/fora.html")), before + 1);
    }

    // The app's own controls are the person's: typed address, Back,
    // Forward and Reload over a page the agent drove go where the person
    // asked, ask nothing in the agent's name, and leave the task's status
    // alone.
    void thePersonsOwnControlsGoWhereTheyAsked()
    {
        m_store->update(m_task.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        BrowserTab *tab = m_manager->tab(m_task);
        Screen screen(tab);
        const QUrl out(m_outside.origin() + QStringLiteral("/fora.html"));
        QVERIFY(loaded(tab, [&] { tab->load(out); }));
        QSignalSpy refused(tab->page(), &BrowserPage::navigationRefused);

        // The agent drives the outside page on to a local one; the person
        // goes back, then forward, then reloads.
        const QUrl local = m_site.url(QStringLiteral("plain.html?agent"));
        tab->beginAgentDrive();
        QVERIFY(loaded(tab, [&] { tab->loadForAgent(local); }));
        tab->endAgentDrive();
        QVERIFY(tab->confined());
        QVERIFY(loaded(tab, [&] { tab->goBack(); }));
        QCOMPARE(tab->url(), std::optional<QUrl>(out));
        QVERIFY(!tab->confined());
        plant(tab, QStringLiteral("return true;"), QString());
        QVERIFY(tab->confined());
        QVERIFY(loaded(tab, [&] { tab->goForward(); }));
        QCOMPARE(tab->url(), std::optional<QUrl>(local));
        QVERIFY(!tab->confined());
        plant(tab, QStringLiteral("return true;"), QString());
        QVERIFY(loaded(tab, [&] { tab->reload(); }));
        QVERIFY(!tab->confined());

        // And types an outside address over a driven page.
        plant(tab, QStringLiteral("return true;"), QString());
        const QUrl typed(m_outside.origin() + QStringLiteral("/digitado.html"));
        QVERIFY(loaded(tab, [&] { tab->load(typed); }));
        QCOMPARE(tab->url(), std::optional<QUrl>(typed));

        QCOMPARE(refused.count(), 0);
        QVERIFY(m_store->live().decisions().isEmpty());
        QCOMPARE(m_store->task(m_task.id)->status, TaskStatus::review);
    }

    // Each page of a task keeps to its own fence, by the page that asks:
    // what one page may reach is not open to another of the task's pages,
    // a page the person opened is not held back by one the agent drove,
    // and a request no page's address vouches for (a service worker's)
    // must pass every fence.
    void eachPageKeepsToItsOwnFence_data()
    {
        QTest::addColumn<bool>("firstAllows");
        QTest::addColumn<bool>("secondFenced");
        QTest::addColumn<bool>("byWorker");
        QTest::addColumn<bool>("reaches");
        QTest::newRow("another page's site") << true << true << false << false;
        QTest::newRow("the person's page beside a fenced one") << false << false << false << true;
        QTest::newRow("a service worker") << true << true << true << false;
    }

    void eachPageKeepsToItsOwnFence()
    {
        QFETCH(bool, firstAllows);
        QFETCH(bool, secondFenced);
        QFETCH(bool, byWorker);
        QFETCH(bool, reaches);
        static int round = 0;
        const QString path = QStringLiteral("/each-%1").arg(++round);
        const auto loadedPage = [&](const QUrl &url) {
            std::unique_ptr<BrowserPage> page = m_engine->makePage(m_task.id, BrowserDevice::desktop);
            QSignalSpy finished(page.get(), &BrowserPage::finished);
            page->load(url);
            if (!finished.wait(20000))
                qWarning("The page did not load");
            return page;
        };
        // Two pages of the task on two origins of the machine.
        std::unique_ptr<BrowserPage> first = loadedPage(m_site.url(QStringLiteral("plain.html?first")));
        std::unique_ptr<BrowserPage> second = loadedPage(m_site.away(QStringLiteral("plain.html?second")));
        RequestFence allowing;
        if (firstAllows)
            allowing.hosts.insert(QLatin1String(OutsideSite::kName));
        first->setRequestFence(allowing);
        if (secondFenced)
            second->setRequestFence(RequestFence());
        QSignalSpy firstRefused(first.get(), &BrowserPage::requestRefused);
        QSignalSpy secondRefused(second.get(), &BrowserPage::requestRefused);

        const QString to = m_outside.origin() + path;
        const QString send = byWorker
            ? QStringLiteral("const r = await navigator.serviceWorker.register('worker.js');"
                             "await navigator.serviceWorker.ready;"
                             "(r.active || r.waiting || r.installing).postMessage(to); return true;")
            : QStringLiteral("fetch(to, {mode: 'no-cors'}).catch(() => {}); return true;");
        const PageScriptResult sent = QCoro::waitFor(second->call(send, {{"to", to}}, 20000));
        QVERIFY2(sent.ok, qPrintable(sent.error));
        if (reaches) {
            QTRY_COMPARE_WITH_TIMEOUT(m_outside.count(path), 1, 20000);
        } else {
            const auto told = [&](const QSignalSpy &spy) {
                for (const QList<QVariant> &each : spy) {
                    if (each.at(0).toUrl() == QUrl(to))
                        return true;
                }
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(told(secondRefused), 20000);
            QCOMPARE(m_outside.count(path), 0);
            // A page's refusal is told by that page alone.
            if (!byWorker)
                QVERIFY(!told(firstRefused));
        }
        if (firstAllows) {
            // The first page's own site stays open to it.
            const QString mine = m_outside.origin() + path + QStringLiteral("-mine");
            QVERIFY(QCoro::waitFor(first->call(QStringLiteral("fetch(to, {mode: 'no-cors'}).catch(() => {}); return true;"),
                                               {{"to", mine}}, 20000))
                        .ok);
            QTRY_COMPARE_WITH_TIMEOUT(m_outside.count(path + QStringLiteral("-mine")), 1, 20000);
        }
        if (byWorker) {
            const PageScriptResult gone = QCoro::waitFor(second->call(
                QStringLiteral("for (const r of await navigator.serviceWorker.getRegistrations()) await r.unregister();"
                               "return true;"),
                {}, 20000));
            QVERIFY2(gone.ok, qPrintable(gone.error));
        }
    }
};

int main(int argc, char *argv[])
{
    // The outside site's name leads to the loopback address, for the engine
    // alone.
    WebEngineSetup::prepare({OutsideSite::resolverRule()});
    QApplication app(argc, argv);
    TestRequestFence test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_requestfence.moc"
