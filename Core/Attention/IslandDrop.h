#pragma once

// The items of a drop on the island become file paths: each item is read on
// a worker thread, what is not a local file is left out, and the paths come
// back once, on the main thread, in the order of the items (not the order in
// which their reads end).

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace IslandDrop {

// Reads one dropped item's address; none when it cannot be read. An empty
// function stands for an item that offers no address at all.
using Loader = std::function<std::optional<QUrl>()>;

// Starts every loader on the thread pool and calls `done` exactly once on
// the main thread with the local file paths in item order (possibly
// none). Returns at once. Nothing is called when `context` (a main-thread
// object) is gone by then.
void loadPaths(QList<Loader> items, QObject *context, std::function<void(QStringList)> done);

// Loaders for addresses the window already holds (a drop's URL list).
QList<Loader> loaders(const QList<QUrl> &urls);

} // namespace IslandDrop
