#include "Phone/PhoneListener.h"

#include "Phone/PhoneListenerPeer.h"
#include "Phone/Tailscale.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

struct PhoneListener::Connection
{
    quint64 id = 0;
    QTcpSocket *socket = nullptr;
    QTimer *timer = nullptr;
    QByteArray buffer;
    QString remote;
    QString share;              // the key its place is counted under
    QHostAddress peer;
    QHostAddress local;         // our end of the connection
    quint16 localPort = 0;
    bool thisComputer = true;   // until the peer is known to be another one
    bool headersIn = false;     // the header block has arrived
    bool pastHeaderDeadline = false;
    bool answering = false;
    bool sending = false;
    bool closed = false;
};

class PhoneListener::Server : public QTcpServer
{
public:
    Server(PhoneListener *owner, QHostAddress address) : QTcpServer(owner), m_owner(owner), m_address(address) {}
    QHostAddress served() const { return m_address; }

protected:
    void incomingConnection(qintptr descriptor) override { m_owner->admit(descriptor, this); }

private:
    PhoneListener *m_owner;
    QHostAddress m_address;
};

namespace {

// The peer as the kernel gives it, before any byte is read. IPv4 peers of a
// dual-stack socket come back as plain IPv4.
bool peerOf(qintptr descriptor, QHostAddress *address, quint16 *port)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return false;
    QHostAddress peer(reinterpret_cast<sockaddr *>(&storage));
    if (storage.ss_family == AF_INET)
        *port = ntohs(reinterpret_cast<sockaddr_in *>(&storage)->sin_port);
    else if (storage.ss_family == AF_INET6)
        *port = ntohs(reinterpret_cast<sockaddr_in6 *>(&storage)->sin6_port);
    else
        return false;
    bool mapped = false;
    const quint32 v4 = peer.toIPv4Address(&mapped);
    if (mapped)
        peer = QHostAddress(v4);
    *address = peer;
    return true;
}

QHostAddress localOf(qintptr descriptor)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getsockname(int(descriptor), reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return {};
    return QHostAddress(reinterpret_cast<sockaddr *>(&storage));
}

QString remoteText(const QHostAddress &address)
{
    QString text = address.toString();
    if (const qsizetype zone = text.indexOf(u'%'); zone >= 0)
        text.truncate(zone);
    return text;
}

} // namespace

PhoneListener::PhoneListener(Callbacks callbacks, int deadlineMs, PeerPolicy policy, int headerMs)
    : m_callbacks(std::move(callbacks)), m_deadlineMs(deadlineMs), m_headerMs(qBound(1, headerMs, deadlineMs)),
      m_policy(std::move(policy))
{
    if (!m_policy)
        m_policy = &Tailscale::isAllowedPeer;
}

PhoneListener::~PhoneListener()
{
    stop();
}

void PhoneListener::setHostNames(const QStringList &names)
{
    QMutexLocker lock(&m_namesLock);
    m_names.clear();
    for (const QString &n : names)
        m_names.append(n.toLower());
}

bool PhoneListener::listenOn(const QHostAddress &address, quint16 port, QString *error, bool *inUse)
{
    auto *server = new Server(this, address);
    // Room in the kernel's queue for a burst of connections, so a peer that
    // floods the port while this thread waits for the processor does not
    // leave the phones' connections waiting a second for a retry.
    server->setListenBacklogSize(1024);
    if (!server->listen(address, port)) {
        *error = server->errorString();
        *inUse = server->serverError() == QAbstractSocket::AddressInUseError;
        delete server;
        return false;
    }
    m_servers.append(server);
    m_port = server->serverPort();
    return true;
}

void PhoneListener::start(quint64 generation, const QList<QHostAddress> &addresses, quint16 port)
{
    stop();
    if (addresses.isEmpty()) {
        m_callbacks.failed(generation, QStringLiteral("nenhum endereço pra ouvir."), false);
        return;
    }
    QString error;
    bool inUse = false;
    if (!listenOn(addresses.first(), port, &error, &inUse)) {
        m_callbacks.failed(generation, error, inUse);
        return;
    }
    for (qsizetype i = 1; i < addresses.size(); ++i) {
        if (!listenOn(addresses[i], m_port, &error, &inUse) && inUse) {
            // The port is taken on one of the addresses: the whole port is.
            stop();
            m_callbacks.failed(generation, error, true);
            return;
        }
    }
    m_callbacks.started(generation, m_port);
}

void PhoneListener::serve(const QList<QHostAddress> &addresses)
{
    if (m_servers.isEmpty())
        return;
    for (qsizetype i = m_servers.size() - 1; i >= 1; --i) {
        if (!addresses.contains(m_servers[i]->served()))
            delete m_servers.takeAt(i);
    }
    for (const QHostAddress &address : addresses) {
        bool have = false;
        for (Server *s : std::as_const(m_servers))
            have = have || s->served() == address;
        QString error;
        bool inUse = false;
        if (!have)
            listenOn(address, m_port, &error, &inUse);
    }
}

void PhoneListener::stop()
{
    qDeleteAll(m_servers);
    m_servers.clear();
    closeAll();
}

void PhoneListener::closeAll()
{
    const QList<Connection *> open = m_connections.values();
    for (Connection *c : open)
        close(c);
}

void PhoneListener::admit(qintptr descriptor, Server *server)
{
    QHostAddress peer;
    quint16 peerPort = 0;
    if (!peerOf(descriptor, &peer, &peerPort)) {
        ::close(int(descriptor));
        return;
    }
    const QString remote = remoteText(peer);
    const QHostAddress local = localOf(descriptor);
    const bool thisComputer = PhoneListenerPeer::isThisComputer(peer, local, PhoneListenerPeer::ownAddresses());
    const QString share = PhoneListenerPeer::shareKey(peer, thisComputer);
    // Refused peers and connections over the caps are closed at once,
    // without an answer and without reading what they sent.
    if (!m_policy(remote, tailscalePeers.load()) || m_perPeer.value(share) >= maxPerPeer
        || (m_connections.size() >= maxConnections && !makeRoomFor(share))) {
        ::close(int(descriptor));
        return;
    }
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    socket->setReadBufferSize(readChunk);
    auto *c = new Connection;
    c->id = m_nextId++;
    c->socket = socket;
    c->remote = remote;
    c->share = share;
    c->peer = peer;
    c->local = local;
    c->localPort = server->serverPort();
    c->thisComputer = thisComputer;
    c->timer = new QTimer(socket);
    c->timer->setSingleShot(true);
    m_connections.insert(c->id, c);
    m_perPeer[share] += 1;

    connect(c->timer, &QTimer::timeout, socket, [this, c] { onDeadline(c); });
    connect(socket, &QTcpSocket::readyRead, socket, [this, c] { read(c); });
    connect(socket, &QTcpSocket::disconnected, socket, [this, c] { close(c); });
    connect(socket, &QTcpSocket::errorOccurred, socket, [this, c](QAbstractSocket::SocketError) {
        // The peer ending its side before the request is complete, or
        // after the answer: either way nothing more is owed.
        close(c);
    });
    connect(socket, &QTcpSocket::bytesWritten, socket, [this, c](qint64) {
        if (c->sending && c->socket->bytesToWrite() == 0) {
            // All written: end our side and let the peer read it before the
            // socket goes, so unread bytes it sent do not reset the answer.
            ::shutdown(int(c->socket->socketDescriptor()), SHUT_WR);
        }
    });
    c->timer->start(m_headerMs);
    if (socket->bytesAvailable() > 0)
        read(c);
}

// The deadline counts from the start, whatever arrives meanwhile: the header
// block within the first part of it, the whole request within all of it.
// Once the answer is being written it bounds the write as well, so a peer
// that never reads cannot keep its place.
void PhoneListener::onDeadline(Connection *c)
{
    if (c->answering && !c->sending)
        return;
    if (c->sending || !c->headersIn || c->pastHeaderDeadline) {
        close(c);
        return;
    }
    c->pastHeaderDeadline = true;
    c->timer->start(qMax(1, m_deadlineMs - m_headerMs));
}

bool PhoneListener::makeRoomFor(const QString &key)
{
    // Only a connection still being read gives way: one being answered has
    // done its part.
    Connection *victim = nullptr;
    int most = 0;
    for (Connection *c : std::as_const(m_connections)) {
        if (c->answering || c->sending || c->closed)
            continue;
        const int held = m_perPeer.value(c->share);
        if (held > most || (held == most && victim && c->id < victim->id)) {
            most = held;
            victim = c;
        }
    }
    // Giving the place away must leave the newcomer with no more than the
    // peer it is taken from.
    if (!victim || most < m_perPeer.value(key) + 2)
        return false;
    close(victim);
    return true;
}

void PhoneListener::read(Connection *c)
{
    if (c->closed)
        return;
    if (c->answering) {
        // Bytes after the request (a second request, say) are never looked at.
        c->socket->readAll();
        return;
    }
    while (c->socket->bytesAvailable() > 0) {
        const qint64 room = HTTPParser::serverMaxTotal + 1 - c->buffer.size();
        if (room <= 0)
            break;
        c->buffer += c->socket->read(qMin<qint64>(room, readChunk));
    }
    c->headersIn = c->headersIn || c->buffer.contains("\r\n\r\n");
    const auto result = HTTPParser::parse(c->buffer);
    switch (result.kind) {
    case HTTPParser::Result::request:
        c->answering = true;
        c->timer->stop();
        c->buffer.clear();
        handle(c, result.value);
        return;
    case HTTPParser::Result::failure:
        c->answering = true;
        send(c, HTTPResponse::error(result.status));
        return;
    case HTTPParser::Result::incomplete:
        if (c->socket->state() != QAbstractSocket::ConnectedState)
            close(c);
        return;
    }
}

bool PhoneListener::hostIsOurs(const HTTPRequest &request, quint16 port) const
{
    const auto host = request.header(u"host");
    if (!host)
        return false;
    const QString value = host->toLower();
    QMutexLocker lock(&m_namesLock);
    for (const QString &name : m_names) {
        if (value == name + u':' + QString::number(port) || (port == 80 && value == name))
            return true;
    }
    return false;
}

void PhoneListener::handle(Connection *c, HTTPRequest request)
{
    // Requests addressed to another name (a page that rebinds a name to this
    // computer) and cross-site posts never reach the routes.
    if (!hostIsOurs(request, c->localPort)) {
        send(c, HTTPResponse::error(400));
        return;
    }
    if (request.method == u"POST") {
        const auto origin = request.header(u"origin");
        if (origin && origin->toLower() != QStringLiteral("http://") + request.header(u"host")->toLower()) {
            send(c, HTTPResponse::error(403));
            return;
        }
    }
    // Looked at again as the request arrives: an address this computer
    // took meanwhile is its own all the same.
    request.fromAnotherComputer =
        !c->thisComputer && !PhoneListenerPeer::isThisComputer(c->peer, c->local, PhoneListenerPeer::ownAddresses());
    m_callbacks.request(c->id, std::move(request), c->remote);
}

void PhoneListener::answer(quint64 id, const HTTPResponse &response)
{
    Connection *c = m_connections.value(id);
    if (!c || c->closed || c->sending)
        return;
    send(c, response);
}

void PhoneListener::send(Connection *c, const HTTPResponse &response)
{
    if (c->closed)
        return;
    c->sending = true;
    c->timer->start(m_deadlineMs);
    c->socket->write(response.serialized());
}

void PhoneListener::close(Connection *c)
{
    if (c->closed)
        return;
    c->closed = true;
    m_connections.remove(c->id);
    if (int &n = m_perPeer[c->share]; --n <= 0)
        m_perPeer.remove(c->share);
    c->timer->stop();
    QTcpSocket *socket = c->socket;
    socket->disconnect(this);
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    socket->deleteLater();
    delete c;
}
