#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// Who is at the other end of a phone connection. A process on this computer
// (an agent in a task terminal among them) runs as the person and can read
// the access token in the data folder, and no trace it leaves in the system
// survives a double fork with an emptied environment; so a peer counts as a
// phone only when its address is none of this computer's own.
class PhoneListenerPeer
{
public:
    PhoneListenerPeer() = delete;

    // This computer's addresses now: every interface's, loopback included.
    static QList<QHostAddress> ownAddresses();

    // Whether the peer is this computer: a loopback address (all of
    // 127.0.0.0/8, ::1), the connection's own local address, or any address
    // in `own`. IPv4 addresses mapped into IPv6 count as IPv4.
    static bool isThisComputer(const QHostAddress &peer, const QHostAddress &localEnd,
                               const QList<QHostAddress> &own);

    // The key under which a peer's connections are counted against its
    // share: one for this computer whatever address it uses, the /64 network
    // of an IPv6 peer (one device holds a whole /64), else the address.
    static QString shareKey(const QHostAddress &peer, bool thisComputer);
};
