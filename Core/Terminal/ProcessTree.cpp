/*
 * Takes one snapshot of parent links from /proc, orders a process and its descendants from it, and
 * signals them in reverse. Processes of all users that can be read enter the map; nothing is kept
 * between calls.
 */
#include "Terminal/ProcessTree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/types.h>

namespace ProcessTree {

QMap<qint64, QList<qint64>> children()
{
    QMap<qint64, QList<qint64>> map;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue; // ended while we looked
        const QByteArray line = stat.readAll();
        // "pid (command) state ppid ...": the command may hold spaces and
        // parentheses, so read after the last closing parenthesis.
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 2)
            continue;
        const qint64 ppid = fields.at(1).toLongLong(&ok);
        if (ok)
            map[ppid].append(pid);
    }
    return map;
}

// Takes from the end of the stack: if 10 has children 11 and 12, and 12 has child 13, the order is
// 10, 12, 13, 11.
QList<qint64> visitOrder(qint64 root, const QMap<qint64, QList<qint64>> &children)
{
    QList<qint64> order;
    QList<qint64> stack{root};
    while (!stack.isEmpty()) {
        const qint64 pid = stack.takeLast();
        if (order.contains(pid))
            continue; // pid reuse cannot make a cycle, but never loop
        order.append(pid);
        stack.append(children.value(pid));
    }
    return order;
}

void kill(qint64 pid)
{
    // To the system call, zero or a negative number means a process group or every reachable
    // process, so such values must not get through.
    if (pid <= 0)
        return;
    const QMap<qint64, QList<qint64>> map = children();
    if (map.isEmpty()) {
        ::kill(pid_t(pid), SIGHUP);
        return;
    }
    const QList<qint64> order = visitOrder(pid, map);
    // Walking backwards signals children before their parent: 11, 13, 12, 10 in the example above.
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        ::kill(pid_t(*it), SIGHUP);
        ::kill(pid_t(*it), SIGTERM);
    }
}

} // namespace ProcessTree
