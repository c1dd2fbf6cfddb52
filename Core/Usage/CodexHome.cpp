#include "Usage/CodexHome.h"

#include "Agents/Launch.h"
#include "Foundation/ConfinedFolder.h"

#include <QDir>
#include <QFileInfo>

namespace CodexHome {

QString of(const QString &configDir)
{
    const QString folder = Launch::expandFolder(configDir);
    if (!folder.isEmpty())
        return folder;
    const QString inherited = qEnvironmentVariable("CODEX_HOME");
    if (!inherited.trimmed().isEmpty())
        return inherited;
    return QDir::home().filePath(QStringLiteral(".codex"));
}

QString sessions(const QString &home)
{
    return QDir::cleanPath(QDir(home).filePath(QStringLiteral("sessions")));
}

bool holdsLog(const QString &home, const QString &path)
{
    // Only a plain absolute name: no "..", "." or doubled slash to step
    // out of the folder by.
    if (home.isEmpty() || !QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path
        || !path.endsWith(QLatin1String(".jsonl")))
        return false;
    const QString root = sessions(home);
    // The log is named as Codex's process saw it: the folder as
    // configured, or with its own links resolved.
    for (const QString &form : {root, QFileInfo(root).canonicalFilePath()}) {
        if (form.isEmpty() || !path.startsWith(form + QLatin1Char('/')))
            continue;
        const QString relative = path.mid(form.size() + 1);
        const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
        std::optional<ConfinedFolder> folder = ConfinedFolder::open(form);
        if (folder && slash >= 0)
            folder = folder->sub(relative.left(slash));
        if (!folder)
            continue;
        const std::optional<ConfinedFolder::Entry> entry = folder->entry(relative.mid(slash + 1));
        if (entry && entry->regular && !entry->link)
            return true;
    }
    return false;
}

} // namespace CodexHome
