import QtQuick
import Varnel.Design

// The hairline between two rows of a group, inset from the leading edge.
Rectangle {
    x: 12
    width: parent ? parent.width - 12 : 0
    height: 1
    color: Theme.hairline
}
