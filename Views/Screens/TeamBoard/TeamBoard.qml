import QtQuick

// The body of one of the Maestro inspector's sections, for the Maestro
// named by maestroId (its task id, upper-case uuid text).
Item {
    id: root

    required property string maestroId

    objectName: "teamBoard"
    implicitWidth: 320
    implicitHeight: 120
    Accessible.role: Accessible.Pane
    Accessible.name: "Quadro da equipe"
}
