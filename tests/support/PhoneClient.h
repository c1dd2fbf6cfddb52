#pragma once

#include <QHostAddress>
#include <QTcpSocket>
#include <QtTest>

#include <sys/socket.h>

// One HTTP client of the phone server over a real socket, from a chosen
// source address; `netns` (an open network-namespace file) puts its socket
// in another machine's stead.
class PhoneClient
{
public:
    explicit PhoneClient(quint16 port, const QString &from = QStringLiteral("127.0.0.1"),
                         const QString &to = QStringLiteral("127.0.0.1"), int netns = -1);

    bool connected()
    {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState || closed; }, 5000)
            && !closed;
    }
    void send(const QByteArray &bytes)
    {
        connected();
        socket.write(bytes);
        socket.flush();
    }
    bool waitClosed(int ms = 20000) { return QTest::qWaitFor([this] { return closed; }, ms); }
    void endSending() { ::shutdown(int(socket.socketDescriptor()), SHUT_WR); }
    int status() const { return got.startsWith("HTTP/1.1 ") ? got.mid(9, 3).toInt() : 0; }
    QByteArray body() const { return got.mid(got.indexOf("\r\n\r\n") + 4); }

    QTcpSocket socket;
    QByteArray got;
    bool closed = false;
};
