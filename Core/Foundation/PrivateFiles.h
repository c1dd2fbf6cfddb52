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

// Creates the folder and any missing parents with mode 0700. Folders that already
// exist keep their mode. Returns true when the folder exists afterwards.
bool makeFolder(const QString &path);

// Replaces the file atomically (temporary file + rename) with the given bytes and
// mode; readers never see a half-written file. Returns false on any failure, in
// which case the previous file is left as it was.
bool writeAtomically(const QString &path, const QByteArray &data,
                     QFileDevice::Permissions permissions = dataFile);

} // namespace PrivateFiles
