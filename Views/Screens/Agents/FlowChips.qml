pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// One row of capsule chips that picks one of the suggestions, or none: a
// click on the chosen chip clears the choice. A choice that is not among the
// suggestions leads the row. `selected(text)` hands the new choice to the
// owner, which writes it back into `selection`.
Row {
    id: root

    property var options: []
    property string selection
    property string accessibleGroup: "Plano"
    signal selected(string text)

    spacing: 6

    ChipChoiceModel {
        id: chips
        options: root.options
        selection: root.selection
    }

    Repeater {
        model: chips
        delegate: PressButton {
            id: chip
            required property string chipText
            required property bool chosen
            objectName: "chip_" + chip.chipText
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            height: 28
            leftPadding: 11
            rightPadding: 11
            pressScale: 0.97
            checkable: false
            Accessible.role: Accessible.RadioButton
            Accessible.checkable: true
            Accessible.checked: chip.chosen
            Accessible.name: root.accessibleGroup + ": " + chip.chipText
            contentItem: Text {
                text: chip.chipText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: chip.chosen ? Font.DemiBold : Font.Normal
                color: chip.chosen ? Theme.panel : Theme.text2
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: height / 2
                color: chip.chosen ? Theme.text : Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.07)
            }
            onClicked: root.selected(chips.clicked(chip.chipText))
        }
    }
}
