#pragma once

// Site icons: fetched once per host and kept for the life of the app,
// shared by every tab.

#include <QHash>
#include <QImage>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace Favicons {

inline constexpr int kTimeoutMs = 5000;
inline constexpr qint64 kMaxBytes = 499999;
// A site's icon is the page's data: a picture declaring more pixels a side
// is refused before it is decoded, and what is kept is at most kKeptSide.
inline constexpr int kMaxSide = 1024;
inline constexpr int kKeptSide = 64;

// Icons by host (without port).
QHash<QString, QImage> &cache();
// An http(s) image of at most kMaxBytes, answered within kTimeoutMs with a
// status below 400; none otherwise.
QCoro::Task<std::optional<QImage>> fetch(QUrl url);

// The icon in `bytes`, decoded within those bounds by the picture decoder's
// child (the call waits for it: off the window's thread); none when it is
// not a picture, is larger or its decode ran past the child's limits.
std::optional<QImage> decode(const QByteArray &bytes);

// What the tabs fetch icons with: fetch, unless a test put its own.
using Fetcher = std::function<QCoro::Task<std::optional<QImage>>(QUrl)>;
Fetcher &fetcher();

} // namespace Favicons
