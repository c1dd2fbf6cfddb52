// The hidden capture page of step pictures, on the real web engine.

#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "Browser/WebPreviewShooter.h"
#include "browser/WebFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

// Takes pictures through WebPreviewShooter with one real engine and a local site shared by both
// tests. Each test makes its own shooter on that engine and blocks on the capture's coroutine
// until it gives an image or nothing.
class TestPreviewShooter : public QObject
{
    Q_OBJECT

private:
    WebFixture m_site;
    QTemporaryDir m_data;
    std::unique_ptr<WebEngineBrowser> m_engine;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_site.start(), qPrintable(m_site.failure()));
        m_engine = std::make_unique<WebEngineBrowser>(m_data.path());
    }

    void cleanupTestCase() { m_engine.reset(); }

    void aLoadedPageIsPhotographedAfterItSettles()
    {
        WebPreviewShooter shooter(*m_engine);
        QElapsedTimer clock;
        clock.start();
        const std::optional<QImage> picture = QCoro::waitFor(shooter.capture(m_site.url(QStringLiteral("plain.html"))));
        QVERIFY(picture);
        // At least one poll and the settling time, even for a quick page.
        QVERIFY(clock.elapsed() >= 1150);
        // The picture may be in device pixels: at a width of 2560 the scale is 2 and the height
        // must be 1600.
        const qreal scale = picture->width() / 1280.0;
        QCOMPARE(picture->size(), QSize(qRound(1280 * scale), qRound(800 * scale)));
        QCOMPARE(picture->pixelColor(10, picture->height() - 10), QColor(Qt::white));
    }

    void aFailedLoadGivesNoPictureAndRequestsTakeTurns()
    {
        WebPreviewShooter shooter(*m_engine);
        // Both asked at once: the second waits for the first.
        QCoro::Task<std::optional<QImage>> failing
            = shooter.capture(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(WebFixture::closedPort())));
        QCoro::Task<std::optional<QImage>> working = shooter.capture(m_site.url(QStringLiteral("plain.html")));
        QVERIFY(!QCoro::waitFor(failing));
        // Succeeds only if the failed capture gave up its turn.
        QVERIFY(QCoro::waitFor(working));
    }
};

int main(int argc, char *argv[])
{
    // Comes before the application object, because Qt WebEngine needs part of its setup done by
    // then.
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    TestPreviewShooter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewshooter.moc"
