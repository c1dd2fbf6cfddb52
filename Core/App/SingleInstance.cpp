#include "App/SingleInstance.h"

#include "Intake/UrlRoute.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// The message a later start sends: one encoded link per line, then an empty
// line. The running app answers "ok\n" once it has handled them.
constexpr char endOfLinks = '\n';
const QByteArray acknowledgement = QByteArrayLiteral("ok\n");

// A message larger than this, or one that does not end in time, is dropped:
// a start of the app sends a few short links at once.
constexpr qsizetype maximumMessage = 64 * 1024;
constexpr int messageTimeoutMs = 5000;

// The later start waits this long for the running app to answer: that app
// may still be starting (the event loop not yet running).
constexpr int connectTimeoutMs = 2000;
constexpr int answerTimeoutMs = 15000;
constexpr int lockTimeoutMs = 5000;

// Whether the process at the other end of a local socket runs as this user.
bool peerIsSameUser(qintptr descriptor)
{
    if (descriptor < 0)
        return false;
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
        || size != sizeof credentials)
        return false;
    return credentials.uid == getuid();
}

// The runtime folder when it is this user's own and closed to others;
// empty otherwise.
QString privateRuntimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return QString();
    struct stat info = {};
    if (lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != getuid() || (info.st_mode & 077) != 0)
        return QString();
    return folder;
}

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance()
{
    // Closing removes the socket file, so the next start listens at once.
    if (m_server)
        m_server->close();
}

QString SingleInstance::socketPath(const QString &dataFolder, const QString &runtimeFolder)
{
    const QByteArray digest = QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha256);
    return QDir(runtimeFolder).filePath(QStringLiteral("varnel-") + QString::fromLatin1(digest.toHex().left(16))
                                        + QStringLiteral(".sock"));
}

QList<QUrl> SingleInstance::linksIn(const QStringList &arguments)
{
    QList<QUrl> links;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (url.isValid() && UrlRoute::isOwnScheme(url))
            links << url;
    }
    return links;
}

SingleInstance::Outcome SingleInstance::claim(const QString &dataFolder, const QStringList &arguments)
{
    m_launchLinks = linksIn(arguments);
    m_failure.clear();

    const QString runtime = privateRuntimeFolder();
    if (runtime.isEmpty()) {
        qWarning("No private runtime folder: this app does not look for another one running");
        return Outcome::first;
    }
    const QString path = socketPath(dataFolder, runtime);

    // Two starts at the same moment must not both take the socket over.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0); // only a lock whose process is gone is stale
    if (!lock.tryLock(lockTimeoutMs)) {
        m_failure = QStringLiteral("O Varnel já está abrindo. Espere alguns segundos e tente de novo.");
        return Outcome::failed;
    }

    QLocalSocket socket;
    socket.connectToServer(path);
    if (socket.waitForConnected(connectTimeoutMs))
        return forward(socket);

    // Nobody answers there: no app runs, or a crashed one left its socket.
    listen(path);
    return Outcome::first;
}

SingleInstance::Outcome SingleInstance::forward(QLocalSocket &socket)
{
    if (!peerIsSameUser(socket.socketDescriptor())) {
        m_failure = QStringLiteral("Outro usuário ocupa o canal do Varnel nesta pasta de dados. "
                                   "Feche o Varnel dele ou use outra pasta em VARNEL_HOME.");
        return Outcome::failed;
    }
    QByteArray message;
    for (const QUrl &url : std::as_const(m_launchLinks))
        message += url.toEncoded() + endOfLinks;
    message += endOfLinks;
    socket.write(message);

    QByteArray answer;
    const QDeadlineTimer deadline(answerTimeoutMs);
    while (!answer.contains(acknowledgement) && !deadline.hasExpired()) {
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
        else if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        answer += socket.readAll();
    }
    if (!answer.contains(acknowledgement)) {
        m_failure = QStringLiteral("O Varnel já está aberto, mas não respondeu. "
                                   "Feche a janela dele (ou encerre o processo) e abra de novo.");
        return Outcome::failed;
    }
    return Outcome::forwarded;
}

void SingleInstance::listen(const QString &path)
{
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        qWarning("Could not listen on %s (%s): later starts will not find this app", qPrintable(path),
                 qPrintable(m_server->errorString()));
        delete m_server;
        m_server = nullptr;
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket->socketDescriptor())) {
            qWarning("Refused a connection from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A peer that never finishes its message is dropped.
        QTimer::singleShot(messageTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    if (socket->property("varnelDone").toBool())
        return;
    QByteArray buffer = socket->property("varnelBuffer").toByteArray() + socket->readAll();
    const qsizetype end = buffer.startsWith(endOfLinks) ? 0 : buffer.indexOf(QByteArrayLiteral("\n\n"));
    if (end < 0) {
        if (buffer.size() > maximumMessage) {
            qWarning("Dropped an oversized message from another start");
            socket->abort();
            return;
        }
        socket->setProperty("varnelBuffer", buffer);
        return;
    }
    socket->setProperty("varnelDone", true);
    socket->setProperty("varnelBuffer", QVariant());

    QList<QUrl> links;
    for (const QByteArray &line : buffer.left(end).split(endOfLinks)) {
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (url.isValid() && UrlRoute::isOwnScheme(url))
            links << url;
    }
    // Handled before the answer: the later start ends only once its links
    // have reached the store, each once.
    if (links.isEmpty())
        Q_EMIT activationRequested();
    for (const QUrl &url : std::as_const(links))
        Q_EMIT urlReceived(url);
    socket->write(acknowledgement);
    socket->disconnectFromServer();
}

void SingleInstance::deliverLaunchLinks()
{
    QTimer::singleShot(0, this, [this] {
        const QList<QUrl> links = std::exchange(m_launchLinks, {});
        for (const QUrl &url : links)
            Q_EMIT urlReceived(url);
    });
}
