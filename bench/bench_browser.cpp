// The browser's web engine, off screen: the memory (PSS) of this process and
// of the web engine's processes it started, and the processor they use,
// with 0, 1 and 10 task pages open on a local busy page (an animation frame
// loop and a 10 ms timer), live and idle; and the time of a script call's
// round trip on a loaded page; then the same ten once the app let them go.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_browser

#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "Browser/WebPage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <QCoroTask>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// The counter n is a global of the page, so the timed script calls further down can read it.
constexpr char busyPage[] = R"HTML(<!doctype html><html><head><title>Busy</title></head><body>
<canvas id="c" width="400" height="300"></canvas><script>
var c = document.getElementById("c").getContext("2d");
function frame(t) { c.fillStyle = "hsl(" + (t / 10 % 360) + ",80%,50%)"; c.fillRect(0, 0, 400, 300); requestAnimationFrame(frame); }
requestAnimationFrame(frame);
var n = 0; setInterval(function () { n++; }, 10);
</script></body></html>)HTML";

// This process and every process below it (the web engine's zygote, its
// renderers and helpers).
std::vector<int> family()
{
    // Maps a parent's pid to its children, built from one pass over /proc. A process that ends
    // during the pass fails to open and is skipped.
    std::map<int, std::vector<int>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The process name stands in parentheses and may itself hold spaces or parentheses, so the
        // split starts after the last one. From "42 (a b) S 7 ..." it gives "S", "7", ..., which
        // puts the parent's pid at index 1.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2)
            children[fields.at(1).toInt()].push_back(pid);
    }
    std::vector<int> all{int(getpid())};
    // The list grows while it is walked, which reaches grandchildren and deeper. It goes by index
    // because push_back can move the vector's storage and break an iterator.
    for (size_t i = 0; i < all.size(); ++i) {
        for (const int child : children[all[i]])
            all.push_back(child);
    }
    return all;
}

// Proportional set size, in kB.
long pss(int pid)
{
    // PSS splits each shared memory page among the processes that map it, so the figures of a
    // family can be added up without counting shared memory twice. A process that has gone or
    // cannot be read counts as 0.
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// User and system time, in clock ticks.
long long ticks(int pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // The fields start at the state, the third of the stat line, so indexes 11 and 12 are its 14th
    // and 15th: user and system time.
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : 0;
}

// The engine figures are sums over all descendants of this process. CPU is in percent of one core,
// so a sum can pass 100.
struct Figures
{
    double appMb = 0;
    double engineMb = 0;
    double appCpu = 0;
    double engineCpu = 0;
};

Figures measure()
{
    // Lets the last change of pages or idle state settle before memory is read; the CPU window
    // starts after that.
    QTest::qWait(2000);
    Figures figures;
    std::map<int, long long> start;
    for (const int pid : family()) {
        const double mb = pss(pid) / 1024.0;
        (pid == int(getpid()) ? figures.appMb : figures.engineMb) += mb;
        start[pid] = ticks(pid);
    }
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(3000);
    // Turns ticks into percent of one core: at 100 ticks a second over 3 seconds the scale is 1/3,
    // so 300 ticks make 100 %. The elapsed time is measured, as the wait can overrun.
    const double scale = 100.0 / sysconf(_SC_CLK_TCK) / (clock.elapsed() / 1000.0);
    // The family is listed again: a process that started during the wait has no entry in start,
    // reads as 0 there and counts with all its time.
    for (const int pid : family()) {
        const double used = (ticks(pid) - start[pid]) * scale;
        (pid == int(getpid()) ? figures.appCpu : figures.engineCpu) += used;
    }
    return figures;
}

void print(const char *what, const Figures &figures)
{
    std::printf("%-14s PSS app %6.1f MB  engine processes %6.1f MB  total %6.1f MB   "
                "CPU app %5.1f %%  engine processes %5.1f %%\n",
                what, figures.appMb, figures.engineMb, figures.appMb + figures.engineMb, figures.appCpu,
                figures.engineCpu);
    // Shows each row as soon as it is measured, even when the output goes to a pipe.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt WebEngine needs its process-wide set-up done before the application object exists, so
    // this stays first.
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    QTemporaryDir data;
    {
        // The inner scope closes the file, which writes out its buffer before a page loads it.
        QFile page(data.filePath(QStringLiteral("busy.html")));
        if (!page.open(QIODevice::WriteOnly))
            return 1;
        page.write(busyPage);
    }
    const QUrl url = QUrl::fromLocalFile(data.filePath(QStringLiteral("busy.html")));
    // Declared before the pages, so it is destroyed after them.
    WebEngineBrowser engine(data.filePath(QStringLiteral("browser")));

    // The baseline that the totals at the end are taken against: the engine object exists, but no
    // page has been made.
    const Figures none = measure();
    print("0 pages", none);
    std::vector<std::unique_ptr<WebPage>> pages;
    // Brings the number of pages up to count and keeps those already open: after open(1), open(10)
    // adds nine.
    const auto open = [&](int count) {
        while (int(pages.size()) < count) {
            pages.push_back(engine.makeWebPage(QUuid::createUuid(), BrowserDevice::desktop));
            // The spy is set before the load starts, so a quick finish is not missed. A page that
            // fails to load is told and still kept in the list.
            QSignalSpy finished(pages.back().get(), &BrowserPage::finished);
            pages.back()->load(url);
            if (!finished.wait(30000))
                std::printf("a page did not load\n");
        }
    };
    const auto idle = [&](bool on) {
        for (const auto &page : pages)
            page->setIdle(on);
    };

    open(1);
    print("1 page live", measure());
    idle(true);
    const Figures oneIdle = measure();
    print("1 page idle", oneIdle);
    // The calls are timed on a live page, not an idle one.
    idle(false);

    // The round trip of a call that settles at once.
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer clock;
        clock.start();
        // Runs the event loop until the reply is there, so the calls go one after another. A
        // failed call is told, but its time still counts.
        const PageScriptResult result = QCoro::waitFor(pages.front()->call(QStringLiteral("return n"), {}, 5000));
        times.push_back(clock.nsecsElapsed() / 1e6);
        if (!result.ok)
            std::printf("a call failed: %s\n", qPrintable(result.error));
    }
    std::sort(times.begin(), times.end());
    // The indexes 100 and 180 are the median and p90 of exactly 200 sorted times; they must change
    // with the loop's count.
    std::printf("call round trip median %.2f ms  p90 %.2f ms  max %.2f ms (200 calls)\n", times[100],
                times[180], times.back());
    std::fflush(stdout);

    open(10);
    print("10 pages live", measure());
    idle(true);
    const Figures tenIdle = measure();
    print("10 pages idle", tenIdle);
    // The app lets a page that stays idle go: its renderer ends, its view
    // and history stay.
    int gone = 0;
    for (const auto &page : pages) {
        // The wait's result is dropped on purpose: a page still held after it is tried anyway, and
        // letGo's own answer decides whether it counts as gone.
        static_cast<void>(QTest::qWaitFor([&page] { return page->heldBy().isEmpty(); }, 10000));
        gone += page->letGo() ? 1 : 0;
    }
    const Figures tenGone = measure();
    print("10 pages let go", tenGone);
    const auto total = [](const Figures &f) { return f.appMb + f.engineMb; };
    std::printf("10 idle task pages let go (%d of 10) add %.1f MB to no page (goal: under 150 MB)\n", gone,
                total(tenGone) - total(none));
    // The first page carries the engine's start, so it is taken out before dividing by the nine
    // others: if one page adds 60 MB and ten add 150, each further one is (150 - 60) / 9 = 10 MB.
    std::printf("10 idle task pages add %.1f MB to no page (goal: under 150 MB): the first (the engine's own "
                "start with it) %.1f MB, each further one %.1f MB\n",
                total(tenIdle) - total(none), total(oneIdle) - total(none), (total(tenIdle) - total(oneIdle)) / 9);
    return 0;
}
