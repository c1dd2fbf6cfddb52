import QtQuick

// The staggered entry of one item of a card: it fades in, rises and grows
// after a delay that grows with its index.
QtObject {
    id: root
    property Item target
    property int index: 0
}
