// Where the main window's memory goes, before any task is shown: the window
// over the ten shell tasks of the terminal-memory bench, settled on its first
// screen, with this process's proportional set size (PSS) split by kind of
// mapping: the heap and other anonymous memory (the app's own objects, the
// scene graph's surfaces, glyph caches), this program's code and data, the
// libraries (shared with any other program using them: PSS splits those),
// fonts and other mapped files. With VARNEL_BENCH_MAPPINGS=1 it also lists
// the largest mappings, with VARNEL_BENCH_ITEMS=1 the painted items (each
// holds an image of its size). VARNEL_BENCH_EXIT_AT_ONCE=1 leaves without
// tearing the window down, so a heap profiler run over it (heaptrack) sees
// what the window holds as what is left. VARNEL_BENCH_WINDOW_QML=<file>
// loads another window root instead (a copy with a part left out, to weigh
// that part).
//
// It runs on the desktop's path (xcb and Mesa on a virtual display) and
// offscreen (the software renderer), each beside a bare Qt Quick window on
// the same path, three runs each (VARNEL_BENCH_RUNS), and prints the app's
// resident size over that floor.

#include "BenchPlatforms.h"
#include "BenchTerminals.h"
#include "BenchWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QQuickPaintedItem>
#include <QQuickWindow>

#include <algorithm>

#include <cstdio>
#include <unistd.h>

namespace {

struct Mapping {
    QString name;
    qint64 pssKb = 0;
    qint64 rssKb = 0;
    qint64 privateKb = 0; // pages no other process maps
};

// Each mapping of this process with its PSS and RSS, in kB.
QList<Mapping> mappings()
{
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<Mapping> out;
    // Files under /proc report no size: read until the end, not to atEnd().
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A mapping starts with "start-end perms offset device inode [path]";
        // its fields follow as "Name: value kB".
        if (!fields.first().endsWith(':')) {
            out.append(Mapping{fields.size() >= 6 ? QString::fromUtf8(fields.mid(5).join(' ')) : QString()});
            continue;
        }
        if (out.isEmpty())
            continue;
        const auto value = [&line] { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLongLong(); };
        if (line.startsWith("Pss:"))
            out.last().pssKb = value();
        else if (line.startsWith("Rss:"))
            out.last().rssKb = value();
        else if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            out.last().privateKb += value();
    }
    return out;
}

QString kindOf(const QString &name, const QString &self)
{
    if (name.isEmpty() || name == QLatin1String("[heap]") || name.startsWith(QLatin1String("[anon")))
        return QStringLiteral("heap and anonymous");
    if (name.startsWith(QLatin1Char('[')))
        return QStringLiteral("stacks and kernel");
    if (name == self)
        return QStringLiteral("this program");
    if (name.contains(QLatin1String("/libQt6")))
        return QStringLiteral("Qt libraries");
    if (name.contains(QLatin1String("/qt6/plugins/")) || name.contains(QLatin1String("/qt6/qml/")))
        return QStringLiteral("Qt plugins and QML modules");
    if (name.contains(QLatin1String("libicu")))
        return QStringLiteral("ICU");
    if (name.contains(QLatin1String(".so")))
        return QStringLiteral("other libraries");
    if (name.contains(QLatin1String("/fonts/")) || name.contains(QLatin1String("fontconfig")))
        return QStringLiteral("fonts and font caches");
    if (name.startsWith(QLatin1String("/memfd:")) || name.startsWith(QLatin1String("/dev/shm")))
        return QStringLiteral("shared memory");
    return QStringLiteral("other files");
}

// The painted items under `item`, hidden ones marked (each drawn one
// holds an image of its own size, twice in the software scene graph).
void listPainted(QQuickItem *item, const QString &path)
{
    const QString here = path + QLatin1Char('/')
        + (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName());
    if (auto *painted = qobject_cast<QQuickPaintedItem *>(item))
        std::printf("  %6.1f MB  %4.0fx%-4.0f %s%s\n", painted->width() * painted->height() * 4 / 1048576.0,
                    painted->width(), painted->height(), item->isVisible() ? "" : "(hidden) ", qPrintable(here));
    for (QQuickItem *child : item->childItems())
        listPainted(child, here);
}

double mb(qint64 kb)
{
    return double(kb) / 1024.0;
}

// This process's resident size and its anonymous part, in kB.
std::pair<qint64, qint64> residentKb()
{
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    qint64 rss = 0;
    qint64 anonymous = 0;
    if (!f.open(QIODevice::ReadOnly))
        return {0, 0};
    for (const QByteArray &line : f.readAll().split('\n')) {
        const auto value = [&line] { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLongLong(); };
        if (line.startsWith("Rss:"))
            rss = value();
        else if (line.startsWith("Anonymous:"))
            anonymous = value();
    }
    return {rss, anonymous};
}

bool quiet()
{
    return qEnvironmentVariableIntValue("VARNEL_BENCH_QUIET") != 0;
}

// The floor: a bare Qt Quick window, settled as long as the app's.
int bareMain(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickWindow *window = BenchPlatforms::bareWindow();
    QElapsedTimer settle;
    settle.start();
    BenchTerminals::waitFor([&] { return settle.elapsed() > 1500; });
    const auto [rss, anonymous] = residentKb();
    if (!quiet())
        std::printf("a bare Qt Quick window (%s, %s): RSS %.1f MB, %.1f MB of it anonymous\n",
                    qPrintable(QGuiApplication::platformName()),
                    window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software renderer"
                                                                                                  : "hardware renderer",
                    mb(rss), mb(anonymous));
    BenchPlatforms::report(mb(rss));
    delete window;
    return 0;
}

// Both paths, the app's window beside the bare one, three runs each.
int parentMain(int argc, char **argv)
{
    VirtualDisplay display;
    const bool desktop = display.start(3400, 1500);
    if (!desktop)
        std::printf("no virtual display (%s): the offscreen path only\n", qPrintable(display.error()));
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, qEnvironmentVariableIsSet("VARNEL_BENCH_RUNS")
                                     ? qEnvironmentVariableIntValue("VARNEL_BENCH_RUNS") : 3);
    struct Path {
        QByteArray platform;
        const char *title;
    };
    QList<Path> paths;
    if (desktop)
        paths.append(Path{"xcb", "desktop path (xcb, Mesa)"});
    paths.append(Path{"offscreen", "offscreen (software renderer)"});
    QStringList summary;
    bool complete = true;
    for (const Path &path : paths) {
        std::printf("== %s\n", path.title);
        QList<double> bare;
        QList<double> window;
        for (int i = 0; i < runs; ++i) {
            qputenv("VARNEL_BENCH_QUIET", i == 0 ? "0" : "1");
            if (const auto figure = BenchPlatforms::run(BenchPlatforms::Case{path.platform, true, {}}, display.name()))
                bare.append(*figure);
            if (const auto figure = BenchPlatforms::run(BenchPlatforms::Case{path.platform, false, {}}, display.name()))
                window.append(*figure);
        }
        const auto b = BenchPlatforms::spread(bare, runs);
        const auto w = BenchPlatforms::spread(window, runs);
        if (!b.complete || !w.complete) {
            complete = false;
            summary.append(QStringLiteral("%1: a run failed").arg(QLatin1String(path.title)));
            continue;
        }
        summary.append(QStringLiteral("%1: the window %2 MB RSS (min %3, max %4), a bare window %5 MB (min %6, max %7): "
                                      "%8 MB over the floor")
                           .arg(QLatin1String(path.title))
                           .arg(w.median, 0, 'f', 1).arg(w.min, 0, 'f', 1).arg(w.max, 0, 'f', 1)
                           .arg(b.median, 0, 'f', 1).arg(b.min, 0, 'f', 1).arg(b.max, 0, 'f', 1)
                           .arg(w.median - b.median, 0, 'f', 1));
    }
    std::printf("== RSS, median of %d runs\n", runs);
    for (const QString &line : std::as_const(summary))
        std::printf("%s\n", qPrintable(line));
    return complete ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (!BenchPlatforms::isChild())
        return parentMain(argc, argv);
    if (BenchPlatforms::isBare())
        return bareMain(argc, argv);
    QTemporaryDir scratch;
    BenchWindow::isolate(scratch);
    BenchTerminals::plainShell();
    QApplication app(argc, argv);
    BenchWindow::nameApplication();

    const QList<TaskItem> shells = BenchTerminals::shellTasks(10, scratch.filePath(QStringLiteral("work")));
    BenchState::write(shells, 0);

    auto *bench = new BenchWindow::App;
    bench->store->start();
    const QString other = qEnvironmentVariable("VARNEL_BENCH_WINDOW_QML");
    QQuickWindow *window = other.isEmpty() ? bench->load() : bench->load(QUrl::fromLocalFile(other));
    if (!window) {
        std::fprintf(stderr, "the main window could not be made\n");
        return 1;
    }
    bench->store->catalog().setSelectedProjectID(bench->store->catalog().projects().first().id);
    QElapsedTimer settle;
    settle.start();
    BenchTerminals::waitFor([&] { return settle.elapsed() > 1500; });

    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QList<Mapping> all = mappings();
    QMap<QString, Mapping> kinds;
    Mapping total;
    for (const Mapping &m : all) {
        Mapping &k = kinds[kindOf(m.name, self)];
        k.pssKb += m.pssKb;
        k.rssKb += m.rssKb;
        total.pssKb += m.pssKb;
        total.rssKb += m.rssKb;
        total.privateKb += m.privateKb;
    }
    const auto [rssKb, anonymousKb] = residentKb();
    BenchPlatforms::report(mb(rssKb));
    if (quiet()) {
        delete bench;
        return 0;
    }
    std::printf("the main window alone (10 shell tasks, none shown; %s, %s): %.1f MB PSS (RSS %.1f MB)\n",
                qPrintable(QGuiApplication::platformName()),
                window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software renderer"
                                                                                              : "hardware renderer",
                mb(total.pssKb), mb(total.rssKb));
    std::printf("  resident: %.1f MB, %.1f MB of it anonymous\n", mb(rssKb), mb(anonymousKb));
    // PSS moves with whatever else runs and shares the libraries; the pages
    // only this process maps do not.
    std::printf("  its own pages (private, shared with no other process): %.1f MB\n", mb(total.privateKb));
    QList<QPair<QString, Mapping>> sorted;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        sorted.append({it.key(), it.value()});
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.second.pssKb > b.second.pssKb; });
    for (const auto &[name, m] : sorted)
        std::printf("  %-28s %6.1f MB PSS (RSS %6.1f MB)\n", qPrintable(name), mb(m.pssKb), mb(m.rssKb));

    if (qEnvironmentVariableIntValue("VARNEL_BENCH_MAPPINGS")) {
        QList<Mapping> largest = all;
        std::sort(largest.begin(), largest.end(), [](const Mapping &a, const Mapping &b) { return a.pssKb > b.pssKb; });
        std::printf("the largest mappings:\n");
        for (const Mapping &m : largest.mid(0, 30))
            std::printf("  %8.1f MB PSS (RSS %6.1f MB) %s\n", mb(m.pssKb), mb(m.rssKb),
                        qPrintable(m.name.isEmpty() ? QStringLiteral("(anonymous)") : m.name));
    }
    if (qEnvironmentVariableIntValue("VARNEL_BENCH_ITEMS")) {
        std::printf("the painted items shown (an image each, of width x height x 4 bytes):\n");
        listPainted(window->contentItem(), QString());
    }
    std::fflush(stdout);
    if (qEnvironmentVariableIntValue("VARNEL_BENCH_EXIT_AT_ONCE"))
        ::_exit(0);
    delete bench;
    return 0;
}
