#include "support/PhoneNetwork.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

PhoneNetwork::PhoneNetwork()
{
    const qint64 pid = QCoreApplication::applicationPid();
    m_name = QStringLiteral("varnel-phone-%1").arg(pid);
    m_link = QStringLiteral("vph%1").arg(pid % 1000000);
    m_prefix = QStringLiteral("10.%1.%2.").arg(200 + (pid >> 8) % 50).arg(pid & 255);
    if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty()
        && !QFile::exists(QStringLiteral("/usr/sbin/ip")) && !QFile::exists(QStringLiteral("/sbin/ip"))) {
        m_problem = QStringLiteral("no `ip` program (iproute2)");
        return;
    }
    if (!ip({QStringLiteral("netns"), QStringLiteral("add"), m_name})) {
        m_problem = QStringLiteral("cannot make a network namespace (needs CAP_NET_ADMIN): ") + m_problem;
        return;
    }
    const QString phoneEnd = m_link + QStringLiteral("p");
    const QString nsExec = QStringLiteral("netns exec ") + m_name + QStringLiteral(" ip ");
    bool ok = ip({QStringLiteral("link"), QStringLiteral("add"), m_link, QStringLiteral("type"), QStringLiteral("veth"),
                  QStringLiteral("peer"), QStringLiteral("name"), phoneEnd})
        && ip({QStringLiteral("link"), QStringLiteral("set"), phoneEnd, QStringLiteral("netns"), m_name})
        && ip({QStringLiteral("addr"), QStringLiteral("add"), hostAddress() + QStringLiteral("/24"),
               QStringLiteral("dev"), m_link})
        && ip({QStringLiteral("link"), QStringLiteral("set"), m_link, QStringLiteral("up")});
    for (int n = 1; ok && n <= phones; ++n)
        ok = ip((nsExec + QStringLiteral("addr add ") + phoneAddress(n) + QStringLiteral("/24 dev ") + phoneEnd)
                    .split(u' '));
    ok = ok && ip((nsExec + QStringLiteral("link set ") + phoneEnd + QStringLiteral(" up")).split(u' '))
        && ip((nsExec + QStringLiteral("link set lo up")).split(u' '));
    if (ok) {
        m_fd = ::open(QFile::encodeName(QStringLiteral("/run/netns/") + m_name).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            m_problem = QStringLiteral("cannot open the network namespace");
    } else {
        m_problem = QStringLiteral("cannot join the namespaces with a veth pair: ") + m_problem;
    }
}

PhoneNetwork::~PhoneNetwork()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Removing the namespace removes both ends of the pair.
    if (!m_name.isEmpty())
        ip({QStringLiteral("netns"), QStringLiteral("delete"), m_name});
}

bool PhoneNetwork::ip(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("ip"), args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_problem = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (m_problem.isEmpty())
            m_problem = p.errorString();
        return false;
    }
    return true;
}
