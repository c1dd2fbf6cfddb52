import QtQuick
import Qt5Compat.GraphicalEffects

// The main panel's content masked by the panel's shape. In a file of its
// own so the effect types load only where the scene graph can run them
// (the software one cannot, and loading them alone costs megabytes).
OpacityMask {}
