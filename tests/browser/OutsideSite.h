#pragma once

// A web site of the browser tests that stands for the outside world: it
// listens on the loopback address, is reached by a name that is not local
// (the test maps the name to 127.0.0.1 in the engine's resolver), answers
// every request with a small body of the type its path suggests, and counts
// the requests it received, by path.

#include <QList>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

class OutsideSite : public QObject
{
    Q_OBJECT
public:
    static constexpr char kName[] = "outside.test";
    // The engine's resolver rule that leads the name here (for
    // WebEngineSetup::prepare).
    static QString resolverRule();

    bool start();
    // The site's origin: http://outside.test:<port>.
    QString origin() const;
    // The paths of the requests received so far, in order.
    const QStringList &paths() const { return m_paths; }
    int count(const QString &path) const { return int(m_paths.count(path)); }

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QStringList m_paths;
};
