pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The agents the request names, under its text: what happens to them in
// this mode, one removable chip per agent, and for a mention that fits
// several accounts an amber chip whose menu picks the account or drops
// the mention.
Row {
    id: root

    // The composer's pop-ups (HomeModel.popups).
    property var popups: null

    spacing: 6

    Text {
        objectName: "mentionRowTitle"
        anchors.verticalCenter: parent.verticalCenter
        text: root.popups ? root.popups.rowTitle : ""
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.text4
    }

    Repeater {
        model: root.popups ? root.popups.chips : null
        delegate: Item {
            id: chip
            required property string profileId
            required property string handle
            required property string kind
            required property string name
            required property bool ambiguous

            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            implicitWidth: face.implicitWidth
            implicitHeight: face.implicitHeight
            width: implicitWidth
            height: implicitHeight

            MentionChip {
                id: face
                objectName: chip.ambiguous ? "ambiguousChip_" + chip.handle : "mentionChip"
                kind: chip.kind
                name: chip.name
                ambiguous: chip.ambiguous
                removable: !chip.ambiguous
                onRemoved: root.popups.removeAgent(chip.profileId)
            }

            // An ambiguous mention opens its menu of accounts.
            AbstractButton {
                id: opener
                objectName: "ambiguousMenu_" + chip.handle
                anchors.fill: parent
                visible: chip.ambiguous
                hoverEnabled: true
                Accessible.role: Accessible.ButtonMenu
                Accessible.name: chip.name
                onClicked: accounts.open()
                PlainToolTip {
                    visible: opener.hovered && !accounts.visible
                    text: "Tem mais de uma conta com esse nome; escolha qual"
                }

                FocusRing {
                    objectName: "focusRing"
                    anchors.fill: parent
                    shapeRadius: (opener.background as Rectangle)?.radius ?? 0
                    visible: opener.visualFocus
                }
            }

            Menu {
                id: accounts
                y: chip.height + 4
                readonly property var choices: chip.ambiguous && root.popups ? root.popups.accounts(chip.handle) : null

                Instantiator {
                    model: accounts.choices
                    delegate: AgentMenuItem {
                        required property string handle
                        required property string name
                        required property string kind
                        agent: kind
                        objectName: "account_" + handle
                        text: name
                        onTriggered: root.popups.chooseAccount(chip.handle, handle)
                    }
                    onObjectAdded: (index, object) => accounts.insertItem(index, object)
                    onObjectRemoved: (index, object) => accounts.removeItem(object)
                }
                MenuSeparator {}
                MenuItem {
                    objectName: "dropMention_" + chip.handle
                    text: "Tirar @" + chip.handle
                    onTriggered: root.popups.dropHandle(chip.handle)
                }
            }
        }
    }
}
