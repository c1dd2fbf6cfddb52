#pragma once

#include <QList>
#include <QMap>

// Ending a process together with everything it started. Safe on any thread.
namespace ProcessTree {

// Parent process id -> child ids, from the kernel's process table, or an
// empty map when it cannot be read.
QMap<qint64, QList<qint64>> children();

// The process and its descendants, each parent before its children
// (depth first, the last child found first).
QList<qint64> visitOrder(qint64 root, const QMap<qint64, QList<qint64>> &children);

// Sends SIGHUP and then SIGTERM to every descendant of `pid`, the deepest
// first, and finally to `pid` itself. When the process table cannot be read
// only `pid` receives SIGHUP. Processes already gone are ignored.
void kill(qint64 pid);

} // namespace ProcessTree
