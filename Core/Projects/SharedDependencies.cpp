#include "Projects/ProjectTools.h"

#include "Git/Git.h"
#include "Git/GitError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

bool ignoredByGit(const QString &checkout, const QString &name)
{
    try {
        Git::run({QStringLiteral("check-ignore"), QStringLiteral("-q"), name + QLatin1Char('/')}, checkout);
        return true;
    } catch (const GitError &) {
        return false;
    }
}

} // namespace

QStringList ProjectTools::shareDependencies(const QString &mainCheckout, const QString &worktree)
{
    QStringList linked;
    for (const QString &name : sharedDependencyFolders) {
        const QString source = mainCheckout + QLatin1Char('/') + name;
        const QString target = worktree + QLatin1Char('/') + name;
        if (!QFileInfo(source).isDir())
            continue;
        // A folder or a link already there is the task's own; a broken link is
        // left alone too (the new link cannot be made over it).
        if (QFileInfo::exists(target))
            continue;
        if (!ignoredByGit(mainCheckout, name))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (::symlink(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
            linked << name;
    }
    if (!linked.isEmpty()) {
        QStringList patterns;
        for (const QString &name : linked)
            patterns << QLatin1Char('/') + name;
        exclude(patterns, worktree);
    }
    return linked;
}
