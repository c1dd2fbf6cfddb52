import QtQuick
import Varnel.Design

// The ground under an agent's terminal. The terminal paints no background
// of its own (it shows what lies under it), and the panel's wallpaper is
// for the home screen: under the terminal lies the plain panel colour, so
// the agent's text stays as readable as on a panel without a picture.
Rectangle {
    color: Theme.panel
    radius: 10
}
