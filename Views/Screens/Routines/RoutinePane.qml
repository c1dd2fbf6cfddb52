pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The inside of the routine sheet: the request and its project, the kind
// of repetition with its interval, days or time, the first run's preview,
// and "Cancelar" / "Criar rotina" (also Return).
Column {
    id: pane

    // The request and its project's name.
    property string prompt
    property string projectName
    readonly property RoutineSetupModel setup: RoutineSetupModel {
        prompt: pane.prompt
        projectName: pane.projectName
    }
    signal closeRequested()
    signal ruleChosen(var rule)

    Component.onCompleted: forceActiveFocus()

    width: 440
    padding: 24
    spacing: 16
    readonly property real inner: width - 48

    Connections {
        target: pane.setup
        function onCreated(rule: var) { pane.ruleChosen(rule) }
    }
    // The preview's first run follows the clock.
    Timer {
        interval: 30000
        repeat: true
        running: true
        onTriggered: pane.setup.refresh()
    }
    Keys.onReturnPressed: pane.setup.create()
    Keys.onEnterPressed: pane.setup.create()

    Item {
        width: pane.inner
        height: 22
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "repeat"
                size: 14
                color: Theme.text3
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Repetir este pedido"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Text {
            objectName: "routineProject"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: pane.setup.projectName
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }
    }

    Text {
        objectName: "routineRequest"
        width: pane.inner
        text: pane.setup.requestTitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.text3
    }

    GlassSegments {
        objectName: "routineKind"
        items: [{ value: "daily", title: "Todo dia" },
                { value: "weekdays", title: "Em certos dias" },
                { value: "hours", title: "A cada N horas" }]
        selection: pane.setup.kind
        onActivated: value => pane.setup.kind = value
    }

    // Every so many hours.
    Row {
        visible: pane.setup.kind === "hours"
        spacing: 10
        Text {
            objectName: "routineEvery"
            anchors.verticalCenter: parent.verticalCenter
            text: pane.setup.everyText
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text
        }
        SpinBox {
            id: everyStepper
            palette.base: Theme.well
            palette.text: Theme.text
            objectName: "routineEveryStepper"
            anchors.verticalCenter: parent.verticalCenter
            from: 1
            to: 24
            value: pane.setup.everyHours
            editable: false
            Accessible.name: pane.setup.everyText
            onValueModified: pane.setup.everyHours = value

            FocusRing {
                objectName: "focusRing"
                anchors.fill: parent
                shapeRadius: (everyStepper.background as Rectangle)?.radius ?? 0
                visible: everyStepper.visualFocus
            }
        }
    }

    // The weekdays.
    Row {
        visible: pane.setup.kind === "weekdays"
        spacing: 6
        Repeater {
            model: pane.setup.days
            delegate: PressButton {
                id: chip
                required property int day
                required property string name
                required property bool chosen
                objectName: "routineDay_" + name
                width: 42
                height: 28
                pressScale: 0.94
                Accessible.role: Accessible.CheckBox
                Accessible.name: name
                Accessible.checkable: true
                Accessible.checked: chosen
                onClicked: pane.setup.toggleDay(day)
                background: Rectangle {
                    radius: height / 2
                    color: chip.chosen ? Theme.accent : Theme.hover
                }
                contentItem: Text {
                    text: chip.name
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: chip.chosen ? Font.DemiBold : Font.Normal
                    color: chip.chosen ? "white" : Theme.text2
                }
            }
        }
    }

    // The time of day.
    Row {
        visible: pane.setup.kind !== "hours"
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Às"
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text3
        }
        RoutineTimeField {
            objectName: "routineHour"
            anchors.verticalCenter: parent.verticalCenter
            text: pane.setup.hourText
            wrong: pane.setup.hourWrong
            label: "Hora"
            upHelp: "Hora seguinte"
            downHelp: "Hora anterior"
            onTyped: text => pane.setup.hourText = text
            onStepped: delta => pane.setup.stepHour(delta)
            onFinished: pane.setup.settleTime()
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: ":"
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text3
        }
        RoutineTimeField {
            objectName: "routineMinute"
            anchors.verticalCenter: parent.verticalCenter
            text: pane.setup.minuteText
            wrong: pane.setup.minuteWrong
            label: "Minuto"
            upHelp: "Minuto seguinte"
            downHelp: "Minuto anterior"
            onTyped: text => pane.setup.minuteText = text
            onStepped: delta => pane.setup.stepMinute(delta)
            onFinished: pane.setup.settleTime()
        }
    }

    Row {
        spacing: 6
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "clock"
            size: 12
            color: Theme.text3
        }
        Text {
            objectName: "routineNext"
            anchors.verticalCenter: parent.verticalCenter
            text: pane.setup.nextText
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            // A time refused is said here, in red, in place of the first run.
            color: pane.setup.timeRefused ? Theme.red : Theme.text3
        }
    }

    Text {
        width: pane.inner
        text: "Cada vez abre uma tarefa nova com o mesmo pedido, como um agendado. Se o computador estiver dormindo na hora, roda uma vez só quando acordar."
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.text4
    }

    Item {
        width: pane.inner
        height: createButton.implicitHeight
        Row {
            anchors.right: parent.right
            spacing: 8
            CapsuleButton {
                objectName: "routineCancel"
                kind: "secondary"
                text: "Cancelar"
                onClicked: pane.closeRequested()
            }
            CapsuleButton {
                id: createButton
                objectName: "routineCreate"
                kind: "primary"
                text: "Criar rotina"
                enabled: pane.setup.canCreate
                onClicked: pane.setup.create()
            }
        }
    }
}
