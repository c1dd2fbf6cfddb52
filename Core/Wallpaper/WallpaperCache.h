#pragma once

// Names and rules of the wallpaper folder (the data folder's `wallpaper`):
// the imported picture `custom.<ext>` and the processed backdrops
// `cache-<hash>.jpg`, one per picture, modification time and effect.

#include "Model/SettingKinds.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace WallpaperCache {

// How many processed backdrops are kept for one source picture (one per
// effect), and for how many source pictures.
inline constexpr int keptPerPicture = 4;
inline constexpr int keptPictures = 3;

// 64-bit FNV-1a of the text's UTF-8 bytes, in base 36 (0-9, a-z), without
// leading zeros. The same in every run: it names files.
QString stableHash(const QString &text);

// "<path>|<whole seconds of the modification time>|<effect>".
QString cacheKey(const QString &path, qint64 modifiedSeconds, WallpaperFilter filter);
// The file's modification time in whole seconds since 1970; 0 when it
// cannot be read.
qint64 modifiedSeconds(const QString &path);

QString folder(); // <data folder>/wallpaper
QString cacheFile(const QString &folder, const QString &key);

// The imported picture: the first entry of the folder whose name begins
// with "custom."; none when there is none.
std::optional<QString> customPicture(const QString &folder);
// The name an imported file gets: "custom." and its extension in lower
// case, or "custom.img" without one.
QString customName(const QString &chosenPath);

// Writes a backdrop (its bytes name their source picture, see
// WallpaperProcessor::jpeg) whole or not at all; then drops the oldest backdrops beyond the kept counts. False when
// it could not be written (the backdrop is still shown; it is processed
// again next time).
bool store(const QString &folder, const QString &key, const QByteArray &jpeg);
// The backdrops left after pruning, newest first (by file time).
QStringList prune(const QString &folder);

// Copies `chosenPath` in as the imported picture without ever leaving the
// folder without one: the copy goes to a new file beside it first and is
// renamed over the final name; only then are other "custom.*" files
// removed. An empty text on success, else the system's reason.
QString importPicture(const QString &folder, const QString &chosenPath);

} // namespace WallpaperCache
