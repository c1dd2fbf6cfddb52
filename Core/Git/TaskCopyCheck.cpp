#include "Git/TaskCopyCheck.h"

#include "Foundation/Paths.h"
#include "Git/GitDirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TaskCopyCheck {

namespace {

QString firstLine(const QString &path)
{
    return QString::fromUtf8(GitDirs::firstLine(path));
}

bool inside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// The admin folder the copy's ".git" names when it is still the app's
// pointer; empty otherwise.
QString verifiedGitDir(const QString &top, const QString &root)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString copy = QFileInfo(top).canonicalFilePath();
    if (copy.isEmpty() || QFileInfo(top).isSymLink())
        return {};
    const QString dotGit = copy + QStringLiteral("/.git");

    const QString line = firstLine(dotGit);
    const QString prefix = QStringLiteral("gitdir: ");
    if (!line.startsWith(prefix))
        return {};
    const QString named = line.mid(prefix.size());
    if (!QDir::isAbsolutePath(named))
        return {};
    const QFileInfo adminInfo(named);
    const QString admin = adminInfo.canonicalFilePath();
    if (admin.isEmpty() || !adminInfo.isDir())
        return {};
    // Never a folder of this or any other copy: what lies there an agent
    // may have written.
    if (inside(admin, copy) || (!canonicalRoot.isEmpty() && inside(admin, canonicalRoot)))
        return {};

    // <common>/worktrees/<name>, and the admin folder's own files agree.
    const QFileInfo worktreesFolder(QFileInfo(admin).absolutePath());
    if (worktreesFolder.fileName() != QLatin1String("worktrees"))
        return {};
    const QString common = QFileInfo(worktreesFolder.absolutePath()).canonicalFilePath();
    if (common.isEmpty() || QFileInfo(common).fileName() != QLatin1String(".git"))
        return {};
    const QString commondir = firstLine(admin + QStringLiteral("/commondir"));
    if (commondir.isEmpty() || QFileInfo(QDir(admin).absoluteFilePath(commondir)).canonicalFilePath() != common)
        return {};
    const QString back = firstLine(admin + QStringLiteral("/gitdir"));
    if (back.isEmpty() || QFileInfo(back).canonicalFilePath() != QFileInfo(dotGit).canonicalFilePath())
        return {};

    // The shared folder is the .git folder of an ordinary checkout outside
    // the copies.
    const QString checkout = QFileInfo(common).absolutePath();
    const QFileInfo checkoutGit(checkout + QStringLiteral("/.git"));
    if (!checkoutGit.isDir() || checkoutGit.canonicalFilePath() != common)
        return {};
    if (!canonicalRoot.isEmpty() && inside(checkout, canonicalRoot))
        return {};
    if (!QFileInfo(common + QStringLiteral("/HEAD")).isFile())
        return {};
    return admin;
}

} // namespace

QString alteredMessage(const QString &top)
{
    return QStringLiteral("A cópia da tarefa em %1 foi alterada: o .git dela não é mais o que o Varnel criou, então "
                          "o Varnel não roda o git nela. Descarte a tarefa e crie outra, ou restaure a cópia: apague "
                          "o .git que está nela e rode \"git worktree repair %1\" na pasta do projeto.")
        .arg(top);
}

std::optional<Copy> of(const QString &folder)
{
    // The data folder may be reached through a link: the folder is compared
    // as given and with links resolved.
    QString root = QDir::cleanPath(Paths::worktrees());
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!path.startsWith(root + QLatin1Char('/'))) {
        root = QFileInfo(root).canonicalFilePath();
        path = QFileInfo(path).canonicalFilePath();
        if (root.isEmpty() || path.isEmpty() || !path.startsWith(root + QLatin1Char('/')))
            return std::nullopt;
    }
    const QStringList parts = path.mid(root.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // worktrees/<project> holds copies; only below it is a copy.
    if (parts.size() < 2)
        return std::nullopt;
    const QString top = root + QLatin1Char('/') + parts.at(0) + QLatin1Char('/') + parts.at(1);
    const QFileInfo topInfo(top);
    // A copy already gone is git's to report (the folder is missing).
    if (!topInfo.exists() && !topInfo.isSymLink())
        return std::nullopt;
    const QString gitDir = verifiedGitDir(top, root);
    if (gitDir.isEmpty())
        throw Altered(alteredMessage(top));
    return Copy{top, gitDir};
}

} // namespace TaskCopyCheck
