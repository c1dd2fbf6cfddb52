/*
 * Finds the control group folder of the running process, makes a probe group inside it and checks
 * that processes could be moved there. The first step that fails decides the reason returned.
 */
#include "support/ControlGroups.h"

#include "Terminal/ProcessTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace ControlGroups {

QString unavailable()
{
    const QByteArray own = ProcessTable::controlGroup(QCoreApplication::applicationPid());
    const QString folder = ProcessTable::controlGroupFolder(own);
    if (folder.isEmpty())
        return QStringLiteral("este sistema não monta a hierarquia unificada de grupos de controle (cgroup v2), "
                              "ou este processo não está nela");
    // The process id keeps test programs that run at the same time from using the same name.
    const QString probe = QDir(folder).filePath(QStringLiteral("varnel-probe.%1").arg(QCoreApplication::applicationPid()));
    if (::mkdir(QFile::encodeName(probe).constData(), 0755) != 0)
        return QStringLiteral("este usuário não pode criar grupos de controle em %1").arg(folder);
    // Checked before the folder is removed, because cgroup.procs exists only as long as its group
    // does.
    const bool joinable = ::access(QFile::encodeName(probe + QStringLiteral("/cgroup.procs")).constData(), W_OK) == 0;
    ::rmdir(QFile::encodeName(probe).constData());
    if (!joinable)
        return QStringLiteral("este usuário não pode pôr processos nos grupos de controle de %1").arg(folder);
    return {};
}

} // namespace ControlGroups
