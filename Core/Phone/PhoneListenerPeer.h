#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

// Who is at the other end of a loopback connection. An agent in a task
// terminal runs as the same user and can read the access token from the data
// folder, so a loopback peer may answer decisions only when its process is
// known and nothing ties it to the app's tasks.
class PhoneListenerPeer
{
public:
    PhoneListenerPeer() = delete;

    // The process that holds the peer's end of this TCP connection (the
    // kernel's socket tables, then each process's open files). Nothing when
    // it cannot be found, for example when it belongs to another user.
    static std::optional<qint64> owner(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local,
                                       quint16 localPort, const QString &procRoot = QStringLiteral("/proc"));

    // Whether the process may answer decisions: false when it or any
    // ancestor is the app itself (its terminals, its web engine), a
    // terminal-session server, or carries a task's environment, and false
    // whenever one of them cannot be read.
    static bool outsideTasks(qint64 pid, qint64 appPid, const QString &procRoot = QStringLiteral("/proc"));

    // Both, for a connection whose peer is on loopback.
    static bool mayDecide(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local, quint16 localPort);
};
