// Ten idle pages in the real app's general browser, on the desktop's path
// (xcb and Mesa on a virtual display of its own): the memory (PSS) that the
// pages add to the app's window with no page, counting this process and the
// web engine's processes it started. Each page (a local file with text, a
// form and a small animation) is opened as a new selected tab, shown by the
// window until it has loaded, and left for the next; then the window leaves
// the browser and every page is idle. Printed: the first page alone, the
// ten pages idle as the app kept them before (frozen, whole), and the ten
// once the app let them go, three runs each (VARNEL_BENCH_RUNS), each run a
// new process, min/median/max.
//
//   build/bench/bench_browserpages

#include "BenchWindow.h"
#include "support/VirtualDisplay.h"

#include "Browser/BrowserManager.h"
#include "Browser/BrowserTab.h"
#include "Browser/BrowserTabs.h"
#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "Browser/WebPage.h"
#include "Store/Navigation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kPages = 10;

QByteArray pageText(int n)
{
    QByteArray text = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Página " + QByteArray::number(n)
        + "</title></head><body><h1>Página " + QByteArray::number(n) + "</h1>";
    for (int i = 0; i < 60; ++i)
        text += "<p>Um parágrafo de texto de uma página local, com algumas palavras a mais para ocupar a linha.</p>";
    text += "<form><input name=\"q\"><textarea></textarea><button>Enviar</button></form>"
            "<canvas id=\"c\" width=\"300\" height=\"150\"></canvas><script>"
            "var c = document.getElementById('c').getContext('2d');"
            "function frame(t) { c.fillStyle = 'hsl(' + (t / 10 % 360) + ',80%,50%)'; c.fillRect(0, 0, 300, 150);"
            " requestAnimationFrame(frame); } requestAnimationFrame(frame);"
            "</script></body></html>";
    return text;
}

// This process and every process below it (the web engine's zygote, its
// renderers and helpers).
std::vector<int> family()
{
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
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2)
            children[fields.at(1).toInt()].push_back(pid);
    }
    std::vector<int> all{int(getpid())};
    for (size_t i = 0; i < all.size(); ++i) {
        for (const int child : children[all[i]])
            all.push_back(child);
    }
    return all;
}

long pssKb(int pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// What a process of the family is: the app, or the engine's --type (with
// its utility's kind).
QByteArray kindOf(int pid)
{
    if (pid == int(getpid()))
        return "app";
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return "?";
    QByteArray kind = "other";
    for (const QByteArray &argument : file.readAll().split('\0')) {
        if (argument.startsWith("--type="))
            kind = argument.mid(7);
        else if (argument.startsWith("--utility-sub-type="))
            kind += " " + argument.mid(19);
    }
    // A zygote's children keep its words: their main thread's name tells
    // what they are (CrRendererMain, CrUtilityMain).
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        kind += " (" + comm.readAll().trimmed() + ")";
    return kind;
}

// The app's own PSS by what it maps (a file, or the kind of anonymous
// memory), the largest first.
void printAppMaps(int pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return;
    std::map<QByteArray, long> byName;
    QByteArray name;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields.at(0).contains('-') && !line.endsWith(':') && !fields.at(0).endsWith(':')) {
            name = fields.size() >= 6 ? fields.mid(5).join(' ') : QByteArray("[anonymous]");
            if (name.startsWith('/'))
                name = name.mid(name.lastIndexOf('/') + 1);
        } else if (line.startsWith("Pss:")) {
            byName[name] += line.mid(4).trimmed().split(' ').first().toLong();
        }
    }
    std::vector<std::pair<long, QByteArray>> sorted;
    for (const auto &[mapped, kb] : byName)
        sorted.emplace_back(kb, mapped);
    std::sort(sorted.rbegin(), sorted.rend());
    for (size_t i = 0; i < sorted.size() && i < 12; ++i)
        std::fprintf(stderr, "      %8.1f MB  %s\n", sorted[i].first / 1024.0, sorted[i].second.constData());
}

// PSS of the family, in MB, once things settled. With VARNEL_BENCH_DETAIL
// set, where it goes: each process, and the app's own by mapping.
double familyMb(const char *when = nullptr)
{
    QTest::qWait(3000);
    const bool detail = when && qEnvironmentVariableIsSet("VARNEL_BENCH_DETAIL");
    if (detail)
        std::fprintf(stderr, "  %s:\n", when);
    long kb = 0;
    for (const int pid : family()) {
        const long own = pssKb(pid);
        kb += own;
        if (detail) {
            std::fprintf(stderr, "    %8.1f MB  %d %s\n", own / 1024.0, pid, kindOf(pid).constData());
            if (pid == int(getpid()))
                printAppMaps(pid);
        }
    }
    return kb / 1024.0;
}

// One run: the app's window, the pages opened one by one. Writes
// "<first> <ten idle> <ten let go>" (MB over no page) to the figure file.
int child(int argc, char *argv[], bool letGo)
{
    QTemporaryDir scratch;
    BenchWindow::isolate(scratch);
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    BenchWindow::nameApplication();
    // Before: an idle page was kept whole; after: the app lets it go.
    WebPage::setLetGoAfter(letGo ? 2000 : -1);
    WebEngineBrowser engine(scratch.filePath(QStringLiteral("browser")));
    BrowserEngine::install(&engine);
    QList<QUrl> urls;
    for (int n = 1; n <= kPages; ++n) {
        const QString path = scratch.filePath(QStringLiteral("page-%1.html").arg(n));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pageText(n)) < 0)
            return 1;
        urls.append(QUrl::fromLocalFile(path));
    }
    int status = 0;
    {
        BenchWindow::App window;
        QQuickWindow *shown = window.load();
        if (!shown)
            return 1;
        shown->resize(1440, 900);
        shown->show();
        if (!QTest::qWaitForWindowExposed(shown))
            return 1;
        BrowserManager *manager = BrowserTabs::current().tabManager();
        Navigation &navigation = window.store->navigation();
        const double none = familyMb("no page");
        const auto away = [&navigation] {
            navigation.setShowingBrowser(false);
            navigation.setShowingAgents(true);
        };
        double first = 0;
        for (int n = 0; n < kPages; ++n) {
            manager->showBrowser();
            BrowserTab *tab = manager->newGeneralTab(urls.at(n), true);
            if (!QTest::qWaitFor([tab] { return tab->shown() && tab->url() && !tab->isLoading() && !tab->title().isEmpty(); },
                                 30000)) {
                std::fprintf(stderr, "page %d did not load in the window\n", n + 1);
                status = 1;
            }
            QTest::qWait(500);
            if (n == 0) {
                away();
                first = familyMb("the first page") - none;
            }
        }
        away();
        QList<WebPage *> pages;
        for (BrowserTab *tab : manager->general()) {
            if (auto *page = qobject_cast<WebPage *>(tab->page()))
                pages.append(page);
        }
        const auto allGone = [&pages] {
            return std::all_of(pages.begin(), pages.end(), [](WebPage *page) { return page->letGone(); });
        };
        if (letGo && !QTest::qWaitFor(allGone, 60000))
            std::fprintf(stderr, "not every page was let go\n");
        if (qEnvironmentVariableIsSet("VARNEL_BENCH_DETAIL")) {
            QByteArray renderers;
            for (WebPage *page : std::as_const(pages)) {
                renderers += ' ' + QByteArray::number(page->rendererPid());
                if (page->letGone())
                    renderers += "(let go)";
                else if (!page->heldBy().isEmpty())
                    renderers += '(' + page->heldBy().toUtf8() + ')';
            }
            std::fprintf(stderr, "  the pages' renderers:%s\n", renderers.constData());
        }
        const double ten = familyMb(letGo ? "ten pages let go" : "ten pages kept") - none;
        QFile figure(qEnvironmentVariable("VARNEL_BENCH_FIGURE"));
        if (figure.open(QIODevice::WriteOnly))
            figure.write(QByteArray::number(first, 'f', 1) + ' ' + QByteArray::number(ten, 'f', 1));
    }
    return status;
}

struct Run
{
    double first = 0;
    double ten = 0;
};

std::optional<Run> runChild(bool letGo, const QByteArray &display)
{
    QTemporaryDir scratch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARNEL_BENCH_FIGURE"), scratch.filePath(QStringLiteral("figure")));
    env.insert(QStringLiteral("VARNEL_BENCH_LET_GO"), letGo ? QStringLiteral("1") : QStringLiteral("0"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), scratch.filePath(QStringLiteral("cache")));
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR"))) {
        const QString runtime = scratch.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {});
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    QFile figure(scratch.filePath(QStringLiteral("figure")));
    if (!figure.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> parts = figure.readAll().split(' ');
    if (parts.size() != 2)
        return std::nullopt;
    return Run{parts.at(0).toDouble(), parts.at(1).toDouble()};
}

QString spread(QList<double> values)
{
    if (values.isEmpty())
        return QStringLiteral("no figure");
    std::sort(values.begin(), values.end());
    return QStringLiteral("min %1  median %2  max %3 MB")
        .arg(values.first(), 0, 'f', 1)
        .arg(values.at(values.size() / 2), 0, 'f', 1)
        .arg(values.last(), 0, 'f', 1);
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsEmpty("VARNEL_BENCH_FIGURE"))
        return child(argc, argv, qEnvironmentVariableIntValue("VARNEL_BENCH_LET_GO") != 0);
    VirtualDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "no virtual display: %s\n", qPrintable(display.error()));
        return 1;
    }
    QCoreApplication app(argc, argv);
    const int runs = qEnvironmentVariableIsSet("VARNEL_BENCH_RUNS") ? qEnvironmentVariableIntValue("VARNEL_BENCH_RUNS") : 3;
    QList<double> first, kept, gone;
    for (int i = 0; i < runs; ++i) {
        for (const bool letGo : {false, true}) {
            const std::optional<Run> run = runChild(letGo, display.name());
            if (!run) {
                std::printf("a run failed\n");
                continue;
            }
            std::printf("run %d %-8s first page %6.1f MB   ten idle pages %6.1f MB\n", i + 1, letGo ? "let go" : "kept",
                        run->first, run->ten);
            std::fflush(stdout);
            (letGo ? gone : kept).append(run->ten);
            first.append(run->first);
        }
    }
    std::printf("\nPSS the pages add to the app's window (app and web engine processes), xcb + Mesa, %d runs:\n", runs);
    std::printf("  the first page alone, idle:          %s\n", qPrintable(spread(first)));
    std::printf("  ten idle pages, kept whole (before):  %s\n", qPrintable(spread(kept)));
    std::printf("  ten idle pages, let go (after):       %s   (goal: under 150 MB)\n", qPrintable(spread(gone)));
    return 0;
}
