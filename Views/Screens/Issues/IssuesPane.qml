pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The inside of the issues sheet: the title with the loading spinner, the
// filter, the load's error, the list of issues (or "Nenhuma issue aberta.")
// and "Fechar". Choosing a row reports the issue through `chosen`. A pane
// loads once, when given its repository.
Column {
    id: pane

    readonly property IssuesSheetModel sheet: IssuesSheetModel {}
    signal chosen(int number, string title, string url, string body)
    signal closeRequested()

    // The checkout folder; setting it starts the one load.
    property string repo
    onRepoChanged: {
        sheet.repo = repo
        sheet.load()
        filterField.forceActiveFocus()
    }

    width: 520
    padding: 22
    spacing: 12
    Connections {
        target: pane.sheet
        function onPicked(number, title, url, body) {
            pane.chosen(number, title, url, body)
        }
    }

    Item {
        width: pane.width - 44
        height: 22
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "smallcircle.filled.circle"
                size: 14
                color: Theme.green
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Issues abertas"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        SpinningRingLayer {
            objectName: "issuesLoading"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: pane.sheet.loading
            diameter: 14
            color: Theme.text3
            Accessible.role: Accessible.Animation
            Accessible.name: "Carregando as issues"
        }
    }

    TextField {
        id: filterField
        objectName: "issuesFilter"
        width: pane.width - 44
        placeholderText: "Filtrar"
        text: pane.sheet.filter
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: Theme.text
        placeholderTextColor: Theme.text4
        selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
        selectedTextColor: Theme.text
        leftPadding: 8
        rightPadding: 8
        topPadding: 5
        bottomPadding: 5
        background: Rectangle {
            radius: 6
            color: Theme.well
            border.width: 1
            border.color: filterField.activeFocus ? Theme.accent : Theme.hairline
        }
        Accessible.name: "Filtrar"
        onTextEdited: pane.sheet.filter = text

        FocusRing {
            objectName: "focusRing"
            anchors.fill: parent
            shapeRadius: (filterField.background as Rectangle)?.radius ?? 0
            control: filterField
        }
    }

    Text {
        objectName: "issuesError"
        width: pane.width - 44
        visible: pane.sheet.error.length > 0
        text: pane.sheet.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.delText
    }

    ScrollView {
        id: scroller
        width: pane.width - 44
        height: 340
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn
        Column {
            width: scroller.availableWidth
            spacing: 4
            Text {
                objectName: "issuesEmpty"
                visible: pane.sheet.emptyShown
                leftPadding: 8
                topPadding: 8
                text: "Nenhuma issue aberta."
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text4
            }
            Repeater {
                model: pane.sheet
                delegate: PressButton {
                    id: issueRow
                    required property int index
                    required property string numberText
                    required property string title
                    required property string labelsText

                    objectName: "issueRow_" + index
                    width: scroller.availableWidth - 12
                    pressScale: 0.98
                    hoverEnabled: true
                    padding: 10
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    Accessible.role: Accessible.Button
                    Accessible.name: numberText + " " + title
                    onClicked: pane.sheet.pick(index)
                    background: Rectangle {
                        radius: 10
                        color: Theme.hover
                        border.width: issueRow.hovered || issueRow.visualFocus ? 1 : 0
                        border.color: Theme.hairline
                    }
                    contentItem: Column {
                        spacing: 3
                        Row {
                            width: parent.width
                            spacing: 6
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: issueRow.numberText
                                textFormat: Text.PlainText
                                font.family: Theme.monoFamily
                                font.pixelSize: 11
                                color: Theme.text4
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - x
                                text: issueRow.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                font.weight: Font.Medium
                                color: Theme.text
                            }
                        }
                        Text {
                            width: parent.width
                            visible: issueRow.labelsText.length > 0
                            text: issueRow.labelsText
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily
                            font.pixelSize: 10
                            color: Theme.text4
                        }
                    }
                }
            }
        }
    }

    Item {
        width: pane.width - 44
        height: closeButton.implicitHeight
        CapsuleButton {
            id: closeButton
            objectName: "issuesClose"
            anchors.right: parent.right
            kind: "secondary"
            text: "Fechar"
            onClicked: pane.closeRequested()
        }
    }
}
