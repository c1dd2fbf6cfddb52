// The design kit's decorative loops as the desktop draws them: on a virtual
// X display through the xcb platform and Mesa's OpenGL. Each loop steps on
// the one shared motion clock, no animation of its own runs at the display's
// rate, it draws its steps in a window of its own and asks the main window
// for no frame, and a hidden loop leaves the clock. A text field's caret is
// steady, so a focused field draws no frame either.

#include "support/ScreenTest.h"
#include "support/VirtualDisplay.h"

#include "AppStyle.h"
#include "Design/MotionClock.h"
#include "Design/MotionItem.h"
#include "Design/MotionPane.h"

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
