#pragma once

#include "Phone/HttpMessages.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>

class QTcpServer;
class QTcpSocket;
class QTimer;

// The phone server's network side. Lives on the server's own thread
// ("varnel.phone"): it listens on the addresses served (never on every
// interface), admits at most 32 connections (4 per peer, this computer
// counting as one), refuses a peer outside the policy before reading a byte,
// reads and parses one request per connection within the deadline, and
// writes the one answer it is given.
//
// A peer cannot keep the others out: headers must arrive within a short
// deadline, and when every place is taken a newcomer takes the place of the
// oldest connection still being read of the peer that holds the most.
//
// Every public operation runs on the listener's thread: the server calls
// them through queued invocations and hears back through the callbacks,
// which it sets before the thread starts and which post to its own thread.
class PhoneListener : public QObject
{
public:
    static constexpr int maxConnections = 32;
    static constexpr int maxPerPeer = 4;
    // How long a connection may take to send its whole header block, at
    // most: a phone sends it in one go.
    static constexpr int headerDeadlineMs = 3000;
    static constexpr int readChunk = 16384;

    struct Callbacks
    {
        // The listener is up on this port, on every address asked for.
        std::function<void(quint64 generation, quint16 port)> started;
        // It could not be made. `inUse`: the port is taken (the fallback applies).
        std::function<void(quint64 generation, QString message, bool inUse)> failed;
        // A complete, acceptable request; answer it with answer(id, ...).
        std::function<void(quint64 id, HTTPRequest request, QString remote)> request;
    };

    // Whether a peer at this address may connect, given whether Tailscale
    // peers are accepted.
    using PeerPolicy = std::function<bool(const QString &address, bool tailscale)>;

    // `headerMs`: the header deadline, never beyond `deadlineMs`.
    PhoneListener(Callbacks callbacks, int deadlineMs, PeerPolicy policy, int headerMs = headerDeadlineMs);
    ~PhoneListener() override;

    // Listens on the port (0: one the system picks) on every address, the
    // first of which must work; the others are skipped when they cannot be
    // had, unless their port is taken.
    void start(quint64 generation, const QList<QHostAddress> &addresses, quint16 port);
    // The addresses served change while listening (a new network, Tailscale
    // allowed or not); the port stays.
    void serve(const QList<QHostAddress> &addresses);
    // Closes the listening sockets and every connection.
    void stop();
    // Closes every connection; answers still under way are dropped.
    void closeAll();
    // Writes the answer to connection `id`, if it is still open.
    void answer(quint64 id, const HTTPResponse &response);

    // Read from any thread.
    std::atomic<bool> tailscalePeers{false};
    void setHostNames(const QStringList &names);
    // For tests: how many connections are open now.
    int openCount() const { return int(m_connections.size()); }

private:
    struct Connection;
    class Server;
    friend class Server;

    void admit(qintptr descriptor, Server *server);
    void read(Connection *c);
    void handle(Connection *c, HTTPRequest request);
    void send(Connection *c, const HTTPResponse &response);
    void close(Connection *c);
    void onDeadline(Connection *c);
    // Frees a place for a newcomer counted under `key`, if a fairer share
    // allows it.
    bool makeRoomFor(const QString &key);
    bool hostIsOurs(const HTTPRequest &request, quint16 port) const;
    bool listenOn(const QHostAddress &address, quint16 port, QString *error, bool *inUse);

    Callbacks m_callbacks;
    int m_deadlineMs;
    int m_headerMs;
    PeerPolicy m_policy;
    QList<Server *> m_servers;
    quint16 m_port = 0;
    quint64 m_nextId = 1;
    QHash<quint64, Connection *> m_connections;
    QHash<QString, int> m_perPeer;
    mutable QMutex m_namesLock;
    QStringList m_names;
};
