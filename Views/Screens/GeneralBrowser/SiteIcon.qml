import QtQuick
import Varnel.Design
import Varnel.Screens

// The 16 × 16 icon of a browser tab: a small spinner while a page without
// an icon loads, the site's own icon, a tile with the site's letter, or a
// globe. What to draw is decided by SiteIconItem.
Item {
    id: root

    property string tabId

    implicitWidth: 16
    implicitHeight: 16
    width: 16
    height: 16

    // The letter tile's colours, by the index the item gives.
    function tileColor(index: int): color {
        switch (index) {
        case 0: return Theme.blue
        case 1: return Theme.green
        case 2: return Theme.coral
        case 3: return Theme.amber
        case 4: return Theme.dark ? "#bf5af2" : "#af52de"
        case 5: return Theme.dark ? "#ff375f" : "#ff2d55"
        default: return Theme.dark ? "#40c8e0" : "#30b0c7"
        }
    }

    SiteIconItem {
        id: icon
        objectName: "siteIconImage"
        anchors.fill: parent
        tabId: root.tabId
    }
    SpinningRingLayer {
        objectName: "siteIconSpinner"
        anchors.centerIn: parent
        visible: icon.kind === "spinner"
        diameter: 12
        color: Theme.text3
    }
    Rectangle {
        objectName: "siteIconTile"
        anchors.fill: parent
        visible: icon.kind === "letter"
        radius: 4
        color: root.tileColor(icon.tint)
        Text {
            objectName: "siteIconLetter"
            anchors.centerIn: parent
            text: icon.letter
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pointSize: 9.5 * 0.75
            font.bold: true
            color: "white"
        }
    }
    SymbolIcon {
        objectName: "siteIconGlobe"
        anchors.centerIn: parent
        visible: icon.kind === "globe"
        symbol: "globe"
        size: 12
        color: Theme.text3
    }
}
