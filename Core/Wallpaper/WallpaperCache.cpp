/*
 * Names, stores and prunes processed backdrops, and brings in the person's own picture. Nothing is
 * remembered between calls: the functions work from their arguments and what is on disk. A key
 * from cacheKey() goes to cacheFile() for a lookup, or to store(), which writes the backdrop and
 * then prunes. Pruning groups backdrops by the source path written inside each JPEG, since the
 * hashed name cannot be turned back into a path.
 */
#include "Wallpaper/WallpaperCache.h"

#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"
#include "Wallpaper/WallpaperProcessor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace WallpaperCache {

QString stableHash(const QString &text)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : text.toUtf8()) {
        // Cast because char may be signed: a byte of 0x80 or more would be sign-extended and
        // disturb the upper bits of the hash.
        hash ^= std::uint8_t(byte);
        hash *= 1099511628211ULL;
    }
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString out;
    // Digits come out lowest first, hence prepend: 71 gives 'z' (35), then '1', so "1z". The
    // do-while turns 0 into "0", not an empty text.
    do {
        out.prepend(QLatin1Char(digits[hash % 36]));
        hash /= 36;
    } while (hash != 0);
    return out;
}

QString cacheKey(const QString &path, qint64 modifiedSeconds, WallpaperFilter filter)
{
    return path + QLatin1Char('|') + QString::number(modifiedSeconds) + QLatin1Char('|') + rawText(filter);
}

qint64 modifiedSeconds(const QString &path)
{
    const QFileInfo info(path);
    const QDateTime when = info.lastModified();
    return info.exists() && when.isValid() ? when.toSecsSinceEpoch() : 0;
}

QString folder()
{
    return Paths::root() + QStringLiteral("/wallpaper");
}

QString cacheFile(const QString &folder, const QString &key)
{
    return folder + QStringLiteral("/cache-") + stableHash(key) + QStringLiteral(".jpg");
}

std::optional<QString> customPicture(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("custom.*")}, QDir::Files | QDir::Hidden, QDir::Name)) {
        // QDir's name filters ignore case by default, so "Custom.png" can pass the listing; this
        // keeps to the exact spelling.
        if (name.startsWith(QLatin1String("custom.")))
            return dir.filePath(name);
    }
    return std::nullopt;
}

QString customName(const QString &chosenPath)
{
    const QString ext = QFileInfo(chosenPath).suffix().toLower();
    return QStringLiteral("custom.") + (ext.isEmpty() ? QStringLiteral("img") : ext);
}

bool store(const QString &folder, const QString &key, const QByteArray &jpeg)
{
    if (!PrivateFiles::makeFolder(folder))
        return false;
    const bool written = PrivateFiles::writeAtomically(cacheFile(folder, key), jpeg);
    prune(folder);
    return written;
}

QStringList prune(const QString &folder)
{
    QDir dir(folder);
    QFileInfoList files = dir.entryInfoList({QStringLiteral("cache-*.jpg")}, QDir::Files);
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() > b.lastModified();
    });
    QHash<QString, int> perPicture;
    QStringList kept;
    for (const QFileInfo &file : files) {
        // The picture a backdrop came from is in its own text; one without
        // (from elsewhere) counts as a picture of its own.
        QImageReader reader(file.filePath());
        QString source = reader.text(QString::fromLatin1(WallpaperProcessor::sourceTextKey));
        if (source.isEmpty())
            source = file.fileName();
        // operator[] adds an unseen source with count 0, so perPicture.size() already includes it.
        // A fourth picture makes that 4 > 3 and its file goes; a fifth backdrop of one picture
        // finds count 4 and goes too.
        int &count = perPicture[source];
        const bool newPicture = count == 0;
        if ((newPicture && perPicture.size() > keptPictures) || count >= keptPerPicture) {
            if (newPicture)
                perPicture.remove(source);
            QFile::remove(file.filePath());
            continue;
        }
        ++count;
        kept.append(file.fileName());
    }
    return kept;
}

QString importPicture(const QString &folder, const QString &chosenPath)
{
    if (!PrivateFiles::makeFolder(folder))
        return QStringLiteral("Não consegui criar a pasta %1.").arg(folder);
    QFile source(chosenPath);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    const QByteArray bytes = source.readAll();
    // readAll() returns what it got even when reading fails midway; only the error state tells a
    // partial copy.
    if (source.error() != QFileDevice::NoError)
        return source.errorString();
    source.close();
    const QString name = customName(chosenPath);
    const QString target = QDir(folder).filePath(name);
    // Whole or nothing over the final name: the old picture stays until
    // the new one is complete (also when the chosen file is the old one).
    const QString failure = PrivateFiles::replace(target, bytes);
    if (!failure.isEmpty())
        return failure;
    // A leftover custom.jpg would win over a new custom.png, as customPicture() takes the first by
    // name.
    const QDir dir(folder);
    for (const QString &other : dir.entryList({QStringLiteral("custom.*")}, QDir::Files | QDir::Hidden)) {
        if (other != name)
            QFile::remove(dir.filePath(other));
    }
    return {};
}

} // namespace WallpaperCache
