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

#include "BenchTerminals.h"
#include "BenchWindow.h"

#include <QApplication>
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

} // namespace

int main(int argc, char **argv)
{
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
    bench->store->setSelectedProjectID(bench->store->projects().first().id);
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
    std::printf("the main window alone (10 shell tasks, none shown; %s, %s): %.1f MB PSS (RSS %.1f MB)\n",
                qPrintable(QGuiApplication::platformName()),
                window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software renderer"
                                                                                              : "hardware renderer",
                mb(total.pssKb), mb(total.rssKb));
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
