// How fast the phone API answers GET /api/status over loopback with 2,000
// tasks and 50 pending decisions in the store, and how long each answer
// holds the window's thread. The requests go out one after another from a
// client thread over real sockets to the API served on 127.0.0.1 by the
// app's phone server (its listener on its own thread, the routes on the main
// thread, where the status is built from the store's live records).
// Prints the median, p99 and worst latency, the answer's size, the longest
// time one answer kept the main thread, and the longest gap between turns
// of its event loop (a 1 ms timer); the answer's own CPU time beside its
// wall time, since other work on the machine stretches the latter.

#include "BenchState.h"

#include "Phone/HttpMessages.h"
#include "Phone/PhoneRoutes.h"
#include "Phone/PhoneServer.h"
#include "Phone/PhoneSettings.h"
#include "Phone/StorePhoneSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int decisionCount = 50;
constexpr int warmUp = 50;
constexpr int requests = 2000;
QByteArray token;

qint64 longestAnswerNs = 0;
qint64 longestAnswerCpuNs = 0;

// The calling thread's own CPU time: a loaded machine stretches the wall
// clock of an answer, not the work the main thread did for it.
qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The routes, timed: how long each answer holds the main thread.
class TimedRoutes final : public PhoneServerResponder
{
public:
    explicit TimedRoutes(PhoneSource &source) : m_routes(source) {}

    QCoro::Task<PhoneReply> respond(HTTPRequest request, QString token) override
    {
        QElapsedTimer held;
        held.start();
        const qint64 cpu = threadCpuNs();
        // The status route never suspends: routing and encoding are one
        // stretch of the main thread.
        QCoro::Task<PhoneReply> answering = m_routes.respond(std::move(request), std::move(token));
        PhoneReply reply = co_await std::move(answering);
        longestAnswerNs = std::max(longestAnswerNs, held.nsecsElapsed());
        longestAnswerCpuNs = std::max(longestAnswerCpuNs, threadCpuNs() - cpu);
        co_return reply;
    }

private:
    PhoneRoutes m_routes;
};

// One request on its own connection; the answer's byte count, or -1.
qint64 get(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    const QByteArray request = "GET /api/status HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
        + "\r\nX-Varnel-Token: " + token + "\r\n\r\n";
    if (::send(fd, request.constData(), size_t(request.size()), 0) != request.size()) {
        ::close(fd);
        return -1;
    }
    qint64 total = 0;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    return total;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("VARNEL_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);

    AppStore store;
    Project project;
    project.name = QStringLiteral("loja");
    project.path = QStringLiteral("/home/ana/loja");
    QList<TaskItem> tasks;
    for (int n = 0; n < BenchState::taskCount; ++n) {
        TaskItem t = BenchState::makeTask(project.id, n);
        if (n < decisionCount)
            t.status = TaskStatus::waiting;
        tasks.append(t);
    }
    QList<Decision> decisions;
    for (int n = 0; n < decisionCount; ++n) {
        Decision d = Decision::make(tasks.at(n).id,
                                    QStringLiteral("Claude needs your permission to use Bash"),
                                    Decision::Kind::permission, QDateTime::currentDateTimeUtc());
        d.detail = QStringLiteral("npm run test -- --filter cupom-%1 && git diff --stat").arg(n);
        decisions.append(d);
    }
    store.catalog().setProjects({project});
    store.setTasks(tasks);
    store.live().setDecisions(decisions);

    StorePhoneSource source(store);

    // The two parts of one answer, alone: building the status from the
    // store, and writing it as JSON.
    std::vector<qint64> builds, objects, encodes;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        const PhoneStatus status = source.phoneStatus();
        builds.push_back(t.nsecsElapsed());
        t.restart();
        const QJsonObject json = status.toJson();
        objects.push_back(t.nsecsElapsed());
        t.restart();
        const HTTPResponse encoded = HTTPResponse::json(json);
        encodes.push_back(t.nsecsElapsed());
    }
    std::sort(builds.begin(), builds.end());
    std::sort(encodes.begin(), encodes.end());
    std::sort(objects.begin(), objects.end());

    TimedRoutes routes(source);
    PhoneSettings settings = PhoneSettings::defaults();
    settings.enabled = true;
    settings.port = 0;
    const QString settingsPath = home.filePath(QStringLiteral("phone.json"));
    if (!settings.save(settingsPath)) {
        std::fprintf(stderr, "phone.json not written\n");
        return 1;
    }
    PhoneServer::Options options;
    options.settingsPath = settingsPath;
    options.responder = &routes;
    options.lanAddress = [] { return std::optional<QString>(); };
    options.detectTailscale = []() -> QCoro::Task<std::optional<TailscaleInfo>> { co_return std::nullopt; };
    PhoneServer server(std::move(options));
    server.startIfEnabled();
    QElapsedTimer starting;
    starting.start();
    while (server.state().kind != PhoneServer::Kind::on && starting.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (server.state().kind != PhoneServer::Kind::on) {
        std::fprintf(stderr, "the phone server did not start: %s\n", qPrintable(server.state().message));
        return 1;
    }
    token = server.settings().token.toLatin1();

    // The longest gap between two turns of the main thread's event loop.
    QElapsedTimer loop;
    loop.start();
    qint64 lastTurn = 0;
    qint64 longestGapNs = 0;
    QTimer meter;
    meter.setInterval(1);
    QObject::connect(&meter, &QTimer::timeout, [&] {
        const qint64 now = loop.nsecsElapsed();
        longestGapNs = std::max(longestGapNs, now - lastTurn);
        lastTurn = now;
    });

    std::vector<qint64> latencies;
    latencies.reserve(requests);
    std::atomic<qint64> bytes{0};
    std::atomic<int> failures{0};
    const quint16 port = server.state().port;
    std::thread client([&] {
        for (int i = 0; i < warmUp; ++i)
            get(port);
        QMetaObject::invokeMethod(&app, [&] {
            longestAnswerNs = 0;
            longestAnswerCpuNs = 0;
            lastTurn = loop.nsecsElapsed();
            longestGapNs = 0;
            meter.start();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int i = 0; i < requests; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const qint64 n = get(port);
            const auto end = std::chrono::steady_clock::now();
            if (n <= 0)
                ++failures;
            bytes = n;
            latencies.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
        }
        QMetaObject::invokeMethod(&app, [&] { app.quit(); });
    });
    app.exec();
    client.join();
    meter.stop();
    server.finish();

    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) { return latencies[size_t(q * double(latencies.size() - 1))]; };
    std::printf("GET /api/status, %d tasks, %d pending decisions, %d requests over loopback (one connection each)\n",
                BenchState::taskCount, decisionCount, requests);
    std::printf("  answer size       %lld bytes (80 rows)\n", static_cast<long long>(bytes.load()));
    std::printf("  latency median    %.2f ms\n", ms(at(0.5)));
    std::printf("  latency p99       %.2f ms\n", ms(at(0.99)));
    std::printf("  latency worst     %.2f ms\n", ms(latencies.back()));
    std::printf("  longest answer on the main thread  %.2f ms\n", ms(longestAnswerNs));
    std::printf("  longest answer, main thread's CPU  %.2f ms\n", ms(longestAnswerCpuNs));
    std::printf("  longest event-loop gap             %.2f ms\n", ms(longestGapNs));
    std::printf("  status built (median of 200)       %.2f ms\n", ms(builds[builds.size() / 2]));
    std::printf("  status as JSON values (median)     %.2f ms\n", ms(objects[objects.size() / 2]));
    std::printf("  JSON written (median of 200)       %.2f ms\n", ms(encodes[encodes.size() / 2]));
    std::printf("  failed requests   %d\n", failures.load());
    return failures.load() == 0 ? 0 : 1;
}
