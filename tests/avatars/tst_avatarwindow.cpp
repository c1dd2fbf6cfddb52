// A moving avatar in a window of its own, as the desktop draws it: on a
// virtual X display through the xcb platform and Mesa's OpenGL. Its blinks
// and breath draw in the small window over its place and ask the main window
// for no frame; the X server shows it where the avatar is, over what lies
// there, dark and light; it follows its item when that moves and goes with
// it when hidden. A stack of overlapping avatars (the island's) steps in one
// such window for all of them, and in the scene while one of them grows in.

#include "store/StoreTestEnv.h"
#include "support/FakeStoreServices.h"
#include "support/ScreenTest.h"
#include "support/VirtualDisplay.h"

#include "Avatars/AvatarClock.h"
#include "Avatars/AvatarGroupItem.h"
#include "Avatars/AvatarLayerItem.h"
#include "Design/MotionClock.h"
#include "Design/MotionPane.h"
#include "Foundation/IdText.h"
#include "Island/AvatarStackModel.h"
#include "Store/AppStore.h"
#include "Design/Theme.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest>

#include <atomic>
#include <functional>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace StoreTest;

namespace {

const QByteArray scene = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    Item {
        objectName: "holder"
        x: 40; y: 30
        width: 60; height: 60
        AgentAvatar { objectName: "own"; x: 15; y: 15; agent: "claude"; size: 30; mood: "idle"; ownWindow: true }
    }
}
)";

const QByteArray stackScene = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    AvatarStack { objectName: "stack"; x: 40; y: 30; model: stackModel }
}
)";

int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

} // namespace

class TestAvatarWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;

    // What the X server shows of the window, child windows included.
    static QImage shown(QQuickWindow *window)
    {
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    static AvatarLayerItem *layerIn(ScreenTest &screen)
    {
        QQuickItem *own = screen.rootObject()->findChild<QQuickItem *>(u"own"_s);
        return own ? own->findChild<AvatarLayerItem *>() : nullptr;
    }

    // Loaded, with the avatar shown in its pane.
    static bool showing(ScreenTest &screen, AvatarLayerItem *&layer)
    {
        if (!screen.loadText(scene, {200, 140}))
            return false;
        layer = layerIn(screen);
        return layer && screen.waitUntil([&] { return layer->lidCount() == 2 && layer->pane(); }, u"the avatar's pane"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
    }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        fakeServices(*store);
        AppStore::setShared(store.get());
        AvatarClock::shared().freeze(-1);
    }

    void cleanup()
    {
        AvatarClock::shared().freeze(-1);
        Theme::instance()->setMode(u"dark"_s);
        AppStore::setShared(nullptr);
        store.reset();
    }

    void blinksAndBreathAskTheWindowForNoFrame()
    {
        ScreenTest screen;
        AvatarLayerItem *layer = nullptr;
        QVERIFY(showing(screen, layer));
        std::atomic<int> frames = 0;
        connect(screen.window(), &QQuickWindow::afterRendering, this, [&frames] { ++frames; }, Qt::DirectConnection);
        QVERIFY(screen.nextFrame());
        // Settled first: a frame the showing asked for may still come on a
        // busy machine. Quiet means a tenth of a second without one.
        for (int tries = 0; tries < 50; ++tries) {
            frames = 0;
            QTest::qWait(100);
            if (frames.load() == 0)
                break;
        }
        QCOMPARE(frames.load(), 0);

        // A whole breath and a blink, a clock step at a time.
        const double start = AvatarClock::shared().now();
        QSet<qint64> pictures;
        for (double t = start; t < start + 2.8; t += 0.033) {
            AvatarClock::shared().freeze(t);
            QTest::qWait(10);
            pictures.insert(layer->pane()->shownPicture().cacheKey());
        }
        QCOMPARE(frames.load(), 0);
        QVERIFY2(pictures.size() > 2, qPrintable(u"%1 pictures in the pane"_s.arg(pictures.size())));
    }

    void theDisplayShowsItOverWhatLiesThere_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << u"dark"_s;
        QTest::newRow("light") << u"light"_s;
    }

    void theDisplayShowsItOverWhatLiesThere()
    {
        QFETCH(QString, mode);
        // Shown in the other appearance first: the pane takes the new one.
        Theme::instance()->setMode(mode == u"dark" ? u"light"_s : u"dark"_s);
        ScreenTest screen;
        AvatarLayerItem *layer = nullptr;
        QVERIFY(showing(screen, layer));
        Theme::instance()->setMode(mode);
        const QRect place = layer->mapRectToScene(layer->boundingRect()).toAlignedRect();
        // The corners of the pane are the panel's, its middle the mascot's.
        const auto matches = [&] {
            const QImage picture = shown(screen.window());
            const QRgb panel = Theme::instance()->panel().rgb();
            const QList<QPoint> corners = {place.topLeft(), place.topRight(), place.bottomLeft(), place.bottomRight()};
            return std::all_of(corners.begin(), corners.end(),
                               [&](QPoint p) { return distance(picture.pixel(p), panel) <= 6; })
                && distance(picture.pixel(place.center()), panel) > 120;
        };
        QVERIFY(screen.waitUntil(matches, u"the avatar on the panel's colour"_s));
    }

    void aStackStepsInOneWindowOfItsOwn()
    {
        QList<TaskItem> tasks;
        QStringList ids;
        for (const AgentKind agent : {AgentKind::claude, AgentKind::codex, AgentKind::gemini, AgentKind::claude}) {
            TaskItem task;
            task.title = u"Tarefa %1"_s.arg(tasks.size() + 1);
            task.agent = agent;
            task.status = TaskStatus::running;
            tasks.append(task);
            ids.append(IdText::of(task.id));
        }
        store->setTasks(tasks);
        AvatarStackModel model;
        model.setIds(ids.mid(0, 3));
        ScreenTest screen;
        screen.engine()->rootContext()->setContextProperty(u"stackModel"_s, &model);
        QVERIFY(screen.loadText(stackScene, {200, 100}));
        QQuickItem *stack = screen.rootObject()->findChild<QQuickItem *>(u"stack"_s);
        QVERIFY(stack);
        // The shown avatars, as the scene holds them (a repeater's rows are
        // its parent's items, not its objects' children).
        const auto layers = [&] {
            QList<AvatarLayerItem *> found;
            const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                for (QQuickItem *child : item->childItems()) {
                    if (auto *layer = qobject_cast<AvatarLayerItem *>(child); layer && layer->isVisible())
                        found.append(layer);
                    walk(child);
                }
            };
            walk(stack);
            return found;
        };
        const auto settled = [&] {
            const QList<AvatarLayerItem *> found = layers();
            return found.size() == 3 && std::all_of(found.cbegin(), found.cend(), [](const AvatarLayerItem *layer) {
                       const QQuickItem *avatar = layer->parentItem()->parentItem()->parentItem()->parentItem();
                       return layer->moving() && avatar->scale() == 1 && avatar->opacity() == 1;
                   });
        };
        QVERIFY(screen.waitUntil(settled, u"three moving avatars, grown in"_s));
        auto *group = stack->findChild<AvatarGroupItem *>();
        QVERIFY(group);
        QVERIFY(screen.waitUntil([&] { return group->pane() != nullptr; }, u"the stack's pane"_s));
        QCOMPARE(group->members().size(), 3);
        for (AvatarLayerItem *layer : layers())
            QCOMPARE(layer->shownByGroup(), group);

        // Hops and breaths a clock step at a time: all of them in the
        // pane, none a frame of the main window.
        std::atomic<int> frames = 0;
        connect(screen.window(), &QQuickWindow::afterRendering, this, [&frames] { ++frames; }, Qt::DirectConnection);
        QVERIFY(screen.nextFrame());
        for (int tries = 0; tries < 50; ++tries) {
            frames = 0;
            QTest::qWait(100);
            if (frames.load() == 0)
                break;
        }
        QCOMPARE(frames.load(), 0);
        const double start = AvatarClock::shared().now();
        QSet<qint64> pictures;
        for (double t = start; t < start + 2.8; t += 0.033) {
            AvatarClock::shared().freeze(t);
            QTest::qWait(10);
            QVERIFY(group->pane());
            pictures.insert(group->pane()->shownPicture().cacheKey());
        }
        QCOMPARE(frames.load(), 0);
        QVERIFY2(pictures.size() > 2, qPrintable(u"%1 pictures in the pane"_s.arg(pictures.size())));

        // The display shows them as the scene draws them, overlapping in the
        // same order, dark and light (the clock held at one of the scene's
        // steps; a picture is taken once two grabs in a row agree).
        const double step = MotionClock::intervalMs / 1000.0;
        AvatarClock::shared().freeze((std::floor(start / step) + 40.001) * step);
        const QRect place = group->pane()->geometry();
        const auto settledPicture = [&](QImage &out, const QString &what) {
            QImage last;
            return screen.waitUntil(
                [&] {
                    out = shown(screen.window()).copy(place);
                    const bool same = out == last;
                    last = out;
                    return same;
                },
                what);
        };
        for (const QString &mode : {u"dark"_s, u"light"_s}) {
            Theme::instance()->setMode(mode);
            QVERIFY(screen.waitUntil([&] { return group->pane() != nullptr; }, u"the stack's pane"_s));
            // Drawn again at the held time before the picture is taken.
            const qint64 drawn = group->pane()->shownPicture().cacheKey();
            group->redraw();
            QVERIFY(screen.waitUntil([&] { return group->pane() && group->pane()->shownPicture().cacheKey() != drawn; },
                                     u"the pane drawn at the held time"_s));
            QImage inPane;
            QVERIFY(settledPicture(inPane, u"a still picture of the pane"_s));
            QPointer<MotionPane> pane = group->pane();
            group->setOwnWindow(false);
            QVERIFY(screen.waitUntil([&] { return !group->pane() && (!pane || !pane->isVisible()); },
                                     u"the stack in the scene"_s));
            for (AvatarLayerItem *layer : layers())
                QVERIFY(!layer->shownByGroup());
            QVERIFY(screen.nextFrame());
            QImage inScene;
            QVERIFY(settledPicture(inScene, u"a still picture of the scene"_s));
            int off = 0;
            for (int y = 0; y < inPane.height(); ++y)
                for (int x = 0; x < inPane.width(); ++x)
                    off += distance(inPane.pixel(x, y), inScene.pixel(x, y)) > 60 ? 1 : 0;
            QVERIFY2(off * 50 < inPane.width() * inPane.height(),
                     qPrintable(u"%1: %2 of %3 pixels differ"_s.arg(mode).arg(off).arg(inPane.width() * inPane.height())));
            group->setOwnWindow(true);
        }
        AvatarClock::shared().freeze(-1);
        QVERIFY(screen.waitUntil([&] { return group->pane() != nullptr; }, u"the stack's pane again"_s));

        // One arriving grows in from small: meanwhile all of them are drawn
        // in the scene (the pane shows only what is not scaled), then in the
        // pane again.
        model.setIds({ids[0], ids[1], ids[3]});
        QVERIFY(screen.waitUntil(
            [&] {
                const QList<AvatarLayerItem *> found = layers();
                return !group->pane() && !found.isEmpty()
                    && std::none_of(found.cbegin(), found.cend(), [](const AvatarLayerItem *l) { return l->shownByGroup(); });
            },
            u"the stack in the scene while one grows in"_s));
        QVERIFY(screen.waitUntil(settled, u"the new one grown in"_s));
        QVERIFY(screen.waitUntil([&] { return group->pane() != nullptr && group->members().size() == 3; },
                                 u"the stack's pane after the arrival"_s));
    }

    void itFollowsItsItemAndHidesWithIt()
    {
        ScreenTest screen;
        AvatarLayerItem *layer = nullptr;
        QVERIFY(showing(screen, layer));
        QQuickItem *holder = screen.rootObject()->findChild<QQuickItem *>(u"holder"_s);
        QVERIFY(holder);
        holder->setX(holder->x() + 50);
        QVERIFY(screen.waitUntil(
            [&] {
                const QPoint at = layer->mapToScene(QPointF(0, 0)).toPoint();
                return layer->pane() && layer->pane()->geometry().topLeft() == at;
            },
            u"the pane at the avatar's new place"_s));

        QPointer<MotionPane> pane = layer->pane();
        holder->setVisible(false);
        QVERIFY(screen.waitUntil([&] { return !layer->pane() && (!pane || !pane->isVisible()); },
                                 u"the pane hidden with its avatar"_s));
        holder->setVisible(true);
        QVERIFY(screen.waitUntil([&] { return layer->pane(); }, u"the pane back"_s));
    }
};

VIRTUAL_DISPLAY_TEST_MAIN(TestAvatarWindow)

#include "tst_avatarwindow.moc"
