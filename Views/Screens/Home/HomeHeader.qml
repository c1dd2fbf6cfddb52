import QtQuick
import Varnel.Design
import Varnel.Screens

// The page's title and, under it, what the chosen compose mode does; the
// explanation cross-fades when the mode changes and is never cut short.
Column {
    id: root

    required property HomePageModel page
    required property string mode
    // The mode whose words show: it follows `mode` once the old words faded.
    property string shownMode

    spacing: 8

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.page.title
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 30
        font.weight: Font.DemiBold
        color: Theme.text
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        id: explanation
        objectName: "modeExplanation"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(520, root.width)
        text: root.page.explanation(root.shownMode)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: Theme.text3
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // Out with the old words, in with the new.
    readonly property bool settled: !fadeOut.running && !fadeIn.running
    MotionAnimation {
        id: fadeOut
        target: explanation
        property: "opacity"
        to: 0
        motion: Motion.easeInOut(0.11)
        onFinished: {
            root.shownMode = root.mode
            fadeIn.restart()
        }
    }
    MotionAnimation {
        id: fadeIn
        target: explanation
        property: "opacity"
        to: 1
        motion: Motion.easeInOut(0.11)
    }
    onModeChanged: {
        fadeIn.stop()
        fadeOut.restart()
    }
    Component.onCompleted: shownMode = mode
}
