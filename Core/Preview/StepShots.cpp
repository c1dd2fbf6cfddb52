/*
 * Turns a task id and step index into a picture path and reads that picture from disk. Both
 * readable and load first check that the previews folder and the task's folder are real ones, then
 * accept only a regular file within maxFileBytes. The previousShot lookups rely on readable alone,
 * so they decode nothing. No state is kept between calls: an answer holds for the disk as it was
 * at that moment, and load checks again for itself.
 */
#include "Preview/StepShots.h"

#include "Foundation/IdText.h"
#include "Foundation/Paths.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString folderOf(const QUuid &taskID)
{
    return QDir(Paths::root()).filePath(QStringLiteral("previews/")
                                        + IdText::of(taskID));
}

// A real folder, not a link to one.
bool realFolder(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool foldersAreReal(const QUuid &taskID)
{
    return realFolder(QDir(Paths::root()).filePath(QStringLiteral("previews"))) && realFolder(folderOf(taskID));
}

// The bytes of a regular file of at most maxFileBytes, opened without
// following a link; none otherwise.
std::optional<QByteArray> readRegular(const QString &path)
{
    // O_NONBLOCK keeps the open from hanging when a named pipe lies at the path; the S_ISREG test
    // below then refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // Asked of the open descriptor, not the path, so the file examined is the very one read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > StepShots::maxFileBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    // With AutoCloseHandle the QFile owns fd from here on and closes it on the returns below.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // Read at most one byte past the cap: a file that grew meanwhile is refused.
    QByteArray bytes = file.read(StepShots::maxFileBytes + 1);
    if (bytes.size() > StepShots::maxFileBytes)
        return std::nullopt;
    return bytes;
}

} // namespace

namespace StepShots {

QString shot(const QUuid &taskID, qint64 turnIndex)
{
    return QDir(folderOf(taskID)).filePath(QString::number(turnIndex) + QStringLiteral(".png"));
}

bool readable(const QUuid &taskID, qint64 turnIndex)
{
    if (!foldersAreReal(taskID))
        return false;
    struct stat st {};
    const QByteArray path = QFile::encodeName(shot(taskID, turnIndex));
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxFileBytes;
}

QImage load(const QUuid &taskID, qint64 turnIndex)
{
    if (!foldersAreReal(taskID))
        return {};
    const std::optional<QByteArray> bytes = readRegular(shot(taskID, turnIndex));
    if (!bytes)
        return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    return reader.read();
}

std::optional<qint64> previousShotIndex(const TaskItem &task, const Turn &turn)
{
    // The index test passes over the given step itself and later ones. For step 5 with pictures at
    // 2 and 3, the answer is 3.
    for (auto it = task.turns.crbegin(); it != task.turns.crend(); ++it) {
        if (it->index < turn.index && readable(task.id, it->index))
            return it->index;
    }
    return std::nullopt;
}

std::optional<QString> previousShot(const TaskItem &task, const Turn &turn)
{
    if (const std::optional<qint64> index = previousShotIndex(task, turn))
        return shot(task.id, *index);
    return std::nullopt;
}

} // namespace StepShots
