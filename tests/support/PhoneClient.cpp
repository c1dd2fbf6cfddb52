#include "support/PhoneClient.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

PhoneClient::PhoneClient(quint16 port, const QString &from, const QString &to, int netns)
{
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { got += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError) {
        got += socket.readAll();
        closed = true;
    });
    // A socket belongs to the namespace it was made in: only the making
    // (the bind) happens over there, on this thread alone.
    const int home = netns >= 0 ? ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC) : -1;
    if (netns >= 0 && (home < 0 || ::setns(netns, CLONE_NEWNET) != 0))
        qFatal("cannot enter the phone's network namespace");
    socket.bind(QHostAddress(from), 0);
    if (home >= 0) {
        if (::setns(home, CLONE_NEWNET) != 0)
            qFatal("cannot come back from the phone's network namespace");
        ::close(home);
    }
    socket.connectToHost(QHostAddress(to), port);
}
