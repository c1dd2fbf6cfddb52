/*
 * Listens on a free loopback port and answers each connection once, by the path in its request
 * line, which it also records. The port exists only after start(), so origin() is useful only from
 * then on. Each socket's readyRead leads to answer(), which writes the whole reply and closes.
 */
#include "browser/OutsideSite.h"

#include <QTcpSocket>

QString OutsideSite::resolverRule()
{
    return QStringLiteral("MAP %1 127.0.0.1").arg(QLatin1String(kName));
}

bool OutsideSite::start()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString OutsideSite::origin() const
{
    return QStringLiteral("http://%1:%2").arg(QLatin1String(kName)).arg(m_server.serverPort());
}

void OutsideSite::answer(QTcpSocket *socket)
{
    // One request per connection: its head is all that is read.
    if (socket->property("answered").toBool() || !socket->canReadLine())
        return;
    // More of the head may arrive later and raise readyRead again; the mark keeps the path from
    // being counted twice.
    socket->setProperty("answered", true);
    // "GET /style HTTP/1.1" gives "/style"; value(1) gives an empty path when there is no second
    // word.
    const QList<QByteArray> words = socket->readLine().trimmed().split(' ');
    const QString path = QString::fromLatin1(words.value(1));
    m_paths.append(path);
    QByteArray type = "text/html";
    QByteArray body = "<!doctype html><title>fora</title>";
    if (path == QLatin1String("/style")) {
        type = "text/css";
        body = "body { color: black; }";
    } else if (path == QLatin1String("/script")) {
        type = "text/javascript";
        body = "window.fromOutside = true;";
    } else if (path == QLatin1String("/image")) {
        // A transparent pixel.
        type = "image/gif";
        body = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    }
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\nConnection: close\r\n\r\n" + body);
    // Closes only after the pending bytes are written.
    socket->disconnectFromHost();
}
