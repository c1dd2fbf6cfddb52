#pragma once

// The window benches measure on two paths: the desktop's (xcb and OpenGL
// through Mesa on a virtual display of their own, Qt's default render loop)
// and the offscreen platform with the software renderer, which weighs far
// less and draws its first frame far sooner, so a figure from it alone
// misleads. The program runs itself once per measured case (a child per
// case, so each starts as the app does: a new process, its own caches),
// beside a bare Qt Quick window on the same path, the floor no app can go
// under. A child reports its figure in a file the parent reads.

#include "support/VirtualDisplay.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace BenchPlatforms {

// What one child measures.
struct Case {
    QByteArray platform; // "xcb" or "offscreen"
    bool bare = false;   // a bare Qt Quick window instead of the app's
    QString cacheHome;   // XDG_CACHE_HOME of the run (empty: a fresh one)
};

// Set in a child: it measures and writes its figure to this file.
inline QString figureFile()
{
    return qEnvironmentVariable("VARNEL_BENCH_FIGURE");
}
inline bool isChild()
{
    return !figureFile().isEmpty();
}
inline bool isBare()
{
    return qEnvironmentVariableIntValue("VARNEL_BENCH_BARE") != 0;
}

// In a child: its figure, for the parent's summary.
inline void report(double figure)
{
    QFile file(figureFile());
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::number(figure, 'f', 1));
}

// Runs this program as a child for `which`, its output passed through;
// its figure, or none when it failed.
inline std::optional<double> run(const Case &which, const QByteArray &display)
{
    QTemporaryDir scratch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARNEL_BENCH_FIGURE"), scratch.filePath(QStringLiteral("figure")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(which.platform));
    env.insert(QStringLiteral("XDG_CACHE_HOME"),
               which.cacheHome.isEmpty() ? scratch.filePath(QStringLiteral("cache")) : which.cacheHome);
    // Qt wants a private runtime folder; a run with none has it made here.
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR"))) {
        const QString runtime = scratch.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }
    if (which.platform == "xcb")
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    if (which.bare)
        env.insert(QStringLiteral("VARNEL_BENCH_BARE"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("VARNEL_BENCH_BARE"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    std::fflush(stdout);
    child.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    if (!child.waitForFinished(180000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    QFile figure(scratch.filePath(QStringLiteral("figure")));
    if (!figure.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool number = false;
    const double value = figure.readAll().toDouble(&number);
    return number ? std::optional<double>(value) : std::nullopt;
}

// A bare Qt Quick window of the main window's size, one plain item in it.
inline QQuickWindow *bareWindow()
{
    auto *window = new QQuickWindow;
    window->setColor(QColor(0x20, 0x20, 0x24));
    window->resize(1440, 900);
    auto *item = new QQuickItem(window->contentItem());
    item->setSize(QSizeF(1440, 900));
    window->show();
    return window;
}

// Median of three runs' figures, with the smallest and the largest.
struct Spread {
    double min = 0, median = 0, max = 0;
    bool complete = false;
};
inline Spread spread(QList<double> figures, int wanted)
{
    Spread s;
    if (figures.size() != wanted || figures.isEmpty())
        return s;
    std::sort(figures.begin(), figures.end());
    s.min = figures.first();
    s.median = figures.at(figures.size() / 2);
    s.max = figures.last();
    s.complete = true;
    return s;
}

// "min / median / max" of some runs' figures, each printed with `format`.
inline QByteArray spreadText(std::vector<double> v, const char *format = "%.1f")
{
    if (v.empty())
        return "-";
    std::sort(v.begin(), v.end());
    const auto one = [format](double x) {
        char out[32];
        std::snprintf(out, sizeof out, format, x);
        return QByteArray(out);
    };
    return one(v.front()) + " / " + one(v[v.size() / 2]) + " / " + one(v.back());
}

} // namespace BenchPlatforms
