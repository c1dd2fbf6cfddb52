#pragma once

// The screen a browser page pretends to be: its size when no screen shows it,
// its label and the user agent it sends.

#include <QSize>
#include <QString>

#include <array>
#include <optional>

enum class BrowserDevice { desktop, tablet, phone };

namespace BrowserDevices {

inline constexpr std::array<BrowserDevice, 3> all = {BrowserDevice::desktop, BrowserDevice::tablet,
                                                     BrowserDevice::phone};

// "desktop", "tablet", "phone".
QString rawValue(BrowserDevice device);
std::optional<BrowserDevice> fromRawValue(const QString &raw);
// "Computador", "Tablet", "Celular".
QString label(BrowserDevice device);
// 1280×800, 820×1180, 390×844.
QSize size(BrowserDevice device);
// The whole user agent of a device that replaces the engine's; empty for the
// desktop, which keeps the engine's own.
QString userAgent(BrowserDevice device);

} // namespace BrowserDevices
