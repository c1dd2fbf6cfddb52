// Idle pages the engine draws in one renderer process: the renderer is let go
// only with every page in it, once none of them is held, and each page comes
// back on its own. The engine here gives one process to each site, so two
// pages of the local site always share one.

#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "Browser/WebPage.h"
#include "browser/WebFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <memory>

class TestSharedRenderer : public QObject
{
    Q_OBJECT

private:
    WebFixture m_site;
    QTemporaryDir m_data;
    std::unique_ptr<WebEngineBrowser> m_engine;
    // One task's pages: one profile, whose processes they can share.
    const QUuid m_task = QUuid::createUuid();

    std::unique_ptr<WebPage> loaded(const QString &path)
    {
        std::unique_ptr<WebPage> page = m_engine->makeWebPage(m_task, BrowserDevice::desktop);
        QSignalSpy finished(page.get(), &BrowserPage::finished);
        page->load(m_site.url(path));
        if (!finished.wait(20000))
            qWarning("The page did not load: %s", qPrintable(path));
        return page;
    }

    static bool ran(WebPage &page, const QString &body)
    {
        return QCoro::waitFor(page.call(body, {}, 20000)).ok;
    }

    static QString title(WebPage &page)
    {
        const PageScriptResult result = QCoro::waitFor(page.call(QStringLiteral("return document.title"), {}, 20000));
        return result.ok && result.value ? result.value->toString() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_site.start(), qPrintable(m_site.failure()));
        QVERIFY(m_data.isValid());
        m_engine = std::make_unique<WebEngineBrowser>(m_data.path());
        WebPage::setLetGoAfter(-1);
    }

    void cleanupTestCase() { m_engine.reset(); }

    void pagesOfOneRendererGoTogetherAndComeBackEachAlone()
    {
        std::unique_ptr<WebPage> plain = loaded(QStringLiteral("plain.html"));
        std::unique_ptr<WebPage> tall = loaded(QStringLiteral("tall.html"));
        const qint64 renderer = plain->rendererPid();
        QVERIFY(renderer > 0);
        QCOMPARE(tall->rendererPid(), renderer);

        // One page in use keeps the renderer for both.
        plain->setIdle(true);
        QTRY_COMPARE(plain->heldBy(), QString());
        QVERIFY(!plain->letGo());
        QVERIFY(!plain->letGone());
        QCOMPARE(title(*tall), QStringLiteral("Tall"));
        // So does one idle but held: here by a field typed into.
        QVERIFY(ran(*tall, QStringLiteral("document.getElementById('note').value = 'meu texto'")));
        tall->setIdle(true);
        QTRY_COMPARE(tall->heldBy(), QStringLiteral("formulário preenchido"));
        QVERIFY(!plain->letGo());
        QVERIFY(!tall->letGo());
        QVERIFY(!plain->letGone());
        QVERIFY(!tall->letGone());

        // Once neither is held, both go with their renderer.
        tall->setIdle(false);
        QVERIFY(ran(*tall, QStringLiteral("document.getElementById('note').value = ''")));
        tall->setIdle(true);
        QTRY_COMPARE(tall->heldBy(), QString());
        QVERIFY(plain->letGo());
        QVERIFY(plain->letGone());
        QVERIFY(tall->letGone());
        QCOMPARE(plain->rendererPid(), 0);
        QCOMPARE(tall->rendererPid(), 0);
        QTRY_VERIFY2(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(renderer)), "the renderer ends");

        // Each comes back when used, in its own document.
        QSignalSpy plainBack(plain.get(), &WebPage::cameBack);
        plain->setIdle(false);
        QVERIFY(plainBack.wait(20000));
        QCOMPARE(title(*plain), QStringLiteral("Plain"));
        QVERIFY(tall->letGone());
        QSignalSpy tallBack(tall.get(), &WebPage::cameBack);
        tall->setIdle(false);
        QVERIFY(tallBack.wait(20000));
        QCOMPARE(title(*tall), QStringLiteral("Tall"));
        QCOMPARE(tall->item()->property("url").toUrl(), m_site.url(QStringLiteral("tall.html")));
        plain->close();
        tall->close();
    }
};

int main(int argc, char *argv[])
{
    // One renderer process for each site, whatever the number of pages.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += flags.isEmpty() ? "--process-per-site" : " --process-per-site";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    TestSharedRenderer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedrenderer.moc"
