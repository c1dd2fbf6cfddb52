import QtQuick
import Varnel.Design

// One box of the routine's time (the hour or the minutes): two digits that
// can be typed, with arrows beside them (and the Up and Down keys) that step
// the value. It shows `text` and says whether it is refused (`wrong`, a red
// border); what is typed or stepped, and the box being left (finished), go
// to the set-up model, which holds the rules.
Rectangle {
    id: root

    property string text
    property bool wrong: false
    // What a screen reader calls the box ("Hora", "Minuto").
    property string label
    // The arrows' names ("Hora seguinte", "Hora anterior").
    property string upHelp
    property string downHelp
    signal typed(string text)
    signal stepped(int delta)
    signal finished()

    implicitWidth: 62
    implicitHeight: 30
    radius: 8
    color: Theme.well
    border.width: root.wrong ? 1.5 : (input.activeFocus ? 1 : 0)
    border.color: root.wrong ? Theme.red : Theme.accent

    // A plain text input keeps no reason for its focus: the ring shows
    // whenever the box has it.
    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: root.radius
        visible: input.activeFocus
    }

    TextInput {
        id: input
        objectName: root.objectName + "Input"
        x: 8
        width: 24
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        maximumLength: 2
        inputMethodHints: Qt.ImhDigitsOnly
        horizontalAlignment: TextInput.AlignHCenter
        selectByMouse: true
        font.family: Theme.fontFamily
        font.pixelSize: 14
        color: root.wrong ? Theme.red : Theme.text
        selectionColor: Theme.accent
        activeFocusOnTab: true
        Accessible.role: Accessible.EditableText
        Accessible.name: root.label
        Accessible.description: root.wrong ? "valor fora do intervalo" : ""
        onTextEdited: root.typed(text)
        // A box entered is taken whole: typing replaces what it showed.
        onActiveFocusChanged: {
            if (activeFocus)
                selectAll()
            else
                root.finished()
        }
        // A click in a box that has the focus takes it whole again too.
        TapHandler {
            onTapped: input.selectAll()
        }
        Keys.onUpPressed: root.stepped(1)
        Keys.onDownPressed: root.stepped(-1)
    }

    Column {
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        IconButton {
            objectName: root.objectName + "Up"
            symbol: "chevron.up"
            help: root.upHelp
            size: 14
            focusPolicy: Qt.NoFocus
            onClicked: root.stepped(1)
        }
        IconButton {
            objectName: root.objectName + "Down"
            symbol: "chevron.down"
            help: root.downHelp
            size: 14
            focusPolicy: Qt.NoFocus
            onClicked: root.stepped(-1)
        }
    }
}
