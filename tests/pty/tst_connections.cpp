#include "pty/PtyFixtures.h"

#include <QtTest>

#include <csignal>
#include <linux/sockios.h>
#include <memory>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <vector>

using namespace ptytest;

namespace {

QByteArray header(char type, quint32 length)
{
    QByteArray h(1, type);
    h.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    return h;
}

// Sends without caring whether the server still listens: it may close the
// connection half-way, which is what these tests look for.
void sendQuietly(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::send(fd, data, size_t(left), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
}

// Waits until the server has taken everything sent on the connection (or the
// connection is gone), so that the next bytes arrive in a read of their own.
void waitUntilTaken(int fd)
{
    QDeadlineTimer deadline(10000);
    int queued = 0;
    while (!deadline.hasExpired() && ::ioctl(fd, SIOCOUTQ, &queued) == 0 && queued > 0)
        QThread::msleep(5);
}

// True once the server has closed the connection.
bool closedEventually(FrameClient &client, int timeoutMs = 10000)
{
    return client.waitForEnd(timeoutMs) && client.closedByServer();
}

// True right now, without waiting, when the server has closed the connection.
bool closedNow(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    char byte;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

} // namespace

// What a session server does with connections that misbehave: oversized or
// unfinished frames and floods of connections that never attach. Such a
// connection is closed; the session and its other viewers go on.
class ConnectionsTest : public QObject
{
    Q_OBJECT

    QString socketIn(const QTemporaryDir &dir) { return dir.filePath(QStringLiteral("s.sock")); }

    // A new viewer attaches, types and sees the program echo it.
    void verifyStillServes(ServedSession &session)
    {
        QCOMPARE(session.process().state(), QProcess::Running);
        QCOMPARE(runPty({"alive", session.socketPath()}, 5000).exitCode, 0);
        FrameClient viewer;
        QVERIFY(viewer.connectTo(session.socketPath()));
        QVERIFY(viewer.attach());
        QVERIFY(viewer.firstOutput());
        QVERIFY(viewer.input("still-here\r"));
        QVERIFY2(viewer.waitForOutput("still-here"), viewer.output().constData());
        QCOMPARE(session.process().state(), QProcess::Running);
    }

private Q_SLOTS:
    void initTestCase()
    {
        std::signal(SIGPIPE, SIG_IGN);
        QVERIFY(QFileInfo(ptyBinary()).isExecutable());
    }

    // A frame header announcing more than the connection may send closes
    // that connection at once; what follows it is never read as frames (here
    // a kill frame that must not end the session).
    void oversizedFrameClosesTheConnection_data()
    {
        QTest::addColumn<bool>("attached");
        QTest::addColumn<quint32>("length");
        QTest::newRow("not attached, above the protocol's limit") << false << quint32(8388609);
        QTest::newRow("not attached, the protocol's largest frame") << false << quint32(8388608);
        QTest::newRow("not attached, a paste larger than one read") << false << quint32(200000);
        QTest::newRow("attached, above the protocol's limit") << true << quint32(8388609);
        QTest::newRow("attached, far above it") << true << quint32(0xFFFFFFFF);
    }

    void oversizedFrameClosesTheConnection()
    {
        QFETCH(bool, attached);
        QFETCH(quint32, length);
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        QVERIFY(session.start(socketIn(dir), {"/bin/cat"}));

        FrameClient rogue;
        QVERIFY(rogue.connectTo(session.socketPath()));
        if (attached) {
            QVERIFY(rogue.attach());
            QVERIFY(rogue.firstOutput());
        }
        sendQuietly(rogue.fd(), header('i', length));
        waitUntilTaken(rogue.fd());
        if (!attached)
            sendQuietly(rogue.fd(), QByteArray("k\0\0\0\0", 5));
        QVERIFY(closedEventually(rogue));
        QVERIFY(!rogue.exitCode());
        verifyStillServes(session);
    }

    // A flood of connections that never attach, each holding part of a
    // frame: the server keeps only a bounded number of them and a bounded
    // amount of their bytes, closing the ones over the limit.
    void floodOfPendingConnections_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("partBytes");
        QTest::newRow("many small") << 200 << 100;
        QTest::newRow("fewer, each near a read's size") << 40 << 60000;
    }

    void floodOfPendingConnections()
    {
        QFETCH(int, count);
        QFETCH(int, partBytes);
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        QVERIFY(session.start(socketIn(dir), {"/bin/cat"}));

        std::vector<std::unique_ptr<FrameClient>> flood;
        for (int i = 0; i < count; ++i) {
            auto client = std::make_unique<FrameClient>();
            QVERIFY(client->connectTo(session.socketPath()));
            sendQuietly(client->fd(), header('i', 65536) + QByteArray(partBytes, 'p'));
            waitUntilTaken(client->fd());
            flood.push_back(std::move(client));
        }
        int closed = 0;
        QDeadlineTimer deadline(10000);
        while (closed == 0 && !deadline.hasExpired()) {
            for (const auto &client : flood)
                closed += closedNow(client->fd()) ? 1 : 0;
            if (closed == 0)
                QThread::msleep(20);
        }
        QVERIFY2(closed > 0, "the server kept every connection");
        QVERIFY(closed < count);
        verifyStillServes(session);
    }
};

QTEST_GUILESS_MAIN(ConnectionsTest)
#include "tst_connections.moc"
