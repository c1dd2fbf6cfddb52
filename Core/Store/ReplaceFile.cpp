#include "Store/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

QString replaceFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    QByteArray temporary = QFile::encodeName(
        QDir(target.absolutePath()).filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    // mkostemp makes the file with mode 0600 and never opens an existing one.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return systemError(errno);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int code = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(temporary.constData());
            return systemError(code);
        }
        done += n;
    }
    // On disk before it takes the old file's place, so a crash of the whole
    // machine cannot leave an empty file under the name.
    const int synced = ::fdatasync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced != 0 || closed != 0) {
        ::unlink(temporary.constData());
        return systemError(synced != 0 ? synced : closed);
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return systemError(code);
    }
    return QString();
}

