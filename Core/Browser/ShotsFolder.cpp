/*
 * Splits a screenshot folder into a trusted root and the part below it, and writes through a
 * ConfinedFolder opened on that root, never through the joined text of path().
 */
#include "Browser/ShotsFolder.h"

#include "Foundation/ConfinedFolder.h"

#include <QDir>
#include <QFileInfo>

ShotsFolder::ShotsFolder(QString trusted, QString below)
    : m_trusted(std::move(trusted)), m_below(std::move(below))
{
}

ShotsFolder::ShotsFolder(const QString &path)
{
    // Cleaning drops a trailing slash, which would leave fileName empty: "/data/shots/" gives
    // "/data" and "shots".
    const QFileInfo info(QDir::cleanPath(path));
    m_trusted = info.absolutePath();
    m_below = info.fileName();
}

QString ShotsFolder::path() const
{
    return m_below.isEmpty() ? m_trusted : QDir(m_trusted).filePath(m_below);
}

bool ShotsFolder::write(const QString &name, const QByteArray &bytes) const
{
    if (!ConfinedFolder::isPlainName(name))
        return false;
    const std::optional<ConfinedFolder> root = ConfinedFolder::open(m_trusted);
    if (!root)
        return false;
    if (m_below.isEmpty())
        return root->write(name, bytes, 0644);
    const std::optional<ConfinedFolder> folder = root->sub(m_below, true, 0755);
    return folder && folder->write(name, bytes, 0644);
}
