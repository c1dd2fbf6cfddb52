pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// The delivery guard's findings in the deliver sheets. The host passes the
// findings (a list of DeliveryWarning values, in its own order) and its
// confirmation flag; a click on the confirmation asks the host to change
// the flag through `acknowledgedEdited`. The host keeps its action disabled
// while the findings block (DeliveryWarningsModel::blocks in C++, or the
// `blocks` property here) and the flag is off. No findings: nothing drawn,
// no space taken.
Item {
    id: root

    // QList<DeliveryWarning> (or a JS array of DeliveryWarning values).
    property var warnings: []
    property bool acknowledged: false
    // Whether the findings hold delivery back until confirmed.
    readonly property bool blocks: false

    signal acknowledgedEdited(bool value)

    implicitHeight: 0
    visible: false
}
