import QtQuick
import Varnel.Design

// A small ring filled to `fraction` of the way round, from the top.
Canvas {
    id: root

    property real fraction: 0
    property color color: Theme.blue
    property real size: 16

    implicitWidth: size
    implicitHeight: size
    onFractionChanged: requestPaint()
    onColorChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const r = width / 2 - 1.5;
        ctx.lineWidth = 2;
        ctx.strokeStyle = Qt.rgba(root.color.r, root.color.g, root.color.b, 0.25);
        ctx.beginPath();
        ctx.arc(width / 2, height / 2, r, 0, Math.PI * 2);
        ctx.stroke();
        ctx.strokeStyle = root.color;
        ctx.beginPath();
        ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + Math.PI * 2 * root.fraction);
        ctx.stroke();
    }
}
