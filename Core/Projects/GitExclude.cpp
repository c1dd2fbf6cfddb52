#include "Projects/ProjectTools.h"

#include "Git/Git.h"
#include "Git/GitError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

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
    const QString infoFolder = *common + QStringLiteral("/info");
    const QString path = infoFolder + QStringLiteral("/exclude");

    // Worked on as bytes, so whatever else the user keeps in the file comes
    // back exactly as it was.
    QByteArray text;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text = file.readAll();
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

    QDir().mkpath(infoFolder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return;
    }
    file.commit();
}
