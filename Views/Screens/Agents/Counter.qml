pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// A compact minus / plus stepper for a small number kept inside `from`..`to`:
// a step that would leave the range is disabled, and `edited(value)` never
// hands out a number outside it. The owner writes it back into `value`.
Rectangle {
    id: root

    property int value
    property int from: 1
    property int to: 8
    property string accessibleName
    signal edited(int value)

    implicitWidth: row.implicitWidth
    implicitHeight: 28
    radius: height / 2
    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.07)

    StepperRule {
        id: rule
        value: root.value
        from: root.from
        to: root.to
    }

    component Step: PressButton {
        id: step
        property string symbol
        property int delta
        width: 28
        height: 28
        enabled: delta < 0 ? rule.canDecrease : rule.canIncrease
        opacity: enabled ? 1 : 0.35
        Accessible.name: rule.stepName(delta)
        contentItem: SymbolIcon {
            symbol: step.symbol
            size: 10
            font.weight: Font.Bold
            color: Theme.text2
        }
        background: Item {}
        onClicked: root.edited(rule.stepped(delta))
    }

    Row {
        id: row
        Step {
            objectName: "counterMinus"
            symbol: "minus"
            delta: -1
        }
        Text {
            objectName: "counterValue"
            width: 28
            height: 28
            text: String(root.value)
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: root.accessibleName + ": " + text
        }
        Step {
            objectName: "counterPlus"
            symbol: "plus"
            delta: 1
        }
    }
}
