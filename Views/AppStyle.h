#pragma once

// The Qt Quick Controls style of every window: Varnel.Style, which draws
// menus and tooltips the application's way and takes the rest from Fusion.
// Installed once per process, before the first QML that imports
// QtQuick.Controls is loaded; later calls change nothing. The app's fonts
// are added to the font database with it, before any window exists.
// It also makes the caret of every text field steady (see steadyCaret()),
// once the application object exists.
namespace AppStyle {
void install();
void steadyCaret();
}
