#pragma once

#include <QList>
#include <QtGlobal>

// Whether processes seen earlier have ended. A process is known by its pid
// and its start time, so a pid the kernel hands to a new process counts as
// gone, and a read that races the reaper (the stat file opens, then reads
// empty) cannot make an ended process look alive again.
class ProcessGone
{
public:
    explicit ProcessGone(const QList<qint64> &pids);

    // True when the process is gone, a zombie waiting to be reaped, or
    // another process that took its pid. Once true, stays true.
    bool gone(qint64 pid);

private:
    struct Seen {
        qint64 pid = 0;
        QByteArray start;
        bool ended = false;
    };
    QList<Seen> m_seen;
};
