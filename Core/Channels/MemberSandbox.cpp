#include "Channels/MemberSandbox.h"

#include "Git/GitDirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <optional>

namespace {

// Claude Code reads a path that starts with "//" as absolute; a single "/"
// would be taken from the settings file's folder.
QString absolute(const QString &path)
{
    return QStringLiteral("/") + path;
}

// The path as given and, when a link leads elsewhere, where it leads: the
// sandbox must cover both spellings.
void addPath(QStringList &list, const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    for (const QString &p : {clean, canonical}) {
        if (!p.isEmpty() && !list.contains(absolute(p)))
            list.append(absolute(p));
    }
}

bool within(const QString &path, const QString &folder)
{
    const QString p = QFileInfo(path).canonicalFilePath();
    const QString f = QFileInfo(folder).canonicalFilePath();
    return !p.isEmpty() && !f.isEmpty() && (p == f || p.startsWith(f + QLatin1Char('/')));
}

void gitParts(const GitDirs::Dirs &dirs, QStringList &denyWrite, QStringList &allowWrite)
{
    const QDir common(dirs.commonDir);
    // A missing packed list could be written by the member and read by git
    // in every copy; an empty one is what git reads when there is none.
    const QString packed = common.filePath(QStringLiteral("packed-refs"));
    if (!QFileInfo::exists(packed)) {
        QFile file(packed);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file.close();
    }
    common.mkpath(QStringLiteral("info"));

    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString &name : common.entryList(all)) {
        if (name != QLatin1String("objects") && name != QLatin1String("worktrees"))
            addPath(denyWrite, common.filePath(name));
    }
    // A name that does not exist yet is kept by an empty file the sandbox
    // puts there while a command runs: only names whose empty file git
    // reads as nothing are kept so. Anything else a member adds at the top
    // is taken away again before its next step (SharedGitNames).
    for (const char *name : {"FETCH_HEAD", "ORIG_HEAD"})
        addPath(denyWrite, common.filePath(QLatin1String(name)));

    const QString own = QFileInfo(dirs.gitDir).canonicalFilePath();
    const QDir worktrees(common.filePath(QStringLiteral("worktrees")));
    for (const QString &name : worktrees.entryList(all)) {
        const QString folder = worktrees.filePath(name);
        if (QFileInfo(folder).canonicalFilePath() != own)
            addPath(denyWrite, folder);
    }
    addPath(allowWrite, common.filePath(QStringLiteral("objects")));
    if (!own.isEmpty() && own != QFileInfo(dirs.commonDir).canonicalFilePath())
        addPath(allowWrite, own);
}

} // namespace

QJsonObject MemberSandbox::filesystem(const QString &copy, const QString &dataDir, const QStringList &projectFolders)
{
    QStringList denyWrite;
    QStringList allowWrite;
    QStringList denyRead;
    QStringList allowRead;

    const std::optional<GitDirs::Dirs> dirs = GitDirs::fromFiles(copy);
    if (dirs)
        gitParts(*dirs, denyWrite, allowWrite);

    addPath(denyRead, dataDir);
    for (const QString &folder : projectFolders) {
        if (folder.trimmed().isEmpty() || within(copy, folder) || (dirs && within(dirs->commonDir, folder)))
            continue;
        addPath(denyRead, folder);
    }
    addPath(allowRead, copy);
    addPath(allowRead, QDir(dataDir).filePath(QStringLiteral("bin")));

    return QJsonObject{
        {QStringLiteral("denyWrite"), QJsonArray::fromStringList(denyWrite)},
        {QStringLiteral("allowWrite"), QJsonArray::fromStringList(allowWrite)},
        {QStringLiteral("denyRead"), QJsonArray::fromStringList(denyRead)},
        {QStringLiteral("allowRead"), QJsonArray::fromStringList(allowRead)},
    };
}
