#include "Channels/ApprovalPost.h"

#include "Model/ApprovalLedger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A request line is "<request name> <sha-256 hex>\n".
constexpr qint64 kMaxLine = 400;
// A peer that says nothing is dropped: hooks write their line at once.
constexpr int kLineWaitMs = 5000;
// How often a name that could not be had is tried again.
constexpr int kRetryMs = 2000;

// Only peers of this very account are served (an abstract socket has no
// file whose permissions could keep other accounts out).
bool sameUser(const QLocalSocket &socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == getuid();
}

} // namespace

ApprovalPost::ApprovalPost(QString folder, QObject *parent)
    : QObject(parent), m_folder(QDir::cleanPath(std::move(folder))), m_retry(new QTimer(this))
{
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, &ApprovalPost::listen);
}

ApprovalPost::~ApprovalPost() = default;

QString ApprovalPost::nameFor(const QString &folder)
{
    const QByteArray key = QDir::cleanPath(folder).toUtf8();
    return QStringLiteral("varnel-approvals-")
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
}

QString ApprovalPost::takenMessage()
{
    return QStringLiteral(
        "Outro programa ocupou o canal por onde o Varnel entrega as respostas de permissão aos agentes. "
        "Enquanto ele estiver lá, nenhuma resposta chega às tarefas (nem as suas, nem as das regras) e "
        "nada que venha dele é aceito: os agentes pedem permissão no próprio terminal, responda por lá.\n\n"
        "Encerre esse programa (para ver qual é: ss -xlp | grep varnel-approvals). O Varnel retoma o canal "
        "sozinho assim que ele sair.");
}

bool ApprovalPost::isServing() const
{
    return m_server && m_server->isListening();
}

bool ApprovalPost::listen()
{
    if (isServing())
        return true;
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
    if (m_server->listen(nameFor(m_folder))) {
        m_retry->stop();
        setTaken(false);
        return true;
    }
    // Said once, not at every retry.
    if (!m_retry->isActive()) {
        qWarning("approvals: cannot serve answers on %s: %s; trying again every %d s", qPrintable(nameFor(m_folder)),
                 qPrintable(m_server->errorString()), kRetryMs / 1000);
        m_retry->start();
    }
    setTaken(m_server->serverError() == QAbstractSocket::AddressInUseError);
    return false;
}

void ApprovalPost::setTaken(bool taken)
{
    if (taken == m_taken)
        return;
    m_taken = taken;
    Q_EMIT nameTakenChanged(taken);
}

void ApprovalPost::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!sameUser(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    QTimer::singleShot(kLineWaitMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxLine)
                socket->abort();
            return;
        }
        reply(socket, socket->readLine(kMaxLine + 1));
    });
}

void ApprovalPost::reply(QLocalSocket *socket, const QByteArray &line)
{
    // "A" and the answer's bytes, "N" for no decision, "W" while the app has
    // not answered. A name is one entry of the approvals folder, nothing else.
    static const QRegularExpression shape(QStringLiteral("^([0-9A-Za-z][0-9A-Za-z.-]{0,199}) ([0-9a-f]{64})\n$"));
    const QRegularExpressionMatch match = shape.match(QString::fromLatin1(line));
    QByteArray out("N");
    if (match.hasMatch()) {
        const QString path = m_folder + QLatin1Char('/') + match.captured(1);
        if (const std::optional<QByteArray> answer = ApprovalLedger::answerFor(path, match.captured(2).toLatin1()))
            out = answer->isEmpty() ? QByteArray("N") : QByteArray("A") + *answer;
        else
            out = "W";
    }
    // One line is answered on a connection.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(out);
    // The reply ends with a half close, and the connection stays until the
    // hook hangs up (or the line time runs out): the hook believes a reply
    // only while this process holds the connection's end, so another process
    // sharing the listening socket (one that took the name first and handed
    // the socket on into an app it started) cannot answer for the app.
    const auto endReply = [socket] {
        if (socket->bytesToWrite() == 0)
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    };
    connect(socket, &QLocalSocket::bytesWritten, socket, endReply);
    socket->flush();
    endReply();
    if (match.hasMatch())
        Q_EMIT asked(m_folder + QLatin1Char('/') + match.captured(1));
}
