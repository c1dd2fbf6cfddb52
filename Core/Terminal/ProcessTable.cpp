/*
 * Reads processes from /proc afresh on each call and keeps no state between calls. read() lists
 * the numeric folders and passes each to entry(), which checks the owner before parse() picks out
 * the fields. A process can vanish between any two steps, so failures give an empty or false
 * answer instead of an error.
 */
#include "Terminal/ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ctime>
#include <unistd.h>

namespace ProcessTable {

namespace {

// "pid (name) state ppid pgrp session ...": the name may hold blanks and
// parentheses, so the fields are read after its last closing parenthesis;
// the start time is the 20th of them.
std::optional<Entry> parse(qint64 pid, const QByteArray &line)
{
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // Skips the parenthesis and the blank after it, which makes field 0 the state, 1 the parent, 3
    // the session and 19 the start time.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 20 || fields.at(0).isEmpty())
        return std::nullopt;
    Entry e;
    e.pid = pid;
    e.state = fields.at(0).at(0);
    bool ok = true;
    // Each conversion overwrites ok, so all remembers whether an earlier one failed.
    bool all = true;
    e.parent = fields.at(1).toLongLong(&ok);
    all = all && ok;
    e.session = fields.at(3).toLongLong(&ok);
    all = all && ok;
    e.start = fields.at(19).toULongLong(&ok);
    all = all && ok;
    if (!all)
        return std::nullopt;
    return e;
}

} // namespace

std::optional<Entry> entry(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    const QString folder = QStringLiteral("/proc/%1").arg(pid);
    if (QFileInfo(folder).ownerId() != ::getuid())
        return std::nullopt; // another user's, or gone
    QFile stat(folder + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(pid, stat.readAll());
}

QList<Entry> read()
{
    QList<Entry> table;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        if (const std::optional<Entry> e = entry(pid))
            table.append(*e);
    }
    return table;
}

quint64 ticksNow()
{
    // This clock also counts time spent suspended, as the kernel's start times do, so the two can
    // be compared.
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    long hz = ::sysconf(_SC_CLK_TCK);
    if (hz <= 0)
        hz = 100;
    // Rounds down to whole ticks: at 100 ticks a second one tick is 10,000,000 ns, so 12.345 s
    // gives 1200 + 34 = 1234.
    return quint64(now.tv_sec) * quint64(hz) + quint64(now.tv_nsec) / (1000000000ull / quint64(hz));
}

bool environmentHolds(qint64 pid, const QByteArray &wanted)
{
    if (wanted.isEmpty())
        return false;
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = file.readAll();
    // Entries are separated by NUL bytes and compared whole, so "A=1" does not match "A=12".
    for (const QByteArray &item : all.split('\0')) {
        if (item == wanted)
            return true;
    }
    return false;
}

QByteArray controlGroup(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cgroup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("0::"))
            return line.mid(3);
    }
    return {};
}

QString controlGroupFolder(const QByteArray &group)
{
    // ProcessEnding removes the folder returned here, so a path that could climb out with ".." is
    // refused, as is one with a backslash.
    if (!group.startsWith('/') || group.contains("/..") || group.contains('\\'))
        return {};
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        // "id parent major:minor root point options [optional...] - type source ..."
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields varies, so the file system type is found from the lone
        // dash.
        const qsizetype dash = fields.indexOf(QByteArrayLiteral("-"));
        if (fields.size() < 5 || dash < 0 || dash + 1 >= fields.size() || fields.at(dash + 1) != "cgroup2")
            continue;
        const QByteArray root = fields.at(3);
        const QByteArray point = fields.at(4);
        if (root.contains('\\') || point.contains('\\'))
            continue;
        QByteArray inside = group;
        // The mount may show only a subtree. With root "/a" mounted at "/m", group "/a/b" becomes
        // "/m/b"; a group outside that root, or the root itself, gives an empty answer.
        if (root != "/") {
            if (!group.startsWith(root + '/'))
                return {};
            inside = group.mid(root.size());
        }
        return QFile::decodeName(point + inside);
    }
    return {};
}

} // namespace ProcessTable
