import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The request for changes: a plain field of two to five lines on a sunken
// box. It exists only while the card asks, so it takes the keyboard as it
// comes; what was typed lives in the card's model and shows again when the
// field is reopened.
Rectangle {
    id: root

    required property PlanReviewModel review

    objectName: "feedbackBox"
    radius: 9
    color: Theme.well
    // from two to five lines, then it scrolls
    implicitHeight: Math.min(Math.max(field.implicitHeight, 2 * metrics.height + 18), 5 * metrics.height + 18)

    Component.onCompleted: field.forceActiveFocus()

    FontMetrics { id: metrics; font: field.font }

    ScrollView {
        anchors.fill: parent
        TextArea {
            id: field
            objectName: "feedbackField"
            padding: 9
            text: root.review.feedback
            placeholderText: root.review.placeholder
            placeholderTextColor: Theme.text4
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text
            background: null
            Accessible.role: Accessible.EditableText
            Accessible.name: root.review.placeholder
            onTextChanged: if (root.review.feedback !== text) root.review.feedback = text
            // Return (or Ctrl+Return) sends; Shift+Return starts a new line.
            // The field keeps these keys from the window's shortcuts
            // (the home composer's Ctrl+Return would send its draft).
            Keys.onShortcutOverride: (event) => {
                event.accepted = event.key === Qt.Key_Return || event.key === Qt.Key_Enter;
            }
            Keys.onPressed: (event) => {
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                    return;
                if (event.modifiers & Qt.ShiftModifier)
                    return;
                event.accepted = true;
                root.review.sendChanges();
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
