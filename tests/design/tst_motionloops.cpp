// The design kit's decorative loops as the desktop draws them: on a virtual
// X display through the xcb platform and Mesa's OpenGL. Each loop steps on
// the one shared motion clock, no animation of its own runs at the display's
// rate, it draws its steps in a window of its own and asks the main window
// for no frame, and a hidden loop leaves the clock. A clock's dot digits
// blend into each second's new text in their own window too, a running
// time's plain digits change there as well, and running times all change on
// one shared second. A text field's caret is steady, so a focused field
// draws no frame either.

#include "support/ScreenTest.h"
#include "support/VirtualDisplay.h"

#include "AppStyle.h"
#include "Design/MotionClock.h"
#include "Design/MotionItem.h"
#include "Design/MotionPane.h"
#include "Design/MotionText.h"
#include "Design/DotMatrix.h"
#include "Design/SecondClock.h"

#include <QAccessible>
#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStyleHints>
#include <QtTest>

#include <atomic>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The QML animations that run now under `root`: each asks for a frame at
// the display's rate.
QStringList runningAnimations(const QObject *root)
{
    QStringList found;
    for (const QObject *o : root->findChildren<QObject *>()) {
        if (o->inherits("QQuickAbstractAnimation") && o->property("running").toBool())
            found << QString::fromLatin1(o->metaObject()->className());
    }
    return found;
}

} // namespace

class TestMotionLoops : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { MotionClock::shared().freeze(-1); }

    void aFocusedFieldsCaretIsSteady()
    {
        QGuiApplication::styleHints()->setCursorFlashTime(1000);
        AppStyle::install();
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    }

    void loopsStepInAWindowOfTheirOwn_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("spinning ring") << QByteArray("SpinningRingLayer { x: 40; y: 30; diameter: 30 }");
        QTest::newRow("activity bars") << QByteArray("ActivityBarsLayer { x: 40; y: 30; live: true }");
        QTest::newRow("pulse") << QByteArray("PulseLayer { x: 60; y: 50; width: 10; height: 10; size: 10; live: true }");
        QTest::newRow("busy indicator") << QByteArray("BusyIndicator { x: 40; y: 30; running: true }");
        QTest::newRow("notch glow") << QByteArray(
            "NotchGlowLayer { x: 20; y: 10; width: 160; height: 60; mode: \"working\"; color: \"#6CB4FF\"; live: true;"
            " outline: \"M 10 0 L 30 40 L 130 40 L 150 0\" }");
    }

    void loopsStepInAWindowOfTheirOwn()
    {
        QFETCH(QByteArray, body);
        ScreenTest screen;
        QVERIFY(screen.loadText("import QtQuick\nimport QtQuick.Controls\nimport Varnel.Design\n"
                                "Rectangle { color: Theme.panel\n" + body + "\n}",
                                {200, 140}));
        MotionItem *loop = screen.rootObject()->findChild<MotionItem *>();
        QVERIFY(loop);
        QVERIFY(screen.waitUntil([&] { return loop->moving() && loop->pane(); }, u"the loop's pane"_s));
        QVERIFY(MotionClock::shared().ticking());
        const QStringList animations = runningAnimations(screen.rootObject());
        QVERIFY2(animations.isEmpty(), qPrintable(animations.join(u", "_s)));

        std::atomic<int> frames = 0;
        connect(screen.window(), &QQuickWindow::afterRendering, this, [&frames] { ++frames; }, Qt::DirectConnection);
        // Settled first: a frame the showing asked for may still come on a
        // busy machine. Quiet means a tick of the clock without one.
        QSignalSpy ticks(&MotionClock::shared(), &MotionClock::ticked);
        for (int tries = 0; tries < 50; ++tries) {
            frames = 0;
            QVERIFY(ticks.wait(2000));
            if (frames.load() == 0)
                break;
        }
        QCOMPARE(frames.load(), 0);

        // A second of steps, one clock step at a time.
        const double start = MotionClock::shared().now();
        QSet<qint64> pictures;
        for (int step = 1; step <= 8; ++step) {
            MotionClock::shared().freeze(start + step * MotionClock::intervalMs / 1000.0);
            QVERIFY(ticks.wait(2000));
            QVERIFY(screen.waitUntil([&] { return loop->pane() != nullptr; }, u"the pane"_s));
            QCoreApplication::processEvents();
            pictures.insert(loop->pane()->shownPicture().cacheKey());
        }
        QCOMPARE(frames.load(), 0);
        QVERIFY2(pictures.size() > 2, qPrintable(u"%1 pictures in the pane"_s.arg(pictures.size())));
    }

    void aClocksDigitsChangeInAWindowOfTheirOwn()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\n"
                                "Rectangle { color: Theme.panel\n"
                                "  DotDigits { x: 40; y: 30; dot: 2; text: \"00:08\" }\n}",
                                {200, 140}));
        auto *dots = screen.rootObject()->findChild<DotMatrix *>();
        QVERIFY(dots);
        auto *loop = qobject_cast<MotionItem *>(dots);
        QVERIFY2(loop, "the digits' blend steps on the motion clock");
        QVERIFY(!loop->moving()); // a text that does not change leaves the clock alone

        std::atomic<int> frames = 0;
        connect(screen.window(), &QQuickWindow::afterRendering, this, [&frames] { ++frames; }, Qt::DirectConnection);
        QSignalSpy ticks(&MotionClock::shared(), &MotionClock::ticked);
        // The first change takes the digits to their window (a frame or two
        // of the main one, to read what lies behind).
        dots->setText(u"00:09"_s);
        QVERIFY(screen.waitUntil([&] { return loop->moving() && loop->pane(); }, u"the digits' pane"_s));
        QVERIFY(runningAnimations(screen.rootObject()).isEmpty());

        // A clock's seconds, each a blend of a few steps: all in the pane,
        // none a frame of the main window.
        double at = MotionClock::shared().now();
        MotionClock::shared().freeze(at);
        for (int tries = 0; tries < 50; ++tries) {
            frames = 0;
            QVERIFY(ticks.wait(2000));
            if (frames.load() == 0)
                break;
        }
        QCOMPARE(frames.load(), 0);
        QSet<qint64> pictures;
        for (const QString &text : {u"00:10"_s, u"00:11"_s, u"00:12"_s}) {
            dots->setText(text);
            for (int step = 1; step <= 8; ++step) {
                at += MotionClock::intervalMs / 1000.0;
                MotionClock::shared().freeze(at);
                QVERIFY(ticks.wait(2000));
                QVERIFY2(loop->pane(), "the digits stay in their window between seconds");
                QCoreApplication::processEvents();
                pictures.insert(loop->pane()->shownPicture().cacheKey());
            }
        }
        QCOMPARE(frames.load(), 0);
        QVERIFY2(pictures.size() > 3, qPrintable(u"%1 pictures in the pane"_s.arg(pictures.size())));
        QCOMPARE(dots->currentField().size(), qsizetype(7 * dots->columns()));

        // Still for longer than its linger: it leaves the clock.
        at += DotMatrix::lingerSeconds + 0.5;
        MotionClock::shared().freeze(at);
        QVERIFY(screen.waitUntil([&] { return !loop->moving(); }, u"the digits leave the clock"_s));
    }

    // The running times the app shows in plain digits (the sidebar's, the
    // island's, the avatars'), as their screens make them.
    void runningTimesChangeInAWindowOfTheirOwn_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("avatar's elapsed time")
            << QByteArray("Elapsed { objectName: \"clock\"; x: 40; y: 30; since: new Date(Date.now() - 75000) }");
        QTest::newRow("moving text") << QByteArray(
            "MotionText { id: t; objectName: \"clock\"; x: 40; y: 30; running: true; property int n: 15;"
            " text: \"0:\" + n; font.pixelSize: 11; color: Theme.blue;"
            " Accessible.role: Accessible.StaticText; Accessible.name: text;"
            " SecondTimer { running: true; onTriggered: t.n += 1 } }");
    }

    void runningTimesChangeInAWindowOfTheirOwn()
    {
        QFETCH(QByteArray, body);
        ScreenTest screen;
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                "Rectangle { color: Theme.panel\n" + body + "\n}",
                                {200, 140}));
        QQuickItem *clock = screen.rootObject()->findChild<QQuickItem *>(u"clock"_s);
        QVERIFY(clock);
        auto *text = qobject_cast<MotionText *>(clock);
        QVERIFY2(text, "the running time is drawn where it can change on its own");
        QVERIFY(screen.waitUntil([&] { return text->moving() && text->pane(); }, u"the time's pane"_s));
        // A text steps on no clock of a few frames a second: it changes
        // only when its time does.
        QCOMPARE(MotionClock::shared().running(), 0);
        QVERIFY(runningAnimations(screen.rootObject()).isEmpty());

        std::atomic<int> frames = 0;
        connect(screen.window(), &QQuickWindow::afterRendering, this, [&frames] { ++frames; }, Qt::DirectConnection);
        SecondTimer second;
        second.setRunning(true);
        QSignalSpy seconds(&second, &SecondTimer::triggered);
        // Settled first: a frame the showing asked for may still come on a
        // busy machine.
        for (int tries = 0; tries < 20; ++tries) {
            frames = 0;
            QVERIFY(seconds.wait(3000));
            if (frames.load() == 0)
                break;
        }
        QCOMPARE(frames.load(), 0);

        // Three seconds: each a new text drawn in the pane, none a frame of
        // the main window, and what a screen reader hears follows the text.
        QSet<QString> texts;
        QList<QImage> pictures;
        qint64 shown = text->pane()->shownPicture().cacheKey();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(seconds.wait(3000));
            QVERIFY(screen.waitUntil([&] { return text->pane() && text->pane()->shownPicture().cacheKey() != shown; },
                                     u"the new time drawn in its window"_s));
            shown = text->pane()->shownPicture().cacheKey();
            texts.insert(text->text());
            pictures.append(text->pane()->shownPicture());
            QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(text);
            QVERIFY(heard);
            QCOMPARE(heard->text(QAccessible::Name), text->text());
        }
        QCOMPARE(frames.load(), 0);
        QVERIFY2(texts.size() > 1, qPrintable(QStringList(texts.values()).join(u", "_s)));
        // The digits drawn differ from one second to the next.
        QVERIFY(pictures.first() != pictures.last());

        // Faded, it makes way: drawn in the scene again, its pane gone.
        clock->setOpacity(0.5);
        QVERIFY(screen.waitUntil([&] { return !text->pane(); }, u"the faded time back in the scene"_s));
    }

    // The island's clock in dot digits: each second blends in its own
    // window, and the plain digits it keeps hidden for the other look ask
    // for no frame as they change.
    void theIslandsClockTicksWithoutAFrameOfTheWindow()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                "Rectangle { color: Theme.panel\n"
                                "  WorkClock { objectName: \"clock\"; x: 40; y: 30; since: new Date(Date.now() - 75000) }\n}",
                                {200, 140}));
        QQuickItem *clock = screen.rootObject()->findChild<QQuickItem *>(u"clock"_s);
        QVERIFY(clock);
        auto *dots = clock->findChild<DotMatrix *>();
        QVERIFY(dots);
        QVERIFY(dots->isVisible());
        QVERIFY(screen.waitUntil([&] { return dots->pane(); }, u"the digits' pane"_s));

        std::atomic<int> frames = 0;
        connect(screen.window(), &QQuickWindow::afterRendering, this, [&frames] { ++frames; }, Qt::DirectConnection);
        SecondTimer second;
        second.setRunning(true);
        QSignalSpy seconds(&second, &SecondTimer::triggered);
        for (int tries = 0; tries < 20; ++tries) {
            frames = 0;
            QVERIFY(seconds.wait(3000));
            if (frames.load() == 0)
                break;
        }
        QCOMPARE(frames.load(), 0);
        QSet<QString> heard;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(seconds.wait(3000));
            QVERIFY2(dots->pane(), "the digits stay in their window between seconds");
            QAccessibleInterface *clockHeard = QAccessible::queryAccessibleInterface(clock);
            QVERIFY(clockHeard);
            heard.insert(clockHeard->text(QAccessible::Name));
        }
        QCOMPARE(frames.load(), 0);
        QVERIFY2(heard.size() > 1, qPrintable(QStringList(heard.values()).join(u", "_s)));
    }

    void runningTimesTickOnTheSharedSecond()
    {
        SecondClock &clock = SecondClock::shared();
        QCOMPARE(clock.listening(), 0);
        QVERIFY(!clock.ticking());
        SecondTimer first;
        first.setRunning(true);
        QSignalSpy firstTicks(&first, &SecondTimer::triggered);
        QVERIFY(firstTicks.wait(3000));
        // One started later still changes in the same turn as the first.
        SecondTimer second;
        second.setRunning(true);
        QSignalSpy secondTicks(&second, &SecondTimer::triggered);
        QCOMPARE(clock.listening(), 2);
        QVERIFY(firstTicks.wait(3000));
        QCOMPARE(secondTicks.count(), 1);
        first.setRunning(false);
        second.setRunning(false);
        QCOMPARE(clock.listening(), 0);
        QVERIFY(!clock.ticking());
    }

    void hiddenLoopsLeaveTheClock()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\n"
                                "Rectangle { color: Theme.panel\n"
                                "  SpinningRingLayer { objectName: \"ring\"; x: 20; y: 20 }\n"
                                "  ActivityBarsLayer { objectName: \"bars\"; x: 60; y: 20; live: true }\n}",
                                {200, 140}));
        QVERIFY(screen.waitUntil([] { return MotionClock::shared().running() == 2; }, u"two loops on the clock"_s));
        QVERIFY(MotionClock::shared().ticking());
        for (const QString &name : {u"ring"_s, u"bars"_s})
            screen.rootObject()->findChild<QQuickItem *>(name)->setVisible(false);
        QCOMPARE(MotionClock::shared().running(), 0);
        QVERIFY(!MotionClock::shared().ticking());
    }
};

VIRTUAL_DISPLAY_TEST_MAIN(TestMotionLoops)

#include "tst_motionloops.moc"
