import QtQuick
import QtQuick.Controls.Fusion as Fusion

// Fusion's bar, with this style's titles (Fusion's bar makes its own).
Fusion.MenuBar {
    delegate: MenuBarItem {}
}
