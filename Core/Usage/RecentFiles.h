#pragma once

// The newest log files under a dated folder tree (year, month and day
// folders), as the agents' CLIs keep their session logs.

#include <QString>
#include <QStringList>

namespace UsageReader {

// The files ending in ".jsonl" three folder levels below `root`: the folders
// of each level from the highest name down, the files of one day from the
// newest modification down; at most `limit` paths in all. Only real folders
// and regular files count: a symbolic link is never followed. Blocking:
// call it off the GUI thread.
QStringList recentFiles(const QString &root, int limit);

} // namespace UsageReader
