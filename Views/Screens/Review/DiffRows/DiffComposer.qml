import QtQuick
import QtQuick.Controls
import Varnel.Design

// The small popover composer of the diff rows (a review comment, a redo
// request): a header line, a growing text field, "Cancelar" and the main
// button with its Ctrl ↩ caps. Return in the field submits, Shift+Return
// starts a new line. The text is kept while the popover is dismissed from
// outside; "Cancelar" and a submit empty it (the owner does). A small arrow
// on the popover's edge points at the button it was opened from.
Popup {
    id: root

    property string header
    property string placeholder
    property string actionText
    property bool actionEnabled: true
    property alias text: field.text
    // objectName prefix of the field and buttons ("comment", "redo").
    property string namePrefix: "composer"

    signal submitted()
    signal cancelled()

    width: 340
    padding: 14
    // kept inside the window
    margins: 8
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    onOpened: {
        field.forceActiveFocus();
        placeArrow();
    }

    // What the arrow points at: the item the popover was opened from. The
    // popover hangs off whichever of its sides the host placed it by.
    property Item anchorItem: root.parent
    // Where the arrow stands: the popover's side facing the anchor ("" for
    // none), the place along it and the arrow's size.
    property string arrowEdge: ""
    property real arrowAt: 0
    property real arrowSize: 12

    onXChanged: if (opened) placeArrow()
    onYChanged: if (opened) placeArrow()
    onWidthChanged: if (opened) placeArrow()
    onHeightChanged: if (opened) placeArrow()

    // Puts the arrow on the side facing the anchor, at the anchor's middle,
    // wherever the window's edges made the popover fit. Its tip reaches
    // toward the anchor but not over it when the gap is narrow.
    function placeArrow() {
        const frame = root.background;
        const a = root.anchorItem && frame
            ? root.anchorItem.mapToItem(frame, 0, 0, root.anchorItem.width, root.anchorItem.height) : null;
        let edge = "";
        let at = 0;
        let gap = 0;
        if (a && a.y + a.height <= 0) {
            edge = "top"; at = a.x + a.width / 2; gap = -(a.y + a.height);
        } else if (a && a.y >= frame.height) {
            edge = "bottom"; at = a.x + a.width / 2; gap = a.y - frame.height;
        } else if (a && a.x + a.width <= 0) {
            edge = "left"; at = a.y + a.height / 2; gap = -(a.x + a.width);
        } else if (a && a.x >= frame.width) {
            edge = "right"; at = a.y + a.height / 2; gap = a.x - frame.width;
        }
        root.arrowEdge = edge;
        root.arrowAt = at;
        root.arrowSize = Math.max(8, Math.min(12, gap * Math.SQRT2));
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            color: Theme.raised
            radius: 12
            border.color: Theme.hairline
        }
        PopoverArrow {
            objectName: root.namePrefix + "Arrow"
            edge: root.arrowEdge
            at: root.arrowAt
            size: root.arrowSize
            cornerRadius: 12
        }
    }

    // the popup's content (not its contentItem, which is made late)
    Column {
        width: root.availableWidth
        spacing: 10

        Text {
            objectName: root.namePrefix + "Header"
            width: parent.width
            text: root.header
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: Theme.text4
            elide: Text.ElideMiddle
        }

        Rectangle {
            width: parent.width
            radius: 8
            color: Theme.well
            // from two to five lines, then it scrolls
            height: Math.min(Math.max(field.implicitHeight, 2 * fieldMetrics.height + 16), 5 * fieldMetrics.height + 16)

            FontMetrics { id: fieldMetrics; font: field.font }

            ScrollView {
                anchors.fill: parent
                TextArea {
                    id: field
                    objectName: root.namePrefix + "Field"
                    padding: 8
                    placeholderText: root.placeholder
                    placeholderTextColor: Theme.text4
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.text
                    background: null
                    Accessible.role: Accessible.EditableText
                    Accessible.name: root.placeholder
                    Keys.onPressed: (event) => {
                        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                            return;
                        if (event.modifiers & Qt.ShiftModifier)
                            return;
                        event.accepted = true;
                        root.submitted();
                    }
                }
            }
            // The field's ring goes round its box: the scrolling view would cut it.
            FocusRing {
                objectName: "focusRing"
                anchors.fill: parent
                shapeRadius: (parent as Rectangle)?.radius ?? 0
                control: field
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 8

            CapsuleButton {
                objectName: root.namePrefix + "Cancel"
                kind: "quiet"
                text: "Cancelar"
                Accessible.role: Accessible.Button
                onClicked: root.cancelled()
            }
            CapsuleButton {
                id: action
                objectName: root.namePrefix + "Send"
                kind: "primary"
                text: root.actionText
                enabled: root.actionEnabled
                Accessible.role: Accessible.Button
                Accessible.name: root.actionText
                onClicked: root.submitted()
                contentItem: Row {
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.actionText
                        textFormat: Text.PlainText
                        font: action.font
                        color: Theme.text
                    }
                    Keycap {
                        anchors.verticalCenter: parent.verticalCenter
                        keys: ["Ctrl", "↩"]
                        size: 9
                    }
                }
            }
        }
    }
}
