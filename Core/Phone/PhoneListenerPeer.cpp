#include "Phone/PhoneListenerPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QtEndian>

#include <unistd.h>

namespace {

// "0100007F:1F90" (IPv4) or 32 hex digits (IPv6), as the kernel prints
// them: each 32-bit word in the machine's own order.
std::optional<std::pair<QHostAddress, quint16>> endpoint(const QByteArray &text)
{
    const qsizetype colon = text.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    const QByteArray hex = text.left(colon);
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok, 16);
    if (!ok || port > 65535)
        return std::nullopt;
    if (hex.size() == 8) {
        const quint32 word = hex.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // The word holds the address's bytes in network order in memory.
        quint8 bytes[4];
        memcpy(bytes, &word, 4);
        return std::pair{QHostAddress(qFromBigEndian<quint32>(bytes)), quint16(port)};
    }
    if (hex.size() == 32) {
        Q_IPV6ADDR address;
        for (int w = 0; w < 4; ++w) {
            const quint32 word = hex.mid(w * 8, 8).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            memcpy(address.c + w * 4, &word, 4);
        }
        return std::pair{QHostAddress(address), quint16(port)};
    }
    return std::nullopt;
}

bool sameAddress(QHostAddress a, QHostAddress b)
{
    bool ok = false;
    const quint32 a4 = a.toIPv4Address(&ok);
    if (ok)
        a = QHostAddress(a4);
    const quint32 b4 = b.toIPv4Address(&ok);
    if (ok)
        b = QHostAddress(b4);
    return a.isEqual(b);
}

std::optional<QByteArray> inodeOf(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local,
                                  quint16 localPort, const QString &procRoot)
{
    for (const char *table : {"/net/tcp", "/net/tcp6"}) {
        QFile file(procRoot + QLatin1String(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> f = lines[i].simplified().split(' ');
            if (f.size() < 10)
                continue;
            // The peer's own socket: its local end is the peer, its remote end us.
            const auto mine = endpoint(f[1]);
            const auto theirs = endpoint(f[2]);
            if (!mine || !theirs)
                continue;
            if (mine->second == peerPort && theirs->second == localPort && sameAddress(mine->first, peer)
                && sameAddress(theirs->first, local)) {
                if (f[9] == "0")
                    return std::nullopt;
                return f[9];
            }
        }
    }
    return std::nullopt;
}

std::optional<qint64> parentOf(qint64 pid, const QString &procRoot)
{
    QFile file(procRoot + u'/' + QString::number(pid) + QStringLiteral("/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.readAll();
    // The name in parentheses may itself hold spaces and parentheses.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
    if (rest.size() < 2)
        return std::nullopt;
    bool ok = false;
    const qint64 parent = rest[1].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return parent;
}

QByteArray linkOf(const QString &path)
{
    char target[256];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return n > 0 ? QByteArray(target, n) : QByteArray();
}

} // namespace

std::optional<qint64> PhoneListenerPeer::owner(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local,
                                               quint16 localPort, const QString &procRoot)
{
    const auto inode = inodeOf(peer, peerPort, local, localPort, procRoot);
    if (!inode)
        return std::nullopt;
    const QByteArray wanted = "socket:[" + *inode + ']';
    const QStringList pids = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : pids) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok)
            continue;
        const QString fds = procRoot + u'/' + name + QStringLiteral("/fd");
        const QStringList entries = QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot);
        for (const QString &fd : entries) {
            if (linkOf(fds + u'/' + fd) == wanted)
                return pid;
        }
    }
    return std::nullopt;
}

bool PhoneListenerPeer::outsideTasks(qint64 pid, qint64 appPid, const QString &procRoot)
{
    qint64 current = pid;
    for (int depth = 0; depth < 128; ++depth) {
        if (current <= 1)
            return true;
        if (current == appPid)
            return false;
        const QString base = procRoot + u'/' + QString::number(current);
        // Another user's process (sudo, a login service) is no task
        // terminal of ours; the walk goes on above it all the same.
        const bool own = QFileInfo(base).ownerId() == ::geteuid();
        if (own) {
            QFile environ(base + QStringLiteral("/environ"));
            if (!environ.open(QIODevice::ReadOnly))
                return false;
            const QList<QByteArray> vars = environ.readAll().split('\0');
            for (const QByteArray &v : vars) {
                if (v.startsWith("VARNEL_TASK=") || v.startsWith("VARNEL_RPC="))
                    return false;
            }
            const QByteArray exe = linkOf(base + QStringLiteral("/exe"));
            if (exe.isEmpty() || exe.endsWith("/varnel-pty") || exe.contains("/varnel-pty "))
                return false;
        }
        const auto parent = parentOf(current, procRoot);
        if (!parent)
            return false;
        current = *parent;
    }
    return false;
}

bool PhoneListenerPeer::mayDecide(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local,
                                  quint16 localPort)
{
    const auto pid = owner(peer, peerPort, local, localPort);
    return pid && outsideTasks(*pid, QCoreApplication::applicationPid());
}
