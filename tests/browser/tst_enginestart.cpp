// The browser's engine costs the app's start nothing until a page is made:
// the web view's QML types and the pages' own QML engine come with the
// first page, not with the browser.

#include "store/StoreTestEnv.h"

#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"

#include <QApplication>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestEngineStart : public QObject
{
    Q_OBJECT

private:
    static bool webViewKnown() { return qmlTypeId("QtWebEngine", 6, 0, "WebEngineView") >= 0; }

private Q_SLOTS:
    void initTestCase() { StoreTest::isolateProcess(); }

    void qmlSideComesWithTheFirstPage()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        WebEngineBrowser browser(data.path());
        QVERIFY2(!webViewKnown(), "the web view's QML was loaded before any page");
        std::unique_ptr<BrowserPage> page = browser.makePage(std::nullopt, BrowserDevice::desktop);
        QVERIFY(page);
        QVERIFY(webViewKnown());
        // A second page shares what the first one made.
        std::unique_ptr<BrowserPage> second = browser.makePage(std::nullopt, BrowserDevice::desktop);
        QVERIFY(second);
    }
};

int main(int argc, char *argv[])
{
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    TestEngineStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_enginestart.moc"
