// The toolbar's engine actions on the real web engine, against the local
// site: the wipe of a task's store (cookies of every site, the page's own
// storage, then the page reloaded) and the page inspector's window, one per
// page and gone with it.

#include "Browser/BrowserTab.h"
#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "Browser/WebPage.h"
#include "Browser/WebPageTools.h"
#include "BrowserChrome/BrowserToolbarModel.h"
#include "browser/WebFixture.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <memory>

class TestPageTools : public QObject
{
    Q_OBJECT

private:
    WebFixture m_site;
    QTemporaryDir m_data;
    std::unique_ptr<WebEngineBrowser> m_engine;
    std::unique_ptr<WebPageTools> m_tools;

    std::unique_ptr<BrowserTab> loaded(std::optional<QUuid> task, const QUrl &url)
    {
        auto tab = std::make_unique<BrowserTab>(task, m_data.filePath(QStringLiteral("shots")),
                                                m_engine->makePage(task, BrowserDevice::desktop));
        // A page runs its scripts while a screen shows it.
        tab->setShown(true);
        QSignalSpy finished(tab->page(), &BrowserPage::finished);
        tab->load(url);
        if (!finished.wait(20000))
            qWarning("The page did not load: %s", qPrintable(url.toString()));
        return tab;
    }

    static QJsonValue value(BrowserTab &tab, const QString &body)
    {
        const PageScriptResult result = QCoro::waitFor(tab.call(body, {}, 10000));
        if (!result.ok)
            qWarning("The script failed: %s", qPrintable(result.error));
        return result.value.value_or(QJsonValue());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_site.start(), qPrintable(m_site.failure()));
        QVERIFY(m_data.isValid());
        m_engine = std::make_unique<WebEngineBrowser>(m_data.path());
        m_tools = std::make_unique<WebPageTools>();
        BrowserPageTools::install(m_tools.get());
    }

    void cleanupTestCase()
    {
        m_tools.reset();
        m_engine.reset();
    }

    void wipeClearsCookiesAndStorageThenReloads()
    {
        const QUuid task = QUuid::createUuid();
        std::unique_ptr<BrowserTab> tab = loaded(task, m_site.url(QStringLiteral("plain.html")));
        value(*tab, QStringLiteral("document.cookie = 'login=sim; max-age=3600';"
                                   "localStorage.setItem('carrinho', '3'); sessionStorage.setItem('passo', '2');"
                                   "await new Promise((done) => { const r = indexedDB.open('loja');"
                                   " r.onsuccess = () => { r.result.close(); done(); }; r.onerror = done; });"));
        QCOMPARE(value(*tab, QStringLiteral("return document.cookie")), QJsonValue(QStringLiteral("login=sim")));
        QCOMPARE(value(*tab, QStringLiteral("return (await indexedDB.databases()).length")), QJsonValue(1));
        // Another site of the same task, with a cookie of its own.
        std::unique_ptr<BrowserTab> other = loaded(task, m_site.away(QStringLiteral("plain.html")));
        value(*other, QStringLiteral("document.cookie = 'outro=sim; max-age=3600'"));
        QCOMPARE(value(*other, QStringLiteral("return document.cookie")), QJsonValue(QStringLiteral("outro=sim")));
        // A general page keeps its own.
        std::unique_ptr<BrowserTab> general = loaded(std::nullopt, m_site.url(QStringLiteral("plain.html")));
        value(*general, QStringLiteral("document.cookie = 'geral=sim; max-age=3600'; localStorage.setItem('geral', '1')"));

        BrowserToolbarModel toolbar;
        toolbar.setTab(tab.get());
        QSignalSpy reloaded(tab->page(), &BrowserPage::finished);
        toolbar.clearData();
        // A reload that starts while the engine still clears the cache (on
        // a loaded machine; the clear says nothing when it is done) can be
        // held until the page's answer timer cuts it a minute later; the
        // toolbar then asks again. The wait covers that.
        QVERIFY(reloaded.wait(150000));

        QCOMPARE(value(*tab, QStringLiteral("return document.cookie")), QJsonValue(QString()));
        QCOMPARE(value(*tab, QStringLiteral("return localStorage.getItem('carrinho')")), QJsonValue(QJsonValue::Null));
        QCOMPARE(value(*tab, QStringLiteral("return sessionStorage.getItem('passo')")), QJsonValue(QJsonValue::Null));
        QCOMPARE(value(*tab, QStringLiteral("return (await indexedDB.databases()).length")), QJsonValue(0));
        QSignalSpy otherReloaded(other->page(), &BrowserPage::finished);
        other->reload();
        QVERIFY(otherReloaded.wait(20000));
        QCOMPARE(value(*other, QStringLiteral("return document.cookie")), QJsonValue(QString()));
        // Only this task's store was touched.
        QCOMPARE(value(*general, QStringLiteral("return document.cookie")), QJsonValue(QStringLiteral("geral=sim")));
        QCOMPARE(value(*general, QStringLiteral("return localStorage.getItem('geral')")), QJsonValue(QStringLiteral("1")));
    }

    // The page's scripts cannot keep their storage by replacing what the wipe calls.
    void aPageCannotDodgeTheWipe()
    {
        std::unique_ptr<BrowserTab> tab = loaded(QUuid::createUuid(), m_site.url(QStringLiteral("plain.html")));
        value(*tab, QStringLiteral("localStorage.setItem('fica', 'sim'); Storage.prototype.clear = () => {};"));
        BrowserToolbarModel toolbar;
        toolbar.setTab(tab.get());
        QSignalSpy reloaded(tab->page(), &BrowserPage::finished);
        toolbar.clearData();
        QVERIFY(reloaded.wait(150000)); // as above
        QCOMPARE(value(*tab, QStringLiteral("return localStorage.getItem('fica')")), QJsonValue(QJsonValue::Null));
    }

    void inspectorOpensForThePageAndGoesWithIt()
    {
        std::unique_ptr<BrowserTab> tab = loaded(QUuid::createUuid(), m_site.url(QStringLiteral("plain.html")));
        auto *page = qobject_cast<WebPage *>(tab->page());
        QVERIFY(page);
        BrowserToolbarModel toolbar;
        toolbar.setTab(tab.get());
        toolbar.inspect();
        QPointer<QQuickView> window = m_tools->inspector().window(page);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QQuickItem *tools = m_tools->inspector().toolsView(page);
        QVERIFY(tools);
        QCOMPARE(page->item()->property("devToolsView").value<QObject *>(), tools);
        QCOMPARE(tools->property("inspectedView").value<QObject *>(), page->item());
        // The tools load their own page.
        QTRY_VERIFY_WITH_TIMEOUT(tools->property("url").toUrl().scheme() == QLatin1String("devtools"), 20000);

        // Asked again: the same window.
        toolbar.inspect();
        QCOMPARE(m_tools->inspector().window(page), window.data());

        tab->close();
        tab.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!window, 10000);
    }
};

int main(int argc, char *argv[])
{
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    TestPageTools test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagetools.moc"
