#pragma once

// The Qt Quick Controls style of every window: Varnel.Style, which draws
// menus and tooltips the application's way and takes the rest from Fusion.
// Installed once per process, before the first QML that imports
// QtQuick.Controls is loaded; later calls change nothing.
namespace AppStyle {
void install();
}
