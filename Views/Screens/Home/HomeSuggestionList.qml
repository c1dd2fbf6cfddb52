pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Screens

// The recent and saved requests under the composer; a click on a row hands
// its text to `picked`.
//   HomeSuggestionList { model: suggestions; onPicked: text => ... }
Column {
    id: root

    property alias model: rows.model

    signal picked(string text)

    spacing: 0

    Repeater {
        id: rows
        delegate: SuggestionRow {
            width: root.width
            onActivated: text => root.picked(text)
        }
    }
}
