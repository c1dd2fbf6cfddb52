import QtQuick
import Varnel.Design

// The bubble with a sent request that glides from the composer into the
// island, shrinking and fading, then clears its flight.
Item {
    id: root

    property var flight: ({})
    property point origin: Qt.point(0, 0)
    property real progress: 0

    readonly property rect from: {
        const r = flight.from || { x: 0, y: 0, width: 0, height: 0 }
        return Qt.rect(r.x - origin.x, r.y - origin.y, r.width, r.height)
    }
    // The island, or a 300 x 44 box near the top centred under the composer.
    readonly property rect to: {
        let r
        if (Choreo.hasFrame("island"))
            r = Choreo.frame("island")
        else {
            const f = flight.from || { x: 0, width: 0 }
            r = Qt.rect(f.x + f.width / 2 - 150, 8, 300, 44)
        }
        return Qt.rect(r.x - origin.x, r.y - origin.y, r.width, r.height)
    }

    anchors.fill: parent

    Rectangle {
        id: bubble
        readonly property real cx: (root.from.x + root.from.width / 2) * (1 - root.progress)
                                   + (root.to.x + root.to.width / 2) * root.progress
        readonly property real cy: (root.from.y + root.from.height / 2) * (1 - root.progress)
                                   + (root.to.y + root.to.height / 2) * root.progress
        width: content.implicitWidth + 28
        height: content.implicitHeight + 20
        x: cx - width / 2
        y: cy - height / 2
        radius: height / 2
        scale: 1 - 0.65 * root.progress
        opacity: 1 - root.progress
        color: Qt.rgba(Theme.raised.r, Theme.raised.g, Theme.raised.b, 0.85)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, Theme.dark ? 0.12 : 0.5)

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8

            Rectangle {
                width: 20
                height: 20
                radius: 10
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: "arrow.up"
                    size: 11
                    color: "black"
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.flight.text || ""
                textFormat: Text.PlainText
                width: Math.min(implicitWidth, 420)
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.text
            }
        }
    }

    MotionAnimation {
        id: glide
        target: root
        property: "progress"
        from: 0
        to: 1
        honourReduceMotion: false
        motion: Motion.flight(0.55, 0.9)
        Component.onCompleted: start()
    }

    Timer {
        interval: Motion.wait(600)
        running: true
        onTriggered: Choreo.clearSendFlight(root.flight.id)
    }
}
