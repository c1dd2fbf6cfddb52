pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The main window: the sidebar's column beside the main panel over the
// window glass, the fly-in layer and the palette on top, the menu bar, and
// every sheet of the application with its one error alert.
ApplicationWindow {
    id: root

    width: 1440
    height: 900
    minimumWidth: 1040
    minimumHeight: 640
    visible: true
    title: "Varnel"

    // The menus and popups take the design's colours in both appearances.
    palette.window: Theme.panel
    palette.windowText: Theme.text
    palette.button: Theme.windowBackground
    palette.buttonText: Theme.text
    palette.base: Theme.panel
    palette.text: Theme.text
    palette.mid: Theme.hairline
    palette.dark: Theme.text3
    palette.light: Theme.raised
    palette.midlight: Theme.hover
    palette.highlight: Theme.accent
    palette.highlightedText: "white"

    readonly property WindowModel model: WindowModel {
        reduceMotion: Motion.reduceMotion
        backgroundRun: Motion.background
    }

    function applyColorScheme() { Theme.mode = root.model.colorScheme }
    Connections {
        target: root.model
        function onColorSchemeChanged() { root.applyColorScheme() }
    }
    Binding {
        target: Motion
        property: "live"
        value: root.model.motionLive
    }
    Connections {
        target: Store
        function onRaiseRequested() {
            // A minimised window comes back at its size before.
            if (root.visibility === Window.Minimized)
                root.showNormal()
            else
                root.show()
            root.raise()
            root.requestActivate()
        }
    }
    Component.onCompleted: {
        applyColorScheme()
        model.windowShown()
        // Detach requests become windows of their own from now on.
        DetachedWindows.start()
    }
    onVisibleChanged: if (visible) model.windowShown()

    menuBar: MenuBar {
        id: bar
        objectName: "menuBar"
        Instantiator {
            model: AppMenus.menuBar
            delegate: AppMenu {
                required property string label
                required property var submenu
                title: label
                items: submenu
            }
            onObjectAdded: (index, object) => bar.insertMenu(index, object as Menu)
            onObjectRemoved: (index, object) => bar.removeMenu(object as Menu)
        }
    }
    MenuShortcuts { bar: AppMenus.menuBar }

    // Dragging any empty part of the background moves the window, the way
    // the title bar does (the desktop's own title bar stays: it carries the
    // window buttons, resizing and tiling people expect on Linux).
    WindowGlass {
        DragHandler {
            target: null
            onActiveChanged: if (active) root.startSystemMove()
        }
    }

    WindowGlassContent {
        anchors.fill: parent
        Row {
            anchors.fill: parent
            // The sidebar, or the rail while it is folded. The one leaving
            // fades out sliding to the leading edge while the other fades in
            // from it, on the sidebar toggle's spring (a fade alone under
            // reduce motion); the column clips them, so neither draws over
            // the main panel.
            Item {
                id: sidebarColumn
                objectName: Settings.sidebarCollapsed ? "sidebarRail" : "sidebar"
                readonly property var swap: Motion.spring(0.42, 0.86)
                width: Settings.sidebarCollapsed ? 76 : 268
                height: parent.height
                clip: true
                Behavior on width { MotionAnimation { motion: sidebarColumn.swap } }
                Sidebar {
                    // 1 while shown, 0 while away (the spring passes both
                    // for a moment).
                    property real shown: Settings.sidebarCollapsed ? 0 : 1
                    Behavior on shown { MotionAnimation { motion: sidebarColumn.swap } }
                    width: 268
                    height: parent.height
                    x: Motion.reduceMotion ? 0 : -width * (1 - shown)
                    opacity: Math.max(0, Math.min(1, shown))
                    visible: opacity > 0.005
                }
                Rail {
                    property real shown: Settings.sidebarCollapsed ? 1 : 0
                    Behavior on shown { MotionAnimation { motion: sidebarColumn.swap } }
                    width: 76
                    height: parent.height
                    x: Motion.reduceMotion ? 0 : -width * (1 - shown)
                    opacity: Math.max(0, Math.min(1, shown))
                    visible: opacity > 0.005
                    following: visible
                }
            }
            MainPanel {
                objectName: "mainPanel"
                width: parent.width - sidebarColumn.width - 8
                height: parent.height - 16
                y: 8
            }
        }
    }

    FlightLayer { anchors.fill: parent }

    // The command palette over a dim backdrop.
    PaletteLayer { anchors.fill: parent }

    // The tour.
    SheetPopup {
        objectName: "tourSheet"
        shown: Navigation.tourOpen
        onClosed: Navigation.closeTour()
        // Made anew for each presentation, so it starts on the first page.
        contentItem: Loader {
            active: Navigation.tourOpen
            focus: true
            source: "qrc:/Varnel/Screens/Tour/TourSheet.qml"
        }
    }

    // The second opinion on a task's work.
    SecondOpinionSheet {}

    // Leftover task copies.
    CleanupSheet {}

    // The routines, and the day's summary.
    RoutinesSheet {}
    DailySummarySheet {}

    // Before an export is written with its secrets in the clear.
    ExportQuestionSheet {}

    // What the agents' work would cost.
    CostsSheet {}

    // The question before a chosen folder is prepared as a project.
    PrepareSheet {}

    // The project's settings: its saved prompts.
    SavedPromptsSheet {}

    // Taking several tasks of a project in, one after another.
    DeliveryQueueSheet {}

    // The project's steps by day.
    ProjectTimelineSheet {}

    // A browser page, or an element picked in it, handed to a task's agent.
    AskAgentSheet {}

    // The one error alert, its inside made on its first showing and kept.
    SheetPopup {
        id: errorAlert
        objectName: "errorAlert"
        shown: root.model.errorShown
        onClosed: root.model.dismissError()
        onAboutToShow: {
            if (!errorAlert.pane.item)
                errorAlert.pane.setSource("qrc:/Varnel/Screens/Main/ErrorAlertPane.qml", { model: root.model })
        }
        readonly property Loader pane: contentItem as Loader
        contentItem: Loader {}
    }
}
