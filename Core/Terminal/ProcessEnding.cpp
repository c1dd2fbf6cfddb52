#include "Terminal/ProcessEnding.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using ProcessTable::Entry;

namespace {

bool sameProcess(const Entry &a, const Entry &b)
{
    return a.pid == b.pid && a.start == b.start;
}

bool alive(const Entry &member, const QHash<qint64, Entry> &byPid)
{
    const auto it = byPid.constFind(member.pid);
    return it != byPid.cend() && sameProcess(*it, member) && !it->ended();
}

QHash<qint64, Entry> indexed(const QList<Entry> &table)
{
    QHash<qint64, Entry> byPid;
    for (const Entry &e : table)
        byPid.insert(e.pid, e);
    return byPid;
}

} // namespace

ProcessEnding::ProcessEnding(Marks marks)
    : m_marks(std::move(marks))
{
}

bool ProcessEnding::isMember(const Entry &entry) const
{
    return std::any_of(m_members.cbegin(), m_members.cend(),
                       [&](const Entry &member) { return sameProcess(member, entry); });
}

bool ProcessEnding::marked(const Entry &entry)
{
    if (m_marks.environment.isEmpty())
        return false;
    const QPair<qint64, quint64> key(entry.pid, entry.start);
    const auto known = m_marked.constFind(key);
    if (known != m_marked.cend())
        return *known;
    const bool holds = ProcessTable::environmentHolds(entry.pid, m_marks.environment);
    m_marked.insert(key, holds);
    return holds;
}

bool ProcessEnding::grouped(const Entry &entry)
{
    if (m_marks.group.isEmpty())
        return false;
    const QPair<qint64, quint64> key(entry.pid, entry.start);
    const auto known = m_grouped.constFind(key);
    if (known != m_grouped.cend())
        return *known;
    const QByteArray path = ProcessTable::controlGroup(entry.pid);
    const bool in = path.mid(path.lastIndexOf('/') + 1).startsWith(m_marks.group);
    if (in)
        m_groups.insert(path);
    m_grouped.insert(key, in);
    return in;
}

QByteArray ProcessEnding::taskGroupPrefix(const QString &taskId)
{
    return QByteArrayLiteral("varnel-task-") + taskId.toUtf8() + '.';
}

const QList<Entry> &ProcessEnding::find(const QList<Entry> &table)
{
    const QHash<qint64, Entry> byPid = indexed(table);
    // This process and the ones that started it are never ended here.
    QSet<qint64> spared;
    for (qint64 pid = ::getpid(); pid > 1 && !spared.contains(pid);) {
        spared.insert(pid);
        pid = byPid.contains(pid) ? byPid.value(pid).parent : 0;
    }
    const qint64 root = m_marks.root;
    auto isRoot = [&](const Entry &e) {
        return root > 0 && e.pid == root && (m_marks.rootStart ? e.start == *m_marks.rootStart : e.start <= m_marks.asked);
    };
    // A session's id is never handed to a new process while the session
    // has members; once a new process holds the root's pid, the root's
    // session is over.
    const bool rootSessionLasts = root > 0
        && (byPid.contains(root) ? isRoot(byPid.value(root))
                                 : !QFileInfo::exists(QStringLiteral("/proc/%1").arg(root)));
    // Until no more are found: a child is found once its parent is.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Entry &e : table) {
            if (e.pid <= 1 || spared.contains(e.pid) || isMember(e))
                continue;
            const auto parent = byPid.constFind(e.parent);
            // Start times count whole clock ticks: one started in the tick
            // of the ask shares it, so it counts as already running.
            const bool before = e.start <= m_marks.asked;
            const bool belongs = isRoot(e) || (rootSessionLasts && e.session == root && before)
                || (parent != byPid.cend() && isMember(*parent)) || (before && (marked(e) || grouped(e)));
            if (belongs) {
                // Also notes the task's group it is in, to remove once empty.
                grouped(e);
                m_members.append(e);
                grew = true;
            }
        }
    }
    return m_members;
}

void ProcessEnding::end(int graceMs)
{
    // First the hang-up alone, so a program that cleans up on it can; then
    // the terminate; at the end of the grace the kill. Each with a continue:
    // a stopped process acts on nothing else until it runs again.
    const int terminateAfterMs = std::min(1000, graceMs);
    qsizetype hungUp = 0;
    bool terminated = false;
    QElapsedTimer since;
    since.start();
    QHash<qint64, Entry> byPid;
    for (;;) {
        const QList<Entry> table = ProcessTable::read();
        byPid = indexed(table);
        find(table);
        // The ones found last first: children before the shells that would
        // pass a hang-up on to them.
        for (qsizetype i = m_members.size(); i > hungUp; --i) {
            ::kill(pid_t(m_members.at(i - 1).pid), SIGHUP);
            ::kill(pid_t(m_members.at(i - 1).pid), SIGCONT);
        }
        hungUp = m_members.size();
        QList<Entry> running;
        for (const Entry &member : std::as_const(m_members)) {
            if (alive(member, byPid))
                running.prepend(member);
        }
        if (running.isEmpty()) {
            removeGroups();
            return;
        }
        if (since.elapsed() >= graceMs)
            break;
        if (since.elapsed() >= terminateAfterMs && !terminated) {
            terminated = true;
            for (const Entry &member : std::as_const(running)) {
                ::kill(pid_t(member.pid), SIGTERM);
                ::kill(pid_t(member.pid), SIGCONT);
            }
        }
        QThread::msleep(50);
    }
    for (const Entry &member : std::as_const(m_members)) {
        if (alive(member, byPid))
            ::kill(pid_t(member.pid), SIGKILL);
    }
    if (!m_groups.isEmpty()) {
        // A group can go only once the killed are gone from it.
        for (int wait = 0; wait < 20; ++wait) {
            const QHash<qint64, Entry> now = indexed(ProcessTable::read());
            if (std::none_of(m_members.cbegin(), m_members.cend(),
                             [&](const Entry &member) { return alive(member, now); }))
                break;
            QThread::msleep(50);
        }
    }
    removeGroups();
}

void ProcessEnding::removeGroups()
{
    // A group goes once it is empty; one still holding a process (killed
    // a moment ago, or another session's) stays.
    for (const QByteArray &group : std::as_const(m_groups)) {
        const QString folder = ProcessTable::controlGroupFolder(group);
        if (!folder.isEmpty())
            ::rmdir(QFile::encodeName(folder).constData());
    }
}

void ProcessEnding::endAll(const Marks &marks, int graceMs)
{
    ProcessEnding ending(marks);
    ending.end(graceMs);
}
