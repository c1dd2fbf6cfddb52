#pragma once

// The app's status item in the desktop's tray (a StatusNotifierItem on the
// session bus, through QSystemTrayIcon): the wand with the counts drawn in,
// the same in words as its tooltip, a menu with "Abrir o Varnel" for trays
// that send clicks to the menu, and the panel, opened by the icon and
// closed when it loses focus or leads into the main window. A background
// run (VARNEL_BACKGROUND=1) never shows it. Main thread only.

#include "TrayPanel/TrayIconState.h"

#include <QDBusServiceWatcher>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>
#include <optional>

class AppStore;
class QQmlEngine;
class QQuickView;

class StatusItem : public QObject
{
    Q_OBJECT

public:
    StatusItem(AppStore &store, QQmlEngine &engine, QObject *parent = nullptr);
    ~StatusItem() override;

    // Whether the session has a tray to show the item in: asked of the bus
    // once, then again only when a tray comes or goes (hostChanged).
    bool hostAvailable() const { return m_hostAvailable; }

    // Shows or removes the item; showing twice makes one item, and hiding
    // closes an open panel first.
    void setVisible(bool visible);
    bool isVisible() const { return m_tray != nullptr; }

    // Opens the panel, or closes it when it is open.
    void togglePanel();

Q_SIGNALS:
    void hostChanged();

private Q_SLOTS:
    // The panel led into the main window.
    void panelLeft();

private:
    void openPanel();
    void closePanel();
    void showPicture();
    void showMainWindow();

    QPointer<AppStore> m_store;
    QQmlEngine &m_engine;
    TrayIconState m_state;
    QDBusServiceWatcher m_hosts;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QMenu m_menu;
    QPointer<QQuickView> m_panel;
    // Where the pointer was when the icon was last clicked.
    std::optional<QPoint> m_pointerAtActivation;
    bool m_hostAvailable = false;
};
