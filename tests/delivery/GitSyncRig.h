#pragma once

// Real remotes for the remote-sync tests: a project checkout whose "origin"
// is a bare repository on disk, a second clone that plays a colleague
// pushing to it, a git daemon serving bare repositories on 127.0.0.1, and a
// port that accepts connections and never answers.

#include "support/TempGitRepo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <stdexcept>

namespace SyncRig {

// A checkout ("project", branch main tracking origin/main, in step) and a
// colleague's clone of the same bare remote.
class Remote
{
public:
    explicit Remote(const QString &bareFolder = {})
    {
        m_bare = bareFolder.isEmpty() ? m_dir.filePath(QStringLiteral("remote.git")) : bareFolder;
        QDir().mkpath(m_bare);
        project.git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), QStringLiteral("-b"),
                     QStringLiteral("main"), m_bare});
        project.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), m_bare});
        project.git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("origin"),
                     QStringLiteral("main")});
        m_other = m_dir.filePath(QStringLiteral("colleague"));
        project.git({QStringLiteral("clone"), QStringLiteral("-q"), m_bare, m_other}, m_dir.path());
        project.git({QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Colega")}, m_other);
        project.git({QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("colega@example.com")}, m_other);
    }

    QString bare() const { return m_bare; }

    // A commit in the checkout only.
    void commitHere(const QString &file)
    {
        project.writeFile(file, file.toUtf8() + "\n");
        project.commitAll(QStringLiteral("Aqui: ") + file);
    }

    // A commit the colleague pushes to the remote; the checkout learns of it
    // only when it fetches.
    void commitThere(const QString &file)
    {
        // The colleague starts from what the remote holds now.
        project.git({QStringLiteral("pull"), QStringLiteral("-q"), QStringLiteral("--ff-only")}, m_other);
        QFile out(m_other + QLatin1Char('/') + file);
        if (!out.open(QIODevice::WriteOnly) || out.write(file.toUtf8() + "\n") < 0)
            throw std::runtime_error("could not write the colleague's file");
        out.close();
        project.git({QStringLiteral("add"), QStringLiteral("-A")}, m_other);
        project.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Lá: ") + file},
                    m_other);
        project.git({QStringLiteral("push"), QStringLiteral("-q")}, m_other);
    }

    // The remote's main as the checkout last saw it.
    void fetchHere() { project.git({QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin")}); }

    QString remoteHead() const
    {
        return project.git({QStringLiteral("rev-parse"), QStringLiteral("main")}, m_bare).trimmed();
    }

    TempGitRepo project;

private:
    QTemporaryDir m_dir;
    QString m_bare;
    QString m_other;
};

inline quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free port");
    return probe.serverPort();
}

// git daemon on 127.0.0.1 serving the bare repositories under root(),
// pushes allowed. Stopped with the object.
class Daemon
{
public:
    Daemon()
    {
        m_port = freePort();
        m_process.setProgram(QStringLiteral("/usr/lib/git-core/git-daemon"));
        m_process.setArguments({QStringLiteral("--reuseaddr"), QStringLiteral("--export-all"),
                                QStringLiteral("--enable=receive-pack"), QStringLiteral("--listen=127.0.0.1"),
                                QStringLiteral("--port=%1").arg(m_port),
                                QStringLiteral("--base-path=") + m_root.path(), m_root.path()});
        m_process.start();
        if (!m_process.waitForStarted())
            throw std::runtime_error("git daemon did not start");
        // Ready once it takes connections.
        for (int attempt = 0; attempt < 200; ++attempt) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(100))
                return;
            QThread::msleep(25);
        }
        throw std::runtime_error("git daemon did not listen");
    }
    ~Daemon()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }

    QString root() const { return m_root.path(); }
    QString url(const QString &name) const
    {
        return QStringLiteral("git://127.0.0.1:%1/%2").arg(QString::number(m_port), name);
    }

private:
    QTemporaryDir m_root;
    QProcess m_process;
    quint16 m_port = 0;
};

// A port on 127.0.0.1 whose connections the kernel completes and nobody
// ever answers: the remote that hangs.
class SilentPort
{
public:
    SilentPort()
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("could not listen");
        m_server.pauseAccepting();
    }
    QString url(const QString &name) const
    {
        return QStringLiteral("git://127.0.0.1:%1/%2").arg(QString::number(m_server.serverPort()), name);
    }

private:
    QTcpServer m_server;
};

} // namespace SyncRig
