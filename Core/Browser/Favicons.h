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

// Icons by host (without port).
QHash<QString, QImage> &cache();
// An http(s) image of at most kMaxBytes, answered within kTimeoutMs with a
// status below 400; none otherwise.
QCoro::Task<std::optional<QImage>> fetch(QUrl url);

// What the tabs fetch icons with: fetch, unless a test put its own.
using Fetcher = std::function<QCoro::Task<std::optional<QImage>>(QUrl)>;
Fetcher &fetcher();

} // namespace Favicons
