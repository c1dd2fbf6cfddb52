import QtQuick
import Varnel.Design

// The small mark of an agent kind: its brand logo at 1.2 times `size`, in
// the kind's own colour.
Item {
    id: root

    property string agent: "claude"
    property real size: 10

    implicitWidth: logo.size
    implicitHeight: logo.size
    Accessible.role: Accessible.Graphic
    Accessible.name: logo.Accessible.name

    BrandLogo {
        id: logo
        anchors.centerIn: parent
        agent: root.agent
        size: root.size * 1.2
    }
}
