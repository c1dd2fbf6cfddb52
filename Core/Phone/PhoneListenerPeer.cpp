/*
 * Tells from addresses alone whether a peer is this computer and which key its connections count
 * under, after reducing each address it compares to one plain form so different spellings match.
 */
#include "Phone/PhoneListenerPeer.h"

#include <QNetworkInterface>

namespace {

QHostAddress plain(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        return QHostAddress(v4);
    // The zone of a link-local address names our interface, not the peer.
    QHostAddress bare = address;
    bare.setScopeId(QString());
    return bare;
}

} // namespace

QList<QHostAddress> PhoneListenerPeer::ownAddresses()
{
    return QNetworkInterface::allAddresses();
}

bool PhoneListenerPeer::isThisComputer(const QHostAddress &peer, const QHostAddress &localEnd,
                                       const QList<QHostAddress> &own)
{
    const QHostAddress p = plain(peer);
    if (p.isNull() || p.isLoopback())
        return true;
    // A local end that could not be read is null and is skipped; the list of own addresses then
    // decides.
    if (!localEnd.isNull() && p.isEqual(plain(localEnd)))
        return true;
    for (const QHostAddress &a : own) {
        if (p.isEqual(plain(a)))
            return true;
    }
    return false;
}

QString PhoneListenerPeer::shareKey(const QHostAddress &peer, bool thisComputer)
{
    if (thisComputer)
        return QStringLiteral("this computer");
    const QHostAddress p = plain(peer);
    if (p.protocol() == QAbstractSocket::IPv6Protocol) {
        Q_IPV6ADDR bytes = p.toIPv6Address();
        // Clears the low 64 bits, so 2001:db8::1 and 2001:db8::2 both give "2001:db8::/64".
        for (int i = 8; i < 16; ++i)
            bytes.c[i] = 0;
        return QHostAddress(bytes).toString() + QStringLiteral("/64");
    }
    return p.toString();
}
