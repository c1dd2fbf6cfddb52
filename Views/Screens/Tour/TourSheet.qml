pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// The first-run tour: five pages, one at a time, with dots and buttons.
Rectangle {
    id: root

    readonly property TourModel tour: TourModel {}

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 56
    color: Theme.panel
    radius: 14

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 28
        spacing: 18

        // The icon takes the page as its identity: a page change replaces it,
        // the new one fading in and growing from 0.8 while the old one fades
        // and shrinks away, and its symbol bounces once.
        Item {
            id: iconSlot
            objectName: "tourIconSlot"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 96
            Layout.preferredHeight: 96

            property TourIcon current: null

            function show(animated: bool) {
                const old = current
                current = iconComponent.createObject(iconSlot, {
                    page: root.tour.page,
                    symbol: root.tour.symbol,
                    tintName: root.tour.tint,
                    // Read at the moment of the change, as every page change is.
                    reduce: Motion.reduceMotion
                }) as TourIcon
                if (animated)
                    current.enter()
                if (old)
                    old.leave(animated)
            }

            Component.onCompleted: show(false)
            Connections {
                target: root.tour
                function onPageChanged() { iconSlot.show(true) }
            }
            Component {
                id: iconComponent
                TourIcon {}
            }
        }
        Text {
            objectName: "tourTitle"
            Layout.alignment: Qt.AlignHCenter
            text: root.tour.title
            Accessible.role: Accessible.Heading
            Accessible.name: text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            objectName: "tourText"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 380
            text: root.tour.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text3
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 6
            Repeater {
                model: root.tour
                delegate: Rectangle {
                    required property bool current
                    width: current ? 18 : 6
                    height: 6
                    radius: 3
                    color: current ? Theme.text : Qt.rgba(Theme.text4.r, Theme.text4.g, Theme.text4.b, 0.4)
                    Behavior on width { MotionAnimation { motion: Motion.bouncy } }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            CapsuleButton {
                objectName: "tourDemoButton"
                kind: "quiet"
                text: "Ver uma demonstração"
                visible: root.tour.demoAvailable()
                onClicked: root.tour.showDemo()
            }
            Item { Layout.fillWidth: true }
            CapsuleButton {
                objectName: "tourBackButton"
                kind: "secondary"
                text: "Voltar"
                visible: root.tour.canGoBack
                onClicked: root.tour.back()
            }
            CapsuleButton {
                objectName: "tourNextButton"
                kind: "primary"
                text: root.tour.primaryLabel
                onClicked: root.tour.next()
            }
        }
    }

    // Return presses the main button on every page.
    Keys.onReturnPressed: tour.next()
    Keys.onEnterPressed: tour.next()
    focus: true
}
