#pragma once

// Where a tab's screenshots go: a folder the app trusts (a task copy's root,
// the data folder) and the path below it, which may lie in what an agent
// writes (".varnel/shots" in its copy). Pictures are written below the
// trusted folder one component at a time, never through a link an agent
// planted there, so a screenshot can never create or truncate a file outside
// the folder it is meant for.

#include <QByteArray>
#include <QString>

class ShotsFolder
{
public:
    ShotsFolder(QString trusted, QString below);
    // A folder whose parent is trusted: its last component is the part
    // below (tests and the general browser pass one path).
    ShotsFolder(const QString &path); // NOLINT(google-explicit-constructor)

    QString trusted() const { return m_trusted; }
    QString below() const { return m_below; }
    QString path() const;

    // Writes `bytes` as `name` (one plain name) in the folder, making the
    // folders below the trusted one as needed. False when a component is a
    // link or no folder, or the write fails.
    bool write(const QString &name, const QByteArray &bytes) const;

private:
    QString m_trusted;
    QString m_below;
};
