// Where the tray's panel opens: by the icon the tray names, else by the
// pointer where the icon was activated, above or below it as the screen
// leaves room, and always inside the screen that holds it.

#include "Tray/PanelPlacement.h"

#include <QtTest>

using PanelPlacement::Screen;

namespace {

// One 1440x900 screen with a 32-point bar at the top, and a second one to
// its right.
const QList<Screen> twoScreens = {
    {QRect(0, 0, 1440, 900), QRect(0, 32, 1440, 868)},
    {QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1044)},
};

} // namespace

class PanelPlacementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void place_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("expected");

        // A panel of 340 by 500.
        QTest::newRow("icon at the top right: under it, kept on the screen")
            << QRect(1400, 4, 24, 24) << QPoint(720, 450) << QPoint(1100, 32);
        QTest::newRow("no icon from the tray: the pointer at the top right")
            << QRect() << QPoint(1410, 12) << QPoint(1100, 32);
        QTest::newRow("an empty icon counts as none")
            << QRect(1400, 4, 0, 0) << QPoint(1410, 12) << QPoint(1100, 32);
        QTest::newRow("an icon on no screen counts as none")
            << QRect(-500, -500, 24, 24) << QPoint(300, 10) << QPoint(130, 32);
        QTest::newRow("icon at the bottom: above it")
            << QRect(700, 870, 24, 24) << QPoint(0, 0) << QPoint(541, 366);
        QTest::newRow("pointer at the bottom left: above, kept on the screen")
            << QRect() << QPoint(10, 890) << QPoint(0, 386);
        QTest::newRow("on the second screen, at its top right")
            << QRect() << QPoint(3340, 10) << QPoint(3020, 15);
        QTest::newRow("pointer off every screen: the nearest one")
            << QRect() << QPoint(4000, -50) << QPoint(3020, 0);
    }

    void place()
    {
        QFETCH(QRect, icon);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, expected);
        const QSize panel(340, 500);
        const QPoint at = PanelPlacement::place(icon, pointer, panel, twoScreens);
        QCOMPARE(at, expected);
        // Whatever the case, the whole panel is on one screen's free area.
        bool inside = false;
        for (const Screen &s : twoScreens)
            inside = inside || s.available.contains(QRect(at, panel));
        QVERIFY(inside);
    }

    // A panel taller than the screen starts at the screen's top.
    void tallerThanTheScreen()
    {
        const QPoint at = PanelPlacement::place(QRect(), QPoint(700, 880), QSize(340, 2000), twoScreens);
        QCOMPARE(at, QPoint(530, 32));
    }

    void withoutScreens()
    {
        QCOMPARE(PanelPlacement::place(QRect(), QPoint(100, 100), QSize(340, 500), {}), QPoint(-70, 105));
    }
};

QTEST_GUILESS_MAIN(PanelPlacementTest)
#include "tst_panelplacement.moc"
