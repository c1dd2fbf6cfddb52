pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// The card at the top of the changes screen's left column: what one saved
// step of a task is, and below it the step's tests, flows, screenshot
// comparison and second opinion. The host gives the task and the step by
// id; everything shown follows the store.
Item {
    id: root

    // The task and the step shown (ids in their text form, either case).
    property string taskId
    property string turnId

    implicitWidth: 290
    implicitHeight: 0
}
