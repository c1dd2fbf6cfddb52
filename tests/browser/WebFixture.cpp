/*
 * Runs a Python web server as a child process, learns its port from the first line it prints and
 * builds the addresses from that port. The destructor closes the child's input and kills it if it
 * has not ended within two seconds.
 */
#include "browser/WebFixture.h"
#include "support/BuildPaths.h"

#include <QTcpServer>

WebFixture::~WebFixture()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.closeWriteChannel();
        if (!m_server.waitForFinished(2000)) {
            m_server.kill();
            m_server.waitForFinished(2000);
        }
    }
}

bool WebFixture::start()
{
    m_server.setProgram(QStringLiteral("python3"));
    m_server.setArguments({BuildPaths::source(QStringLiteral("/tests/browser/fixture_server.py"))});
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start();
    if (!m_server.waitForStarted(5000)) {
        m_failure = QStringLiteral("python3 did not start: ") + m_server.errorString();
        return false;
    }
    // Output can arrive in pieces, so it waits on until a whole line is there.
    while (!m_server.canReadLine()) {
        if (!m_server.waitForReadyRead(10000)) {
            m_failure = QStringLiteral("the fixture server printed no port");
            return false;
        }
    }
    // toInt() gives 0 for a line that is no number, which makes start() return false.
    m_port = m_server.readLine().trimmed().toInt();
    return m_port > 0;
}

QUrl WebFixture::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path));
}

QUrl WebFixture::away(const QString &path) const
{
    return QUrl(QStringLiteral("http://localhost:%1/%2").arg(m_port).arg(path));
}

int WebFixture::closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free one, which is released again before its number is
    // returned.
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}
