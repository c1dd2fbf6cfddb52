import QtQuick
import QtQuick.Controls

// A tooltip whose words are shown exactly as they are, never read as
// markup: titles and folder names come from outside, and a title such as
// "<img src=...>" must not make the view fetch anything. The application's
// style draws every tooltip that way; this one also waits a moment.
ToolTip {
    delay: 600
}
