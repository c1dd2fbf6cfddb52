#pragma once

// Typed reading and writing of the user settings (QSettings). The settings
// file on Linux is an INI file, which keeps no types: a flag written as a
// flag reads back as the text "true" or "false", a number as its digits.
// These readers accept exactly those forms and fall back to the default for
// anything else (a missing key, a text that is not a flag or a number).

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <optional>

namespace UserSettings {

// Setting keys, exactly as stored.
inline constexpr char autoSwitchAccounts[] = "varnel.accounts.autoswitch";
inline constexpr char theme[] = "varnel.theme";
inline constexpr char terminalFont[] = "varnel.terminal.font";
inline constexpr char sidebarCollapsed[] = "varnel.sidebar.collapsed";
inline constexpr char collapsedProjects[] = "varnel.projects.collapsed";
inline constexpr char sidebarGrouping[] = "varnel.sidebar.grouping";
inline constexpr char collapsedStates[] = "varnel.sidebar.collapsedStates";
inline constexpr char prAutoArchive[] = "varnel.pr.autoarchive";
inline constexpr char sounds[] = "varnel.sounds";
inline constexpr char wallpaperSource[] = "varnel.wallpaper.source";
inline constexpr char wallpaperFilter[] = "varnel.wallpaper.filter";
inline constexpr char wallpaperDim[] = "varnel.wallpaper.dim";
inline constexpr char wallpaperLiving[] = "varnel.wallpaper.living";
inline constexpr char teamAlone[] = "varnel.team.alone";
inline constexpr char maestroAutowake[] = "varnel.maestro.autowake";
inline constexpr char aiTitles[] = "varnel.ai.titles";
inline constexpr char lastMergeDay[] = "varnel.celebrate.lastMergeDay";
inline constexpr char menuBar[] = "varnel.menubar";
inline constexpr char windowGlass[] = "varnel.window.glass";
inline constexpr char islandHide[] = "varnel.island.hideWhenActive";
inline constexpr char islandDots[] = "varnel.island.dotDigits";

// The stored value when it is a flag (or the text of one); none otherwise.
std::optional<bool> flagValue(const QVariant &v);
// The stored value when it is a finite number (or the text of one).
std::optional<double> numberValue(const QVariant &v);
// A list of texts (a single text counts as a one-element list).
std::optional<QStringList> textListValue(const QVariant &v);

bool readFlag(const char *key, bool fallback);
double readNumber(const char *key, double fallback);
QString readText(const char *key);
QSet<QUuid> readIdSet(const char *key);
QSet<QString> readTextSet(const char *key);

void writeFlag(const char *key, bool value);
void writeNumber(const char *key, double value);
void writeText(const char *key, const QString &value);
void writeIdSet(const char *key, const QSet<QUuid> &value);
void writeTextSet(const char *key, const QSet<QString> &value);

// Strict 36-character UUID text in either letter case; null otherwise.
QUuid parseId(const QString &text);

} // namespace UserSettings
