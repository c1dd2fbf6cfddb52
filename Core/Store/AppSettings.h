#pragma once

// The user's settings: read once from the settings file when the object is
// made, and each written back under its own key as soon as it changes. Every
// setting has its own change signal, sent once per real change (assigning
// the value a setting already holds writes nothing and tells nobody), after
// the new value is in the settings file.
//
// The store owns the one instance (AppStore::settings()); QML sees it as the
// `Settings` singleton of Varnel.Screens. The enumerated settings cross into
// QML as their raw texts, the sets as sorted lists of texts.

#include "Model/SettingKinds.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <utility>

class AppSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool autoSwitchAccounts READ autoSwitchAccounts WRITE setAutoSwitchAccounts NOTIFY autoSwitchAccountsChanged)
    Q_PROPERTY(QString theme READ themeText WRITE setThemeText NOTIFY themeChanged)
    Q_PROPERTY(double terminalFontSize READ terminalFontSize WRITE setTerminalFontSize NOTIFY terminalFontSizeChanged)
    Q_PROPERTY(bool sidebarCollapsed READ sidebarCollapsed WRITE setSidebarCollapsed NOTIFY sidebarCollapsedChanged)
    Q_PROPERTY(QStringList collapsedProjects READ collapsedProjectsText NOTIFY collapsedProjectsChanged)
    Q_PROPERTY(QString sidebarGrouping READ sidebarGroupingText WRITE setSidebarGroupingText NOTIFY sidebarGroupingChanged)
    Q_PROPERTY(QStringList collapsedStateGroups READ collapsedStateGroupsText NOTIFY collapsedStateGroupsChanged)
    Q_PROPERTY(bool autoArchiveClosedPRs READ autoArchiveClosedPRs WRITE setAutoArchiveClosedPRs NOTIFY autoArchiveClosedPRsChanged)
    Q_PROPERTY(bool sounds READ sounds WRITE setSounds NOTIFY soundsChanged)
    Q_PROPERTY(QString wallpaperSource READ wallpaperSourceText WRITE setWallpaperSourceText NOTIFY wallpaperSourceChanged)
    Q_PROPERTY(QString wallpaperFilter READ wallpaperFilterText WRITE setWallpaperFilterText NOTIFY wallpaperFilterChanged)
    Q_PROPERTY(double wallpaperDim READ wallpaperDim WRITE setWallpaperDim NOTIFY wallpaperDimChanged)
    Q_PROPERTY(bool livingBackground READ livingBackground WRITE setLivingBackground NOTIFY livingBackgroundChanged)
    Q_PROPERTY(bool teamActsAlone READ teamActsAlone WRITE setTeamActsAlone NOTIFY teamActsAloneChanged)
    Q_PROPERTY(bool autoWake READ autoWake WRITE setAutoWake NOTIFY autoWakeChanged)
    Q_PROPERTY(bool aiTitles READ aiTitles WRITE setAiTitles NOTIFY aiTitlesChanged)
    Q_PROPERTY(QString windowGlass READ windowGlassText WRITE setWindowGlassText NOTIFY windowGlassChanged)
    Q_PROPERTY(bool islandHideWhenActive READ islandHideWhenActive WRITE setIslandHideWhenActive NOTIFY islandHideWhenActiveChanged)
    Q_PROPERTY(bool islandDotDigits READ islandDotDigits WRITE setIslandDotDigits NOTIFY islandDotDigitsChanged)
    Q_PROPERTY(bool menuBarShown READ menuBarShown WRITE setMenuBarShown NOTIFY menuBarShownChanged)

public:
    // Reads every setting (QCoreApplication's organisation and application
    // names must be set: the settings file lives under them).
    explicit AppSettings(QObject *parent = nullptr);

    bool autoSwitchAccounts() const { return m_autoSwitchAccounts; }
    AppTheme theme() const { return m_theme; }
    double terminalFontSize() const { return m_terminalFontSize; }
    bool sidebarCollapsed() const { return m_sidebarCollapsed; }
    const QSet<QUuid> &collapsedProjects() const { return m_collapsedProjects; }
    SidebarGrouping sidebarGrouping() const { return m_sidebarGrouping; }
    const QSet<QString> &collapsedStateGroups() const { return m_collapsedStateGroups; }
    bool autoArchiveClosedPRs() const { return m_autoArchiveClosedPRs; }
    bool sounds() const { return m_sounds; }
    WallpaperSource wallpaperSource() const { return m_wallpaperSource; }
    WallpaperFilter wallpaperFilter() const { return m_wallpaperFilter; }
    double wallpaperDim() const { return m_wallpaperDim; }
    bool livingBackground() const { return m_livingBackground; }
    bool teamActsAlone() const { return m_teamActsAlone; }
    bool autoWake() const { return m_autoWake; }
    bool aiTitles() const { return m_aiTitles; }
    WindowGlassLevel windowGlass() const { return m_windowGlass; }
    bool islandHideWhenActive() const { return m_islandHideWhenActive; }
    bool islandDotDigits() const { return m_islandDotDigits; }
    bool menuBarShown() const { return m_menuBarShown; }

    void setAutoSwitchAccounts(bool on);
    void setTheme(AppTheme value);
    void setTerminalFontSize(double size);
    void setSidebarCollapsed(bool collapsed);
    void setCollapsedProjects(QSet<QUuid> ids);
    void setSidebarGrouping(SidebarGrouping value);
    void setCollapsedStateGroups(QSet<QString> states);
    void setAutoArchiveClosedPRs(bool on);
    void setSounds(bool on);
    void setWallpaperSource(WallpaperSource value);
    void setWallpaperFilter(WallpaperFilter value);
    void setWallpaperDim(double dim);
    void setLivingBackground(bool on);
    void setTeamActsAlone(bool on);
    void setAutoWake(bool on);
    void setAiTitles(bool on);
    void setWindowGlass(WindowGlassLevel value);
    void setIslandHideWhenActive(bool on);
    void setIslandDotDigits(bool on);
    void setMenuBarShown(bool shown);

    // Folds a project in the sidebar, or unfolds it when it is folded.
    void toggleProject(const QUuid &projectID);
    // Folds the sidebar, or unfolds it; the sidebar animates its own width.
    void toggleSidebar() { setSidebarCollapsed(!sidebarCollapsed()); }

    // The QML forms: raw texts, and sorted lists (ids in upper case). A text
    // that names no case of its setting changes nothing.
    QString themeText() const { return rawText(m_theme); }
    void setThemeText(const QString &raw);
    QString sidebarGroupingText() const { return rawText(m_sidebarGrouping); }
    void setSidebarGroupingText(const QString &raw);
    QString wallpaperSourceText() const { return rawText(m_wallpaperSource); }
    void setWallpaperSourceText(const QString &raw);
    QString wallpaperFilterText() const { return rawText(m_wallpaperFilter); }
    void setWallpaperFilterText(const QString &raw);
    QString windowGlassText() const { return rawText(m_windowGlass); }
    void setWindowGlassText(const QString &raw);
    QStringList collapsedProjectsText() const;
    QStringList collapsedStateGroupsText() const;

Q_SIGNALS:
    void autoSwitchAccountsChanged();
    void themeChanged();
    void terminalFontSizeChanged();
    void sidebarCollapsedChanged();
    void collapsedProjectsChanged();
    void sidebarGroupingChanged();
    void collapsedStateGroupsChanged();
    void autoArchiveClosedPRsChanged();
    void soundsChanged();
    void wallpaperSourceChanged();
    void wallpaperFilterChanged();
    void wallpaperDimChanged();
    void livingBackgroundChanged();
    void teamActsAloneChanged();
    void autoWakeChanged();
    void aiTitlesChanged();
    void windowGlassChanged();
    void islandHideWhenActiveChanged();
    void islandDotDigitsChanged();
    void menuBarShownChanged();

private:
    // Stores a different value, writes it and tells the setting's
    // observers; an equal value changes nothing.
    template<class T, class Write>
    void assign(T &field, T value, Write write, void (AppSettings::*changed)())
    {
        if (field == value)
            return;
        field = std::move(value);
        write(field);
        Q_EMIT(this->*changed)();
    }

    bool m_autoSwitchAccounts = true;
    AppTheme m_theme = AppTheme::dark;
    double m_terminalFontSize = 12;
    bool m_sidebarCollapsed = false;
    QSet<QUuid> m_collapsedProjects;
    SidebarGrouping m_sidebarGrouping = SidebarGrouping::project;
    QSet<QString> m_collapsedStateGroups;
    bool m_autoArchiveClosedPRs = true;
    bool m_sounds = false;
    WallpaperSource m_wallpaperSource = WallpaperSource::mac;
    WallpaperFilter m_wallpaperFilter = WallpaperFilter::fluted;
    double m_wallpaperDim = 0.35;
    bool m_livingBackground = true;
    bool m_teamActsAlone = true;
    bool m_autoWake = true;
    bool m_aiTitles = true;
    WindowGlassLevel m_windowGlass = WindowGlassLevel::frosted;
    bool m_islandHideWhenActive = false;
    bool m_islandDotDigits = true;
    bool m_menuBarShown = true;
};
