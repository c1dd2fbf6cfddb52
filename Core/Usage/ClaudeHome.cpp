#include "Usage/ClaudeHome.h"

#include "Agents/Launch.h"
#include "Foundation/ConfinedFolder.h"
#include "Foundation/LogFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Claude Code's own limit on a folder name, after which it adds a hash of
// the whole path.
constexpr qsizetype nameLimit = 200;

QString spelled(const QString &path, bool onlySeparators)
{
    QString name = path;
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (onlySeparators ? (u == u'/' || u == u'.') : !plain)
            c = QLatin1Char('-');
    }
    return name;
}

bool named(const QString &name, const QString &spelling)
{
    if (name == spelling)
        return true;
    return spelling.size() > nameLimit && name.size() > nameLimit + 1
        && name.startsWith(spelling.left(nameLimit) + QLatin1Char('-'));
}

} // namespace

namespace ClaudeHome {

QString of(const QString &configDir)
{
    const QString folder = Launch::expandFolder(configDir);
    if (!folder.isEmpty())
        return folder;
    const QString inherited = qEnvironmentVariable("CLAUDE_CONFIG_DIR");
    if (!inherited.trimmed().isEmpty())
        return inherited;
    return QDir::home().filePath(QStringLiteral(".claude"));
}

QString projects(const QString &home)
{
    return QDir::cleanPath(QDir(home).filePath(QStringLiteral("projects")));
}

bool isCopyFolder(const QString &name, const QString &worktree)
{
    if (worktree.isEmpty() || !ConfinedFolder::isPlainName(name))
        return false;
    // Claude Code names the folder after its working folder as the system
    // gives it (links resolved); the copy's own path is taken too.
    for (const QString &copy : {QDir::cleanPath(worktree), QFileInfo(worktree).canonicalFilePath()}) {
        if (copy.isEmpty() || !QDir::isAbsolutePath(copy))
            continue;
        // Today's spelling, and the one of earlier versions that wrote only
        // the separators and dots as "-".
        if (named(name, spelled(copy, false)) || named(name, spelled(copy, true)))
            return true;
    }
    return false;
}

} // namespace ClaudeHome

std::optional<ClaudeTranscript> ClaudeTranscript::of(const QString &path, const QString &home, const QString &worktree)
{
    if (home.isEmpty() || !QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path
        || !path.endsWith(QLatin1String(".jsonl")))
        return std::nullopt;
    const QString root = ClaudeHome::projects(home);
    // The path is named as Claude Code saw it: the folder as configured, or
    // with its own links resolved.
    for (const QString &form : {root, QFileInfo(root).canonicalFilePath()}) {
        if (form.isEmpty() || !path.startsWith(form + QLatin1Char('/')))
            continue;
        const QStringList parts = path.mid(form.size() + 1).split(QLatin1Char('/'));
        if (parts.size() != 2 || !ConfinedFolder::isPlainName(parts.at(1))
            || !ClaudeHome::isCopyFolder(parts.at(0), worktree))
            continue;
        ClaudeTranscript transcript;
        transcript.m_path = path;
        transcript.m_root = form;
        transcript.m_folder = parts.at(0);
        transcript.m_name = parts.at(1);
        return transcript;
    }
    return std::nullopt;
}

std::optional<ClaudeTranscript> ClaudeTranscript::ofTask(const TaskItem &task, const std::optional<AgentProfile> &profile)
{
    return ofTask(task, profile ? profile->configDir : QString());
}

std::optional<ClaudeTranscript> ClaudeTranscript::ofTask(const TaskItem &task, const QString &profileConfigDir)
{
    if (!task.transcriptPath || task.transcriptPath->isEmpty())
        return std::nullopt;
    // A profile's folder is its own agent's: another kind's is no Claude home.
    const QString configDir = task.agent == AgentKind::claude ? profileConfigDir : QString();
    return of(*task.transcriptPath, ClaudeHome::of(configDir), task.worktree);
}

bool ClaudeTranscript::open(LogFile &file) const
{
    const std::optional<ConfinedFolder> root = ConfinedFolder::open(m_root);
    const std::optional<ConfinedFolder> folder = root ? root->sub(m_folder) : std::nullopt;
    if (!folder) {
        file.close();
        return false;
    }
    return file.open(*folder, m_name);
}
