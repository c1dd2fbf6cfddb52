/*
 * Turns one statx call into a line of text, or an empty string when the call fails, the path is no
 * regular file or no inode is reported.
 */
#include "Channels/ProgramIdentity.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

QString ProgramIdentity::of(const QString &path)
{
    // Written exactly as the hook side writes it.
    struct statx info{};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_TYPE | STATX_INO | STATX_BTIME | STATX_CTIME,
                &info)
            != 0
        || !S_ISREG(info.stx_mode) || !(info.stx_mask & STATX_INO))
        return {};
    const bool born = info.stx_mask & STATX_BTIME;
    const statx_timestamp &stamp = born ? info.stx_btime : info.stx_ctime;
    // Device 8:1, inode 42, born at 100 s and 5 ns gives "8.1:42:b100.5"; the nanoseconds are not
    // padded.
    return QStringLiteral("%1.%2:%3:%4%5.%6")
        .arg(info.stx_dev_major)
        .arg(info.stx_dev_minor)
        .arg(quint64(info.stx_ino))
        .arg(QLatin1Char(born ? 'b' : 'c'))
        .arg(qint64(stamp.tv_sec))
        .arg(stamp.tv_nsec);
}
