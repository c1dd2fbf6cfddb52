/*
 * Holds the rules for updating from a source folder and turns build output into text for the
 * person. folderProblem is the gate: chosenFolder applies it again to the saved setting, so a
 * folder that has since moved or lost its script counts as not chosen. hasNewVersion compares
 * commits, while lastLine and failureText condense the log during and after a build.
 */
#include "Updates/SourceBuild.h"

#include "Foundation/Paths.h"
#include "Updates/InstallTree.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTextBoundaryFinder>

namespace SourceBuild {

QString buildScript(const QString &folder)
{
    return folder + QStringLiteral("/scripts/build-app.sh");
}

QString builtTree(const QString &folder)
{
    return folder + QStringLiteral("/build/Varnel/") + InstallTree::inPrefix;
}

namespace {

bool within(const QString &path, const QString &folder)
{
    // The slash keeps /data-old from counting as part of /data.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

std::optional<QString> folderProblem(const QString &folder, const QString &dataRoot)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || info.isRelative() || !info.isDir())
        return QStringLiteral("A pasta do código não existe mais. Escolha a pasta de novo.");
    if (!QFileInfo(buildScript(folder)).isFile())
        return QStringLiteral("A pasta ") + folder + QStringLiteral(" não tem scripts/build-app.sh.");
    // Compared after following links, so a link into the data folder is
    // the data folder.
    const QString real = info.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a data folder not created yet
    // is compared by its cleaned text.
    const QString data = QFileInfo(dataRoot).exists() ? QFileInfo(dataRoot).canonicalFilePath() : QDir::cleanPath(dataRoot);
    // Checked both ways: with data in /home/a/data, both /home/a/data/task and /home/a are
    // refused.
    if (within(real, data) || within(data, real))
        return QStringLiteral("Os agentes trabalham nessa pasta. Escolha a pasta do código que só você mexe.");
    return std::nullopt;
}

std::optional<QString> chosenFolder()
{
    const QString folder = QSettings().value(settingKey).toString();
    if (folder.isEmpty() || folderProblem(folder, Paths::root()))
        return std::nullopt;
    return QDir::cleanPath(folder);
}

bool hasNewVersion(const std::optional<QString> &sourceCommit, const std::optional<QString> &installedCommit, bool dirty)
{
    // With either commit unknown there is nothing to compare, so no update is offered.
    if (!sourceCommit || !installedCommit || sourceCommit->isEmpty() || installedCommit->isEmpty())
        return false;
    // One hash may be a shortened form of the other: abc1234567 and abc1234567ef count as the same
    // commit, and then uncommitted changes decide.
    if (sourceCommit->startsWith(*installedCommit) || installedCommit->startsWith(*sourceCommit))
        return dirty;
    return true;
}

QString lastLine(const QByteArray &chunk)
{
    const QStringList lines = QString::fromUtf8(chunk).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        bool blank = true;
        for (const QChar c : line) {
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) {
                blank = false;
                break;
            }
        }
        if (blank)
            continue;
        // Cut by characters as the person sees them, never inside one.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
        int count = 0;
        qsizetype end = 0;
        while (count < 140) {
            // Gives -1 past the end, so a short line is kept whole. An emoji made of two UTF-16
            // units adds one to count but moves end by two.
            const qsizetype next = finder.toNextBoundary();
            if (next < 0)
                break;
            end = next;
            ++count;
        }
        return line.left(end);
    }
    return {};
}

QString failureText(const QByteArray &log)
{
    const QStringList lines = QString::fromUtf8(log).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // With 40 lines this starts at 28; with 5 the difference is negative and is raised to 0,
    // keeping them all.
    const QString text = lines.mid(qMax<qsizetype>(0, lines.size() - 12)).join(QLatin1Char('\n'));
    return text.isEmpty() ? QStringLiteral("O build falhou.") : text;
}

} // namespace SourceBuild
