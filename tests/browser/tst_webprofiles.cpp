// The browser's stores on the real web engine: each task keeps its cookies
// and storage to itself and on disk, the general pages share theirs, and a
// task's data leaves the disk once its pages are gone, also on archiving a
// task whose browser was not opened since the start.

#include "store/StoreTestEnv.h"

#include "Browser/BrowseApproval.h"
#include "Browser/BrowserManager.h"
#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "Browser/WebPage.h"
#include "browser/WebFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQuickWebEngineProfile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <memory>

// Loads pages of a local fixture site on the real web engine, then checks both what scripts in
// them can read and which profile folders exist on disk. One engine, made in initTestCase over a
// temporary folder, serves the tests that load pages, while the archiving test builds its own
// engine over its own folder. Those tests get their pages from loaded() and question them through
// value(), and both block until the engine answers. Task ids are made anew in each test that needs
// them, so tests sharing the engine do not meet in a task's store.
class TestWebProfiles : public QObject
{
    Q_OBJECT

private:
    WebFixture m_site;
    QTemporaryDir m_data;
    // Declared after m_data, so it is destroyed first and the folder outlives the engine that
    // writes to it.
    std::unique_ptr<WebEngineBrowser> m_engine;

    // Gives a page of the task's store, or of the general one for std::nullopt. The spy exists
    // before load(), so an early finished signal still counts. A load that takes over 20 seconds
    // only warns, and the page is returned all the same.
    std::unique_ptr<BrowserPage> loaded(std::optional<QUuid> task)
    {
        std::unique_ptr<BrowserPage> page = m_engine->makePage(task, BrowserDevice::desktop);
        QSignalSpy finished(page.get(), &BrowserPage::finished);
        page->load(m_site.url(QStringLiteral("plain.html")));
        if (!finished.wait(20000))
            qWarning("The page did not load");
        return page;
    }

    // The body runs as a function's, so it must say return to give a value. A missing value reads
    // as JSON null.
    static QJsonValue value(BrowserPage &page, const QString &body)
    {
        const PageScriptResult result = QCoro::waitFor(page.call(body, {}, 10000));
        if (!result.ok)
            qWarning("The script failed: %s", qPrintable(result.error));
        return result.value.value_or(QJsonValue());
    }

private Q_SLOTS:
    void initTestCase()
    {
        StoreTest::isolateProcess();
        QVERIFY2(m_site.start(), qPrintable(m_site.failure()));
        QVERIFY(m_data.isValid());
        m_engine = std::make_unique<WebEngineBrowser>(m_data.path());
    }

    void cleanupTestCase() { m_engine.reset(); }

    void qtsDefaultProfileKeepsNothing()
    {
        // Why the engine makes named profiles of its own.
        QVERIFY(QQuickWebEngineProfile::defaultProfile()->isOffTheRecord());
    }

    void tasksDoNotShareCookiesOrStorage()
    {
        const QUuid first = QUuid::createUuid();
        const QUuid second = QUuid::createUuid();
        std::unique_ptr<BrowserPage> a = loaded(first);
        value(*a, QStringLiteral("document.cookie = 'who=first; max-age=3600'; localStorage.setItem('who', 'first')"));
        QCOMPARE(value(*a, QStringLiteral("return document.cookie")), QJsonValue(QStringLiteral("who=first")));

        // The same address as the first page, hence the same origin: only a separate store
        // explains why this page does not see who=first.
        std::unique_ptr<BrowserPage> b = loaded(second);
        QCOMPARE(value(*b, QStringLiteral("return document.cookie")), QJsonValue(QString()));
        // document.cookie is an empty text when there are no cookies, but getItem gives null for a
        // missing key, hence the two different expectations.
        QCOMPARE(value(*b, QStringLiteral("return localStorage.getItem('who')")), QJsonValue(QJsonValue::Null));
        std::unique_ptr<BrowserPage> general = loaded(std::nullopt);
        QCOMPARE(value(*general, QStringLiteral("return document.cookie")), QJsonValue(QString()));

        // A second page of the same task shares its store.
        std::unique_ptr<BrowserPage> again = loaded(first);
        QCOMPARE(value(*again, QStringLiteral("return document.cookie")), QJsonValue(QStringLiteral("who=first")));
        QCOMPARE(value(*again, QStringLiteral("return localStorage.getItem('who')")),
                 QJsonValue(QStringLiteral("first")));

        // On disk, under the task's own name.
        const QString folder = m_engine->profileFolder(first);
        // QUuid writes its digits in lower case, while the folder's name has them in upper case
        // and without braces.
        QVERIFY2(folder.endsWith(QStringLiteral("/profiles/task-") + first.toString(QUuid::WithoutBraces).toUpper()),
                 qPrintable(folder));
        QTRY_VERIFY(QDir(folder + QStringLiteral("/storage")).exists());
        QVERIFY(QDir(m_engine->profileFolder(std::nullopt) + QStringLiteral("/storage")).exists());
    }

    void removingATasksDataWaitsForItsPages()
    {
        const QUuid task = QUuid::createUuid();
        std::unique_ptr<BrowserPage> page = loaded(task);
        value(*page, QStringLiteral("localStorage.setItem('kept', 'yes')"));
        const QString folder = m_engine->profileFolder(task);
        // Without this wait, the checks below that the folder is gone could pass on a folder never
        // written.
        QTRY_VERIFY(QDir(folder).exists());

        m_engine->removeTaskData(task);
        // Waiting runs the event loop, so a removal that ignored the open page would have time to
        // show.
        QTest::qWait(500);
        QVERIFY2(QDir(folder).exists(), "the page still uses its store");
        // Removal is not asked for again: losing its page is enough for the request made above to
        // go through.
        page.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(folder).exists(), 10000);

        // The task's next page starts with nothing.
        std::unique_ptr<BrowserPage> fresh = loaded(task);
        QCOMPARE(value(*fresh, QStringLiteral("return localStorage.getItem('kept')")), QJsonValue(QJsonValue::Null));
        fresh.reset();
        // The other order: here the page is gone before the removal is asked for.
        m_engine->removeTaskData(task);
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(folder).exists(), 10000);
    }

    void archivingATaskUnopenedThisRunRemovesItsFolderAlone()
    {
        // What an earlier run left: the task's and a neighbour's cookies and
        // storage, and the general pages'.
        QTemporaryDir data;
        QVERIFY(data.isValid());
        WebEngineBrowser engine(data.path());
        const QUuid archived = QUuid::createUuid();
        const QUuid neighbour = QUuid::createUuid();
        // The checks below go by position: 0 is the archived task, 1 the neighbour, 2 the general
        // pages.
        const QStringList folders = {engine.profileFolder(archived), engine.profileFolder(neighbour),
                                     engine.profileFolder(std::nullopt)};
        for (const QString &folder : folders) {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/storage/Local Storage")));
            QFile cookies(folder + QStringLiteral("/storage/Cookies"));
            QVERIFY(cookies.open(QIODevice::WriteOnly));
            cookies.write("login=secret");
        }

        AppStore store;
        BrowseApproval approval(store);
        BrowserManager manager(store, approval);
        // The installed engine is a local of this test, so the pointer is taken back with nullptr
        // before the function ends.
        BrowserEngine::install(&engine);
        manager.closeTask(archived);
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(folders[0]).exists(), 10000);
        BrowserEngine::install(nullptr);
        // Archiving removed the data without leaving a tab behind for the task.
        QVERIFY(!manager.existingTab(archived));
        QVERIFY(QFile::exists(folders[1] + QStringLiteral("/storage/Cookies")));
        QVERIFY(QFile::exists(folders[2] + QStringLiteral("/storage/Cookies")));
    }
};

int main(int argc, char *argv[])
{
    // Qt WebEngine has to be set up before the application object exists, so this call stays
    // first.
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    TestWebProfiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webprofiles.moc"
