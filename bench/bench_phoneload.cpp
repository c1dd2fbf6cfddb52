// The phone server under load: 32 phones polling the status every 2 seconds
// (each from its own loopback address, as phones on a network are), while
// one hostile peer opens connections as fast as it can and holds them. The
// server must keep answering the phones, and its memory must not grow.
//
//     bench_phoneload             # a 12-second run
//     bench_phoneload --seconds 60
//
// Prints the phones' answers and latency (median, p99, worst), the hostile
// peer's connections, and the process's resident memory over the run.

#include "Phone/PhoneServer.h"
#include "Phone/PhoneServerResponder.h"
#include "Phone/PhoneToken.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Stands in for the routes: a status of 40 tasks, built on the main thread.
class StatusResponder : public PhoneServerResponder
{
public:
    QCoro::Task<PhoneReply> respond(HTTPRequest request, QString token) override
    {
        const bool ok = PhoneToken::matches(request.header(u"x-varnel-token"), token);
        QJsonArray tasks;
        for (int i = 0; i < 40; ++i)
            tasks.append(QJsonObject{{QStringLiteral("id"), i}, {QStringLiteral("title"), QStringLiteral("Tarefa %1").arg(i)},
                                     {QStringLiteral("status"), QStringLiteral("Trabalhando")}});
        co_return PhoneReply{HTTPResponse::json(QJsonObject{{QStringLiteral("tasks"), tasks}}, ok ? 200 : 401), ok};
    }
};

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

int connectFrom(const char *from, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The port is picked at connect, not at bind: a bind with port 0 walks
    // every port in use and slows each connection down.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0
        || ::connect(fd, reinterpret_cast<sockaddr *>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct Results
{
    std::mutex lock;
    std::vector<double> latenciesMs;
    int ok = 0;
    int failed = 0;
};

// One phone: every 2 seconds a status request on a new connection.
void phone(int index, quint16 port, QByteArray request, Clock::time_point end, Results *results)
{
    const QByteArray from = "127.0.0." + QByteArray::number(10 + index);
    auto next = Clock::now() + std::chrono::milliseconds(2000 * index / 32);
    while (next < end) {
        std::this_thread::sleep_until(next);
        next += std::chrono::seconds(2);
        const auto start = Clock::now();
        bool good = false;
        const int fd = connectFrom(from.constData(), port);
        if (fd >= 0) {
            timeval limit{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
                QByteArray got;
                char buffer[16384];
                for (;;) {
                    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                    if (n <= 0)
                        break;
                    got.append(buffer, n);
                }
                good = got.startsWith("HTTP/1.1 200 ");
            }
            ::close(fd);
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::lock_guard guard(results->lock);
        if (good) {
            ++results->ok;
            results->latenciesMs.push_back(ms);
        } else {
            ++results->failed;
        }
    }
}

// The hostile peer: connections as fast as it can, a few bytes on some, each
// held until it has 256 open.
void hostile(quint16 port, Clock::time_point end, std::atomic<long> *opened, std::atomic<long> *errors)
{
    std::deque<int> held;
    while (Clock::now() < end) {
        const int fd = connectFrom("127.0.0.66", port);
        if (fd < 0) {
            ++*errors;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ++*opened;
        if (*opened % 2 == 0)
            ::send(fd, "GET / HTTP/1.1\r\nHost: x", 23, MSG_NOSIGNAL | MSG_DONTWAIT);
        held.push_back(fd);
        if (held.size() > 256) {
            ::close(held.front());
            held.pop_front();
        }
    }
    for (int fd : held)
        ::close(fd);
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 12;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--seconds")
            seconds = std::max(4, QByteArray(argv[i + 1]).toInt());

    QTemporaryDir dir;
    PhoneSettings settings = PhoneSettings::defaults();
    settings.enabled = true;
    settings.port = 0;
    settings.save(dir.filePath(QStringLiteral("phone.json")));
    StatusResponder responder;
    PhoneServer::Options options;
    options.settingsPath = dir.filePath(QStringLiteral("phone.json"));
    options.responder = &responder;
    options.lanAddress = [] { return std::optional<QString>(); };
    PhoneServer server(std::move(options));
    server.startIfEnabled();
    while (server.state().kind == PhoneServer::Kind::starting)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (server.state().kind != PhoneServer::Kind::on) {
        std::fprintf(stderr, "the server did not start: %s\n", qPrintable(server.state().message));
        return 1;
    }
    const quint16 port = server.state().port;
    const QByteArray request = "GET /api/status HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
        + "\r\nX-Varnel-Token: " + server.settings().token.toLatin1() + "\r\n\r\n";

    const auto end = Clock::now() + std::chrono::seconds(seconds);
    Results results;
    std::atomic<long> opened{0}, errors{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 32; ++i)
        threads.emplace_back(phone, i, port, request, end, &results);
    // The phones settle first, so the first memory figure is the server's
    // working size, not its start.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    threads.emplace_back(hostile, port, end, &opened, &errors);

    std::vector<std::pair<int, long>> memory;
    QTimer sampler;
    int tick = 0;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        ++tick;
        memory.emplace_back(tick, residentKiB());
        if (Clock::now() >= end + std::chrono::seconds(1))
            app.quit();
    });
    sampler.start(1000);
    app.exec();
    for (auto &t : threads)
        t.join();

    std::printf("phone server load, %d s: 32 phones polling every 2 s, one hostile peer\n", seconds);
    std::printf("phones: %d answered, %d failed; latency median %.2f ms, p99 %.2f ms, worst %.2f ms\n", results.ok,
                results.failed, percentile(results.latenciesMs, 0.5), percentile(results.latenciesMs, 0.99),
                percentile(results.latenciesMs, 1.0));
    std::printf("hostile peer: %ld connections opened (%.0f a second), %ld connect errors\n", opened.load(),
                double(opened.load()) / seconds, errors.load());
    std::printf("resident memory (KiB) each second:");
    for (const auto &[s, kib] : memory)
        std::printf(" %ld", kib);
    std::printf("\n");
    if (memory.size() >= 4) {
        const long early = memory[1].second;
        const long late = memory.back().second;
        std::printf("growth from second 2 to the end: %+ld KiB\n", late - early);
    }
    server.finish();
    return results.failed == 0 ? 0 : 2;
}
