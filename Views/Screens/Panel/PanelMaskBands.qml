import QtQuick
import Qt5Compat.GraphicalEffects

// The main panel's content clipped to the panel's shape. Only the bands the
// shape's edge crosses are masked: the top, with the bay and the upper
// corners, and the bottom with the lower ones; between them the shape spans
// the whole width and its mask is opaque, so the content is drawn as it is.
// Every frame draws the whole panel again, and a mask over all of it cost
// as much as the rest of the frame on a renderer without a GPU. In a file of
// its own so the effect types load only where the scene graph can run them
// (the software one cannot, and loading them alone costs megabytes).
Item {
    id: root

    // The panel's content and its shape drawn white, both hidden from the
    // window and drawn here instead.
    required property Item content
    required property Item shape
    // How far from the top and from the bottom the shape's edge reaches.
    required property real topReach
    required property real bottomReach

    readonly property int topBand: Math.min(Math.ceil(height), Math.ceil(topReach))
    readonly property int bottomBand: Math.max(0, Math.min(Math.ceil(height) - topBand, Math.ceil(bottomReach)))
    readonly property real middleBand: Math.max(0, height - topBand - bottomBand)

    component ContentBand: ShaderEffectSource {
        sourceItem: root.content
        hideSource: true
        // As the layer it replaces: one texel a pixel, taken as it is.
        smooth: false
    }
    component ShapeBand: ShaderEffectSource {
        sourceItem: root.shape
        hideSource: true
        visible: false
    }

    ContentBand {
        id: topContent
        sourceRect: Qt.rect(0, 0, root.width, root.topBand)
        visible: false
    }
    ShapeBand {
        id: topShape
        sourceRect: Qt.rect(0, 0, root.width, root.topBand)
    }
    OpacityMask {
        width: root.width
        height: root.topBand
        source: topContent
        maskSource: topShape
    }

    ContentBand {
        y: root.topBand
        width: root.width
        height: root.middleBand
        sourceRect: Qt.rect(0, root.topBand, root.width, root.middleBand)
    }

    ContentBand {
        id: bottomContent
        sourceRect: Qt.rect(0, root.height - root.bottomBand, root.width, root.bottomBand)
        visible: false
    }
    ShapeBand {
        id: bottomShape
        sourceRect: Qt.rect(0, root.height - root.bottomBand, root.width, root.bottomBand)
    }
    OpacityMask {
        y: root.height - root.bottomBand
        width: root.width
        height: root.bottomBand
        source: bottomContent
        maskSource: bottomShape
    }
}
