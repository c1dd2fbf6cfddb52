// What the bridge into a team member's sandboxed preview adds to a request:
// the same small site run as a plain task's preview and as a member's (in
// bubblewrap, reached through socat on both sides), each asked 300 times
// over a fresh connection, as a browser's first load of each file does;
// the median and the 90th percentile of each, and their difference.
//
//   build/bench/bench_previewbridge

#include "Preview/PreviewManager.h"
#include "Preview/PreviewSandbox.h"
#include "Store/AppStore.h"
#include "Store/Catalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRequests = 300;

// Milliseconds of one GET over a fresh connection, or a negative number.
double oneRequest(int port)
{
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(5000))
        return -1;
    socket.write("GET /index.html HTTP/1.0\r\nHost: localhost\r\n\r\n");
    QByteArray answer;
    // The request is HTTP/1.0 with no keep-alive, so the server's close marks the end of the
    // answer. The loop stops when the socket leaves the connected state or when 5 seconds pass
    // without new data.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    // Bytes that came in together with the close are still buffered once the loop has ended.
    answer += socket.readAll();
    // The clock is read after the last byte, so connecting and waiting for the close are part of
    // the figure.
    return answer.startsWith("HTTP/1.") ? clock.nsecsElapsed() / 1e6 : -1;
}

// The times cover successful requests only; failures are counted apart. If every request fails,
// both times stay 0.
struct Figures
{
    double median = 0;
    double p90 = 0;
    int failed = 0;
};

Figures measure(int port)
{
    std::vector<double> times;
    Figures f;
    for (int i = 0; i < kRequests; ++i) {
        const double ms = oneRequest(port);
        if (ms < 0)
            ++f.failed;
        else
            times.push_back(ms);
    }
    // With no samples the indexes below would point past the end of the vector.
    if (times.empty())
        return f;
    std::sort(times.begin(), times.end());
    f.median = times[times.size() / 2];
    // With all 300 samples this is index 270, the 271st fastest, and the median is index 150.
    // Integer division keeps the index below the size even for a single sample.
    f.p90 = times[times.size() * 9 / 10];
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir root;
    // Set before the store and the manager exist. The worktrees made below lie under this same
    // data directory.
    qputenv("VARNEL_HOME", root.filePath(QStringLiteral("data")).toUtf8());
    qputenv("SHELL", "/bin/sh");
    QCoreApplication app(argc, argv);
    if (!PreviewSandbox::works()) {
        std::printf("bubblewrap and socat do not run here: nothing measured\n");
        return 0;
    }
    AppStore store;
    Project project;
    project.name = QStringLiteral("loja");
    project.path = root.filePath(QStringLiteral("loja"));
    QDir().mkpath(project.path);
    store.catalog().setProjects({project});
    TaskItem maestro;
    maestro.projectID = project.id;
    maestro.maestroFlag = true;
    // The maestro stays at index 0, so the plain task is tasks[1] and the member tasks[2]; the
    // code below counts on this order.
    QList<TaskItem> tasks{maestro};
    for (const QString &name : {QStringLiteral("sozinha"), QStringLiteral("membro")}) {
        TaskItem task;
        task.projectID = project.id;
        task.title = name;
        task.worktree = root.filePath(QStringLiteral("data/worktrees/") + name);
        QDir().mkpath(task.worktree);
        QFile page(task.worktree + QStringLiteral("/index.html"));
        if (!page.open(QIODevice::WriteOnly))
            return 1;
        page.write("<h1>loja</h1>");
        // Besides title and folder, the parent is all that sets the two tasks apart.
        if (name == QLatin1String("membro"))
            task.parentID = maestro.id;
        tasks.append(task);
    }
    store.setTasks(tasks);
    PreviewManager previews(store);
    for (int i = 1; i < tasks.size(); ++i) {
        // waitFor turns the event loop until the coroutine ends. A value is the failure's text; an
        // empty result still leaves readiness to be awaited below.
        const std::optional<QString> failure = QCoro::waitFor(
            previews.start(tasks[i], QStringLiteral("python3 -m http.server --bind 127.0.0.1 $PORT")));
        if (failure) {
            std::printf("preview did not start: %s\n", qPrintable(*failure));
            return 1;
        }
    }
    // Skips the maestro, for which no preview was started.
    const auto allReady = [&] {
        return std::all_of(tasks.begin() + 1, tasks.end(), [&](const TaskItem &t) {
            const auto entry = previews.entry(t.id);
            return entry && entry->ready;
        });
    };
    QElapsedTimer waited;
    waited.start();
    // There is no app.exec() here, so events get their turn only through this call. The 60 seconds
    // are shared by both previews.
    while (!allReady() && waited.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    const bool ready = allReady();
    if (!ready) {
        std::printf("the previews did not answer\n");
        return 1;
    }
    // Dereferencing the entries relies on allReady having just found both. The previews are
    // measured in turn, so their requests never overlap.
    const Figures plain = measure(previews.entry(tasks[1].id)->port);
    const Figures member = measure(previews.entry(tasks[2].id)->port);
    std::printf("plain preview:  median %.2f ms, p90 %.2f ms, %d failed of %d\n", plain.median, plain.p90,
                plain.failed, kRequests);
    std::printf("member preview: median %.2f ms, p90 %.2f ms, %d failed of %d\n", member.median, member.p90,
                member.failed, kRequests);
    // A difference between two medians, not a median of paired differences: 1.20 and 1.75 ms give
    // 0.55. Noise can make it negative.
    std::printf("added by the bridge: median %.2f ms, p90 %.2f ms\n", member.median - plain.median,
                member.p90 - plain.p90);
    // The previews must end before root, declared first and so destroyed last, removes their
    // folders.
    previews.stopAll();
    previews.waitForStops();
    return 0;
}
