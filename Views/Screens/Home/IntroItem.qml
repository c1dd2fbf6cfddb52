import QtQuick
import Varnel.Design

// One of the home page's three intro items: hidden and 8 points lower while
// not `shown`, rising and fading in when it is (only fading under reduce
// motion). The change animates only while `animated`, so a page that opens
// with everything shown shows it at once.
Item {
    id: root

    property bool shown: true
    property bool animated: false
    default property alias content: holder.data

    readonly property var reduced: Motion.reduced

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        width: root.width
        height: root.height
        opacity: root.shown ? 1 : 0
        y: root.shown || Motion.reduceMotion ? 0 : 8
        Behavior on opacity {
            enabled: root.animated
            NumberAnimation {
                duration: Motion.reduceMotion ? root.reduced.duration : 300
                easing.type: Motion.reduceMotion ? Easing.InOutQuad : Easing.Bezier
                easing.bezierCurve: [0.23, 1.0, 0.32, 1.0, 1, 1]
            }
        }
        Behavior on y {
            enabled: root.animated
            NumberAnimation {
                duration: Motion.reduceMotion ? root.reduced.duration : 300
                easing.type: Motion.reduceMotion ? Easing.InOutQuad : Easing.Bezier
                easing.bezierCurve: [0.23, 1.0, 0.32, 1.0, 1, 1]
            }
        }
    }
}
