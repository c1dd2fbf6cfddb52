#include "Projects/ProjectTools.h"

#include "Git/Git.h"
#include "Git/GitError.h"

#include "Foundation/ConfinedFolder.h"

namespace {

constexpr qint64 kMaxExcludeBytes = 16 * 1024 * 1024;

std::optional<QString> commonGitFolder(const QString &folder)
{
    try {
        const QString common =
            Git::run({QStringLiteral("rev-parse"), QStringLiteral("--git-common-dir")}, folder).trimmed();
        if (common.startsWith(QLatin1Char('/')))
            return common;
        return folder + QLatin1Char('/') + common;
    } catch (const GitError &) {
        return std::nullopt;
    }
}

} // namespace

void ProjectTools::exclude(const QStringList &patterns, const QString &folder)
{
    const std::optional<QString> common = commonGitFolder(folder);
    if (!common)
        return;
    // The exclude file is reached from the repository's folder without
    // passing a link: one planted in a checkout never redirects the write.
    const std::optional<ConfinedFolder> gitFolder = ConfinedFolder::open(*common);
    const std::optional<ConfinedFolder> info =
        gitFolder ? gitFolder->sub(QStringLiteral("info"), true, 0755) : std::nullopt;
    if (!info)
        return;
    const QString name = QStringLiteral("exclude");

    // Worked on as bytes, so whatever else the user keeps in the file comes
    // back exactly as it was. A file that is there but cannot be read is
    // left alone rather than replaced.
    QByteArray text;
    if (info->entry(name)) {
        const std::optional<QByteArray> bytes = info->read(name, kMaxExcludeBytes);
        if (!bytes)
            return;
        text = *bytes;
    }
    const QList<QByteArray> lines = text.split('\n');
    QList<QByteArray> missing;
    for (const QString &pattern : patterns) {
        const QByteArray line = pattern.toUtf8();
        if (!lines.contains(line))
            missing << line;
    }
    if (missing.isEmpty())
        return;

    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    for (const QByteArray &line : missing)
        text += line + '\n';
    info->write(name, text, 0644);
}
