// What the main panel's backdrop costs in memory: the app's main window,
// settled on the home screen, with no wallpaper, with an own picture under
// a still background, and with the living background on; each in a process
// of its own (a program's memory is not handed back whole), its
// proportional set size (PSS) read from /proc/self/smaps_rollup.
//
//   bench_wallpapermemory            the three runs and their differences
//   bench_wallpapermemory <case>     one run: none, still or living

#include "BenchWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QSettings>

#include <cstdio>

namespace {

qint64 pssKb()
{
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

int runOne(int argc, char **argv, const QString &which)
{
    QTemporaryDir scratch;
    BenchWindow::isolate(scratch);
    QApplication app(argc, argv);
    BenchWindow::nameApplication();
    // A photo-sized own picture, already imported.
    const QString folder = scratch.filePath(QStringLiteral("home/wallpaper"));
    QDir().mkpath(folder);
    QImage picture(3000, 2000, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        QLinearGradient sky(0, 0, 0, 2000);
        sky.setColorAt(0, QColor(40, 90, 170));
        sky.setColorAt(1, QColor(240, 170, 120));
        p.fillRect(picture.rect(), sky);
    }
    picture.save(folder + QStringLiteral("/custom.jpg"));
    QSettings settings;
    settings.setValue(QStringLiteral("varnel.wallpaper.source"), which == QLatin1String("none") ? "off" : "custom");
    settings.setValue(QStringLiteral("varnel.wallpaper.living"), which == QLatin1String("living"));
    settings.sync();

    BenchWindow::App window;
    QQuickWindow *shown = window.load();
    if (!shown)
        return 1;
    shown->resize(1280, 800);
    shown->show();
    QElapsedTimer clock;
    clock.start();
    while (which != QLatin1String("none") && window.store->live().wallpaperImage().image.isNull() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Long enough for the first sweep to cross and the caches to fill.
    settle(10000);
    std::printf("%lld\n", pssKb());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        return runOne(argc, argv, QString::fromLatin1(argv[1]));
    std::printf("main window PSS on the home screen, 1280x800, each case in its own process\n");
    qint64 none = 0;
    qint64 still = 0;
    for (const char *which : {"none", "still", "living"}) {
        QProcess child;
        child.start(QString::fromLocal8Bit(argv[0]), {QString::fromLatin1(which)});
        child.waitForFinished(120000);
        const qint64 kb = child.readAllStandardOutput().trimmed().split('\n').last().toLongLong();
        if (QLatin1String(which) == QLatin1String("none"))
            none = kb;
        if (QLatin1String(which) == QLatin1String("still"))
            still = kb;
        std::printf("%-8s %8.1f MB", which, kb / 1024.0);
        if (QLatin1String(which) != QLatin1String("none"))
            std::printf("   +%.1f MB over no wallpaper", (kb - none) / 1024.0);
        if (QLatin1String(which) == QLatin1String("living"))
            std::printf(", +%.1f MB over the still one", (kb - still) / 1024.0);
        std::printf("\n");
    }
    return 0;
}
