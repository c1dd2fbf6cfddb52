/*
 * Answers questions about a checkout and the machine by asking git or the file system anew on each
 * call, with no state kept. Failures of git come back as none or false instead of exceptions, so
 * callers need no handling of their own. The GitHub test splits in two: one function runs git for
 * the origin address, the other judges the text alone.
 */
#include "Delivery/RepoChecks.h"

#include "Git/Git.h"
#include "Git/GitError.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace Delivery {

std::optional<QString> currentBranch(const QString &repo)
{
    try {
        // symbolic-ref fails on a detached HEAD, which is what we want; an
        // unborn branch (no commit yet) still has its name.
        const QString out = Git::run({QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"),
                                      QStringLiteral("--short"), QStringLiteral("HEAD")},
                                     repo)
                                .trimmed();
        // Trimming has taken off git's line end, so output of only white space also ends as none.
        if (out.isEmpty())
            return std::nullopt;
        return out;
    } catch (const GitError &) {
        return std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QStringList toolFolders()
{
    return {QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"),
            QDir::home().filePath(QStringLiteral(".local/bin")), QStringLiteral("/snap/bin")};
}

std::optional<QString> findTool(const QString &name, const QStringList &folders, const QString &path)
{
    // An empty name would resolve to the folder itself, and a slash could lead out of the folders
    // searched.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    QStringList places = path.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // PATH comes first, so a tool the user put there wins over a copy in the usual places.
    places += folders;
    for (const QString &folder : std::as_const(places)) {
        // Relative entries of PATH would depend on the app's working folder.
        if (!QDir::isAbsolutePath(folder))
            continue;
        const QFileInfo file(QDir(folder).filePath(name));
        // Folders can carry the executable bit too, hence the isFile test.
        if (file.isFile() && file.isExecutable())
            return file.absoluteFilePath();
    }
    return std::nullopt;
}

std::optional<QString> findTool(const QString &name)
{
    return findTool(name, toolFolders(), qEnvironmentVariable("PATH"));
}

} // namespace Delivery

namespace GitHub {

bool namesGitHub(const QString &remote)
{
    const QString text = remote.trimmed();
    QString host;
    if (text.contains(QStringLiteral("://"))) {
        host = QUrl(text).host();
    } else {
        // scp-like: [user@]host:path
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        // Without a colon, as in "/srv/repo", the address is a local path and has no host.
        if (colon <= 0)
            return false;
        host = text.left(colon);
        const qsizetype at = host.lastIndexOf(QLatin1Char('@'));
        if (at >= 0)
            host = host.mid(at + 1);
    }
    host = host.toLower();
    // The whole host must match, so "github.com.example.org" is refused, and so are other
    // subdomains.
    return host == QStringLiteral("github.com") || host == QStringLiteral("www.github.com");
}

bool isGitHub(const QString &repo)
{
    try {
        return namesGitHub(Git::run({QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("origin")},
                                    repo));
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace GitHub
