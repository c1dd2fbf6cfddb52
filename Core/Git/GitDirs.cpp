#include "Git/GitDirs.h"

#include "Git/Git.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace GitDirs {

namespace {

QMutex lock;
QHash<QString, Dirs> known;

bool isObjectName(const QByteArray &name)
{
    if (name.size() != 40 && name.size() != 64)
        return false;
    for (const char c : name) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// The folder the checkout's ".git" names: the folder itself, or the
// "gitdir: " line of a worktree's ".git" file; empty when neither.
QString pointedAt(const QString &checkout)
{
    const QString dotGit = checkout + QStringLiteral("/.git");
    const QFileInfo info(dotGit);
    if (info.isDir() && !info.isSymLink())
        return QFileInfo(dotGit).canonicalFilePath();
    if (!info.isFile() || info.isSymLink() || info.size() > 4096)
        return {};
    QFile file(dotGit);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString line = QString::fromUtf8(file.readAll()).trimmed();
    const QString prefix = QStringLiteral("gitdir: ");
    if (!line.startsWith(prefix) || line.contains(QLatin1Char('\n')))
        return {};
    return QFileInfo(QDir(checkout).absoluteFilePath(line.mid(prefix.size()))).canonicalFilePath();
}

} // namespace

Dirs of(const QString &checkout)
{
    const QString pointed = pointedAt(checkout);
    if (!pointed.isEmpty()) {
        QMutexLocker locker(&lock);
        const auto it = known.constFind(checkout);
        if (it != known.cend() && QFileInfo(it->gitDir).canonicalFilePath() == pointed)
            return *it;
    }
    const QStringList lines = Git::run({QStringLiteral("rev-parse"), QStringLiteral("--absolute-git-dir"),
                                        QStringLiteral("--git-common-dir")},
                                       checkout)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    Dirs dirs;
    dirs.gitDir = lines.value(0);
    // The shared folder comes relative to the checkout when it is not
    // absolute.
    dirs.commonDir = QDir::cleanPath(QDir(checkout).absoluteFilePath(lines.value(1)));
    if (!pointed.isEmpty() && !dirs.gitDir.isEmpty() && !lines.value(1).isEmpty()
        && QFileInfo(dirs.gitDir).canonicalFilePath() == pointed) {
        QMutexLocker locker(&lock);
        known.insert(checkout, dirs);
    }
    return dirs;
}

bool mergeInProgress(const QString &checkout)
{
    const QFileInfo mergeHead(of(checkout).gitDir + QStringLiteral("/MERGE_HEAD"));
    return mergeHead.exists() || mergeHead.isSymLink();
}

std::optional<QString> headCommit(const Dirs &dirs)
{
    const auto readSmall = [](const QString &path) -> QByteArray {
        QFile file(path);
        if (QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadOnly))
            return {};
        return file.read(1024).trimmed();
    };
    if (dirs.gitDir.isEmpty() || dirs.commonDir.isEmpty())
        return std::nullopt;
    const QByteArray head = readSmall(dirs.gitDir + QStringLiteral("/HEAD"));
    if (isObjectName(head))
        return QString::fromLatin1(head);
    const QByteArray prefix("ref: refs/heads/");
    if (!head.startsWith(prefix))
        return std::nullopt;
    const QString branch = QString::fromUtf8(head.mid(prefix.size()));
    // A valid branch name never climbs out of the refs folder.
    if (branch.isEmpty() || branch.contains(QStringLiteral("..")) || branch.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QByteArray tip = readSmall(dirs.commonDir + QStringLiteral("/refs/heads/") + branch);
    if (!isObjectName(tip))
        return std::nullopt;
    return QString::fromLatin1(tip);
}

} // namespace GitDirs
