// The backdrop's processing of a large photo: a 6000 × 4000 JPEG made
// here, decoded bounded and given each effect, the way the loader does it
// on its worker, while the main thread keeps a 4 ms timer going and
// records its longest gap (what the window would feel).
//
//   bench_wallpaper [runs]

#include "Wallpaper/WallpaperLoader.h"
#include "Wallpaper/WallpaperProcessor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdio>

namespace {

QString makePhoto(const QString &folder)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 4000);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(240, 170, 120));
    p.fillRect(image.rect(), sky);
    // Detail, so the JPEG is as heavy as a photo's.
    QRandomGenerator random(7);
    for (int i = 0; i < 4000; ++i) {
        p.fillRect(QRect(int(random.bounded(6000)), int(random.bounded(4000)), 4 + int(random.bounded(120)),
                         4 + int(random.bounded(120))),
                   QColor::fromRgb(random.generate() | 0xff000000));
    }
    p.end();
    const QString path = folder + QStringLiteral("/photo.jpg");
    QImageWriter writer(path);
    writer.setQuality(92);
    writer.write(image);
    return path;
}

// Runs `work` on a worker while the main thread ticks; gives the work's
// time and the main thread's longest gap between ticks, in ms.
template<class Work>
std::pair<double, double> timed(Work work)
{
    QElapsedTimer clock;
    double longest = 0;
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(4);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.nsecsElapsed() / 1e6);
        gap.restart();
    });
    double took = 0;
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    gap.start();
    tick.start();
    clock.start();
    watcher.setFuture(QtConcurrent::run([&] {
        QElapsedTimer own;
        own.start();
        work();
        took = own.nsecsElapsed() / 1e6;
    }));
    loop.exec();
    tick.stop();
    return {took, longest};
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    const QString photo = makePhoto(dir.path());
    std::printf("wallpaper processing of a 6000x4000 JPEG (%lld KB), best of %d runs, on a worker\n",
                QFileInfo(photo).size() / 1024, runs);
    std::printf("%-10s %10s %14s %12s\n", "step", "ms", "main gap ms", "bytes");

    auto report = [&](auto work) {
        double best = 1e9;
        double gap = 0;
        for (int i = 0; i < runs; ++i) {
            const auto [took, longest] = timed(work);
            best = std::min(best, took);
            gap = std::max(gap, longest);
        }
        return std::pair{best, gap};
    };

    QSize decoded;
    const auto [decode, decodeGap] = report([&] { decoded = WallpaperProcessor::load(photo).size(); });
    std::printf("%-10s %10.1f %14.1f %12s  (to %dx%d)\n", "decode", decode, decodeGap, "-", decoded.width(),
                decoded.height());
    for (WallpaperFilter filter :
         {WallpaperFilter::fluted, WallpaperFilter::halftone, WallpaperFilter::frosted, WallpaperFilter::original}) {
        qsizetype bytes = 0;
        const auto [took, gap] = report([&] { bytes = WallpaperProcessor::process(photo, filter).size(); });
        std::printf("%-10s %10.1f %14.1f %12lld\n", qPrintable(rawText(filter)), took, gap, qlonglong(bytes));
    }
    // Where the time goes, on the decoded picture.
    const QImage picture = WallpaperProcessor::load(photo);
    const int w = picture.width();
    std::printf("parts, on the decoded %dx%d picture:\n", w, picture.height());
    const auto part = [&](const char *name, auto work) {
        const auto [took, gap] = report(work);
        std::printf("  %-22s %8.1f ms\n", name, took);
    };
    part("blur for frosted", [&] { WallpaperProcessor::blur(picture, WallpaperProcessor::frostedRadius(w)); });
    part("blur for fluted", [&] { WallpaperProcessor::blur(picture, WallpaperProcessor::flutedSoftRadius(w)); });
    part("fluted effect", [&] { WallpaperProcessor::fluted(picture); });
    part("halftone effect", [&] { WallpaperProcessor::halftone(picture); });
    part("jpeg encode", [&] { WallpaperProcessor::jpeg(picture); });
    return 0;
}
