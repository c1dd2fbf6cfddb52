#pragma once

// Replaces one of the store's files in the data folder at once: readers see
// the old file or the new one, never a part, and a crash leaves one of them.

#include <QByteArray>
#include <QString>

// Writes the bytes to a new private file (mode 0600) beside `path`, then
// renames it over `path`. The rename replaces whatever is at `path` itself,
// a symbolic link included, so a link there never makes the write land
// anywhere else. An empty text on success, else the system's reason.
QString replaceFile(const QString &path, const QByteArray &bytes);
