// Moving a live page (an animation frame loop and a 10 ms timer) from the
// hidden host to a screen's window and back, as the browser surface does:
// the longest and the median frame of the screen's window while it moves,
// counted on the window's thread (the time between two presented frames),
// the first frame after each move, and the longest time one move held that
// thread; beside them, the same window's frames while the page stays on it.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_pagemove [moves] [device]

#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "Browser/WebPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr char busyPage[] = R"HTML(<!doctype html><html><head><title>Busy</title></head><body>
<canvas id="c" width="600" height="400"></canvas><script>
var c = document.getElementById("c").getContext("2d");
function frame(t) { c.fillStyle = "hsl(" + (t / 10 % 360) + ",80%,50%)"; c.fillRect(0, 0, 600, 400); requestAnimationFrame(frame); }
requestAnimationFrame(frame);
var n = 0; setInterval(function () { n++; }, 10);
</script></body></html>)HTML";

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    const int moves = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    // "device": the screen's container has the page's own size (1280×800),
    // so a move changes only the window, not the page's size.
    const bool deviceSize = argc > 2 && QByteArray(argv[2]) == "device";
    const QSize screenSize = deviceSize ? QSize(1280, 800) : QSize(1000, 700);

    QTemporaryDir data;
    QFile file(data.filePath(QStringLiteral("busy.html")));
    if (!file.open(QIODevice::WriteOnly) || file.write(busyPage) < 0)
        return 1;
    file.close();

    WebEngineBrowser engine(data.filePath(QStringLiteral("browser")));
    std::unique_ptr<WebPage> page = engine.makeWebPage(std::nullopt, BrowserDevice::desktop);
    QSignalSpy finished(page.get(), &BrowserPage::finished);
    page->load(QUrl::fromLocalFile(file.fileName()));
    if (!finished.wait(20000)) {
        std::printf("the page did not load\n");
        return 1;
    }

    // The screen: a window with a container item, as a browser screen has.
    QQuickWindow window;
    window.resize(screenSize);
    auto *container = new QQuickItem(window.contentItem());
    container->setSize(QSizeF(screenSize));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::printf("the window was not shown\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    std::vector<double> frames;
    qint64 last = -1;
    bool counting = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (counting && last >= 0)
            frames.push_back((now - last) / 1e6);
        last = now;
    });
    // Frames keep coming while the page draws; the window asks for more.
    QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [&] { window.update(); });

    QTest::qWait(500);
    // The reference: the page stays on the screen, drawing, for as long as
    // the moves take.
    page->showIn(container);
    QTest::qWait(300);
    counting = true;
    QTest::qWait(moves * 500);
    counting = false;
    const std::vector<double> still = std::exchange(frames, {});
    page->leave(container, true);
    QTest::qWait(300);

    std::vector<double> holds;
    // The first frame that ends after each move.
    std::vector<double> firstsIn;
    std::vector<double> firstsOut;
    counting = true;
    for (int i = 0; i < moves; ++i) {
        for (const bool in : {true, false}) {
            QElapsedTimer hold;
            hold.start();
            if (in)
                page->showIn(container);
            else
                page->leave(container, true);
            holds.push_back(hold.nsecsElapsed() / 1e6);
            const size_t before = frames.size();
            QTest::qWait(250);
            if (frames.size() > before)
                (in ? firstsIn : firstsOut).push_back(frames[before]);
        }
    }
    counting = false;

    const auto longestOf = [](const std::vector<double> &values) {
        return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    };
    const auto overOf = [](const std::vector<double> &values) {
        return int(std::count_if(values.begin(), values.end(), [](double f) { return f > 16.0; }));
    };
    std::printf("moves (host -> screen -> host): %d, screen %dx%d, renderer: %s\n", moves, screenSize.width(),
                screenSize.height(),
                qPrintable(QQuickWindow::sceneGraphBackend().isEmpty() ? QStringLiteral("default")
                                                                      : QQuickWindow::sceneGraphBackend()));
    std::printf("frames while moving:   longest %.2f ms, median %.2f ms, over 16 ms: %d of %zu\n", longestOf(frames),
                median(frames), overOf(frames), frames.size());
    std::printf("first frame after moving in: longest %.2f ms, median %.2f ms\n", longestOf(firstsIn),
                median(firstsIn));
    std::printf("first frame after moving out: longest %.2f ms, median %.2f ms\n", longestOf(firstsOut),
                median(firstsOut));
    std::printf("reference, page still on screen: longest %.2f ms, median %.2f ms, over 16 ms: %d of %zu\n",
                longestOf(still), median(still), overOf(still), still.size());
    std::printf("one move held the thread: longest %.2f ms, median %.2f ms\n", longestOf(holds), median(holds));
    page.reset();
    QTest::qWait(100);
    return 0;
}
