// The agents' browser commands as an agent runs them: the real `varnel` tool
// process, from its start to its exit, against the app's own command bridge
// (the app's store, channels and services, built in this process) driving a
// real web engine task page on a local site served by Python's http.server.
//
// - `varnel browser text` on a page already loaded, beside what it is made
//   of: `varnel tasks` from the task's own folder (the same tool and bridge
//   without the browser), the same from the shared folder (whose requests
//   are not checked against git), the git check alone (`git ls-files` run
//   plainly, and through the app's Git::run, which reads the copy's git
//   settings first) and the same reading script called in-process;
// - `varnel browser open <local address>`: the reply time, the page's own
//   load in the same run (from the page's load start to its end, as the
//   page's load signals tell it, and the document's own Navigation Timing),
//   and the reply time over that load. `open` waits 0.4 s after the load
//   before it replies, which the figure includes.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_browsercli

#include "AppServices.h"
#include "Browser/BrowserEngine.h"
#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "Browser/WebPage.h"
#include "Channels/AgentChannels.h"
#include "Foundation/AppLock.h"
#include "Foundation/Paths.h"
#include "Git/Git.h"
#include "Projects/AgentFolder.h"
#include "Store/AppStore.h"
#include "Terminal/TerminalManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroTask>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()))];
}

void printRow(const char *what, const std::vector<double> &values)
{
    std::printf("  %-52s %8.2f %8.2f %8.2f\n", what, percentile(values, 0.5), percentile(values, 0.9),
                percentile(values, 0.99));
    std::fflush(stdout);
}

// A page with some text, a form and a long body, as a site's page has.
constexpr char sitePage[] = R"HTML(<!doctype html><html><head><meta charset="utf-8"><title>Loja</title>
<style>body { font-family: sans-serif; } .item { height: 60px; border-bottom: 1px solid #ccc; }</style>
</head><body><h1>Loja de teste</h1>
<form><label>Nome <input name="nome"></label> <button type="submit">Enviar</button></form>
<div id="list"></div><script>
var list = document.getElementById("list");
for (var i = 0; i < 200; i++) { var d = document.createElement("div"); d.className = "item"; d.textContent = "Produto " + i + " por R$ " + (i * 3 + 9) + ",90"; list.appendChild(d); }
</script></body></html>)HTML";

// One run of the tool: start and exit times, and what it printed.
struct ToolRun
{
    Clock::time_point start;
    Clock::time_point end;
    int status = -1;
    std::string out;
    double ms() const { return milliseconds(end - start); }
};

// Runs the tool in the pool's thread, so this thread's event loop keeps
// serving the bridge and the page meanwhile.
ToolRun runTool(QThreadPool &pool, const std::vector<std::string> &arguments, const std::string &outFile,
                const char *program = VARNEL_CLI_BIN, char **environment = environ)
{
    QFuture<ToolRun> future = QtConcurrent::run(&pool, [arguments, outFile, program, environment] {
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program));
        for (const auto &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string errFile = outFile + ".err";
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ToolRun run;
        run.start = Clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, program, &actions, nullptr, argv.data(), environment) == 0)
            waitpid(pid, &run.status, 0);
        run.end = Clock::now();
        posix_spawn_file_actions_destroy(&actions);
        QFile out(QString::fromStdString(outFile));
        if (out.open(QIODevice::ReadOnly))
            run.out = out.readAll().toStdString();
        QFile err(QString::fromStdString(errFile));
        if (err.open(QIODevice::ReadOnly))
            run.out += err.readAll().toStdString();
        return run;
    });
    QFutureWatcher<ToolRun> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<ToolRun>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    return future.result();
}

bool succeeded(const ToolRun &run)
{
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

// The engine the app installs, keeping the task pages it makes so the bench
// can follow their loads.
class RecordingEngine final : public BrowserEngine
{
public:
    explicit RecordingEngine(const QString &folder)
        : m_engine(folder)
    {
    }
    bool available() const override { return true; }
    std::unique_ptr<BrowserPage> makePage(std::optional<QUuid> task, BrowserDevice device) override
    {
        std::unique_ptr<WebPage> page = m_engine.makeWebPage(task, device);
        pages.push_back(page.get());
        return page;
    }
    void removeTaskData(const QUuid &task) override { m_engine.removeTaskData(task); }
    WebEngineBrowser &engine() { return m_engine; }

    std::vector<QPointer<WebPage>> pages;

private:
    WebEngineBrowser m_engine;
};

// The local site: Python's own server on a free port of 127.0.0.1.
class Site
{
public:
    bool start(const QString &folder)
    {
        m_server.setProgram(QStringLiteral("python3"));
        m_server.setArguments({QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                               QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("--directory"), folder});
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start();
        if (!m_server.waitForStarted(5000))
            return false;
        QByteArray said;
        QElapsedTimer clock;
        clock.start();
        while (!said.contains("port ") && clock.elapsed() < 10000) {
            m_server.waitForReadyRead(500);
            said += m_server.readAllStandardOutput();
        }
        const qsizetype at = said.indexOf("port ");
        if (at < 0)
            return false;
        m_port = said.mid(at + 5).split(' ').first().toInt();
        return m_port > 0;
    }
    ~Site()
    {
        m_server.kill();
        m_server.waitForFinished(3000);
    }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path); }

private:
    QProcess m_server;
    int m_port = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelBench"));
    QCoreApplication::setApplicationName(QStringLiteral("browsercli"));

    QTemporaryDir home(QStringLiteral("/tmp/varnel-bbench-XXXXXX"));
    if (!home.isValid())
        return 1;
    qputenv("VARNEL_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QSettings().setValue(QStringLiteral("varnel.terminals.persist"), false);
    Paths::ensure();
    // The store is used without its start-up: hold the lock that tells the
    // tool an app is running, as start-up would.
    if (!AppLock::holdForProcess(Paths::root())) {
        std::fprintf(stderr, "could not take the app's lock\n");
        return 1;
    }

    const QString siteFolder = home.filePath(QStringLiteral("site"));
    QDir().mkpath(siteFolder);
    {
        QFile page(siteFolder + QStringLiteral("/loja.html"));
        if (!page.open(QIODevice::WriteOnly))
            return 1;
        page.write(sitePage);
    }
    Site site;
    if (!site.start(siteFolder)) {
        std::fprintf(stderr, "the local site did not start (python3 -m http.server)\n");
        return 1;
    }

    RecordingEngine engine(Paths::root() + QStringLiteral("/browser"));
    BrowserEngine::install(&engine);
    AppStore store;
    TerminalManager terminals;
    AppServices services(store, terminals);
    // The app's own 0.25 s poll; the folders' watch wakes it at once.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &store, &AppStore::pollBridge);
    poll.start(250);

    Project project;
    project.name = QStringLiteral("Loja");
    project.path = home.filePath(QStringLiteral("loja"));
    QDir().mkpath(project.path);
    TaskItem task;
    task.id = QUuid::createUuid();
    task.projectID = project.id;
    task.title = QStringLiteral("Tela de login");
    task.agent = AgentKind::claude;
    task.status = TaskStatus::running;
    task.worktree = home.filePath(QStringLiteral("copia"));
    task.branch = QStringLiteral("varnel/tela-de-login");
    task.createdAt = QDateTime::currentDateTimeUtc();
    QDir().mkpath(task.worktree);
    // The app reads a task's requests only from a git copy.
    if (QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), task.worktree}) != 0) {
        std::fprintf(stderr, "git init failed\n");
        return 1;
    }
    AgentFolder::prepare(task.worktree);
    store.catalog().setProjects({project});
    store.setTasks({task});
    QCoreApplication::processEvents();

    qputenv("VARNEL_RPC", AgentFolder::rpcDir(task.worktree).value_or(QString()).toUtf8());
    qputenv("VARNEL_TASK", task.id.toString(QUuid::WithoutBraces).toUpper().toUtf8());
    if (!services.channels().watching(*AgentFolder::rpcDir(task.worktree)))
        std::printf("note: the task's request folder is not watched: requests wait for the 0.25 s poll\n");

    QThreadPool pool;
    pool.setMaxThreadCount(1);
    const std::string outFile = home.filePath(QStringLiteral("out.txt")).toStdString();
    const std::string address = site.url(QStringLiteral("loja.html")).toStdString();

    // The first open makes the task's page and profile and starts the
    // engine's processes: not counted.
    ToolRun first = runTool(pool, {"browser", "open", address}, outFile);
    if (!succeeded(first) || engine.pages.empty()) {
        std::fprintf(stderr, "varnel browser open failed (%d): %s\n", first.status, first.out.c_str());
        return 1;
    }
    std::printf("first open (page, profile and engine processes made): %.1f ms\n", first.ms());
    WebPage *page = engine.pages.back();

    // The page's own load, as its signals tell it.
    Clock::time_point loadStart;
    Clock::time_point loadEnd;
    QObject::connect(page, &BrowserPage::loadingChanged, page, [&](bool loading) {
        if (loading)
            loadStart = Clock::now();
    });
    QObject::connect(page, &BrowserPage::finished, page, [&] { loadEnd = Clock::now(); });

    const auto navigationMs = [&]() -> double {
        const PageScriptResult timing = QCoro::waitFor(page->call(
            QStringLiteral("const e = performance.getEntriesByType('navigation')[0]; return e ? e.loadEventEnd : -1"),
            {}, 5000));
        return timing.ok && timing.value ? timing.value->toDouble() : -1;
    };

    // The same tool through the shared request folder, which no task owns
    // and whose requests are not checked against git.
    std::vector<std::string> sharedEnvironment;
    for (char **variable = environ; *variable; ++variable) {
        if (std::string(*variable).rfind("VARNEL_RPC=", 0) != 0)
            sharedEnvironment.emplace_back(*variable);
    }
    sharedEnvironment.push_back("VARNEL_RPC=" + Paths::rpc().toStdString());
    std::vector<char *> shared;
    for (std::string &variable : sharedEnvironment)
        shared.push_back(variable.data());
    shared.push_back(nullptr);

    const uint runs = 200;
    const uint opens = 40;
    std::vector<double> text;
    std::vector<double> tasks;
    std::vector<double> sharedTasks;
    std::vector<double> git;
    std::vector<double> appGit;
    std::vector<double> inProcess;
    for (uint i = 0; i < runs; ++i) {
        // A failed read is told and left out of the figures.
        const ToolRun read = runTool(pool, {"browser", "text"}, outFile);
        if (succeeded(read) && read.out.find("Produto 199") != std::string::npos)
            text.push_back(read.ms());
        else
            std::printf("varnel browser text failed (%d) at run %u: %s\n", read.status, i, read.out.c_str());
        const ToolRun list = runTool(pool, {"tasks"}, outFile);
        if (!succeeded(list)) {
            std::fprintf(stderr, "varnel tasks failed (%d): %s\n", list.status, list.out.c_str());
            return 1;
        }
        tasks.push_back(list.ms());
        const ToolRun fromShared = runTool(pool, {"tasks"}, outFile, VARNEL_CLI_BIN, shared.data());
        if (!succeeded(fromShared)) {
            std::fprintf(stderr, "varnel tasks from the shared folder failed (%d): %s\n", fromShared.status,
                         fromShared.out.c_str());
            return 1;
        }
        sharedTasks.push_back(fromShared.ms());
        const std::string copy = task.worktree.toStdString();
        git.push_back(runTool(pool, {"-C", copy, "ls-files", "-z", "--cached"}, outFile, "git").ms());
        QElapsedTimer vetting;
        vetting.start();
        Git::run({QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--cached")},
                 *AgentFolder::rpcDir(task.worktree));
        appGit.push_back(vetting.nsecsElapsed() / 1e6);
        QElapsedTimer clock;
        clock.start();
        const PageScriptResult direct =
            QCoro::waitFor(page->call(QStringLiteral("return document.body.innerText"), {}, 5000));
        inProcess.push_back(clock.nsecsElapsed() / 1e6);
        if (!direct.ok)
            std::fprintf(stderr, "an in-process call failed: %s\n", qPrintable(direct.error));
    }

    std::vector<double> open;
    std::vector<double> load;
    std::vector<double> navigation;
    std::vector<double> over;
    std::vector<double> toLoadStart;
    std::vector<double> afterLoad;
    for (uint i = 0; i < opens; ++i) {
        loadStart = {};
        loadEnd = {};
        const std::string target = address + "?n=" + std::to_string(i);
        const ToolRun run = runTool(pool, {"browser", "open", target}, outFile);
        if (!succeeded(run) || loadEnd == Clock::time_point{} || loadStart == Clock::time_point{}) {
            std::fprintf(stderr, "varnel browser open failed (%d): %s\n", run.status, run.out.c_str());
            return 1;
        }
        open.push_back(run.ms());
        load.push_back(milliseconds(loadEnd - loadStart));
        navigation.push_back(navigationMs());
        over.push_back(run.ms() - load.back());
        toLoadStart.push_back(milliseconds(loadStart - run.start));
        afterLoad.push_back(milliseconds(run.end - loadEnd));
    }

    std::printf("varnel tool, start to exit, against the app's bridge and a real task page"
                "      median      p90      p99 (ms)\n");
    printRow("varnel browser text (page loaded)", text);
    printRow("  reference: varnel tasks (same tool and bridge)", tasks);
    printRow("  reference: varnel tasks, shared folder (no git check)", sharedTasks);
    printRow("  reference: git ls-files in the task copy alone", git);
    printRow("  reference: the same through the app's Git::run", appGit);
    printRow("  reference: the same read called in-process", inProcess);
    printRow("varnel browser open <local page>", open);
    printRow("  the page's own load (its load signals)", load);
    printRow("  the page's own load (Navigation Timing)", navigation);
    printRow("  open over the page's own load", over);
    printRow("    tool start to the load's start", toLoadStart);
    printRow("    load's end to the tool's exit (0.4 s pause in it)", afterLoad);
    std::printf("(%u runs of text and tasks, %u of open; goals: text under 50 ms, open under 300 ms over the load)\n",
                runs, opens);
    std::fflush(stdout);

    BrowserEngine::install(nullptr);
    return 0;
}
