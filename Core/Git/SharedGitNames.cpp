#include "Git/SharedGitNames.h"

#include "Git/GitDirs.h"
#include "Git/GitError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <filesystem>
#include <optional>
#include <system_error>

namespace {

QMutex lock;
QHash<QString, QSet<QString>> remembered; // by shared folder

// Names that the person's and the app's own git work makes at the top of
// the folder at any time, harmless when a member makes them (the sandbox
// keeps FETCH_HEAD and ORIG_HEAD read-only even before they exist).
const QSet<QString> &routineNames()
{
    static const QSet<QString> names{
        QStringLiteral("HEAD"),        QStringLiteral("index"),        QStringLiteral("config"),
        QStringLiteral("description"), QStringLiteral("hooks"),        QStringLiteral("info"),
        QStringLiteral("logs"),        QStringLiteral("objects"),      QStringLiteral("refs"),
        QStringLiteral("packed-refs"), QStringLiteral("worktrees"),    QStringLiteral("branches"),
        QStringLiteral("FETCH_HEAD"),  QStringLiteral("ORIG_HEAD"),    QStringLiteral("COMMIT_EDITMSG"),
    };
    return names;
}

// The state a merge of the app's own delivery leaves until its conflicts
// are resolved: its message is the app's.
const QStringList kMergeState{QStringLiteral("MERGE_HEAD"), QStringLiteral("MERGE_MSG"), QStringLiteral("MERGE_MODE"),
                              QStringLiteral("AUTO_MERGE"), QStringLiteral("MERGE_RR")};

std::optional<QString> sharedFolder(const QString &repo)
{
    try {
        const QString common = QFileInfo(GitDirs::of(repo).commonDir).canonicalFilePath();
        if (common.isEmpty())
            return std::nullopt;
        return common;
    } catch (const GitError &) {
        return std::nullopt;
    }
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool appMerging(const QString &folder)
{
    QFile message(folder + QStringLiteral("/MERGE_MSG"));
    if (QFileInfo(message.fileName()).isSymLink() || !message.open(QIODevice::ReadOnly))
        return false;
    return message.read(64).startsWith("Varnel: ");
}

// What the command sandbox itself leaves behind: an empty file or folder
// where it bound its own guards.
bool sandboxLeftover(const QString &folder, const QString &name)
{
    const QFileInfo info(folder + QLatin1Char('/') + name);
    if (info.isSymLink())
        return false;
    if (name == QLatin1String("config.worktree"))
        return info.isFile() && info.size() == 0;
    if (name == QLatin1String("glab-cli"))
        return info.isDir() && entries(info.filePath()).isEmpty();
    return false;
}

} // namespace

void SharedGitNames::remember(const QString &repo)
{
    const std::optional<QString> folder = sharedFolder(repo);
    if (!folder)
        return;
    const QStringList now = entries(*folder);
    QMutexLocker locker(&lock);
    QSet<QString> &known = remembered[*folder];
    for (const QString &name : now)
        known.insert(name);
}

QStringList SharedGitNames::sweep(const QString &repo)
{
    const std::optional<QString> folder = sharedFolder(repo);
    if (!folder)
        return {};
    QSet<QString> known;
    {
        QMutexLocker locker(&lock);
        const auto it = remembered.constFind(*folder);
        if (it == remembered.cend()) {
            locker.unlock();
            remember(repo);
            return {};
        }
        known = *it;
    }
    const bool merging = appMerging(*folder);
    QStringList removed;
    for (const QString &name : entries(*folder)) {
        if (known.contains(name) || routineNames().contains(name) || name.endsWith(QLatin1String(".lock")))
            continue;
        if (merging && kMergeState.contains(name))
            continue;
        if (sandboxLeftover(*folder, name))
            continue;
        // remove_all removes a link itself, never what it leads to.
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(*folder + QLatin1Char('/') + name).toStdString()),
                                    error);
        removed.append(name);
    }
    removed.sort();
    return removed;
}

QString SharedGitNames::notice(const QString &taskTitle, const QStringList &names)
{
    return QStringLiteral("A tarefa \"%1\", da equipe do maestro, deixou no .git do projeto o que não estava lá quando "
                          "ela começou: %2. Tirei de lá, pra que o seu git não leia isso. Se algum desses era seu "
                          "(um merge, rebase ou bisect que você começou no projeto enquanto a equipe trabalhava), "
                          "comece-o de novo.")
        .arg(taskTitle, names.join(QStringLiteral(", ")));
}
