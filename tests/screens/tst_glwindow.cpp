// The main window drawn the way a desktop with a GPU draws it: on a virtual
// X display of its own, through the xcb platform and Mesa's OpenGL, under
// the render loop Qt picks there (the threaded one, which renders on a
// thread of its own). The other screen tests draw offscreen with the
// software scene graph and cannot see a screen that only this path leaves
// blank. What counts is what the display shows: the window's pixels are
// read back from the X server, and the labels of the screen in the main
// panel must have ink under them.
//
// ctest also runs it with the render loop forced (QSG_RENDER_LOOP=threaded,
// basic) and with the software scene graph on the same display.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"
#include "support/VirtualDisplay.h"

#include "Main/AppMenus.h"

#include <QApplication>
#include <QImage>
#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSGRendererInterface>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstdio>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {
const QUrl windowUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s);
const QSize windowSize(1440, 900);

// Whether the picture shows something in `area` other than one flat
// colour: a label drawn there has antialiased glyphs, far from its
// background.
bool inkIn(const QImage &picture, const QRect &area)
{
    int darkest = 255 * 3;
    int lightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const int level = qRed(line[x]) + qGreen(line[x]) + qBlue(line[x]);
            darkest = std::min(darkest, level);
            lightest = std::max(lightest, level);
        }
    }
    return lightest - darkest > 150;
}

qreal shownOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// The labels of the screen in the panel a person should be able to read
// now: shown, opaque, not empty, clear of the island and the toasts that lie
// over the panel, in window coordinates.
QList<QRect> panelLabels(QQuickItem *surface, const QList<QRectF> &over, const QRect &window)
{
    const QRectF panel = surface->mapRectToScene(surface->boundingRect());
    QList<QRect> labels;
    for (QQuickItem *item : ItemTree::descendants(surface)) {
        if (!item->inherits("QQuickText") || !item->isVisible() || shownOpacity(item) < 0.9)
            continue;
        if (item->property("text").toString().trimmed().isEmpty())
            continue;
        const QRectF rect = item->mapRectToScene(item->boundingRect()) & panel;
        if (rect.width() < 8 || rect.height() < 8)
            continue;
        const bool covered = std::any_of(over.begin(), over.end(), [&](const QRectF &r) { return r.intersects(rect); });
        if (!covered)
            labels.append(rect.toAlignedRect() & window);
    }
    return labels;
}
} // namespace

class GlWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project project;
    QList<TaskItem> tasks;

    // What the X server shows of the window.
    static QImage shown(QQuickWindow *window)
    {
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Waits until most labels of the panel's screen show ink on the display
    // (some may lie under a scrolled list's edge); fails naming the labels
    // still blank.
    static bool panelDrawn(ScreenTest &screen)
    {
        QQuickWindow *window = screen.window();
        QQuickItem *surface = screen.item(u"panelSurface"_s);
        if (!surface)
            return false;
        QList<QRectF> over;
        for (QQuickItem *item : ItemTree::descendants(window->contentItem())) {
            if (item->objectName() == u"islandSlot"_s || item->objectName() == u"toastSlot"_s)
                over.append(item->mapRectToScene(item->boundingRect()));
        }
        QList<QRect> labels;
        int inked = 0;
        QImage picture;
        const bool drawn = screen.waitUntil(
            [&] {
                picture = shown(window);
                labels = panelLabels(surface, over, picture.rect());
                inked = int(std::count_if(labels.begin(), labels.end(),
                                          [&](const QRect &r) { return inkIn(picture, r); }));
                return labels.size() >= 3 && inked * 2 > labels.size();
            },
            u"the screen in the main panel to show on the display"_s, 10000);
        if (!drawn)
            qWarning("%d of %d labels in the main panel show ink", inked, int(labels.size()));
        // What the display showed, to look at beside the offscreen pictures.
        const QString file = ScreenTest::renderPath(u"glwindow"_s, QString::fromLatin1(QTest::currentDataTag()),
                                                    u"display"_s);
        if (QDir().mkpath(QFileInfo(file).path()) && !picture.save(file))
            qWarning("could not save %s", qPrintable(file));
        return drawn;
    }

    void addProjectWithTasks()
    {
        project = makeProject(u"loja"_s);
        tasks = {makeTask(project.id, u"trabalhando"_s, TaskStatus::running),
                 makeTask(project.id, u"revisar"_s, TaskStatus::review)};
        tasks[1].lastMessage = u"Troquei o cálculo do frete."_s;
        store->catalog().setProjects({project});
        store->setTasks(tasks);
        store->catalog().setSelectedProjectID(project.id);
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        QSettings().setValue(u"varnel.tour.seen"_s, true);
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    }

    void init()
    {
        store = std::make_unique<AppStore>();
        store->navigation().setAppActive(true);
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
    }

    // The window takes the path it would take on a desktop.
    void drawsThroughTheDesktopsRenderer()
    {
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QQuickWindow *window = screen.window();
        std::atomic<bool> ownThread = false;
        std::atomic<bool> rendered = false;
        QThread *gui = QThread::currentThread();
        connect(
            window, &QQuickWindow::beforeRendering, this,
            [&] {
                ownThread = QThread::currentThread() != gui;
                rendered = true;
            },
            Qt::DirectConnection);
        window->update();
        QVERIFY(screen.waitUntil([&] { return rendered.load(); }, u"a frame"_s));
        disconnect(window, &QQuickWindow::beforeRendering, this, nullptr);

        const bool software = qgetenv("QT_QUICK_BACKEND") == "software";
        const QSGRendererInterface::GraphicsApi api = window->rendererInterface()->graphicsApi();
        QCOMPARE(api, software ? QSGRendererInterface::Software : QSGRendererInterface::OpenGL);
        std::printf("Scene graph: %s, drawn on %s\n", software ? "software" : "OpenGL",
                    ownThread ? "a render thread (threaded render loop)" : "the GUI thread");
        const QByteArray forced = qgetenv("QSG_RENDER_LOOP");
        if (forced == "threaded" || forced == "basic")
            QCOMPARE(ownThread.load(), forced == "threaded");
    }

    // The panel's content is clipped to its outline by a mask, which every
    // frame runs over each pixel it covers: only the bands the outline
    // crosses (the bay and the corners) are masked, never the whole panel.
    void panelMaskedAtItsEdgesOnly()
    {
        if (qgetenv("QT_QUICK_BACKEND") == "software")
            QSKIP("the software scene graph clips the panel to its rectangle");
        addProjectWithTasks();
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QVERIFY(panelDrawn(screen));
        QQuickItem *surface = screen.item(u"panelSurface"_s);
        QVERIFY(surface);
        const QRectF panel = surface->mapRectToScene(surface->boundingRect());
        qreal masked = 0;
        int effects = 0;
        for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
            if (!item->inherits("QQuickShaderEffect") || !item->isVisible())
                continue;
            const QRectF area = item->mapRectToScene(item->boundingRect()) & panel;
            masked += area.width() * area.height();
            ++effects;
        }
        QVERIFY2(effects > 0, "the panel is not masked");
        QVERIFY2(masked < 0.25 * panel.width() * panel.height(),
                 qPrintable(u"masked: %1 of the panel's %2 square pixels"_s.arg(masked).arg(panel.width() * panel.height())));
    }

    // Between the bands the outline crosses, the panel's content is drawn
    // in the window itself: the textures it is drawn into (the effect
    // sources over the panel's content) hold the bands alone, never a
    // picture of the whole panel.
    void panelContentTexturedAtItsEdgesOnly()
    {
        if (qgetenv("QT_QUICK_BACKEND") == "software")
            QSKIP("the software scene graph clips the panel to its rectangle");
        addProjectWithTasks();
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QVERIFY(panelDrawn(screen));
        QQuickItem *surface = screen.item(u"panelSurface"_s);
        QVERIFY(surface);
        qreal textured = 0;
        int sources = 0;
        for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
            if (!item->inherits("QQuickShaderEffectSource") || item->property("sourceItem").value<QQuickItem *>() != surface)
                continue;
            QRectF area = item->property("sourceRect").toRectF();
            if (area.isEmpty())
                area = surface->boundingRect();
            textured += area.width() * area.height();
            ++sources;
        }
        QVERIFY2(sources > 0, "the panel's content is not masked");
        const qreal panel = surface->width() * surface->height();
        QVERIFY2(textured < 0.25 * panel,
                 qPrintable(u"textured: %1 of the panel's %2 square pixels"_s.arg(textured).arg(panel)));
    }

    // Every shader the window draws with was baked when the app was built:
    // no shader effect carries source text to compile, and the run-time
    // shader baker (Qt's shader tools, with its compiler) is never loaded.
    // Baking costs the start hundreds of milliseconds and the window
    // megabytes it keeps.
    void shadersBakedWhenBuilt_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("home") << -1;
        QTest::newRow("task, with its steps' dock") << int(PanelTab::agent);
        QTest::newRow("changes") << int(PanelTab::changes);
    }

    void shadersBakedWhenBuilt()
    {
        QFETCH(int, tab);
        addProjectWithTasks();
        if (tab >= 0) {
            store->navigation().setSelectedTaskID(tasks[1].id);
            store->navigation().setTab(PanelTab(tab));
        }
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QVERIFY(panelDrawn(screen));
        for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
            if (!item->inherits("QQuickShaderEffect"))
                continue;
            for (const char *stage : {"fragmentShader", "vertexShader"}) {
                const QUrl shader = item->property(stage).toUrl();
                QVERIFY2(shader.isEmpty() || shader.path().endsWith(u".qsb"_s),
                         qPrintable(u"%1 of %2 is not a baked shader: %3"_s.arg(QLatin1String(stage),
                                                                               ItemTree::describe(item),
                                                                               shader.toString().left(80))));
            }
        }
        QFile maps(u"/proc/self/maps"_s);
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY2(!mapped.contains("libQt6ShaderTools"), "the run-time shader baker is loaded");
    }

    void panelShowsItsScreen_data()
    {
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<int>("tab");
        QTest::newRow("home") << u"screen_home"_s << -1;
        QTest::newRow("task") << u"screen_task"_s << int(PanelTab::agent);
        QTest::newRow("changes") << u"screen_task"_s << int(PanelTab::changes);
    }

    void panelShowsItsScreen()
    {
        QFETCH(QString, screenName);
        QFETCH(int, tab);
        addProjectWithTasks();
        if (tab >= 0) {
            store->navigation().setSelectedTaskID(tasks[1].id);
            store->navigation().setTab(PanelTab(tab));
        }
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QVERIFY(screen.item(screenName));
        QVERIFY(panelDrawn(screen));
    }

    // However the tour opens (by itself at the first start, or asked for
    // from the menu), the display shows the window dimmed behind it by a
    // quarter of black, as behind every sheet.
    void tourDimsTheWindow_data()
    {
        QTest::addColumn<bool>("firstStart");
        QTest::newRow("first start") << true;
        QTest::newRow("from the menu") << false;
    }

    void tourDimsTheWindow()
    {
        QFETCH(bool, firstStart);
        addProjectWithTasks();
        // A spot of the sidebar, far from the sheet.
        const QPoint spot(40, 860);
        QColor clear;
        {
            ScreenTest plain;
            QVERIFY(plain.load(windowUrl, windowSize));
            QVERIFY(panelDrawn(plain));
            clear = shown(plain.window()).pixelColor(spot);
        }
        const auto seenAgain = qScopeGuard([] { QSettings().setValue(u"varnel.tour.seen"_s, true); });
        if (firstStart)
            QSettings().setValue(u"varnel.tour.seen"_s, false);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        if (!firstStart) {
            QVERIFY(panelDrawn(screen));
            AppMenus::of(store.get())->trigger(u"tour"_s);
        }
        QObject *tour = screen.window()->findChild<QObject *>(u"tourSheet"_s);
        QVERIFY(tour);
        QVERIFY(screen.waitUntil([&] { return tour->property("opened").toBool(); }, u"the tour"_s));
        QColor dimmed;
        const auto quarterDark = [&] {
            dimmed = shown(screen.window()).pixelColor(spot);
            return std::abs(dimmed.red() - clear.red() * 0.75) <= 4 && std::abs(dimmed.green() - clear.green() * 0.75) <= 4
                   && std::abs(dimmed.blue() - clear.blue() * 0.75) <= 4;
        };
        const bool dim = screen.waitUntil(quarterDark, u"the dim behind the tour on the display"_s, 10000);
        const QString file = ScreenTest::renderPath(u"glwindow"_s, u"tour-"_s + QString::fromLatin1(QTest::currentDataTag()),
                                                    u"display"_s);
        shown(screen.window()).save(file);
        QVERIFY2(dim, qPrintable(u"%1 -> %2"_s.arg(clear.name(), dimmed.name())));
    }
};

VIRTUAL_DISPLAY_TEST_MAIN(GlWindowTest)

#include "tst_glwindow.moc"
