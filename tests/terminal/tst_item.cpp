#include "terminal/RecordingSink.h"

#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalItem.h"
#include "Terminal/TerminalFramePacer.h"
#include "Terminal/TerminalRowsNode.h"

#include <QFontInfo>
#include <algorithm>
#include <QFontMetricsF>

#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

namespace {

// The item, telling what each of its frames drew.
class CountingItem : public TerminalItem
{
public:
    using TerminalItem::TerminalItem;
    std::atomic<int> frames{0};
    std::atomic<int> drawn{0}; // blocks drawn by the last frame
    std::atomic<int> shown{0};

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override
    {
        QSGNode *node = TerminalItem::updatePaintNode(old, data);
        auto *rows = dynamic_cast<TerminalRowsNode *>(node);
        drawn = rows ? rows->blocksDrawn() : 0;
        shown = rows ? rows->blocksShown() : 0;
        ++frames;
        return node;
    }
};

// A window with one terminal item filling it, focused.
struct Fixture {
    QQuickWindow window;
    TerminalEngine engine{10, 40};
    RecordingSink sink;
    TerminalItem *item = nullptr;

    explicit Fixture(QSize size = QSize(640, 320))
    {
        engine.setSink(&sink);
        window.resize(size);
        window.setColor(QColor(18, 18, 18));
        item = new TerminalItem(window.contentItem());
        item->setFontPointSize(12);
        item->setSize(size);
        item->setEngine(&engine);
        window.show();
        item->forceActiveFocus();
    }
    bool ready() { return QTest::qWaitForWindowExposed(&window) && item->hasActiveFocus(); }
    QPointF cellCenter(int row, int column) const
    {
        const QSizeF cell = item->cellSize();
        return {(column + 0.5) * cell.width(), (row + 0.5) * cell.height()};
    }
};

} // namespace

class TestItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rendersAKnownScreen();
    void aScrolledScreenIsDrawnAsAFreshOne();
    void agentGlyphsHaveAFont();
    void sizeFollowsTheItem();
    void keysReachTheProgram_data();
    void keysReachTheProgram();
    void plainCtrlKeysBeatShortcuts();
    void selectionAndCopy();
    void wheelScrollsHistoryAndStaysAnchored();
    void aFrameDrawsTheChangedLinesOnly();
    void framesComeOneAtATime();
    void floodingOutputIsDrawnLessOften();
};

void TestItem::initTestCase()
{
    QVERIFY2(QFontDatabase::families().contains(QStringLiteral("JetBrains Mono")), "fonts-jetbrains-mono is missing");
}

void TestItem::rendersAKnownScreen()
{
    Fixture f(QSize(720, 260));
    QVERIFY(f.ready());
    QByteArray screen;
    screen += "\x1b[1mbold\x1b[0m \x1b[3mitalic\x1b[0m \x1b[4munderline\x1b[0m \x1b[7minverse\x1b[0m \x1b[9mstrike\x1b[0m\r\n";
    for (int i = 0; i < 16; ++i)
        screen += "\x1b[48;5;" + QByteArray::number(i) + "m  ";
    screen += "\x1b[0m\r\n";
    for (int i = 0; i < 48; ++i)
        screen += "\x1b[48;2;" + QByteArray::number(i * 5) + ";80;" + QByteArray::number(255 - i * 5) + "m ";
    screen += "\x1b[0m\r\n";
    screen += "\x1b[31mred \x1b[32mgreen \x1b[34mblue \x1b[38;5;208morange256 \x1b[38;2;255;105;180mtruecolor\x1b[0m\r\n";
    screen += "Largura: 日本語 | emoji: \xf0\x9f\x98\x80\xf0\x9f\x9a\x80 | ação\r\n";
    screen += "\x1b[41m   \x1b[0m <- red block\r\n";
    screen += "$ cursor here";
    f.engine.feed(screen);
    QTRY_VERIFY(f.item->isVisible());
    QTest::qWait(100);
    const QImage image = f.window.grabWindow();
    QVERIFY(!image.isNull());

    const QString folder = QDir::temp().filePath(QStringLiteral("varnel-terminal-render"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("known-screen.png"));
    QVERIFY(image.save(file));
    qInfo("terminal rendering written to %s", qPrintable(file));

    const qreal dpr = image.devicePixelRatio();
    auto pixel = [&](QPointF p) { return image.pixelColor(int(p.x() * dpr), int(p.y() * dpr)); };
    const TerminalPalette palette = f.item->palette();
    // Row 5: a red background block.
    QCOMPARE(pixel(f.cellCenter(5, 1)), palette.ansi.at(1));
    // Row 1: the 16 base colours as backgrounds, two cells each.
    QCOMPARE(pixel(f.cellCenter(1, 2 * 4)), palette.ansi.at(4));
    // Row 2: true-colour backgrounds.
    QCOMPARE(pixel(f.cellCenter(2, 10)), QColor(50, 80, 205));
    // The focused block cursor after "$ cursor here".
    QCOMPARE(pixel(QPointF(f.cellCenter(6, 13).x(), f.cellCenter(6, 13).y() - 3)), palette.cursor);
    // The transparent background lets the window colour through.
    QCOMPARE(pixel(f.cellCenter(8, 30)), QColor(18, 18, 18));

    // A change to one row repaints that row only, and the rest stays drawn.
    f.engine.feed("\x1b[9;1H\x1b[42m   \x1b[0m");
    QTest::qWait(100);
    const QImage again = f.window.grabWindow();
    auto pixel2 = [&](QPointF p) { return again.pixelColor(int(p.x() * dpr), int(p.y() * dpr)); };
    QCOMPARE(pixel2(f.cellCenter(8, 1)), palette.ansi.at(2));
    QCOMPARE(pixel2(f.cellCenter(5, 1)), palette.ansi.at(1));
    QCOMPARE(pixel2(f.cellCenter(2, 10)), QColor(50, 80, 205));
    // The cursor moved to row 8: the old cursor cell is plain again.
    QCOMPARE(pixel2(QPointF(f.cellCenter(6, 13).x(), f.cellCenter(6, 13).y() - 3)), QColor(18, 18, 18));
    QCOMPARE(pixel2(QPointF(f.cellCenter(8, 3).x(), f.cellCenter(8, 3).y() - 3)), palette.cursor);
}

// A screen that scrolls is moved up in the item's picture and only its new
// rows are drawn: after frames of scrolling output (coloured lines, a cursor
// that moves down through blank lines, a line changed after the scroll) the
// window shows what a drawing from nothing shows.
void TestItem::aScrolledScreenIsDrawnAsAFreshOne()
{
    Fixture f(QSize(640, 320));
    QVERIFY(f.ready());
    QSignalSpy scrolled(&f.engine, &TerminalEngine::screenScrolled);
    for (int frame = 0; frame < 12; ++frame) {
        QByteArray out;
        for (int i = 0; i < 1 + frame % 4; ++i)
            out += "\x1b[3" + QByteArray::number(1 + (frame + i) % 6) + "mline " + QByteArray::number(frame * 10 + i)
                + " \x1b[44m tail \x1b[0m\r\n";
        if (frame % 3 == 0)
            out += "\n\n"; // the cursor alone goes down, scrolling blank rows in
        if (frame % 5 == 0)
            out += "\x1b[2;5H\x1b[1mchanged\x1b[0m\x1b[10;1H";
        f.engine.feed(out);
        QTest::qWait(30);
    }
    QVERIFY(!scrolled.isEmpty());
    const QImage scrolledImage = f.window.grabWindow();
    // The same screen drawn whole.
    f.item->setDarkPalette(f.item->darkPalette());
    QTest::qWait(50);
    const QImage fresh = f.window.grabWindow();
    QCOMPARE(scrolledImage.size(), fresh.size());
    QVERIFY(scrolledImage == fresh);
}

// Lines as Claude Code draws them: its logo, a reply and a tool line, the
// thinking spinners, the mode line, the to-do marks and its boxes. Every
// character is held by a font of the terminal's own chain (checked font by
// font, with the system's own fallback out of the way), so none is an
// empty box.
void TestItem::agentGlyphsHaveAFont()
{
    const QString lines = QStringLiteral(
        " \u2590\u259b\u2588\u2588\u2588\u259c\u258c   Claude Code v2.0.14\n"
        "\u23fa Vou ler o arquivo primeiro.\n"
        "  \u23bf  Read 42 lines (ctrl+o to expand)\n"
        "\u273b Pensando\u2026 \u273d \u2722 \u2733 \u00b7 \u2736 (esc to interrupt \u00b7 \u2191 12 tokens)\n"
        "  \u23f5\u23f5 accept edits on (shift+tab to cycle) \u21af \u29c9 In main.cpp\n"
        "  \u2610 escrever o teste  \u2612 rodar o lint  \u2714 feito  \u2718 falhou\n"
        "\u256d\u2500\u2500\u2500\u256e\n\u2502 \u276f \u2502\n\u2570\u2500\u2500\u2500\u256f");

    Fixture f(QSize(720, 260));
    QVERIFY(f.ready());
    f.engine.feed(lines.toUtf8().replace("\n", "\r\n"));
    QTest::qWait(50);
    const QImage image = f.window.grabWindow();
    const QString folder = QDir::temp().filePath(QStringLiteral("varnel-terminal-render"));
    QDir().mkpath(folder);
    QVERIFY(image.save(QDir(folder).filePath(QStringLiteral("agent-glyphs.png"))));

    const QStringList chain = f.item->font().families();
    QList<QFontMetricsF> fonts;
    for (const QString &family : chain) {
        QFont font(family);
        font.setStyleStrategy(QFont::NoFontMerging);
        // A family the machine lacks would silently become another one.
        QVERIFY2(QFontInfo(font).family() == family, qPrintable(family + QStringLiteral(" is not installed")));
        fonts.append(QFontMetricsF(font));
    }
    for (const QChar c : lines) {
        if (c.isSpace() || c.isHighSurrogate() || c.isLowSurrogate())
            continue;
        const bool held = std::any_of(fonts.cbegin(), fonts.cend(), [c](const QFontMetricsF &m) { return m.inFont(c); });
        QVERIFY2(held, qPrintable(QStringLiteral("U+%1 (%2) has no font in %3")
                                      .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                      .arg(c)
                                      .arg(chain.join(QStringLiteral(", ")))));
    }
}

void TestItem::sizeFollowsTheItem()
{
    Fixture f(QSize(400, 200));
    QVERIFY(f.ready());
    const QSizeF cell = f.item->cellSize();
    QCOMPARE(f.engine.columns(), int(400 / cell.width()));
    QCOMPARE(f.engine.rows(), int(200 / cell.height()));
    f.item->setSize(QSizeF(800, 400));
    QCOMPARE(f.engine.columns(), int(800 / cell.width()));
    QCOMPARE(f.sink.sizes.last(), QSize(f.engine.columns(), f.engine.rows()));
}

void TestItem::keysReachTheProgram_data()
{
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QByteArray>("expected");

    const int none = Qt::NoModifier;
    QTest::newRow("letter") << QByteArray() << int(Qt::Key_A) << none << QByteArray("a");
    QTest::newRow("return") << QByteArray() << int(Qt::Key_Return) << none << QByteArray("\r");
    QTest::newRow("up") << QByteArray() << int(Qt::Key_Up) << none << QByteArray("\x1b[A");
    QTest::newRow("up, application mode") << QByteArray("\x1b[?1h") << int(Qt::Key_Up) << none << QByteArray("\x1bOA");
    QTest::newRow("ctrl up") << QByteArray() << int(Qt::Key_Up) << int(Qt::ControlModifier) << QByteArray("\x1b[1;5A");
    QTest::newRow("ctrl c") << QByteArray() << int(Qt::Key_C) << int(Qt::ControlModifier) << QByteArray("\x03");
    QTest::newRow("ctrl l") << QByteArray() << int(Qt::Key_L) << int(Qt::ControlModifier) << QByteArray("\x0c");
    QTest::newRow("alt b") << QByteArray() << int(Qt::Key_B) << int(Qt::AltModifier) << QByteArray("\x1b" "b");
    QTest::newRow("shift tab") << QByteArray() << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << QByteArray("\x1b[Z");
    QTest::newRow("f1") << QByteArray() << int(Qt::Key_F1) << none << QByteArray("\x1bOP");
    QTest::newRow("escape") << QByteArray() << int(Qt::Key_Escape) << none << QByteArray("\x1b");
    QTest::newRow("ctrl shift c copies, sends nothing")
        << QByteArray() << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::ShiftModifier) << QByteArray();
    QTest::newRow("ctrl shift k is the application's")
        << QByteArray() << int(Qt::Key_K) << int(Qt::ControlModifier | Qt::ShiftModifier) << QByteArray();
}

void TestItem::keysReachTheProgram()
{
    QFETCH(QByteArray, setup);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QByteArray, expected);
    Fixture f;
    QVERIFY(f.ready());
    f.engine.feed(setup);
    f.sink.takeInput();
    QTest::keyClick(&f.window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.sink.takeInput(), expected);
}

void TestItem::plainCtrlKeysBeatShortcuts()
{
    Fixture f;
    QQmlEngine qml;
    QQmlComponent component(&qml);
    component.setData(R"(import QtQuick
        Item {
            property int plain: 0
            property int app: 0
            Shortcut { sequence: "Ctrl+R"; context: Qt.ApplicationShortcut; onActivated: plain++ }
            Shortcut { sequence: "Ctrl+Shift+R"; context: Qt.ApplicationShortcut; onActivated: app++ }
        })", QUrl());
    QScopedPointer<QObject> shortcuts(component.create());
    QVERIFY2(shortcuts, qPrintable(component.errorString()));
    qobject_cast<QQuickItem *>(shortcuts.get())->setParentItem(f.window.contentItem());
    QVERIFY(f.ready());
    QTest::keyClick(&f.window, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(f.sink.takeInput(), QByteArray("\x12")); // reverse search in the shell
    QCOMPARE(shortcuts->property("plain").toInt(), 0);
    QTest::keyClick(&f.window, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(shortcuts->property("app").toInt(), 1);
    QCOMPARE(f.sink.takeInput(), QByteArray());
}

void TestItem::selectionAndCopy()
{
    Fixture f;
    QVERIFY(f.ready());
    f.engine.feed("first line\r\nsecond line here");
    QTest::mousePress(&f.window, Qt::LeftButton, {}, f.cellCenter(0, 6).toPoint() - QPoint(int(f.item->cellSize().width() / 2) - 1, 0));
    QTest::mouseMove(&f.window, f.cellCenter(1, 5).toPoint() + QPoint(int(f.item->cellSize().width() / 2) - 1, 0));
    QTest::mouseRelease(&f.window, Qt::LeftButton, {}, f.cellCenter(1, 5).toPoint() + QPoint(int(f.item->cellSize().width() / 2) - 1, 0));
    QVERIFY(f.item->hasSelection());
    QCOMPARE(f.item->selectedText(), QStringLiteral("line\nsecond"));
    QVERIFY(f.sink.takeInput().isEmpty()); // no mouse mode: selecting sends nothing

    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    QTest::keyClick(&f.window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("line\nsecond"));

    // Ctrl+Shift+V pastes, bracketed when the program asked for it.
    f.engine.feed("\x1b[?2004h");
    QTest::keyClick(&f.window, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.sink.takeInput(), QByteArray("\x1b[200~line\rsecond\x1b[201~"));

    // With mouse reporting on, a click goes to the program instead.
    f.engine.feed("\x1b[?1000h\x1b[?1006h");
    QTest::mouseClick(&f.window, Qt::LeftButton, {}, f.cellCenter(2, 3).toPoint());
    QCOMPARE(f.sink.takeInput(), QByteArray("\x1b[<0;4;3M\x1b[<0;4;3m"));
}

void TestItem::wheelScrollsHistoryAndStaysAnchored()
{
    Fixture f;
    QVERIFY(f.ready());
    QByteArray out;
    for (int i = 0; i < 100; ++i)
        out += "line " + QByteArray::number(i) + "\r\n";
    f.engine.feed(out);
    const QPointF middle = f.cellCenter(2, 2);
    QWheelEvent up(middle, f.window.mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(&f.window, &up);
    QCOMPARE(f.item->scrollOffset(), 3);
    // More output keeps the same lines in view.
    f.engine.feed("more\r\nand more\r\n");
    QCOMPARE(f.item->scrollOffset(), 5);
    // Clearing the history takes the view back to the screen.
    f.engine.feed("\x1b[3J");
    QCOMPARE(f.item->scrollOffset(), 0);
    QGuiApplication::sendEvent(&f.window, &up);
    QCOMPARE(f.item->scrollOffset(), 0); // nothing left to scroll back to
    f.engine.feed(out);
    QGuiApplication::sendEvent(&f.window, &up);
    QCOMPARE(f.item->scrollOffset(), 3);
    // Typing returns to the live screen.
    QTest::keyClick(&f.window, Qt::Key_X);
    QCOMPARE(f.item->scrollOffset(), 0);
    // On the alternate screen the wheel becomes cursor keys.
    f.engine.feed("\x1b[?1049h");
    f.sink.takeInput();
    QGuiApplication::sendEvent(&f.window, &up);
    QCOMPARE(f.sink.takeInput(), QByteArray("\x1b[A\x1b[A\x1b[A"));
}

// A frame draws the blocks of lines that changed; the others keep their
// drawing, also when the screen scrolls under them.
void TestItem::aFrameDrawsTheChangedLinesOnly()
{
    QQuickWindow window;
    window.resize(640, 400);
    TerminalEngine engine(10, 40);
    RecordingSink sink;
    engine.setSink(&sink);
    auto *item = new CountingItem(window.contentItem());
    item->setSize(window.size());
    item->setEngine(&engine);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(engine.rows() > 2 * TerminalRowsNode::kBlockLines);
    QByteArray screen;
    for (int row = 0; row < engine.rows(); ++row)
        screen += "\x1b[3" + QByteArray::number(1 + row % 6) + "mrow " + QByteArray::number(row) + "\x1b[0m\r\n";
    engine.feed(screen + "\x1b[3;1H");
    QTRY_VERIFY(item->frames > 0);
    const auto nextFrame = [&] {
        const int seen = item->frames;
        return QTest::qWaitFor([&] { return item->frames > seen; });
    };
    QVERIFY(nextFrame() || true); // whatever the first frames still drew
    const int blocks = item->shown;
    QVERIFY(blocks >= 3);

    // One changed line, the cursor on it: one block.
    engine.feed("changed");
    QVERIFY(nextFrame());
    QCOMPARE(item->drawn.load(), 1);

    // Three lines scroll in at the bottom: only the blocks that hold them
    // (and the cursor's) are drawn, the rest just move.
    engine.feed(QByteArray::number(engine.rows()).prepend("\x1b[").append(";1H"));
    QVERIFY(nextFrame());
    engine.feed("one\r\ntwo\r\nthree\r\n");
    QVERIFY(nextFrame());
    QVERIFY2(item->drawn <= 2, QByteArray::number(item->drawn.load()));
    QVERIFY(item->shown >= blocks - 1);

    // A terminal not shown keeps no drawing of its lines; shown again, it
    // draws them afresh.
    item->setVisible(false);
    QTRY_COMPARE(item->shown.load(), 0);
    item->setVisible(true);
    QTRY_VERIFY(item->shown >= blocks - 1);
    QCOMPARE(item->drawn.load(), item->shown.load());
}

// Frames are asked for one at a time: no new one before the window showed
// the last, and further apart when they cost much to draw.
void TestItem::framesComeOneAtATime()
{
    QQuickWindow window;
    window.resize(200, 100);
    auto *item = new QQuickItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    int draws = 0;
    int swapsAtDraw = -1;
    TerminalFramePacer pacer([&] {
        ++draws;
        swapsAtDraw = int(swapped.count());
        item->update();
        window.update();
    });
    pacer.setWindow(&window);
    pacer.request();
    QCOMPARE(draws, 1);
    const int firstSwaps = swapsAtDraw;
    for (int i = 0; i < 10; ++i)
        pacer.request();
    QCOMPARE(draws, 1); // held until the frame is shown
    QTRY_COMPARE(draws, 2);
    QVERIFY(swapsAtDraw > firstSwaps);

    pacer.setFrameCost(1000000); // a cheap frame keeps the fastest pace
    QCOMPARE(pacer.interval(), TerminalFramePacer::kFrameMs);
    pacer.setFrameCost(8 * 1000000);
    QCOMPARE(pacer.interval(), 8 * TerminalFramePacer::kCostShare);
    pacer.setFrameCost(100 * 1000000);
    QCOMPARE(pacer.interval(), TerminalFramePacer::kSlowestFrameMs);
}

// Output that keeps coming is drawn at the flood's slower pace; anything
// the user or the look asks for keeps the fastest.
void TestItem::floodingOutputIsDrawnLessOften()
{
    int draws = 0;
    TerminalFramePacer pacer([&] { ++draws; });
    pacer.request(true);
    QCOMPARE(draws, 1); // the first change after a quiet spell at once
    pacer.request(true);
    QCOMPARE(draws, 1);
    QVERIFY(pacer.flooding());
    QCOMPARE(pacer.interval(), TerminalFramePacer::kFloodFrameMs);
    pacer.request(false);
    QVERIFY(!pacer.flooding());
    QCOMPARE(pacer.interval(), TerminalFramePacer::kFrameMs);
    QTRY_COMPARE(draws, 2);
}

QTEST_MAIN(TestItem)
#include "tst_item.moc"
