#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// The data folder holds prompts, permission requests and environment lines, so
// whatever the app creates there is readable by the user alone.
namespace PrivateFiles {

// Folder modes and file modes used across the data folder.
inline constexpr QFileDevice::Permissions dataFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions program =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
// The scripts the agents' own programs run (hook and status line): 0755, as
// the agents expect of a command; the data folder itself stays private.
inline constexpr QFileDevice::Permissions agentScript = program | QFileDevice::ReadGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::ExeOther;

// Creates the folder and any missing parents with mode 0700. Folders that already
// exist keep their mode. Returns true when the folder exists afterwards.
bool makeFolder(const QString &path);

// Replaces the file at once with the given bytes and mode: they go to a new
// file beside it (never an existing one), reach the disk, then are renamed
// over `path`. Readers see the old file or the new one, never a part, and a
// crash leaves one of them. A symbolic link at `path` is itself replaced, so
// the write never lands anywhere else. An empty text on success, else the
// reason in Portuguese words; on failure the previous file is left as it was.
QString replace(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions = dataFile);

// The same, for callers that only need to know whether it worked.
bool writeAtomically(const QString &path, const QByteArray &data,
                     QFileDevice::Permissions permissions = dataFile);

// writeAtomically, unless `path` is already a plain file of the user's own
// with exactly these bytes and this mode (not a link): then nothing is
// written, and no wait for the disk holds up the caller. For files written
// on every start that seldom change.
bool writeIfChanged(const QString &path, const QByteArray &data,
                    QFileDevice::Permissions permissions = dataFile);

} // namespace PrivateFiles
