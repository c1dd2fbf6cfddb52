import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Fusion as Fusion

// A menu as wide as its widest row: a label with its keys at the trailing
// edge, or a long label, is shown whole instead of running into the keys
// or being cut. Rows are laid out over the menu's width, so the widest
// row's own width decides.
Fusion.Menu {
    id: control

    // The widest row's natural width; rows come and go while the menu is
    // built, and a row's text may change.
    readonly property real widestRow: {
        let widest = 0
        for (let i = 0; i < control.count; ++i) {
            const row = control.itemAt(i)
            if (row)
                widest = Math.max(widest, row.implicitWidth)
        }
        return widest
    }

    contentItem: ListView {
        implicitWidth: control.widestRow
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window
                        ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height
                        : false
        clip: true
        currentIndex: control.currentIndex

        T.ScrollIndicator.vertical: Fusion.ScrollIndicator {}
    }
}
