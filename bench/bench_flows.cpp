// Replaying a recorded 20-step flow (ten fields typed, ten links followed:
// eleven pages) on the real web engine, off screen, against a local site,
// beside the pages' own load and script time: the same eleven loads and the
// same twenty page scripts run back to back with nothing in between. Prints
// each figure for several rounds, the runner's share over the pages' own
// time, and how much of the runner's time is its fixed settle pauses.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_flows [rounds]

#include "Browser/BrowserCommands.h"
#include "Browser/BrowserTab.h"
#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "Browser/WebPage.h"
#include "BrowserTools/FlowRunner.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Builds a chain of small linked pages in a temporary folder, serves them from a python3 child
// process and times two ways of walking the chain. One way calls the page scripts directly, the
// other hands a flow to FlowRunner; both take a new page from the one shared engine. The flow's
// selectors, link text and closing text have to match the HTML written here, so change them
// together. This constant counts links, not pages: 10 gives p0.html to p10.html.
constexpr int kPages = 10;

bool writeSite(const QString &folder)
{
    for (int i = 0; i <= kPages; ++i) {
        QFile page(QDir(folder).filePath(QStringLiteral("p%1.html").arg(i)));
        if (!page.open(QIODevice::WriteOnly))
            return false;
        // The last page has no #next and is the only one holding "Fim", so the flow's expected
        // text can be found only after all ten clicks.
        const QString next = i < kPages ? QStringLiteral("<a id=\"next\" href=\"p%1.html\">Seguir</a>").arg(i + 1)
                                        : QStringLiteral("<p>Fim</p>");
        // The first arg fills every %1 and the second fills %2, so the order of the two calls
        // matters. The script copies each input event's value into #eco, which gives typing some
        // page work to trigger.
        page.write(QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>P%1</title></head><body>"
                                  "<h1>Página %1</h1><input id=\"f\"><p id=\"eco\"></p>%2<script>"
                                  "document.getElementById('f').addEventListener('input', function (e) {"
                                  " document.getElementById('eco').textContent = e.target.value; });"
                                  "</script></body></html>")
                       .arg(i)
                       .arg(next)
                       .toUtf8());
    }
    return true;
}

int freePort()
{
    // Port 0 makes the system pick an unused port. The probe closes when it goes out of scope,
    // which frees the number for the server process.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

BrowserFlow twentySteps()
{
    BrowserFlow flow;
    flow.name = QStringLiteral("Vinte passos");
    flow.startPath = QStringLiteral("/p0.html");
    for (int i = 0; i < kPages; ++i) {
        // Pair i acts on page i: for i = 3 it types "valor 3" on p3.html, then follows the link to
        // p4.html.
        flow.steps.append(FlowStep{QStringLiteral("type"), QStringLiteral("#f"), QStringLiteral("valor %1").arg(i),
                                   std::nullopt, false});
        flow.steps.append(FlowStep{QStringLiteral("click"), QStringLiteral("#next"), std::nullopt, QStringLiteral("Seguir"),
                                   false});
    }
    flow.expectText = QStringLiteral("Fim");
    return flow;
}

// The same loads and scripts, back to back: the pages' own time.
double bare(WebEngineBrowser &engine, const QUrl &site)
{
    // Made before the clock starts, as the tab is in replay, so creating a page counts in neither
    // figure.
    std::unique_ptr<WebPage> page = engine.makeWebPage(QUuid::createUuid(), BrowserDevice::desktop);
    QElapsedTimer clock;
    clock.start();
    QSignalSpy finished(page.get(), &BrowserPage::finished);
    page->load(site.resolved(QUrl(QStringLiteral("/p0.html"))));
    // A timeout is only printed; the time spent waiting stays in the result.
    if (!finished.wait(20000))
        std::printf("the first page did not load\n");
    for (int i = 0; i < kPages; ++i) {
        QCoro::waitFor(page->call(QString::fromLatin1(BrowserScripts::type),
                                  {{QStringLiteral("s"), QStringLiteral("#f")}, {QStringLiteral("t"), QStringLiteral("valor %1").arg(i)}},
                                  10000));
        finished.clear();
        QCoro::waitFor(page->call(QString::fromLatin1(BrowserScripts::click), {{QStringLiteral("s"), QStringLiteral("#next")}}, 10000));
        if (!finished.wait(20000))
            std::printf("page %d did not load\n", i + 1);
    }
    return clock.nsecsElapsed() / 1e6;
}

double replay(WebEngineBrowser &engine, const QUrl &site, bool *passed)
{
    BrowserTab tab(QUuid::createUuid(), QDir::tempPath(), engine.makeWebPage(QUuid::createUuid(), BrowserDevice::desktop));
    QElapsedTimer clock;
    clock.start();
    // waitFor runs an event loop until the flow ends, so the local tab outlives the coroutine that
    // points to it.
    const FlowResult result = QCoro::waitFor(FlowRunner::run(twentySteps(), &tab, site));
    const double ms = clock.nsecsElapsed() / 1e6;
    *passed = result.passed;
    if (!result.passed)
        std::printf("the flow failed: %s\n", qPrintable(result.message));
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, so the medians below always have an
    // element to pick.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // Declared before the server and the engine, so it is destroyed after both and its files
    // outlast their use.
    QTemporaryDir data;
    if (!data.isValid() || !writeSite(data.path()))
        return 1;
    const int port = freePort();
    QProcess server;
    server.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("--bind"),
                                             QStringLiteral("127.0.0.1"), QString::number(port), QStringLiteral("--directory"),
                                             data.path()});
    if (!server.waitForStarted(5000))
        return 1;
    // waitForStarted tells only that the process runs, not that Python is listening yet.
    QTest::qWait(800);
    const QUrl site(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    WebEngineBrowser engine(data.filePath(QStringLiteral("engine")));

    // The pauses the runner keeps whatever the pages do: after the start,
    // after each click, at the end.
    const FlowRunner::Timing timing;
    // Typing steps add no term here. The sum must follow the flow: another click step means
    // another settleAfterClick.
    const double fixed = timing.settleAfterStart + kPages * timing.settleAfterClick + timing.settleAtEnd;

    // One round to warm the engine and the site up, not counted.
    bool passed = false;
    bare(engine, site);
    replay(engine, site, &passed);

    std::vector<double> pages;
    std::vector<double> runs;
    std::printf("20-step flow, %d pages, %d rounds (ms)\n", kPages + 1, rounds);
    for (int i = 0; i < rounds; ++i) {
        const double own = bare(engine, site);
        const double run = replay(engine, site, &passed);
        pages.push_back(own);
        runs.push_back(run);
        // With pages at 400 ms, runner at 1000 and fixed pauses at 500, the two shares are +150 %
        // and +25 %.
        std::printf("round %d: pages' own load+script %7.1f   runner %7.1f   %s   runner over pages %+7.1f %%   "
                    "runner beyond its fixed pauses (%.0f) over pages %+7.1f %%\n",
                    i + 1, own, run, passed ? "passed" : "FAILED", (run - own) / own * 100.0, fixed,
                    (run - fixed - own) / own * 100.0);
        std::fflush(stdout);
    }
    std::sort(pages.begin(), pages.end());
    std::sort(runs.begin(), runs.end());
    // Each list is sorted on its own, so the two medians may come from different rounds. An even
    // count takes the upper middle: the third of four.
    const double ownMid = pages[pages.size() / 2];
    const double runMid = runs[runs.size() / 2];
    std::printf("median: pages %7.1f  runner %7.1f  runner over pages %+7.1f %%  fixed pauses %.0f  "
                "runner beyond fixed pauses over pages %+7.1f %%\n",
                ownMid, runMid, (runMid - ownMid) / ownMid * 100.0, fixed, (runMid - fixed - ownMid) / ownMid * 100.0);
    // The server would run on by itself, so it is killed and then waited for before its QProcess
    // is destroyed.
    server.kill();
    server.waitForFinished(2000);
    return 0;
}
