/*
 * Loads the user's settings into fields at construction and writes later changes back through
 * UserSettings. The typed setters give assign their field, the new value, a writer for the key and
 * a signal; assign compares, stores, writes and then emits, in that order. The text setters meant
 * for QML parse their input and then call the typed ones, and toggleProject builds a changed set
 * and goes through its setter. The two numeric setters bring their value into range before that
 * comparison.
 */
#include "Store/AppSettings.h"

#include "Foundation/IdText.h"
#include "Model/Appearance.h"
#include "Store/UserSettings.h"

#include <algorithm>
#include <cmath>

namespace {

// The ranges the appearance controls offer; a value read from the settings
// file outside them (a hand edit, an older build) is brought inside.
constexpr double minFontSize = 10;
constexpr double maxFontSize = 18;
constexpr double minDim = 0;
constexpr double maxDim = 0.8;

// Returns the write step that assign runs after storing a changed value. The lambda keeps the key
// pointer, not a copy of the text, so the key must outlive it; the callers here use it up within
// one assign call.
auto flagWriter(const char *key)
{
    return [key](bool value) { UserSettings::writeFlag(key, value); };
}

auto numberWriter(const char *key)
{
    return [key](double value) { UserSettings::writeNumber(key, value); };
}

// The generic parameter lets one writer serve the theme, grouping, wallpaper and glass enums;
// rawText turns the value into the text that fromRawText reads back at the next start.
auto rawTextWriter(const char *key)
{
    return [key](auto value) { UserSettings::writeText(key, rawText(value)); };
}

} // namespace

AppSettings::AppSettings(QObject *parent)
    : QObject(parent)
{
    using namespace UserSettings;
    // Fields are set directly, not through assign, so loading writes nothing and sends no signal.
    // The UserSettings:: prefix is needed where a getter has the same name as the key: inside this
    // class the member would hide the name brought in by the using directive.
    m_autoSwitchAccounts = readFlag(UserSettings::autoSwitchAccounts, true);
    m_theme = Appearance::themeFromSetting(readText(UserSettings::theme));
    // A stored size of 40 loads as 18, but the file keeps 40 until a setter call brings a size
    // different from 18.
    m_terminalFontSize = std::clamp(readNumber(terminalFont, 12), minFontSize, maxFontSize);
    m_sidebarCollapsed = readFlag(UserSettings::sidebarCollapsed, false);
    m_collapsedProjects = readIdSet(UserSettings::collapsedProjects);
    // A stored text that names no case falls back to the default here, whereas
    // setSidebarGroupingText ignores such a text and keeps the current value.
    m_sidebarGrouping = fromRawText<SidebarGrouping>(readText(UserSettings::sidebarGrouping))
                            .value_or(SidebarGrouping::project);
    m_collapsedStateGroups = readTextSet(collapsedStates);
    m_autoArchiveClosedPRs = readFlag(prAutoArchive, true);
    m_sounds = readFlag(UserSettings::sounds, false);
    m_wallpaperSource = fromRawText<WallpaperSource>(readText(UserSettings::wallpaperSource))
                            .value_or(WallpaperSource::mac);
    m_wallpaperFilter = fromRawText<WallpaperFilter>(readText(UserSettings::wallpaperFilter))
                            .value_or(WallpaperFilter::fluted);
    // Starts at 0.35 when no number is stored; a stored 0.95 loads as 0.8.
    m_wallpaperDim = std::clamp(readNumber(UserSettings::wallpaperDim, 0.35), minDim, maxDim);
    m_livingBackground = readFlag(wallpaperLiving, true);
    m_teamActsAlone = readFlag(teamAlone, true);
    m_autoWake = readFlag(maestroAutowake, true);
    m_aiTitles = readFlag(UserSettings::aiTitles, true);
    m_windowGlass = fromRawText<WindowGlassLevel>(readText(UserSettings::windowGlass))
                        .value_or(WindowGlassLevel::frosted);
    m_islandHideWhenActive = readFlag(islandHide, false);
    m_islandDotDigits = readFlag(islandDots, true);
    m_menuBarShown = readFlag(UserSettings::menuBar, true);
}

void AppSettings::setAutoSwitchAccounts(bool on)
{
    assign(m_autoSwitchAccounts, on, flagWriter(UserSettings::autoSwitchAccounts),
           &AppSettings::autoSwitchAccountsChanged);
}

void AppSettings::setTheme(AppTheme value)
{
    // Written before anyone is told: the terminals read the theme from the key.
    assign(m_theme, value, rawTextWriter(UserSettings::theme), &AppSettings::themeChanged);
}

void AppSettings::setTerminalFontSize(double size)
{
    // A size that is not a number would reach every terminal's font.
    if (!std::isfinite(size))
        return;
    // Clamping before assign compares keeps repeated requests beyond the limit quiet: at 18, a
    // request for 20 becomes 18, equals the field, and is neither written nor announced.
    size = std::clamp(size, minFontSize, maxFontSize);
    assign(m_terminalFontSize, size, numberWriter(UserSettings::terminalFont),
           &AppSettings::terminalFontSizeChanged);
}

void AppSettings::setSidebarCollapsed(bool collapsed)
{
    assign(m_sidebarCollapsed, collapsed, flagWriter(UserSettings::sidebarCollapsed),
           &AppSettings::sidebarCollapsedChanged);
}

void AppSettings::setCollapsedProjects(QSet<QUuid> ids)
{
    // Sets compare by content, so passing the same ids gathered in another order counts as no
    // change.
    assign(
        m_collapsedProjects, std::move(ids),
        [](const QSet<QUuid> &value) { UserSettings::writeIdSet(UserSettings::collapsedProjects, value); },
        &AppSettings::collapsedProjectsChanged);
}

void AppSettings::setSidebarGrouping(SidebarGrouping value)
{
    assign(m_sidebarGrouping, value, rawTextWriter(UserSettings::sidebarGrouping),
           &AppSettings::sidebarGroupingChanged);
}

void AppSettings::setCollapsedStateGroups(QSet<QString> states)
{
    assign(
        m_collapsedStateGroups, std::move(states),
        [](const QSet<QString> &value) { UserSettings::writeTextSet(UserSettings::collapsedStates, value); },
        &AppSettings::collapsedStateGroupsChanged);
}

void AppSettings::setAutoArchiveClosedPRs(bool on)
{
    assign(m_autoArchiveClosedPRs, on, flagWriter(UserSettings::prAutoArchive),
           &AppSettings::autoArchiveClosedPRsChanged);
}

void AppSettings::setSounds(bool on)
{
    assign(m_sounds, on, flagWriter(UserSettings::sounds), &AppSettings::soundsChanged);
}

void AppSettings::setWallpaperSource(WallpaperSource value)
{
    assign(m_wallpaperSource, value, rawTextWriter(UserSettings::wallpaperSource),
           &AppSettings::wallpaperSourceChanged);
}

void AppSettings::setWallpaperFilter(WallpaperFilter value)
{
    assign(m_wallpaperFilter, value, rawTextWriter(UserSettings::wallpaperFilter),
           &AppSettings::wallpaperFilterChanged);
}

void AppSettings::setWallpaperDim(double dim)
{
    // NaN would pass through std::clamp unchanged, since its comparisons are false, and would
    // never equal the field, so each later assignment would look like a change. Infinities are
    // dropped too, not pulled to a limit.
    if (!std::isfinite(dim))
        return;
    dim = std::clamp(dim, minDim, maxDim);
    assign(m_wallpaperDim, dim, numberWriter(UserSettings::wallpaperDim), &AppSettings::wallpaperDimChanged);
}

void AppSettings::setLivingBackground(bool on)
{
    assign(m_livingBackground, on, flagWriter(UserSettings::wallpaperLiving),
           &AppSettings::livingBackgroundChanged);
}

void AppSettings::setTeamActsAlone(bool on)
{
    assign(m_teamActsAlone, on, flagWriter(UserSettings::teamAlone), &AppSettings::teamActsAloneChanged);
}

void AppSettings::setAutoWake(bool on)
{
    assign(m_autoWake, on, flagWriter(UserSettings::maestroAutowake), &AppSettings::autoWakeChanged);
}

void AppSettings::setAiTitles(bool on)
{
    assign(m_aiTitles, on, flagWriter(UserSettings::aiTitles), &AppSettings::aiTitlesChanged);
}

void AppSettings::toggleProject(const QUuid &projectID)
{
    // Works on a copy because assign compares the new set with the field: folding in place would
    // make the two equal, and the change would be neither saved nor signalled.
    QSet<QUuid> folded = m_collapsedProjects;
    // remove returns false when the id was not in the set, which means the project was unfolded
    // and must now be added.
    if (!folded.remove(projectID))
        folded.insert(projectID);
    setCollapsedProjects(std::move(folded));
}

void AppSettings::setThemeText(const QString &raw)
{
    // A recognised text takes the typed setter's path, so it gets the same equality check, write
    // and signal as a change made from C++.
    if (const auto value = fromRawText<AppTheme>(raw))
        setTheme(*value);
}

void AppSettings::setSidebarGroupingText(const QString &raw)
{
    if (const auto value = fromRawText<SidebarGrouping>(raw))
        setSidebarGrouping(*value);
}

void AppSettings::setWallpaperSourceText(const QString &raw)
{
    if (const auto value = fromRawText<WallpaperSource>(raw))
        setWallpaperSource(*value);
}

void AppSettings::setWallpaperFilterText(const QString &raw)
{
    if (const auto value = fromRawText<WallpaperFilter>(raw))
        setWallpaperFilter(*value);
}

QStringList AppSettings::collapsedProjectsText() const
{
    QStringList texts;
    for (const QUuid &id : m_collapsedProjects)
        texts.append(IdText::of(id));
    // QSet has no defined iteration order; sorting gives QML the same list for the same set.
    texts.sort();
    return texts;
}

QStringList AppSettings::collapsedStateGroupsText() const
{
    QStringList texts(m_collapsedStateGroups.begin(), m_collapsedStateGroups.end());
    texts.sort();
    return texts;
}

void AppSettings::setWindowGlass(WindowGlassLevel value)
{
    assign(m_windowGlass, value, rawTextWriter(UserSettings::windowGlass), &AppSettings::windowGlassChanged);
}

void AppSettings::setWindowGlassText(const QString &raw)
{
    // An unknown text leaves the optional empty, so the current glass level stays and no signal is
    // sent.
    if (const auto value = fromRawText<WindowGlassLevel>(raw))
        setWindowGlass(*value);
}

void AppSettings::setIslandHideWhenActive(bool on)
{
    assign(m_islandHideWhenActive, on, flagWriter(UserSettings::islandHide),
           &AppSettings::islandHideWhenActiveChanged);
}

void AppSettings::setIslandDotDigits(bool on)
{
    assign(m_islandDotDigits, on, flagWriter(UserSettings::islandDots), &AppSettings::islandDotDigitsChanged);
}

void AppSettings::setMenuBarShown(bool shown)
{
    assign(m_menuBarShown, shown, flagWriter(UserSettings::menuBar), &AppSettings::menuBarShownChanged);
}
