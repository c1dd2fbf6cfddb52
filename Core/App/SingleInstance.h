#pragma once

// One running app per data folder. The first start listens on a local
// socket in the user's runtime folder, named after the data folder (so an
// app with its own VARNEL_HOME runs beside it). A later start hands its
// "varnel:" links, or a bare "come forward", to the running app and ends.
//
// Only the same user is served: the socket lives in the private runtime
// folder, is created for the owner only, and the peer's user id is checked
// on both ends. A socket left behind by a crashed run is removed and taken
// over.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        first,     // this process is the app for its data folder (or runs alone)
        forwarded, // a running app took this start's links: end with 0
        failed,    // a running app did not answer: see failure()
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket path for a data folder inside a runtime folder.
    static QString socketPath(const QString &dataFolder, const QString &runtimeFolder);

    // The "varnel:" links among the program's arguments (the program name
    // itself is skipped), in order.
    static QList<QUrl> linksIn(const QStringList &arguments);

    // Hands this start's links to the running app of the data folder, or
    // becomes that app. Blocks briefly (a few seconds at most) and is meant
    // for start-up, before any window exists.
    Outcome claim(const QString &dataFolder, const QStringList &arguments);

    // A Portuguese sentence for the user when claim() failed.
    QString failure() const { return m_failure; }

    // Once the event loop runs, hands this start's own links on through
    // urlReceived(), as if they had come from a later start.
    void deliverLaunchLinks();

Q_SIGNALS:
    // A link given to this start or handed over by a later one; each once.
    void urlReceived(const QUrl &url);
    // A later start without links: the window should come forward.
    void activationRequested();

private:
    Outcome forward(QLocalSocket &socket);
    void listen(const QString &path);
    void accept();
    void readFrom(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    QList<QUrl> m_launchLinks;
    QString m_failure;
};
