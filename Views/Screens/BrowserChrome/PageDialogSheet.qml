pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// What a page asks of the person, over the window that shows the page:
// the page's host, its message, a field when it wants a text (or a user
// name and password), and the buttons "Cancelar" and "OK" (the default);
// or, for the page's menu, the app's own menu at the click. `dialog` holds
// the words and takes the answer; Escape refuses.
Item {
    id: root

    // A page dialog (C++): kind, title, message, defaultText, textLabel,
    // acceptText, cancelText, asksText, asksLogin, menuItems, position.
    required property var dialog

    readonly property bool isMenu: dialog.kind === "menu"

    anchors.fill: parent
    z: 100000

    function acceptNow() {
        if (root.dialog.asksLogin)
            root.dialog.accept(user.text, password.text)
        else
            root.dialog.accept(field.text)
    }

    function begin() {
        if (root.isMenu)
            menu.popup(root, root.dialog.position.x, root.dialog.position.y)
        else
            panel.forceActiveFocus()
    }
    // Made first, then put in the page's window: shown once there.
    Timer {
        interval: 0
        running: true
        onTriggered: root.begin()
    }

    Menu {
        id: menu
        objectName: "pageMenu"
        property bool chose: false
        Instantiator {
            model: root.isMenu ? root.dialog.menuItems : []
            delegate: MenuItem {
                required property var modelData
                objectName: "pageMenu_" + modelData.id
                text: modelData.text
                enabled: modelData.enabled
                Accessible.name: text
                onTriggered: {
                    menu.chose = true
                    root.dialog.choose(modelData.id)
                }
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object as MenuItem)
            onObjectRemoved: (index, object) => menu.removeItem(object as MenuItem)
        }
        onClosed: {
            if (!menu.chose)
                root.dialog.reject()
        }
    }

    // The dim keeps the page from being used while it waits.
    Rectangle {
        visible: !root.isMenu
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.25)
        // Only a block for the pointer: nothing to name or to press.
        Accessible.ignored: true
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
    }

    FocusScope {
        id: panel
        objectName: "pageDialog"
        visible: !root.isMenu
        anchors.centerIn: parent
        width: 380
        height: box.height
        focus: true
        Accessible.role: Accessible.Dialog
        Accessible.name: root.dialog.title
        Keys.onEscapePressed: root.dialog.reject()
        Keys.onReturnPressed: root.acceptNow()
        Keys.onEnterPressed: root.acceptNow()

        Rectangle {
            id: box
            width: parent.width
            height: column.height + 44
            radius: 14
            color: Theme.panel
            border.color: Theme.hairline

            Column {
                id: column
                x: 22
                y: 22
                width: parent.width - 44
                spacing: 12

                Text {
                    objectName: "pageDialogTitle"
                    width: parent.width
                    text: root.dialog.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.text
                }
                Text {
                    objectName: "pageDialogMessage"
                    visible: text !== ""
                    width: parent.width
                    text: root.dialog.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 12
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.text2
                }
                SettingsField {
                    id: field
                    objectName: "pageDialogText"
                    visible: root.dialog.asksText
                    width: parent.width
                    text: root.dialog.defaultText
                    label: root.dialog.textLabel !== "" ? root.dialog.textLabel : "Resposta"
                    placeholderText: root.dialog.textLabel
                    focus: root.dialog.asksText
                }
                SettingsField {
                    id: user
                    objectName: "pageDialogUser"
                    visible: root.dialog.asksLogin
                    width: parent.width
                    placeholderText: "Usuário"
                    focus: root.dialog.asksLogin
                }
                SettingsField {
                    id: password
                    objectName: "pageDialogPassword"
                    visible: root.dialog.asksLogin
                    width: parent.width
                    placeholderText: "Senha"
                    echoMode: TextInput.Password
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    CapsuleButton {
                        objectName: "pageDialogCancel"
                        visible: root.dialog.cancelText !== ""
                        kind: "secondary"
                        text: root.dialog.cancelText
                        onClicked: root.dialog.reject()
                    }
                    CapsuleButton {
                        objectName: "pageDialogAccept"
                        kind: "primary"
                        text: root.dialog.acceptText
                        onClicked: root.acceptNow()
                    }
                }
            }
        }
    }
}
