/*
 * Maps the setting enums to their stored texts and back. The rawText() overloads are the one place
 * where the texts are spelled; the reverse direction has no table of its own, but runs match()
 * over a list of cases and compares each case's rawText() with the given text. A new case
 * therefore needs a line in its rawText() and an entry in the list of its fromRawText().
 */
#include "Model/SettingKinds.h"

#include <array>

namespace {

// Linear search that calls the rawText() overload for E. A case left out of the array could be
// written but never read back. For "light", AppTheme::dark is compared first and fails, then
// AppTheme::light is returned.
template<class E, size_t N>
std::optional<E> match(const QString &text, const std::array<E, N> &cases)
{
    for (E e : cases) {
        if (rawText(e) == text)
            return e;
    }
    return std::nullopt;
}

} // namespace

QString rawText(AppTheme v)
{
    switch (v) {
    case AppTheme::dark: return QStringLiteral("dark");
    case AppTheme::light: return QStringLiteral("light");
    case AppTheme::system: return QStringLiteral("system");
    }
    // Reached just by a value outside the enumerators, such as a cast integer. The switch has no
    // default label, so compilers can warn when a new case is not handled.
    return QString();
}

QString rawText(SidebarGrouping v)
{
    // Any value other than project gives "state", so a third case would be stored under that name
    // without a warning.
    return v == SidebarGrouping::project ? QStringLiteral("project") : QStringLiteral("state");
}

QString rawText(WallpaperSource v)
{
    switch (v) {
    case WallpaperSource::mac: return QStringLiteral("mac");
    case WallpaperSource::custom: return QStringLiteral("custom");
    case WallpaperSource::off: return QStringLiteral("off");
    }
    return QString();
}

QString rawText(WallpaperFilter v)
{
    switch (v) {
    case WallpaperFilter::fluted: return QStringLiteral("fluted");
    case WallpaperFilter::halftone: return QStringLiteral("halftone");
    case WallpaperFilter::frosted: return QStringLiteral("frosted");
    case WallpaperFilter::original: return QStringLiteral("original");
    }
    return QString();
}

QString rawText(WindowGlassLevel v)
{
    switch (v) {
    case WindowGlassLevel::solid: return QStringLiteral("solid");
    case WindowGlassLevel::frosted: return QStringLiteral("frosted");
    case WindowGlassLevel::glass: return QStringLiteral("glass");
    case WindowGlassLevel::clear: return QStringLiteral("clear");
    }
    return QString();
}

template<> std::optional<AppTheme> fromRawText<AppTheme>(const QString &text)
{
    // std::array deduces its element type and length from the list, and match() takes E and N from
    // it.
    return match(text, std::array{AppTheme::dark, AppTheme::light, AppTheme::system});
}

template<> std::optional<SidebarGrouping> fromRawText<SidebarGrouping>(const QString &text)
{
    return match(text, std::array{SidebarGrouping::project, SidebarGrouping::state});
}

template<> std::optional<WallpaperSource> fromRawText<WallpaperSource>(const QString &text)
{
    return match(text, std::array{WallpaperSource::mac, WallpaperSource::custom, WallpaperSource::off});
}

template<> std::optional<WallpaperFilter> fromRawText<WallpaperFilter>(const QString &text)
{
    return match(text, std::array{WallpaperFilter::fluted, WallpaperFilter::halftone,
                                  WallpaperFilter::frosted, WallpaperFilter::original});
}

template<> std::optional<WindowGlassLevel> fromRawText<WindowGlassLevel>(const QString &text)
{
    return match(text, std::array{WindowGlassLevel::solid, WindowGlassLevel::frosted,
                                  WindowGlassLevel::glass, WindowGlassLevel::clear});
}
