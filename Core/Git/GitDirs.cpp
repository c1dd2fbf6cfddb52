/*
 * Finds a checkout's git folder and the folder it shares with other worktrees, and reads commit
 * names from the files there. Everything rests on firstLine(), which returns an empty text
 * whenever it cannot give a line. of() starts git only when fromFiles() finds no answer, while
 * headCommit() and branchTip() read files alone and return nothing when those do not settle it.
 */
#include "Git/GitDirs.h"

#include "Git/Git.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace GitDirs {

namespace {

// Accepts a full SHA-1 (40) or SHA-256 (64) name in lower-case hex, so a short name or a "ref: "
// line is refused.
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

} // namespace

std::optional<Dirs> fromFiles(const QString &checkout)
{
    const QString dotGit = checkout + QStringLiteral("/.git");
    const QFileInfo info(dotGit);
    QString gitDir;
    if (info.isDir() && !info.isSymLink()) {
        gitDir = info.canonicalFilePath();
    } else {
        // A linked worktree has a file here that points to its git folder. A symbolic link also
        // lands here, and firstLine() refuses it.
        const QByteArray line = firstLine(dotGit);
        const QByteArray prefix("gitdir: ");
        if (!line.startsWith(prefix))
            return std::nullopt;
        // A relative pointer counts from the checkout. canonicalFilePath() is empty for a missing
        // target, which the next test catches.
        gitDir = QFileInfo(QDir(checkout).absoluteFilePath(QString::fromUtf8(line.mid(prefix.size())))).canonicalFilePath();
    }
    if (gitDir.isEmpty() || !QFileInfo(gitDir + QStringLiteral("/HEAD")).isFile())
        return std::nullopt;
    Dirs dirs{gitDir, gitDir};
    // Present in a linked worktree: "../.." read in /r/.git/worktrees/w gives /r/.git. If it
    // exists but cannot be read, the answer is nothing, not a guess that the folder is its own
    // shared one.
    if (QFileInfo::exists(gitDir + QStringLiteral("/commondir"))) {
        const QByteArray common = firstLine(gitDir + QStringLiteral("/commondir"));
        if (common.isEmpty())
            return std::nullopt;
        dirs.commonDir = QFileInfo(QDir(gitDir).absoluteFilePath(QString::fromUtf8(common))).canonicalFilePath();
        if (dirs.commonDir.isEmpty())
            return std::nullopt;
    }
    return dirs;
}

namespace {

QByteArray readRef(const QString &path)
{
    const QByteArray text = firstLine(path);
    return isObjectName(text) ? text : QByteArray();
}

// A branch name as git allows it never climbs out of the refs folder.
bool plainBranch(const QString &branch)
{
    return !branch.isEmpty() && !branch.contains(QStringLiteral("..")) && !branch.startsWith(QLatin1Char('/'))
        && !branch.contains(QChar(u'\0'));
}

} // namespace

QByteArray firstLine(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() > 4096)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read no more than the limit even when the file grew since.
    const QByteArray text = file.read(4096);
    const qsizetype end = text.indexOf('\n');
    return (end < 0 ? text : text.left(end)).trimmed();
}

// The fallback blocks and may throw GitError, both from Git::run(). Git prints the two paths in
// the order of the arguments.
Dirs of(const QString &checkout)
{
    if (const std::optional<Dirs> dirs = fromFiles(checkout))
        return *dirs;
    const QStringList lines = Git::run({QStringLiteral("rev-parse"), QStringLiteral("--absolute-git-dir"),
                                        QStringLiteral("--git-common-dir")},
                                       checkout)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    Dirs dirs;
    dirs.gitDir = lines.value(0);
    // The shared folder comes relative to the checkout when it is not
    // absolute.
    dirs.commonDir = QDir::cleanPath(QDir(checkout).absoluteFilePath(lines.value(1)));
    return dirs;
}

bool mergeInProgress(const QString &checkout)
{
    const QFileInfo mergeHead(of(checkout).gitDir + QStringLiteral("/MERGE_HEAD"));
    // A dangling link fails exists() but still counts as a merge in progress.
    return mergeHead.exists() || mergeHead.isSymLink();
}

std::optional<QString> headCommit(const Dirs &dirs)
{
    if (dirs.gitDir.isEmpty())
        return std::nullopt;
    const QByteArray head = firstLine(dirs.gitDir + QStringLiteral("/HEAD"));
    // A detached HEAD holds the commit name itself; otherwise "ref: refs/heads/main" leads to
    // branchTip() with "main".
    if (isObjectName(head))
        return QString::fromLatin1(head);
    const QByteArray prefix("ref: refs/heads/");
    if (!head.startsWith(prefix))
        return std::nullopt;
    return branchTip(dirs, QString::fromUtf8(head.mid(prefix.size())));
}

std::optional<QString> branchTip(const Dirs &dirs, const QString &branch)
{
    if (dirs.commonDir.isEmpty() || !plainBranch(branch))
        return std::nullopt;
    // Branches live in the shared folder, not the worktree's own. Only a loose ref file is read,
    // so a branch stored just in packed-refs yields nothing, which does not mean it is absent.
    const QByteArray tip = readRef(dirs.commonDir + QStringLiteral("/refs/heads/") + branch);
    if (tip.isEmpty())
        return std::nullopt;
    return QString::fromLatin1(tip);
}

} // namespace GitDirs
