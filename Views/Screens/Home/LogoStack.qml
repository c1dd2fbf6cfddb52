pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design

// Up to five agent marks in small overlapping circles, later ones over
// earlier ones: the leading view of a chip that stands for several agents.
//   LogoStack { kinds: ["claude", "codex"]; size: 16 }
Row {
    id: root

    property list<string> kinds
    property real size: 16

    spacing: -0.28 * size
    Accessible.ignored: true

    Repeater {
        model: root.kinds.slice(0, 5)
        delegate: Item {
            id: mark
            required property string modelData
            width: root.size
            height: root.size
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Theme.raised
            }
            BrandLogo {
                anchors.centerIn: parent
                agent: mark.modelData
                size: 0.62 * root.size
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 1
                border.color: Theme.hairline
            }
        }
    }
}
