/*
 * Walks a three-level folder tree depth first and returns as soon as enough paths are gathered, so
 * day folders further down the order are never listed. Folder names decide the order between days
 * and modification times only the order within one day: a log in an older day folder comes after
 * those of a newer one even when it was written to last.
 */
#include "Usage/RecentFiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace UsageReader {

namespace {

// Real sub-folders (no links), highest name first.
QStringList foldersDown(const QString &path)
{
    QDir dir(path);
    QStringList names;
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &info : entries)
        names.append(info.fileName());
    // Names compare as text, so "10" sorts above "09", but an unpadded "9" would sort above "10".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseSensitive) > 0;
    });
    return names;
}

} // namespace

QStringList recentFiles(const QString &root, int limit)
{
    QStringList out;
    // The limit is tested after each append below, so a limit of 0 would otherwise still give one
    // path.
    if (limit <= 0)
        return out;
    for (const QString &year : foldersDown(root)) {
        const QString yearPath = root + QLatin1Char('/') + year;
        for (const QString &month : foldersDown(yearPath)) {
            const QString monthPath = yearPath + QLatin1Char('/') + month;
            for (const QString &day : foldersDown(monthPath)) {
                QDir dir(monthPath + QLatin1Char('/') + day);
                QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks);
                files.removeIf([](const QFileInfo &f) { return !f.fileName().endsWith(QLatin1String(".jsonl")); });
                // Newest first; logs of the same time in descending name
                // order, as the folders are.
                std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
                    return QString::compare(a.fileName(), b.fileName(), Qt::CaseSensitive) > 0;
                });
                // This sort must run second and be stable: files with equal times then keep the
                // name order made above.
                std::stable_sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
                    return a.lastModified() > b.lastModified();
                });
                for (const QFileInfo &f : files) {
                    out.append(f.filePath());
                    if (out.size() >= limit)
                        return out;
                }
            }
        }
    }
    return out;
}

} // namespace UsageReader
