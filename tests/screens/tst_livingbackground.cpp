// The main panel's backdrop offscreen over a fixture store: a fixed
// picture processed with each effect under the living background (the
// band of light caught halfway, the night tint), the still picture when
// the living background is off or motion is not live, the shade by screen,
// and nothing over the panel colour without a picture. Pictures in the
// dark and the light appearance.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "Wallpaper/BackdropRules.h"
#include "Wallpaper/WallpaperProcessor.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// A fixed landscape: a sky, a sun, hills.
QImage landscape()
{
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 1000);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(0.6, QColor(240, 170, 120));
    sky.setColorAt(1, QColor(60, 40, 70));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 140));
    p.drawEllipse(QPointF(1100, 520), 110, 110);
    p.setBrush(QColor(30, 70, 60));
    QPainterPath hills;
    hills.moveTo(0, 1000);
    hills.cubicTo(300, 560, 700, 900, 1000, 700);
    hills.cubicTo(1200, 580, 1450, 760, 1600, 650);
    hills.lineTo(1600, 1000);
    p.drawPath(hills);
    return image;
}

} // namespace

class LivingBackgroundTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    std::unique_ptr<ScreenTest> screen;

    // Found also while faded out (hidden).
    QQuickItem *living()
    {
        for (QQuickItem *item : ItemTree::descendants(screen->window()->contentItem())) {
            if (item->objectName() == u"livingWallpaper"_s)
                return item;
        }
        return nullptr;
    }

    bool open()
    {
        screen = std::make_unique<ScreenTest>();
        if (!screen->loadText(R"(
            import QtQuick
            import Varnel.Screens
            PanelBackground { notch: Qt.size(300, 44) })", {900, 560}))
            return false;
        return screen->nextFrame();
    }

    void show(WallpaperFilter filter)
    {
        store->settings().setWallpaperFilter(filter);
        store->live().setWallpaperImage(WallpaperPicture{WallpaperProcessor::apply(landscape(), filter)});
    }

    // The band halfway across, at 23:00.
    void freeze() { QMetaObject::invokeMethod(living(), "freezeAt", Q_ARG(double, 1.5 + 3.6), Q_ARG(int, 23), Q_ARG(int, 0)); }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
    }
    void cleanup()
    {
        screen.reset();
        AppStore::setShared(nullptr);
        store.reset();
    }

    void eachEffectUnderTheLivingBackground_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("fluted");
        for (WallpaperFilter f : {WallpaperFilter::fluted, WallpaperFilter::halftone, WallpaperFilter::frosted,
                                  WallpaperFilter::original})
            QTest::newRow(qPrintable(rawText(f))) << int(f) << (f == WallpaperFilter::fluted);
    }
    void eachEffectUnderTheLivingBackground()
    {
        QFETCH(int, filter);
        QFETCH(bool, fluted);
        show(WallpaperFilter(filter));
        QVERIFY(open());
        QVERIFY(screen->waitUntil([&] { return living()->isVisible() && living()->opacity() == 1; }, u"faded in"_s));
        freeze();
        QCOMPARE(living()->property("fluted").toBool(), fluted);
        QCOMPARE(living()->property("tinted").toBool(), true);
        QCOMPARE(living()->property("home").toBool(), true);
        QCOMPARE(living()->property("dimTop").toDouble(), 0.35);
        QVERIFY(qAbs(living()->property("dimBottom").toDouble() - 0.75) < 1e-9);
        QVERIFY(screen->render(u"livingbackground"_s, QString::fromUtf8(QTest::currentDataTag())));
    }

    void stillWhenOffOrNotLive()
    {
        show(WallpaperFilter::fluted);
        QVERIFY(open());
        freeze();
        QVERIFY(living()->property("moving").toBool());

        // Motion not allowed now: tinted, still.
        QVERIFY(living()->setProperty("live", false));
        QVERIFY(!living()->property("moving").toBool());
        QVERIFY(living()->property("tinted").toBool());

        // The living background off: the picture still shows, plain.
        store->settings().setLivingBackground(false);
        QVERIFY(!living()->property("moving").toBool());
        QVERIFY(!living()->property("tinted").toBool());
        QVERIFY(living()->property("hasPicture").toBool());
        QVERIFY(screen->waitUntil([&] { return living()->isVisible(); }, u"shown"_s));
        QVERIFY(screen->render(u"livingbackground"_s, u"still"_s));
    }

    void heavyShadeAwayFromHome()
    {
        show(WallpaperFilter::frosted);
        QVERIFY(open());
        store->navigation().setShowingAgents(true);
        QVERIFY(!living()->property("home").toBool());
        QCOMPARE(living()->property("dimTop").toDouble(), 0.72);
        QCOMPARE(living()->property("dimBottom").toDouble(), 0.9);
        QVERIFY(screen->render(u"livingbackground"_s, u"task-screen"_s));
        store->navigation().setShowingAgents(false);
        QVERIFY(living()->property("home").toBool());
        store->settings().setWallpaperDim(0.8);
        QCOMPARE(living()->property("dimTop").toDouble(), 0.8);
        QCOMPARE(living()->property("dimBottom").toDouble(), 0.9);
    }

    void theSweepRunsOnlyOverAFlutedPictureWhileLive()
    {
        show(WallpaperFilter::fluted);
        QVERIFY(open());
        QVERIFY(living()->property("sweeping").toBool());
        QVERIFY(living()->setProperty("live", false));
        QVERIFY(!living()->property("sweeping").toBool());
        QVERIFY(living()->setProperty("live", true));
        QVERIFY(living()->property("sweeping").toBool());
        store->settings().setWallpaperFilter(WallpaperFilter::halftone);
        QVERIFY(!living()->property("sweeping").toBool());
        store->settings().setWallpaperFilter(WallpaperFilter::fluted);
        QVERIFY(living()->property("sweeping").toBool());
        store->settings().setLivingBackground(false);
        QVERIFY(!living()->property("sweeping").toBool());
    }

    void thePictureDriftsAgainstThePointerOnlyWhileMoving()
    {
        show(WallpaperFilter::frosted);
        QVERIFY(open());
        QVERIFY(living()->property("moving").toBool());
        // The pointer at the top-left corner: the picture drifts right and
        // down, by at most 8 and 4.8.
        QTest::mouseMove(screen->window(), QPoint(450, 280));
        QTest::mouseMove(screen->window(), QPoint(2, 2));
        QVERIFY(screen->waitUntil([&] {
            const QPointF at = living()->property("parallax").toPointF();
            return qAbs(at.x() - 8) < 0.05 && qAbs(at.y() - 4.8) < 0.05;
        }, u"the picture drifted"_s));
        // Motion stops: back to the centre at once, and the pointer is
        // ignored.
        QVERIFY(living()->setProperty("live", false));
        QCOMPARE(living()->property("parallax").toPointF(), QPointF(0, 0));
        QTest::mouseMove(screen->window(), QPoint(899, 559));
        QTest::qWait(100);
        QCOMPARE(living()->property("parallax").toPointF(), QPointF(0, 0));
    }

    void theTintFollowsTheHour_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<double>("tint");
        QTest::newRow("night") << 23 << 0 << 0.11;
        QTest::newRow("evening") << 20 << 15 << 0.0825;
        QTest::newRow("noon") << 12 << 0 << 0.0;
    }
    void theTintFollowsTheHour()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(double, tint);
        show(WallpaperFilter::original);
        QVERIFY(open());
        QMetaObject::invokeMethod(living(), "freezeAt", Q_ARG(double, 0), Q_ARG(int, hour), Q_ARG(int, minute));
        QVERIFY(qAbs(living()->property("tint").toDouble() - tint) < 1e-6);
        // Off: no warmth at any hour (over a second and a half).
        store->settings().setLivingBackground(false);
        QVERIFY(screen->waitUntil([&] { return living()->property("tint").toDouble() == 0; }, u"no tint"_s));
    }

    void nothingWithoutAPicture()
    {
        QVERIFY(open());
        QVERIFY(!living()->property("hasPicture").toBool());
        QVERIFY(!living()->isVisible());
        QVERIFY(screen->render(u"livingbackground"_s, u"none"_s));
        // A picture fades in; none fades out again.
        show(WallpaperFilter::original);
        QVERIFY(screen->waitUntil([&] { return living()->opacity() == 1; }, u"faded in"_s));
        store->live().setWallpaperImage(WallpaperPicture{});
        QVERIFY(screen->waitUntil([&] { return !living()->isVisible(); }, u"faded out"_s));
    }

    // Hidden, the backdrop holds no drawing of the panel's size; shown again
    // it draws the same as before.
    void noDrawingHeldWhileHidden()
    {
        // Still, so both pictures are taken of the same drawing.
        store->settings().setLivingBackground(false);
        QVERIFY(open());
        QVERIFY(screen->nextFrame());
        QVERIFY(!holdsDrawing());
        show(WallpaperFilter::original);
        QVERIFY(screen->waitUntil([&] { return living()->opacity() == 1 && holdsDrawing(); }, u"drawn"_s));
        QVERIFY(screen->nextFrame());
        const QImage first = screen->window()->grabWindow();
        const WallpaperPicture picture = store->live().wallpaperImage();
        store->live().setWallpaperImage(WallpaperPicture{});
        QVERIFY(screen->waitUntil([&] { return !living()->isVisible() && !holdsDrawing(); }, u"let go"_s));
        store->live().setWallpaperImage(picture);
        QVERIFY(screen->waitUntil([&] { return living()->opacity() == 1 && holdsDrawing(); }, u"drawn again"_s));
        // The same drawing: a frame or two may come before it, and what else
        // the window shows may move on meanwhile (a row's "há 1 min"), so
        // all but a sliver of the pixels must match. Missing or rescaled, the
        // backdrop changes most of them.
        const auto nearlyFirst = [&] {
            if (!screen->nextFrame())
                return false;
            const QImage now = screen->window()->grabWindow().convertToFormat(QImage::Format_ARGB32);
            const QImage was = first.convertToFormat(QImage::Format_ARGB32);
            if (now.size() != was.size())
                return false;
            qsizetype differ = 0;
            for (int y = 0; y < now.height(); ++y) {
                const auto *a = reinterpret_cast<const QRgb *>(now.constScanLine(y));
                const auto *b = reinterpret_cast<const QRgb *>(was.constScanLine(y));
                for (int x = 0; x < now.width(); ++x)
                    differ += a[x] != b[x];
            }
            return differ * 100 < qsizetype(now.width()) * now.height();
        };
        QVERIFY(screen->waitUntil(nearlyFirst, u"the same drawing as before"_s));
    }

private:
    bool holdsDrawing()
    {
        bool held = false;
        QMetaObject::invokeMethod(living(), "holdsDrawing", Q_RETURN_ARG(bool, held));
        return held;
    }
};

QTEST_MAIN(LivingBackgroundTest)
#include "tst_livingbackground.moc"
