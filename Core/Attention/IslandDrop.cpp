/*
 * Runs each item's loader on the global thread pool, gathers the local paths in one shared
 * Gathering, and hands them over in item order. The last worker to finish queues the delivery,
 * which sorts the results and calls the callback on the application's thread.
 */
#include "Attention/IslandDrop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

struct Gathering
{
    QMutex lock;
    QList<std::pair<qsizetype, QString>> found; // item position, path
    // Loaders not yet finished; the worker that brings it to zero delivers.
    std::atomic<qsizetype> outstanding{0};
    QPointer<QObject> context;
    std::function<void(QStringList)> done;
};

} // namespace

namespace IslandDrop {

void loadPaths(QList<Loader> items, QObject *context, std::function<void(QStringList)> done)
{
    auto gathering = std::make_shared<Gathering>();
    gathering->context = context;
    gathering->done = std::move(done);

    QList<std::pair<qsizetype, Loader>> started;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i])
            started.append({i, std::move(items[i])});
    }
    // Set before any loader starts: counted one by one, a fast first loader could reach zero and
    // deliver too early.
    gathering->outstanding = started.size();

    // Handed to the application object, which outlives every window, and
    // only there, on the main thread, is the context looked at: a worker
    // never touches an object that may be going away.
    const auto deliver = [gathering] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [gathering] {
                if (!gathering->context)
                    return;
                // Read without the lock, since every worker has added its path by now. Reads
                // ending in the order 2, 0, 1 are sorted back to 0, 1, 2.
                auto &found = gathering->found;
                std::sort(found.begin(), found.end(),
                          [](const auto &a, const auto &b) { return a.first < b.first; });
                QStringList paths;
                paths.reserve(found.size());
                for (const auto &entry : std::as_const(found))
                    paths << entry.second;
                gathering->done(paths);
            },
            Qt::QueuedConnection);
    };

    // With no worker to reach zero, delivery is asked for here; it is still queued, so done never
    // runs inside this call.
    if (started.isEmpty()) {
        deliver();
        return;
    }
    for (auto &[position, loader] : started) {
        QThreadPool::globalInstance()->start([gathering, deliver, position = position, loader = std::move(loader)] {
            std::optional<QUrl> url;
            try {
                url = loader();
            } catch (...) {
                // Catching here also lets the countdown below go on; without it the delivery would
                // never come.
                url.reset(); // a failed read leaves the item out
            }
            if (url && url->isLocalFile()) {
                QMutexLocker locked(&gathering->lock);
                gathering->found.append({position, url->toLocalFile()});
            }
            if (--gathering->outstanding == 0)
                deliver();
        });
    }
}

QList<Loader> loaders(const QList<QUrl> &urls)
{
    QList<Loader> out;
    out.reserve(urls.size());
    for (const QUrl &url : urls)
        out.append([url]() -> std::optional<QUrl> { return url; });
    return out;
}

} // namespace IslandDrop
