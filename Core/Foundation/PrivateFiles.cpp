#include "Foundation/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {

// The reason in the words of the window, whatever the system's language:
// the system's own text is English under most locales.
QString systemError(int code)
{
    switch (code) {
    case ENOSPC:
        return QStringLiteral("o disco está cheio");
    case EDQUOT:
        return QStringLiteral("a cota de disco do usuário acabou");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão de escrita na pasta");
    case EROFS:
        return QStringLiteral("o disco está montado só para leitura");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("a pasta não existe mais");
    case EIO:
        return QStringLiteral("erro de leitura ou escrita no disco");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("arquivos abertos demais");
    case ENAMETOOLONG:
        return QStringLiteral("o caminho é longo demais");
    default:
        return QStringLiteral("erro %1 do sistema").arg(code);
    }
}

mode_t modeOf(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto &[permission, bit] : bits)
        if (permissions.testFlag(permission))
            mode |= bit;
    return mode;
}

} // namespace

bool makeFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    QFileInfo info(clean);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    if (parent != clean && !QFileInfo(parent).isDir() && !makeFolder(parent))
        return false;
    const QByteArray native = QFile::encodeName(clean);
    if (::mkdir(native.constData(), 0700) == 0)
        return true;
    // Someone else may have made it in the meantime; that is no failure.
    return errno == EEXIST && QFileInfo(clean).isDir();
}

QString replace(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions)
{
    const QFileInfo target(path);
    QByteArray temporary = QFile::encodeName(
        QDir(target.absolutePath()).filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    // mkostemp makes the file with mode 0600 and never opens an existing one;
    // the final mode is set before any byte lands in it.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return systemError(errno);
    const auto fail = [&](int code) {
        ::close(fd);
        ::unlink(temporary.constData());
        return systemError(code);
    };
    if (::fchmod(fd, modeOf(permissions)) != 0)
        return fail(errno);
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    // On disk before it takes the old file's place, so a crash of the whole
    // machine cannot leave an empty file under the name.
    if (::fdatasync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return systemError(code);
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return systemError(code);
    }
    return QString();
}

bool writeAtomically(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions)
{
    return replace(path, data, permissions).isEmpty();
}

namespace {

// Whether the file at `path` is a plain file of this user's, with this mode
// and exactly these bytes. Opened without following a link, and judged on
// what was opened.
bool holdsAlready(const QString &path, const QByteArray &data, mode_t mode)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 07777) == mode && st.st_size == data.size();
    if (same) {
        QByteArray held(data.size(), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < held.size()) {
            const ssize_t n = ::read(fd, held.data() + done, size_t(held.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        char more = 0;
        same = done == held.size() && held == data && ::read(fd, &more, 1) == 0;
    }
    ::close(fd);
    return same;
}

} // namespace

bool writeIfChanged(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions)
{
    if (holdsAlready(path, data, modeOf(permissions)))
        return true;
    return writeAtomically(path, data, permissions);
}

} // namespace PrivateFiles
