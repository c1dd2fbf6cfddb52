// A terminal that floods, on a virtual X display of its own through OpenGL:
// its frames go to a pane of its own over its area instead of the whole
// window, the pane makes way for anything the scene shows over the
// terminal, and the scene draws the terminal again once the output stops.
// No frame shows the window without the terminal, and the pane shows the
// same picture the scene does.

#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalItem.h"
#include "Terminal/TerminalPane.h"
#include "Terminal/TerminalRowsNode.h"
#include "support/VirtualDisplay.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QSGSimpleRectNode>
#include <QScreen>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The item, counting the frames in which the scene left the terminal out
// while no picture of the pane was on the screen: frames a person would
// see without the terminal.
class WatchedItem : public TerminalItem
{
public:
    using TerminalItem::TerminalItem;
    int vanished = 0;
    int sceneFrames = 0;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override
    {
        // The window's thread waits while the render thread syncs: its state
        // may be read here.
        QSGNode *node = TerminalItem::updatePaintNode(old, data);
        auto *rows = dynamic_cast<TerminalRowsNode *>(node);
        const bool drawn = rows && rows->blocksShown() > 0;
        if (!drawn && !inPane())
            ++vanished;
        ++sceneFrames;
        return node;
    }
};

// Stripes of colour, drawn by the scene.
class Stripes : public QQuickItem
{
public:
    explicit Stripes(QQuickItem *parent)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents);
    }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        if (old)
            return old;
        auto *root = new QSGNode;
        for (int i = 0; i * 23 < width(); ++i)
            root->appendChildNode(
                new QSGSimpleRectNode(QRectF(i * 23, 0, 23, height()), QColor::fromHsv((i * 37) % 360, 200, 220)));
        return root;
    }
};

// The screen's pixels under `rect` of `window`, as X shows them with every
// window over it.
QImage onScreen(QQuickWindow &window, const QRect &rect)
{
    const QPoint at = window.mapToGlobal(rect.topLeft());
    return window.screen()->grabWindow(0, at.x(), at.y(), rect.width(), rect.height()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// How many pixels differ by more than a little (text edges may round
// differently when drawn on the backdrop rather than blended over it).
int differing(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                    std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            if (d > 24)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestTerminalPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFloodDrawsInItsOwnPaneAndMakesWay()
    {
        QQuickWindow window;
        window.resize(800, 500);
        TerminalEngine engine(20, 80);
        WatchedItem item(window.contentItem());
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
        // Going into the pane, the scene drew the terminal until the pane's
        // picture was on the screen.
        QCOMPARE(item.vanished, 0);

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
        QCOMPARE(item.vanished, 0);
        QVERIFY(item.sceneFrames > 0);
    }

    // The selected task switching takes a terminal from one page to another
    // of the same window: it keeps its pane rather than make a native window
    // at each switch, and floods into it again at its new place.
    void aTerminalMovedInItsWindowKeepsItsPane()
    {
        QQuickWindow window;
        window.resize(800, 500);
        QQuickItem first(window.contentItem());
        QQuickItem second(window.contentItem());
        second.setPosition(QPointF(20, 10));
        TerminalEngine engine(20, 80);
        WatchedItem item(&first);
        item.setPosition(QPointF(40, 30));
        item.setSize(QSizeF(600, 360));
        item.setEngine(&engine);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto panes = [] {
            QList<QWindow *> found;
            for (QWindow *each : QGuiApplication::allWindows())
                if (qobject_cast<TerminalPane *>(each))
                    found.append(each);
            return found;
        };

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
        QTRY_VERIFY_WITH_TIMEOUT(item.inPane(), 20000);
        QCOMPARE(panes().size(), 1);
        const QPointer<QWindow> pane = panes().first();

        // As a page switch does: out of the window, then into another page.
        item.setParentItem(nullptr);
        QVERIFY(!item.inPane());
        item.setParentItem(&second);
        QTRY_VERIFY_WITH_TIMEOUT(item.inPane(), 20000);
        QVERIFY2(pane, "the pane was made anew");
        QCOMPARE(panes().size(), 1);
        QCOMPARE(pane->geometry().topLeft(), QPoint(60, 40));
        QCOMPARE(item.vanished, 0);
    }

    // Output that keeps coming but leaves the screen as it is: the pane's
    // picture over a backdrop that is not plain (a gradient behind a see-
    // through terminal) is the scene's own, pixel for pixel but for text
    // edges.
    void thePaneShowsWhatTheSceneShows()
    {
        QQuickWindow window;
        window.resize(700, 420);
        window.setColor(QColor(40, 60, 90));
        // Stripes of colour behind the terminal, so a backdrop read from the
        // wrong place or left out shows.
        Stripes stripes(window.contentItem());
        stripes.setSize(QSizeF(700, 420));
        TerminalEngine engine(20, 80);
        WatchedItem item(window.contentItem());
        item.setPosition(QPointF(50, 40));
        item.setSize(QSizeF(560, 320));
        QColor see = item.backgroundColor();
        see.setAlpha(150);
        item.setBackgroundColor(see);
        item.setEngine(&engine);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QByteArray again = "\x1b[H";
        for (int i = 0; i < 18; ++i)
            again += "\x1b[" + QByteArray::number(31 + i % 7) + "mlinha " + QByteArray::number(i) + " que fica\x1b[0m\r\n";
        engine.feed("\x1b[2J" + again);
        QTimer flood;
        flood.setInterval(5);
        connect(&flood, &QTimer::timeout, &engine, [&] { engine.feed(again); });
        flood.start();
        QTRY_VERIFY_WITH_TIMEOUT(item.inPane() && item.paneFrames() > 3, 20000);
        const QRect area(50, 40, 560, 320);
        const QImage inPane = onScreen(window, area);

        flood.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!item.inPane(), 20000);
        // The scene's frame shown and the pane gone.
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        const int frames = item.sceneFrames;
        item.update();
        QTRY_VERIFY_WITH_TIMEOUT(item.sceneFrames > frames && swapped.count() > 0, 20000);
        const auto paneShows = [] {
            for (QWindow *each : QGuiApplication::allWindows())
                if (qobject_cast<TerminalPane *>(each) && each->isVisible())
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!paneShows(), 20000);
        const QImage inScene = onScreen(window, area);
        const int differ = differing(inPane, inScene);
        if (differ > area.width() * area.height() / 200) {
            inPane.save(QDir::temp().filePath(u"terminal-pane.png"_s));
            inScene.save(QDir::temp().filePath(u"terminal-scene.png"_s));
        }
        qInfo("%d of %d pixels differ", differ, area.width() * area.height());
        QVERIFY2(differ <= area.width() * area.height() / 200, qPrintable(u"%1 pixels differ"_s.arg(differ)));
        QCOMPARE(item.vanished, 0);
    }
};

VIRTUAL_DISPLAY_TEST_MAIN(TestTerminalPane)

#include "tst_pane.moc"
