#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QTimer;

// Where a waiting permission hook collects the app's answer: a local socket
// of the app's own (in the abstract namespace, so no file stands for it and
// nothing can be planted in its place), served from the app's memory
// (ApprovalLedger). A hook asks with its request's name and the SHA-256 of
// the request it sent, on its own connection; the hook's side checks that
// the socket is held by the running app of the data folder. Each answer is
// sent once per asking and the connection closed. Main thread.
//
// The name can be computed by anyone, so another process may hold it first
// (before the app starts, or across a restart). Until the app has it back it
// keeps trying, a few seconds apart, and says so through nameTakenChanged();
// hooks never believe the other holder, so no answer goes through it.
class ApprovalPost : public QObject
{
    Q_OBJECT

public:
    // The approvals folder whose requests are answered here.
    explicit ApprovalPost(QString folder, QObject *parent = nullptr);
    ~ApprovalPost() override;

    // Starts serving; false when that cannot be done now (another program
    // holds the name: the agents then ask in their terminals). On failure
    // it tries again by itself until it serves.
    bool listen();
    bool isServing() const;
    // Another process holds the name: the app cannot serve its answers.
    bool nameTaken() const { return m_taken; }

    // What the person is told while the name is taken.
    static QString takenMessage();

    // The socket's name for an approvals folder.
    static QString nameFor(const QString &folder);

Q_SIGNALS:
    // A hook asked for the answer to this request (whatever it was told).
    void asked(const QString &requestPath);
    // The name was found taken by another process, or is the app's again.
    void nameTakenChanged(bool taken);

private:
    void serve(QLocalSocket *socket);
    void reply(QLocalSocket *socket, const QByteArray &line);
    void setTaken(bool taken);

    QString m_folder;
    QLocalServer *m_server = nullptr;
    QTimer *m_retry = nullptr;
    bool m_taken = false;
};
