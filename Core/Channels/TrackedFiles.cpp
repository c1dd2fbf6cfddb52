#include "Channels/TrackedFiles.h"

#include "Git/Git.h"
#include "Git/GitError.h"
#include "Git/TaskCopyCheck.h"

#include <QFile>
#include <QMutexLocker>

#include <sys/stat.h>

namespace {

const QString kUnchecked = QStringLiteral(
    "O Varnel não conseguiu conferir com o git os pedidos desta tarefa, então não rodou este. Confira se a "
    "cópia da tarefa ainda é um repositório git e tente de novo.");

// Only so many listings are kept; past that they are dropped and listed anew.
constexpr int kKeptMax = 512;

} // namespace

std::optional<TrackedFiles::IndexStamp> TrackedFiles::stampOf(const QString &path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    IndexStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

std::optional<QSet<QString>> TrackedFiles::in(const QString &folder, QString &refusal)
{
    // The pointer check first, every time: it only reads a few small files.
    std::optional<TaskCopyCheck::Copy> copy;
    try {
        copy = TaskCopyCheck::of(folder);
    } catch (const TaskCopyCheck::Altered &error) {
        qWarning("Not listing the tracked files of %s: %s", qPrintable(folder), qPrintable(error.message()));
        refusal = error.message();
        QMutexLocker lock(&m_mutex);
        m_kept.remove(folder);
        return std::nullopt;
    } catch (const GitError &) {
        refusal = kUnchecked;
        return std::nullopt;
    }

    // Taken before git lists, so a change made while it lists shows as a
    // different stamp next time.
    std::optional<IndexStamp> stamp;
    if (copy) {
        stamp = stampOf(copy->gitDir + QStringLiteral("/index"));
        QMutexLocker lock(&m_mutex);
        const auto kept = m_kept.constFind(folder);
        if (stamp && kept != m_kept.constEnd() && kept->gitDir == copy->gitDir && kept->stamp == *stamp)
            return kept->names;
    }

    // No file name is handed to git, so no name can change what git does,
    // and any number of files fits.
    QString listed;
    try {
        listed = Git::run({QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--cached")}, folder);
    } catch (const TaskCopyCheck::Altered &error) {
        qWarning("Not listing the tracked files of %s: %s", qPrintable(folder), qPrintable(error.message()));
        refusal = error.message();
        return std::nullopt;
    } catch (const GitError &error) {
        qWarning("Could not list the tracked files of %s: %s", qPrintable(folder), qPrintable(error.message()));
        refusal = kUnchecked;
        return std::nullopt;
    }
    QSet<QString> tracked;
    for (const QString &name : listed.split(QLatin1Char('\0'), Qt::SkipEmptyParts))
        tracked.insert(name);

    QMutexLocker lock(&m_mutex);
    ++m_listings;
    if (copy && stamp) {
        if (m_kept.size() >= kKeptMax && !m_kept.contains(folder))
            m_kept.clear();
        m_kept.insert(folder, Kept{copy->gitDir, *stamp, tracked});
    }
    return tracked;
}

int TrackedFiles::listings() const
{
    QMutexLocker lock(&m_mutex);
    return m_listings;
}
