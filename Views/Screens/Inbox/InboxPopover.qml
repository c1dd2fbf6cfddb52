pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The inbox's content: its title and "mark all read", then every stored
// event newest first, or a word that there is nothing yet.
Column {
    id: root

    property int unreadCount: 0
    signal closeRequested()
    signal markAllRead()

    readonly property InboxRowsModel rows: InboxRowsModel {}

    width: 380
    spacing: 0

    Item {
        width: root.width
        height: 14 + title.implicitHeight + 8
        Text {
            id: title
            x: 16
            y: 14
            text: "Caixa de entrada"
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.text
        }
        PressButton {
            id: markAll
            objectName: "inboxMarkAllRead"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: title.verticalCenter
            enabled: root.unreadCount > 0
            implicitWidth: contentItem.implicitWidth
            implicitHeight: contentItem.implicitHeight
            Accessible.role: Accessible.Button
            Accessible.name: "Marcar tudo como lido"
            onClicked: root.markAllRead()
            contentItem: Text {
                text: "Marcar tudo como lido"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: markAll.enabled ? Theme.accent : Theme.text4
            }
        }
    }

    ListView {
        id: list
        objectName: "inboxList"
        visible: root.rows.count > 0
        x: 8
        width: root.width - 16
        height: visible ? Math.min(contentHeight, 460) + 8 : 0
        bottomMargin: 8
        clip: true
        spacing: 1
        boundsBehavior: Flickable.StopAtBounds
        model: root.rows
        delegate: InboxRow {
            width: list.width
            reopenWord: root.rows.reopenWord
            onActivated: (row) => {
                if (root.rows.activate(row))
                    root.closeRequested()
            }
            onReopened: (row) => {
                if (root.rows.reopen(row))
                    root.closeRequested()
            }
        }
    }

    Column {
        objectName: "inboxEmpty"
        visible: root.rows.count === 0
        width: root.width
        topPadding: 26
        bottomPadding: 26
        spacing: 8
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "bell.slash"
            size: 20
            color: Theme.text4
        }
        Text {
            x: 28
            width: root.width - 56
            text: "Nada por aqui ainda. Quando um agente terminar, precisar de você ou o CI falhar, aparece aqui."
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }
}
