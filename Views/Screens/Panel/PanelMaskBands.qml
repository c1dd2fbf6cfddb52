import QtQuick

// The main panel's content clipped to the panel's shape. Only the bands the
// shape's edge crosses are masked: the top, with the bay and the upper
// corners, and the bottom with the lower ones; between them the shape spans
// the whole width and its mask is opaque, so the content is drawn there as
// it is, in the window itself (the panel clips it to that middle), with no
// texture of its own: a layer of the middle held a texture of nearly the
// whole panel. Every frame draws the whole panel again, and a mask over all
// of it cost as much as the rest of the frame on a renderer without a GPU.
// The mask is a shader effect of the module's own, its shader baked when
// the app is built, so nothing is compiled from source at run time. In a
// file of its own, loaded only where the scene graph can run shader effects
// (the software one cannot).
Item {
    id: root

    // The panel's content, drawn in the window between the bands, and its
    // shape drawn white, hidden from the window and read here alone.
    required property Item content
    required property Item shape
    // The heights of the bands the shape's edge crosses, at the top and at
    // the bottom, in whole pixels.
    required property int topBand
    required property int bottomBand

    // A band of the content where the shape's band covers it.
    component BandMask: ShaderEffect {
        required property ShaderEffectSource source
        required property ShaderEffectSource maskSource
        fragmentShader: "qrc:/Varnel/Screens/Panel/PanelMask.frag.qsb"
    }
    component ContentBand: ShaderEffectSource {
        visible: false
        // One texel a pixel, taken as it is.
        smooth: false
    }
    component ShapeBand: ShaderEffectSource {
        hideSource: true
        visible: false
    }

    ContentBand {
        id: topContent
        sourceItem: root.content
        sourceRect: Qt.rect(0, 0, root.width, root.topBand)
    }
    ShapeBand {
        id: topShape
        sourceItem: root.shape
        sourceRect: Qt.rect(0, 0, root.width, root.topBand)
    }
    BandMask {
        width: root.width
        height: root.topBand
        source: topContent
        maskSource: topShape
    }

    ContentBand {
        id: bottomContent
        sourceItem: root.content
        sourceRect: Qt.rect(0, root.height - root.bottomBand, root.width, root.bottomBand)
    }
    ShapeBand {
        id: bottomShape
        sourceItem: root.shape
        sourceRect: Qt.rect(0, root.height - root.bottomBand, root.width, root.bottomBand)
    }
    BandMask {
        y: root.height - root.bottomBand
        width: root.width
        height: root.bottomBand
        source: bottomContent
        maskSource: bottomShape
    }
}
