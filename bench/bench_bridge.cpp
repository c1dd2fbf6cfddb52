// Time from a request file written by another writer (as the command-line
// tool does: "<id>.req.tmp", then a rename to "<id>.req") to its response
// file being readable, with the app's 0.25-second poll. Two runs: the shared
// request folder, and a task's own folder (which is checked against git
// before its requests are claimed).

#include "Channels/RequestBridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// At one request every 4 ms a run writes for at least 4 seconds, so it spans about 16 polls and
// the requests fall at many different points between two polls.
constexpr int kRequests = 1000;
constexpr auto kSpacing = std::chrono::milliseconds(4);

// All in milliseconds; they stay 0 when no request was answered.
struct Figures
{
    double median = 0;
    double p99 = 0;
    double worst = 0;
};

// Writes the requests from a thread of its own and watches for answers.
Figures measure(const QString &folderPath, const RequestFolder &folder)
{
    const std::string dir = QFile::encodeName(folderPath).toStdString();
    std::mutex lock;
    // Holds the requests still waiting for an answer, by id, with the time each was sent. The lock
    // guards this map and the latencies, which both threads and the stop timer use.
    std::map<int, Clock::time_point> written;
    std::vector<double> latencies;
    std::atomic<bool> writing{true};

    std::thread writer([&] {
        for (int i = 0; i < kRequests; ++i) {
            const std::string base = dir + "/" + std::to_string(100000 + i);
            const std::string body = R"({"cmd":"tasks","args":{},"caller":""})";
            const int fd = ::open((base + ".req.tmp").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                (void)!::write(fd, body.data(), body.size());
                ::close(fd);
            }
            {
                // The time is recorded before the rename, so the entry exists before the bridge
                // can see the request, and the rename itself counts in the latency.
                std::lock_guard guard(lock);
                written[100000 + i] = Clock::now();
            }
            // The rename makes the request appear under its final name with its whole body;
            // writing straight to that name could show the bridge half a file.
            std::rename((base + ".req.tmp").c_str(), (base + ".req").c_str());
            std::this_thread::sleep_for(kSpacing);
        }
        writing = false;
    });

    std::thread reader([&] {
        int answered = 0;
        // Ends the thread when answers go missing, so that the join below cannot wait forever.
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (answered < kRequests && Clock::now() < deadline) {
            std::vector<int> seen;
            {
                std::lock_guard guard(lock);
                // Ids are collected first and erased in a second loop, since erasing inside this
                // one would invalidate its iterator.
                for (const auto &[id, at] : written) {
                    const std::string res = dir + "/" + std::to_string(id) + ".res";
                    if (::access(res.c_str(), R_OK) == 0)
                        seen.push_back(id);
                }
                // One time serves every answer found in this pass, so a latency also holds the
                // scan and up to about half a millisecond of the reader's sleep.
                const auto now = Clock::now();
                for (int id : seen) {
                    latencies.push_back(std::chrono::duration<double, std::milli>(now - written[id]).count());
                    written.erase(id);
                    ::unlink((dir + "/" + std::to_string(id) + ".res").c_str());
                    ++answered;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });

    // The handler replies at once without suspending, so the figures show the bridge's own delay
    // and not a command's work.
    RequestBridge bridge(
        [](QString, QJsonObject, std::optional<QUuid>, BridgeCall) -> QCoro::Task<CommandReply> {
            co_return CommandReply{true, QStringLiteral("ok")};
        });
    QTimer poll;
    poll.setInterval(250);
    QObject::connect(&poll, &QTimer::timeout, [&] { bridge.poll({folder}); });
    poll.start();
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        std::lock_guard guard(lock);
        // The map is also empty before the first request, so an empty map means the end only once
        // the writer has finished.
        if (!writing && (written.empty() || latencies.size() >= size_t(kRequests)))
            QCoreApplication::quit();
    });
    stop.start(20);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::quit(); });
    // Longer than the reader's 60 seconds, so a run with lost answers still leaves the event loop
    // and prints what it has.
    giveUp.start(90000);
    QCoreApplication::exec();
    // Both threads hold references to this function's locals and must end before it returns; after
    // the joins the latencies can be read without the lock.
    writer.join();
    reader.join();

    std::sort(latencies.begin(), latencies.end());
    Figures figures;
    if (!latencies.empty()) {
        figures.median = latencies[latencies.size() / 2];
        // With 1000 answers the sorted index is 990, and the median above is index 500, the upper
        // of the two middle values.
        figures.p99 = latencies[std::min(latencies.size() - 1, size_t(latencies.size() * 0.99))];
        figures.worst = latencies.back();
    }
    std::printf("  answered %zu of %d\n", latencies.size(), kRequests);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;

    std::printf("bridge: %d requests, one every %lld ms, poll every 250 ms\n", kRequests,
                static_cast<long long>(kSpacing.count()));

    const QString shared = home.filePath(QStringLiteral("rpc"));
    QDir().mkpath(shared);
    // No task and no copy go with the shared folder; the second run below passes both.
    const Figures a = measure(shared, {shared, std::nullopt, QString()});
    std::printf("shared folder:    median %.1f ms, p99 %.1f ms, worst %.1f ms\n", a.median, a.p99, a.worst);

    const QString copy = home.filePath(QStringLiteral("copy"));
    const QString own = copy + QStringLiteral("/.varnel/rpc");
    QDir().mkpath(own);
    // A task's copy is a git checkout: the bridge lists its tracked files
    // before it runs anything from it.
    QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), copy});
    const Figures b = measure(own, {own, QUuid::createUuid(), copy});
    std::printf("task's own folder: median %.1f ms, p99 %.1f ms, worst %.1f ms\n", b.median, b.p99, b.worst);
    return 0;
}
