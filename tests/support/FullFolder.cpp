#include "support/FullFolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

FullFolder::FullFolder()
{
    if (!m_dir.isValid()) {
        m_unavailable = QStringLiteral("sem pasta temporária");
        return;
    }
    if (::geteuid() != 0) {
        m_unavailable = QStringLiteral("montar um tmpfs cheio precisa de root");
        return;
    }
    const QByteArray where = QFile::encodeName(m_dir.path());
    if (::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0) {
        m_unavailable = QStringLiteral("não deu pra montar um tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
    fill();
}

bool FullFolder::makeRoom()
{
    return QFile::remove(m_dir.filePath(QStringLiteral("cheio")));
}

void FullFolder::fill()
{
    const QByteArray where = QFile::encodeName(m_dir.path());
    // Filled until the file system refuses another byte.
    const int fd = ::open((where + "/cheio").constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_unavailable = QStringLiteral("não deu pra encher o tmpfs");
        return;
    }
    char block[4096] = {};
    for (;;) {
        const ssize_t n = ::write(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
    }
    // The last partial block too.
    while (::write(fd, block, 1) == 1) {
    }
    ::close(fd);
}

FullFolder::~FullFolder()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}
