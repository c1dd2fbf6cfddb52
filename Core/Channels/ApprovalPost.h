#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Where a waiting permission hook collects the app's answer: a local socket
// of the app's own (in the abstract namespace, so no file stands for it and
// nothing can be planted in its place), served from the app's memory
// (ApprovalLedger). A hook asks with its request's name and the SHA-256 of
// the request it sent, on its own connection; the hook's side checks that
// the socket is held by the app's program. Each answer is sent once per
// asking and the connection closed. Main thread.
class ApprovalPost : public QObject
{
    Q_OBJECT

public:
    // The approvals folder whose requests are answered here.
    explicit ApprovalPost(QString folder, QObject *parent = nullptr);
    ~ApprovalPost() override;

    // Starts serving; false when the name is taken (another program holds
    // it: no hook then takes an answer, the agents ask in their terminals).
    bool listen();

    // The socket's name for an approvals folder.
    static QString nameFor(const QString &folder);

Q_SIGNALS:
    // A hook asked for the answer to this request (whatever it was told).
    void asked(const QString &requestPath);

private:
    void serve(QLocalSocket *socket);
    void reply(QLocalSocket *socket, const QByteArray &line);

    QString m_folder;
    QLocalServer *m_server = nullptr;
};
