// A terminal that floods, on a virtual X display of its own through OpenGL:
// its frames go to a pane of its own over its area instead of the whole
// window, the pane makes way for anything the scene shows over the
// terminal, and the scene draws the terminal again once the output stops.

#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalItem.h"
#include "support/VirtualDisplay.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestTerminalPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFloodDrawsInItsOwnPaneAndMakesWay()
    {
        QQuickWindow window;
        window.resize(800, 500);
        TerminalEngine engine(20, 80);
        TerminalItem item(window.contentItem());
        item.setPosition(QPointF(40, 30));
        item.setSize(QSizeF(600, 360));
        item.setEngine(&engine);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        int line = 0;
        QTimer flood;
        flood.setInterval(5);
        connect(&flood, &QTimer::timeout, &engine, [&] {
            QByteArray chunk;
            for (int i = 0; i < 40; ++i)
                chunk += "linha " + QByteArray::number(++line) + " de saida sem pausa\r\n";
            engine.feed(chunk);
        });
        flood.start();
        QTRY_VERIFY_WITH_TIMEOUT(item.inPane() && item.paneFrames() > 3, 20000);

        // Something of the scene over the terminal: the scene draws it again.
        QQuickItem cover(window.contentItem());
        cover.setFlag(QQuickItem::ItemHasContents);
        cover.setPosition(QPointF(100, 100));
        cover.setSize(QSizeF(50, 50));
        window.update();
        QTRY_VERIFY_WITH_TIMEOUT(!item.inPane(), 20000);
        cover.setVisible(false);
        QTRY_VERIFY_WITH_TIMEOUT(item.inPane(), 20000);

        // Quiet: back in the scene, the pane gone.
        flood.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!item.inPane(), 20000);
        const int drawn = item.paneFrames();
        engine.feed("uma linha\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(engine.screenTail(2).contains(u"uma linha"_s), 20000);
        QCOMPARE(item.paneFrames(), drawn);
    }
};

VIRTUAL_DISPLAY_TEST_MAIN(TestTerminalPane)

#include "tst_pane.moc"
