/*
 * Finds a free branch and folder name, then has git make the worktree there. create() starts from
 * the repository's HEAD and fork() from a given step's commit; after that both take the same path
 * through location(), makeProjectFolder() and addWorktree(). location() only looks, so the name is
 * taken when addWorktree() runs. A failure in the folder or git step leaves as a GitError.
 */
#include "Git/Worktrees.h"

#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"
#include "Foundation/Slug.h"
#include "Git/Git.h"
#include "Git/GitError.h"

#include <QDir>
#include <QFileInfo>

namespace {

// exists() follows links and is false for a link whose target is gone, so isSymLink() is needed to
// count that name as taken.
bool somethingAt(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool branchExists(const QString &repo, const QString &branch)
{
    try {
        // The full refs/heads/ path keeps a tag or remote branch of the same name from matching.
        Git::run({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                  QStringLiteral("refs/heads/") + branch},
                 repo);
        return true;
    } catch (const GitError &) {
        return false;
    }
}

QString folderName(const QString &branch)
{
    // "varnel/fix-login" gives "fix-login". Skipping empty parts keeps a trailing slash from
    // giving an empty folder name.
    const QStringList parts = branch.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? branch : parts.last();
}

void makeProjectFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!PrivateFiles::makeFolder(folder))
        throw GitError(QStringLiteral("Não consegui criar a pasta \"%1\" para a cópia da tarefa. Confira se há "
                                      "espaço em disco e permissão de escrita na pasta de dados e tente de novo.")
                           .arg(folder));
}

void addWorktree(const QString &repo, const QString &branch, const QString &path, const QString &commit)
{
    Git::run({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-b"), branch, path, commit}, repo);
}

} // namespace

QString Worktrees::slugify(const QString &text)
{
    // The leading :: picks the free function; without it this method would call itself.
    return ::slugify(text);
}

Worktrees::Location Worktrees::location(const QString &repo, const QString &projectName, const QString &branch)
{
    const QString projectFolder = Paths::worktrees() + QLatin1Char('/') + slugify(projectName);
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? branch : branch + QLatin1Char('-') + QString::number(n);
        if (candidate == reservedBranch)
            continue;
        const QString path = projectFolder + QLatin1Char('/') + folderName(candidate);
        // Branch and folder must both be free for the same number, so a leftover folder "login"
        // moves the branch to "varnel/login-2" too.
        if (branchExists(repo, candidate) || somethingAt(path))
            continue;
        return {candidate, path};
    }
}

Worktrees::Created Worktrees::create(const QString &repo, const QString &projectName, const QString &title)
{
    // HEAD is resolved once, so the base returned is the very commit the branch is made at.
    const QString base = Git::run({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, repo).trimmed();
    const Location chosen = location(repo, projectName, QStringLiteral("varnel/") + slugify(title));
    makeProjectFolder(chosen.path);
    addWorktree(repo, chosen.branch, chosen.path, base);
    return {chosen.branch, chosen.path, base};
}

Worktrees::Location Worktrees::fork(const QString &repo, const QString &projectName, const QString &branch,
                                    int stepIndex, const QString &stepCommit)
{
    const Location chosen =
        location(repo, projectName, branch + QStringLiteral("-fork-t") + QString::number(stepIndex));
    makeProjectFolder(chosen.path);
    addWorktree(repo, chosen.branch, chosen.path, stepCommit);
    return chosen;
}
