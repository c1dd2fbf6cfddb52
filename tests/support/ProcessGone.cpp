#include "ProcessGone.h"

#include <QFile>

namespace {

// The fields after the command name in /proc/<pid>/stat; empty when the
// process is gone. The name is in parentheses and may hold blanks.
QList<QByteArray> statFields(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    return line.mid(close + 2).split(' ');
}

// Field 22 of the stat line (the start time) is the 20th after the name.
constexpr int startField = 19;

} // namespace

ProcessGone::ProcessGone(const QList<qint64> &pids)
{
    for (qint64 pid : pids) {
        const QList<QByteArray> fields = statFields(pid);
        Seen seen;
        seen.pid = pid;
        seen.ended = fields.size() <= startField;
        if (!seen.ended)
            seen.start = fields.at(startField);
        m_seen << seen;
    }
}

bool ProcessGone::gone(qint64 pid)
{
    for (Seen &seen : m_seen) {
        if (seen.pid != pid)
            continue;
        if (!seen.ended) {
            const QList<QByteArray> fields = statFields(pid);
            seen.ended = fields.size() <= startField || fields.at(0) == "Z" || fields.at(0) == "X"
                || fields.at(startField) != seen.start;
        }
        return seen.ended;
    }
    return true;
}
