/*
 * Runs a PhoneServer against loopback sockets and checks what it answers, refuses, saves and
 * reports. Most tests write phone.json into a temporary folder, start the server through make() or
 * running(), send raw HTTP bytes with a PhoneClient, and then compare the bytes received with the
 * requests the fake responder recorded. Starting, accepting and closing take time, so the tests
 * wait for a state or a count instead of reading it right after the action. The folder, the
 * responder and the server are new for each test row, and the server has to go before the
 * responder it points to.
 */
#include "Attention/DesktopAlerts.h"
#include "Phone/PhoneServer.h"
#include "Phone/PhoneServerResponder.h"
#include "Phone/PhoneListener.h"
#include "Phone/PhoneListenerPeer.h"
#include "Phone/PhoneToken.h"
#include "support/PhoneClient.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoroTimer>

#include <sys/socket.h>

namespace {

// Routes stand-in: answers with what it saw, and can hold its answer back.
class FakeResponder : public PhoneServerResponder
{
public:
    // Filled as soon as a request arrives, before any hold, while finished grows only when the
    // answer is ready. Between the two a test knows an answer is pending.
    QList<HTTPRequest> seen;
    int holdMs = 0;
    int finished = 0;

    QCoro::Task<PhoneReply> respond(HTTPRequest request, QString token) override
    {
        seen.append(request);
        // Awaiting the timer suspends only this coroutine; the event loop goes on serving other
        // connections and deadlines meanwhile.
        if (holdMs > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(holdMs);
            co_await timer;
        }
        ++finished;
        // The token is checked here, against the one the server passes in. A mismatch gives 401
        // and an unauthorized reply, and the reply carries that flag next to the response.
        const bool authorized = PhoneToken::matches(request.header(u"x-varnel-token"), token);
        QJsonObject body{{QStringLiteral("path"), request.path},
                         {QStringLiteral("fromAnotherComputer"), request.fromAnotherComputer}};
        co_return PhoneReply{HTTPResponse::json(body, authorized ? 200 : 401), authorized};
    }
};

// A client on loopback, from a chosen local address of the 127/8 range.
using Client = PhoneClient;

// An ntfy server on loopback that answers 200 and keeps the bodies.
class FakeNtfy : public QObject
{
public:
    FakeNtfy()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // One readyRead may bring only part of a request, so the bytes are gathered
                    // per socket and parsed again from the start until a whole request is there.
                    buffers[s] += s->readAll();
                    const auto r = HTTPParser::parse(buffers[s]);
                    if (r.kind != HTTPParser::Result::request)
                        return;
                    bodies.append(QJsonDocument::fromJson(r.value.body).object());
                    s->write(HTTPResponse{200, {}, {}}.serialized());
                    // Closes only after the pending bytes of the answer have been written.
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    QTcpServer server;
    // The sockets are children of the server and live as long as it does, so no pointer is reused
    // as a key for a later connection.
    QHash<QTcpSocket *, QByteArray> buffers;
    QList<QJsonObject> bodies;
};

// Each header in extra must end with its own CRLF, because the one added last is the blank line
// that ends the headers. With extra left empty the request carries no token.
QByteArray request(quint16 port, const QByteArray &path = "/api/status", const QByteArray &extra = {})
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n" + extra + "\r\n";
}

} // namespace

class PhoneServerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeResponder> m_responder;
    std::unique_ptr<PhoneServer> m_server;

    QString settingsPath() const { return m_dir->filePath(QStringLiteral("phone.json")); }

    // The QVERIFY leaves only this helper when saving fails: the failure is recorded, but the
    // calling test goes on.
    void writeSettings(quint16 port)
    {
        PhoneSettings s = PhoneSettings::defaults();
        s.enabled = true;
        s.port = port;
        QVERIFY(s.save(settingsPath()));
    }

    // Builds the server without starting it, and replaces the previous one, so a reference from an
    // earlier call no longer holds. Without writeSettings() before it, there is no phone.json in
    // the folder yet.
    PhoneServer &make(int deadlineMs = 1500, int headerDeadlineMs = 3000, std::optional<QString> lan = {})
    {
        PhoneServer::Options options;
        options.settingsPath = settingsPath();
        options.responder = m_responder.get();
        options.deadlineMs = deadlineMs;
        options.headerDeadlineMs = headerDeadlineMs;
        options.lanAddress = [lan] { return lan; };
        // Detection finds nothing, so the result does not depend on whether the machine running
        // the tests has Tailscale.
        options.detectTailscale = []() -> QCoro::Task<std::optional<TailscaleInfo>> { co_return std::nullopt; };
        m_server = std::make_unique<PhoneServer>(std::move(options));
        return *m_server;
    }

    // A server switched on, on a port the system picks.
    quint16 running(int deadlineMs = 1500, int headerDeadlineMs = 3000, std::optional<QString> lan = {})
    {
        writeSettings(0);
        PhoneServer &server = make(deadlineMs, headerDeadlineMs, lan);
        server.startIfEnabled();
        // Listening is not up when startIfEnabled() returns. If it is not on within five seconds
        // the result is 0, which callers can check as a failed start.
        if (!QTest::qWaitFor([&] { return server.state().kind == PhoneServer::Kind::on; }, 5000))
            return 0;
        return server.state().port;
    }

    // Takes the token from the current server at the moment of the call, so m_server must exist; a
    // request built before a rotation keeps the old token.
    QByteArray authorized(quint16 port, const QByteArray &path = "/api/status")
    {
        return request(port, path, "X-Varnel-Token: " + m_server->settings().token.toLatin1() + "\r\n");
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_responder = std::make_unique<FakeResponder>();
    }

    void cleanup()
    {
        // Destroyed before the responder, whose plain pointer it was given.
        m_server.reset();
        m_responder.reset();
        m_dir.reset();
    }

    void answersOneRequest()
    {
        const quint16 port = running();
        QVERIFY(port);
        Client c(port);
        QVERIFY(c.connected());
        c.send(authorized(port));
        QVERIFY(c.waitClosed());
        QCOMPARE(c.status(), 200);
        QVERIFY(c.got.contains("\r\nConnection: close\r\n"));
        QCOMPARE(QJsonDocument::fromJson(c.body()).object().value(u"path").toString(), QStringLiteral("/api/status"));
        QCOMPARE(m_responder->seen.size(), 1);
        // One authorized reply makes one recent phone; wrongTokenIsNotSeen checks the opposite
        // case.
        QCOMPARE(m_server->phonesRecently(QDateTime::currentDateTimeUtc()), 1);
    }

    void wrongTokenIsNotSeen()
    {
        const quint16 port = running();
        Client c(port);
        c.send(request(port, "/api/status", "X-Varnel-Token: nope\r\n"));
        QVERIFY(c.waitClosed());
        QCOMPARE(c.status(), 401);
        // What is not seen is the phone: a client whose token does not match gets its 401 but does
        // not count among the recent phones.
        QCOMPARE(m_server->phonesRecently(QDateTime::currentDateTimeUtc()), 0);
    }

    void fragmented()
    {
        const quint16 port = running();
        Client c(port);
        QVERIFY(c.connected());
        const QByteArray whole = authorized(port);
        // Seven bytes at a time cut the request anywhere: the first piece is "GET /ap", and the
        // fourth holds "1.1", the line end and "Ho". The pauses let the pieces arrive separately,
        // and all of them have to fit in the 1500 ms deadline.
        for (qsizetype at = 0; at < whole.size(); at += 7) {
            c.send(whole.mid(at, 7));
            QTest::qWait(5);
        }
        QVERIFY(c.waitClosed());
        QCOMPARE(c.status(), 200);
        QCOMPARE(m_responder->seen.size(), 1);
    }

    void halfClosedBeforeTheEnd()
    {
        const quint16 port = running();
        Client c(port);
        QVERIFY(c.connected());
        // Twenty bytes end right after "HTTP" in the request line. Once the client has ended its
        // side the rest can't come, so the server closes without an answer and without calling the
        // responder.
        c.send(authorized(port).left(20));
        c.endSending();
        QVERIFY(c.waitClosed());
        QVERIFY(c.got.isEmpty());
        QVERIFY(m_responder->seen.isEmpty());
    }

    void pipelinedSecondIsNeverAnswered()
    {
        const quint16 port = running();
        Client c(port);
        QVERIFY(c.connected());
        // Both requests go in one write, so the second is probably already there when the first is
        // answered. The count looks for "HTTP/1.1 " with its space, which is how each status line
        // begins.
        c.send(authorized(port, "/one") + authorized(port, "/two"));
        QVERIFY(c.waitClosed());
        QCOMPARE(c.got.count("HTTP/1.1 "), 1);
        QCOMPARE(m_responder->seen.size(), 1);
        QCOMPARE(m_responder->seen.first().path, QStringLiteral("/one"));
    }

    void parserFailureAnswered()
    {
        const quint16 port = running();
        Client c(port);
        // A version the parser refuses. The error is answered by the server itself, with the
        // security headers, and the responder is not called.
        c.send("GET / HTTP/2.0\r\n\r\n");
        QVERIFY(c.waitClosed());
        QCOMPARE(c.status(), 505);
        QCOMPARE(c.body(), QByteArray(R"({"error":"HTTP Version Not Supported"})"));
        QVERIFY(c.got.contains("X-Frame-Options: DENY"));
        QVERIFY(m_responder->seen.isEmpty());
    }

    void idleClientClosed()
    {
        // The header deadline stays at 3000 ms, so the 800 ms request deadline is the one that
        // ends this silent connection.
        const quint16 port = running(800);
        Client c(port);
        QVERIFY(c.connected());
        QVERIFY(c.waitClosed());
        QVERIFY(c.got.isEmpty());
    }

    // The deadline is for the request to arrive; the answer may take longer.
    void slowAnswerStillSent()
    {
        const quint16 port = running(800);
        // The answer takes twice the 800 ms deadline, so a deadline still running after the
        // request had arrived would cut it.
        m_responder->holdMs = 1600;
        Client c(port);
        c.send(authorized(port));
        QVERIFY(c.waitClosed());
        QCOMPARE(c.status(), 200);
    }

    void slowClientWithinTheDeadline()
    {
        const quint16 port = running(3000);
        Client c(port);
        QVERIFY(c.connected());
        const QByteArray whole = authorized(port);
        // Sends "GET /api/s", waits 300 ms and sends the rest. One pause well inside the 3000 ms
        // must not cost the client its answer.
        c.send(whole.left(10));
        QTest::qWait(300);
        c.send(whole.mid(10));
        QVERIFY(c.waitClosed());
        QCOMPARE(c.status(), 200);
    }

    // Every address of 127.0.0.0/8 is this computer: one peer, one share of
    // the places, however many addresses it uses.
    void thisComputerIsOnePeer()
    {
        // Long deadlines keep the silent connections open, so they hold their places until the
        // test closes one.
        const quint16 port = running(60000, 60000);
        std::vector<std::unique_ptr<Client>> open;
        for (int i = 0; i < PhoneListener::maxPerPeer; ++i) {
            // Each connection comes from a different address, starting at 127.0.0.1. Were
            // addresses counted one by one, none would be near its limit and the extra client
            // would be served.
            open.push_back(std::make_unique<Client>(port, QStringLiteral("127.0.0.%1").arg(1 + i)));
            QVERIFY(open.back()->connected());
        }
        QVERIFY(QTest::qWaitFor([&] { return m_server->openConnections() == PhoneListener::maxPerPeer; }, 5000));
        Client extra(port, QStringLiteral("127.0.0.9"));
        extra.send(authorized(port));
        QVERIFY(extra.waitClosed());
        // Past the share, the connection is closed with no status at all, even though its token is
        // right.
        QVERIFY(extra.got.isEmpty());
        QVERIFY(m_responder->seen.isEmpty());
        // Once one closes, the next is served.
        open.front()->socket.abort();
        open.erase(open.begin());
        // The server has to notice the abort first; a client arriving before that would still be
        // over the limit.
        QVERIFY(QTest::qWaitFor([&] { return m_server->openConnections() == PhoneListener::maxPerPeer - 1; }, 5000));
        Client next(port, QStringLiteral("127.0.0.9"));
        next.send(authorized(port));
        QVERIFY(next.waitClosed());
        QCOMPARE(next.status(), 200);
    }

    // A connection that has not sent its headers within the header deadline
    // goes, long before the request's own deadline.
    void slowHeadersCut()
    {
        // With ten minutes for the request and 200 ms for the headers, only the header deadline
        // can explain the close.
        const quint16 port = running(600000, 200);
        Client slow(port);
        slow.send("GET /api/status HTTP/1.1\r\nHost: 127.0.0.1:");
        QVERIFY(slow.waitClosed());
        QVERIFY(slow.got.isEmpty());
        QVERIFY(m_responder->seen.isEmpty());
        // The cut connection must also give back its place, or slow clients would use up the
        // places for good.
        QVERIFY(QTest::qWaitFor([&] { return m_server->openConnections() == 0; }, 5000));
    }

    void portTakenFallsBack()
    {
        QTcpServer taken;
        taken.listen(QHostAddress::LocalHost, PhoneSettings::defaultPort); // or someone else holds it
        writeSettings(PhoneSettings::defaultPort);
        PhoneServer &server = make();
        server.startIfEnabled();
        QVERIFY(QTest::qWaitFor([&] { return server.state().kind == PhoneServer::Kind::on; }, 5000));
        QVERIFY(server.state().port != PhoneSettings::defaultPort);
        // The port that was found is written back to phone.json, so the saved settings match the
        // address being served.
        QCOMPARE(PhoneSettings::load(settingsPath()).port, server.state().port);
    }

    void bothPortsTaken()
    {
        QTcpServer taken, alsoTaken;
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        alsoTaken.listen(QHostAddress::LocalHost, PhoneSettings::defaultPort);
        // The settings name the port held by the first socket, and the default port is held as
        // well, so neither of them can be used and the start ends in failed.
        writeSettings(taken.serverPort());
        PhoneServer &server = make();
        server.startIfEnabled();
        QVERIFY(QTest::qWaitFor([&] { return server.state().kind == PhoneServer::Kind::failed; }, 5000));
        QVERIFY(server.state().message.startsWith(u"Não deu pra ligar: "));
        // The prefix is 19 characters long, so more than 20 means that a reason follows it.
        QVERIFY(server.state().message.size() > 20);
    }

    void stopIgnoresTheOldListener()
    {
        writeSettings(0);
        PhoneServer &server = make();
        server.startIfEnabled();
        // Stops before the event loop has run again. The wait after it gives a late report from
        // the first listener time to arrive, and the state must still be off.
        server.stop();
        QTest::qWait(200);
        QCOMPARE(server.state().kind, PhoneServer::Kind::off);
        server.startIfEnabled();
        QVERIFY(QTest::qWaitFor([&] { return server.state().kind == PhoneServer::Kind::on; }, 5000));
        // Unlike stop(), after which startIfEnabled() worked again, this also saves the switch as
        // off.
        server.setEnabled(false);
        QCOMPARE(server.state().kind, PhoneServer::Kind::off);
        QVERIFY(!PhoneSettings::load(settingsPath()).enabled);
    }

    void rotationClosesConnections()
    {
        const quint16 port = running(60000);
        m_responder->holdMs = 1000;
        Client answering(port);
        answering.send(authorized(port));
        // The first request must be inside the responder before the rotation, so that there is a
        // held answer to drop.
        QVERIFY(QTest::qWaitFor([&] { return m_responder->seen.size() == 1; }, 5000));
        Client waiting(port);
        QVERIFY(waiting.connected());
        // Both taken in by the server (a connection it has not taken yet is
        // judged by the new code when it asks).
        QVERIFY(QTest::qWaitFor([&] { return m_server->openConnections() == 2; }, 5000));
        const QString old = m_server->settings().token;
        m_server->rotateToken();
        QVERIFY(m_server->settings().token != old);
        QVERIFY(PhoneToken::isWellFormed(m_server->settings().token));
        QVERIFY(answering.waitClosed());
        QVERIFY(waiting.waitClosed());
        // The client whose answer was pending is closed without a byte of it.
        QVERIFY(answering.got.isEmpty());
        // The held answer comes and is dropped.
        QVERIFY(QTest::qWaitFor([&] { return m_responder->finished == 1; }, 5000));
        // The dropped reply was authorized with the old token, yet it must not count as a phone.
        QCOMPARE(m_server->phonesRecently(QDateTime::currentDateTimeUtc()), 0);
        QCOMPARE(PhoneSettings::load(settingsPath()).token, m_server->settings().token);
    }

    void hostAndOrigin_data()
    {
        // PORT stands for the server's port, unknown until the server runs; the test replaces
        // every occurrence, also in Origin. Each head ends with a CRLF and no blank line, so more
        // headers can follow.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");
        QTest::newRow("own host") << QByteArray("GET /x HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n") << 200;
        QTest::newRow("localhost in capitals") << QByteArray("GET /x HTTP/1.1\r\nHost: LOCALHOST:PORT\r\n") << 200;
        QTest::newRow("another name") << QByteArray("GET /x HTTP/1.1\r\nHost: evil.example:PORT\r\n") << 400;
        QTest::newRow("another port") << QByteArray("GET /x HTTP/1.1\r\nHost: 127.0.0.1:1\r\n") << 400;
        // HTTP/1.0 allows a request without Host, but here it is refused like a wrong one.
        QTest::newRow("no host") << QByteArray("GET /x HTTP/1.0\r\n") << 400;
        QTest::newRow("post from the page")
            << QByteArray("POST /x HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nOrigin: http://127.0.0.1:PORT\r\n") << 200;
        // Clients other than browsers may send no Origin, so its absence is accepted while a
        // foreign one is not.
        QTest::newRow("post without origin") << QByteArray("POST /x HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n") << 200;
        QTest::newRow("post from another site")
            << QByteArray("POST /x HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nOrigin: http://evil.example\r\n") << 403;
        // Browsers send the word null as the Origin of a sandboxed frame. It must not be taken for
        // a missing header, which would pass.
        QTest::newRow("post from a sandboxed frame")
            << QByteArray("POST /x HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nOrigin: null\r\n") << 403;
    }

    void hostAndOrigin()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        const quint16 port = running();
        Client c(port);
        c.send(head.replace("PORT", QByteArray::number(port)) + "X-Varnel-Token: "
               + m_server->settings().token.toLatin1() + "\r\nContent-Length: 0\r\n\r\n");
        QVERIFY(c.waitClosed());
        QCOMPARE(c.status(), status);
        // A request refused for its Host or Origin does not reach the responder, even with the
        // right token.
        QCOMPARE(m_responder->seen.size(), status == 200 ? 1 : 0);
    }

    // Whatever runs on this computer can read the token in the data folder,
    // and no mark in the process table survives a double fork with an
    // emptied environment: no caller with one of this computer's addresses
    // may answer or send, whichever address it comes from. Reading the
    // status stays open to it.
    void thisComputerCannotAct_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("detached");
        QTest::newRow("loopback") << QStringLiteral("127.0.0.1") << false;
        QTest::newRow("another loopback address") << QStringLiteral("127.0.0.9") << false;
        QTest::newRow("double-forked, environment emptied") << QStringLiteral("127.0.0.1") << true;
        QString lan;
        // Takes the first IPv4 address that the peer policy accepts with Tailscale off. With any
        // other, the connection would be closed before the request was read and the test would
        // have nothing to look at.
        for (const QHostAddress &a : PhoneListenerPeer::ownAddresses())
            if (lan.isEmpty() && a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()
                && Tailscale::isAllowedPeer(a.toString(), false))
                lan = a.toString();
        if (!lan.isEmpty())
            QTest::newRow("the computer's network address") << lan << false;
        else
            qInfo("no local-network address here: the network-address case runs in phone.phonepeers only");
    }

    void thisComputerCannotAct()
    {
        QFETCH(QString, from);
        QFETCH(bool, detached);
        const bool loopback = QHostAddress(from).isLoopback();
        // The address is given to the server only when it is not loopback, so that the server also
        // listens there.
        const quint16 port = running(1500, 1500, loopback ? std::nullopt : std::optional<QString>(from));
        const QString to = loopback ? QStringLiteral("127.0.0.1") : from;
        // Shared by the POST and the GET: it starts after the path and ends after the token
        // header, so each request adds its own path and ending.
        const QByteArray head = " HTTP/1.1\r\nHost: " + to.toLatin1() + ':' + QByteArray::number(port)
            + "\r\nX-Varnel-Token: " + m_server->settings().token.toLatin1() + "\r\n";
        // The body {"approve":true} is 16 bytes, as Content-Length says.
        const QByteArray post = "POST /api/decisions/x" + head + "Content-Length: 16\r\n\r\n{\"approve\":true}";
        if (detached) {
            // A task's child that leaves the app's tree for init's and drops
            // every variable on the way, then asks.
            const QString requestPath = m_dir->filePath(QStringLiteral("request.bin"));
            QFile bytes(requestPath);
            QVERIFY(bytes.open(QIODevice::WriteOnly));
            bytes.write(post);
            // Closing flushes the bytes to the file before the other process opens it.
            bytes.close();
            const QString script = QStringLiteral("import socket,sys\ns=socket.create_connection(('127.0.0.1',%1))\n"
                                                  "s.sendall(open(sys.argv[1],'rb').read())\nwhile s.recv(65536): pass\n")
                                       .arg(port);
            QProcess client;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The mark is set so that env -i has something to remove: the Python process starts
            // with an empty environment.
            env.insert(QStringLiteral("VARNEL_TASK"), QStringLiteral("1"));
            client.setProcessEnvironment(env);
            client.start(QStringLiteral("setsid"), {QStringLiteral("-f"), QStringLiteral("env"), QStringLiteral("-i"),
                                                    QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), script,
                                                    requestPath});
            // setsid -f forks and returns, so this waits only for the launcher. The Python client
            // may not have connected yet, hence the long wait for the responder below.
            QVERIFY(client.waitForFinished());
        } else {
            Client c(port, from, to);
            c.send(post);
            QVERIFY(c.waitClosed());
        }
        QVERIFY(QTest::qWaitFor([&] { return m_responder->seen.size() == 1; }, 20000));
        // The fake responder refuses nobody. What is checked is the flag the server hands over,
        // from which the real routes can decide.
        QCOMPARE(m_responder->seen.first().fromAnotherComputer, false);
        Client poll(port, from, to);
        poll.send("GET /api/status" + head + "\r\n");
        QVERIFY(poll.waitClosed());
        QCOMPARE(poll.status(), 200);
        QCOMPARE(m_responder->seen.last().fromAnotherComputer, false);
    }

    // A peer outside the policy is closed before a byte is read; the policy
    // follows the Tailscale switch at once. 127.0.0.5 stands for a Tailscale
    // peer here: the tests talk over loopback only.
    void peerPolicy()
    {
        writeSettings(0);
        PhoneServer::Options options;
        options.settingsPath = settingsPath();
        options.responder = m_responder.get();
        options.lanAddress = [] { return std::optional<QString>(); };
        options.allowPeer = [](const QString &address, bool tailscale) {
            return address == u"127.0.0.5" ? tailscale : Tailscale::isAllowedPeer(address, tailscale);
        };
        m_server = std::make_unique<PhoneServer>(std::move(options));
        m_server->startIfEnabled();
        QVERIFY(QTest::qWaitFor([&] { return m_server->state().kind == PhoneServer::Kind::on; }, 5000));
        const quint16 port = m_server->state().port;

        Client refused(port, QStringLiteral("127.0.0.5"));
        refused.send(authorized(port));
        QVERIFY(refused.waitClosed());
        QVERIFY(refused.got.isEmpty());
        QVERIFY(m_responder->seen.isEmpty());

        // Changed while the server is running: the same port accepts the peer it has just refused,
        // without a restart.
        m_server->setRemote(true);
        QVERIFY(PhoneSettings::load(settingsPath()).remote);
        Client accepted(port, QStringLiteral("127.0.0.5"));
        accepted.send(authorized(port));
        QVERIFY(accepted.waitClosed());
        QCOMPARE(accepted.status(), 200);
    }

    // A start with remote access on finds Tailscale by itself: its address
    // is served and its name accepted, whether the detection ends before
    // the listener is up or after. 127.0.0.2 stands for the Tailscale
    // address here: the tests talk over loopback only.
    void startWithRemoteOnServesTailscale_data()
    {
        QTest::addColumn<bool>("afterListening");
        QTest::newRow("found at once") << false;
        QTest::newRow("found once listening") << true;
    }

    void startWithRemoteOnServesTailscale()
    {
        QFETCH(bool, afterListening);
        PhoneSettings settings = PhoneSettings::defaults();
        settings.enabled = true;
        settings.remote = true;
        settings.port = 0;
        QVERIFY(settings.save(settingsPath()));
        int detections = 0;
        PhoneServer::Options options;
        options.settingsPath = settingsPath();
        options.responder = m_responder.get();
        options.lanAddress = [] { return std::optional<QString>(); };
        options.detectTailscale = [this, &detections, afterListening]() -> QCoro::Task<std::optional<TailscaleInfo>> {
            ++detections;
            // Holds the result back until the server is on, looking every 5 ms. m_server is null
            // until make_unique returns, so it is tested first. In the other row the loop is
            // skipped and the result comes without a wait.
            while (afterListening && !(m_server && m_server->state().kind == PhoneServer::Kind::on)) {
                QTimer tick;
                tick.start(5);
                co_await tick;
            }
            co_return TailscaleInfo{QStringLiteral("mesa.tail1234.ts.net"), QStringLiteral("127.0.0.2")};
        };
        m_server = std::make_unique<PhoneServer>(std::move(options));
        m_server->startIfEnabled();
        // Either one can come first, depending on the row, so both are awaited together.
        QVERIFY(QTest::qWaitFor([&] {
            return m_server->state().kind == PhoneServer::Kind::on && m_server->tailscaleChecked();
        }, 5000));
        // Listening and detection finishing in either order must not start a second detection.
        QCOMPARE(detections, 1);
        const quint16 port = m_server->state().port;
        QCOMPARE(m_server->remotePageURL(),
                 std::optional<QUrl>(QUrl(QStringLiteral("http://mesa.tail1234.ts.net:%1/varnel").arg(port))));

        // The phone reaches the Tailscale address by the Tailscale name.
        QVERIFY(QTest::qWaitFor([&] {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.2"), port);
            return probe.waitForConnected(500);
        }, 5000));
        Client phone(port, QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"));
        // The Host is the Tailscale name; a name the server does not know gets 400, as in
        // hostAndOrigin.
        phone.send("GET /api/status HTTP/1.1\r\nHost: mesa.tail1234.ts.net:" + QByteArray::number(port)
                   + "\r\nX-Varnel-Token: " + m_server->settings().token.toLatin1() + "\r\n\r\n");
        QVERIFY(phone.waitClosed());
        QCOMPARE(phone.status(), 200);
    }

    void noSecureRandomNoServer()
    {
        PhoneToken::setSourceForTesting([](qsizetype) { return std::optional<QByteArray>(); });
        PhoneServer &server = make();
        // The source is shared by the whole process, so it is restored before any check: a QVERIFY
        // that fails returns at once and would leave later tests without random bytes.
        PhoneToken::setSourceForTesting({});
        QVERIFY(server.settings().token.isEmpty());
        PhoneToken::setSourceForTesting([](qsizetype) { return std::optional<QByteArray>(); });
        // Switching on tries again to make the missing token. Without one the server must end in
        // failed and not listen.
        server.setEnabled(true);
        PhoneToken::setSourceForTesting({});
        QCOMPARE(server.state().kind, PhoneServer::Kind::failed);
        QVERIFY(server.state().message.contains(u"aleatórios"));
        // With the source back, the next start makes a token and listens.
        server.setEnabled(false);
        server.setEnabled(true);
        QVERIFY(QTest::qWaitFor([&] { return server.state().kind == PhoneServer::Kind::on; }, 5000));
        QVERIFY(PhoneToken::isWellFormed(server.settings().token));
    }

    void withoutRoutes()
    {
        writeSettings(0);
        // No responder is set here. The server still comes up and answers 503 by itself, even to a
        // request without a token.
        PhoneServer::Options options;
        options.settingsPath = settingsPath();
        options.lanAddress = [] { return std::optional<QString>(); };
        m_server = std::make_unique<PhoneServer>(std::move(options));
        m_server->startIfEnabled();
        QVERIFY(QTest::qWaitFor([&] { return m_server->state().kind == PhoneServer::Kind::on; }, 5000));
        const quint16 port = m_server->state().port;
        Client c(port);
        c.send(request(port));
        QVERIFY(c.waitClosed());
        QCOMPARE(c.status(), 503);
    }

    // The notifier's alerts reach ntfy only while alerts are on; the test
    // alert goes even while they are off.
    void alerts()
    {
        FakeNtfy ntfy;
        PhoneServer &server = make();
        server.receiveNotifierAlerts();
        server.setNtfyServer(ntfy.url());
        WindowAlerts window;
        // Raised while alerts are off, so it must be dropped. The single body counted below,
        // titled Varnel, is the test alert sent after it.
        window.phoneAlert(QStringLiteral("needsYou"), QStringLiteral("Corrigir o login"));
        server.sendNtfyTest();
        QVERIFY(QTest::qWaitFor([&] { return server.ntfyTestOK().has_value(); }, 15000));
        QCOMPARE(server.ntfyTestOK(), std::optional<bool>(true));
        QCOMPARE(ntfy.bodies.size(), 1);
        QCOMPARE(ntfy.bodies.first().value(u"title").toString(), QStringLiteral("Varnel"));

        server.setNtfyEnabled(true);
        window.phoneAlert(QStringLiteral("needsYou"), QStringLiteral("Corrigir o login"));
        window.phoneAlert(QStringLiteral("finished"), QStringLiteral("Trocar o logo"));
        // The test alert plus the two new ones make three.
        QVERIFY(QTest::qWaitFor([&] { return ntfy.bodies.size() == 3; }, 15000));
        // The two alerts may arrive in either order, so they are compared as a set; mid(1) leaves
        // out the test alert.
        QSet<QString> seen;
        for (const QJsonObject &b : ntfy.bodies.mid(1))
            seen.insert(b.value(u"title").toString() + u'/' + b.value(u"message").toString());
        QCOMPARE(seen, (QSet<QString>{QStringLiteral("Corrigir o login/Precisa de você"),
                                     QStringLiteral("Trocar o logo/Terminou")}));
        // Without Tailscale access the alert opens nothing.
        QVERIFY(!ntfy.bodies.last().contains(u"click"));
        // A static member outlasts this test, while the server goes in cleanup(), so it is cleared
        // for the tests that follow.
        WindowAlerts::phone = nullptr;
    }

    void addresses()
    {
        writeSettings(0);
        PhoneServer &server = make();
        // Not started yet, so there is no address to show.
        QCOMPARE(server.url(), std::nullopt);
        server.startIfEnabled();
        QVERIFY(QTest::qWaitFor([&] { return server.state().kind == PhoneServer::Kind::on; }, 5000));
        // No local network in the test: no address, no remote one either.
        QCOMPARE(server.url(), std::nullopt);
        QCOMPARE(server.remoteURL(), std::nullopt);
    }

    void pickAddress_data()
    {
        QTest::addColumn<QStringList>("interfaces"); // name=ip
        QTest::addColumn<QString>("picked");
        // Each list has an interface that must lose placed before the one that must win, so taking
        // the first entry would fail. An empty result means no address is fit.
        QTest::newRow("en5 over link-local-less en0")
            << QStringList{QStringLiteral("utun3=10.8.0.2"), QStringLiteral("en5=192.168.1.4")} << "192.168.1.4";
        QTest::newRow("tunnels and bridges only")
            << QStringList{QStringLiteral("utun3=10.8.0.2"), QStringLiteral("bridge0=192.168.2.1")} << "";
        QTest::newRow("docker before the wired one")
            << QStringList{QStringLiteral("docker0=172.17.0.1"), QStringLiteral("enp3s0=192.168.0.7")} << "192.168.0.7";
        QTest::newRow("wifi") << QStringList{QStringLiteral("virbr0=192.168.122.1"), QStringLiteral("wlp2s0=10.0.0.5")}
                              << "10.0.0.5";
        // Both are wired names and eth0 is listed first, yet en0 wins: the name decides, not the
        // order.
        QTest::newRow("en0 first") << QStringList{QStringLiteral("eth0=10.0.0.9"), QStringLiteral("en0=10.0.0.1")}
                                   << "10.0.0.1";
        // A name of no known pattern is still used when the only other choice is a tunnel.
        QTest::newRow("other name") << QStringList{QStringLiteral("tailscale0=100.64.0.1"), QStringLiteral("lan=10.1.1.1")}
                                    << "10.1.1.1";
    }

    void pickAddress()
    {
        QFETCH(QStringList, interfaces);
        QFETCH(QString, picked);
        QList<Tailscale::InterfaceAddress> list;
        for (const QString &i : interfaces)
            list.append({i.section(u'=', 0, 0), i.section(u'=', 1)});
        // No address becomes an empty string, to match the rows that expect nothing.
        QCOMPARE(PhoneServer::pickAddress(list).value_or(QString()), picked);
    }
};

QTEST_GUILESS_MAIN(PhoneServerTest)
#include "tst_phoneserver.moc"
