/*
 * Declares the setting enums with their conversions to stored text and to QML values. QML sees the
 * same texts as the store: toQmlImpl() wraps rawText() in a QVariant, and fromQml() sends the
 * variant's string through fromRawText(), so text that names no case comes back as no value.
 */
#pragma once

// The enumerated user settings, stored by their raw texts (the case names).

#include "Model/QmlValue.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The stored texts are literals in rawText(), so renaming a case leaves saved settings readable,
// while changing its text makes them unreadable.
enum class AppTheme { dark, light, system };
enum class SidebarGrouping { project, state };
enum class WallpaperSource { mac, custom, off };
enum class WallpaperFilter { fluted, halftone, frosted, original };
// How much of the desktop shows through the windows ("varnel.window.glass").
enum class WindowGlassLevel { solid, frosted, glass, clear };

QString rawText(AppTheme v);
QString rawText(SidebarGrouping v);
QString rawText(WallpaperSource v);
QString rawText(WallpaperFilter v);
QString rawText(WindowGlassLevel v);

// Exact, case-sensitive match of a raw text; none for anything else.
template<class E>
std::optional<E> fromRawText(const QString &text);

// The specializations must be declared before the fromQml() functions below use them; otherwise
// those calls would instantiate the primary template, which has no body here.
template<> std::optional<AppTheme> fromRawText<AppTheme>(const QString &text);
template<> std::optional<SidebarGrouping> fromRawText<SidebarGrouping>(const QString &text);
template<> std::optional<WallpaperSource> fromRawText<WallpaperSource>(const QString &text);
template<> std::optional<WallpaperFilter> fromRawText<WallpaperFilter>(const QString &text);
template<> std::optional<WindowGlassLevel> fromRawText<WindowGlassLevel>(const QString &text);

inline QVariant toQmlImpl(AppTheme v) { return rawText(v); }
inline QVariant toQmlImpl(SidebarGrouping v) { return rawText(v); }
inline QVariant toQmlImpl(WallpaperSource v) { return rawText(v); }
inline QVariant toQmlImpl(WallpaperFilter v) { return rawText(v); }

namespace StoreQml {
// A variant of another type is judged by its string form: the number 1 becomes "1", which matches
// no case.
template<> inline std::optional<AppTheme> fromQml<AppTheme>(const QVariant &v) { return fromRawText<AppTheme>(v.toString()); }
template<> inline std::optional<SidebarGrouping> fromQml<SidebarGrouping>(const QVariant &v) { return fromRawText<SidebarGrouping>(v.toString()); }
template<> inline std::optional<WallpaperSource> fromQml<WallpaperSource>(const QVariant &v) { return fromRawText<WallpaperSource>(v.toString()); }
template<> inline std::optional<WallpaperFilter> fromQml<WallpaperFilter>(const QVariant &v) { return fromRawText<WallpaperFilter>(v.toString()); }
} // namespace StoreQml
