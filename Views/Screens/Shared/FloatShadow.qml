import QtQuick

// The soft shadow under a floating capsule or panel, dropped 6 px: a picture
// of the blurred shape (make_shadows.py) whose even middle stretches to the
// shape's size, so no shader is made at run time and every shadow shares one
// texture and one material.
BorderImage {
    id: root

    // The shape it falls from, a sibling drawn after it.
    required property Item shape
    // A capsule 48 high with round ends, or a panel with corners of 22.
    property bool capsule: true

    // The room the pictures leave around the shape for the blur and the drop.
    readonly property int margin: 22

    x: shape.x - margin
    y: shape.y - margin
    width: shape.width + 2 * margin
    height: shape.height + 2 * margin
    source: capsule ? "qrc:/Varnel/Screens/Shared/CapsuleShadow.png" : "qrc:/Varnel/Screens/Shared/PanelShadow.png"
    // The corners and the ends with their whole fall-off; the middle is even.
    border.left: capsule ? 62 : 58
    border.right: capsule ? 62 : 58
    border.top: capsule ? 46 : 64
    border.bottom: capsule ? 46 : 52
}
