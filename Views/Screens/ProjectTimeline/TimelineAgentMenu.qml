pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Screens

// The agent filter: "Todos os agentes", then every agent of the project's
// steps under the archived switch, whatever the range shows.
Menu {
    id: root

    required property ProjectTimelineSheetModel model

    MenuItem {
        objectName: "timelineAllAgents"
        text: "Todos os agentes"
        Accessible.name: text
        onTriggered: root.model.agent = ""
    }
    MenuSeparator {}
    Instantiator {
        model: root.model.agents
        delegate: MenuItem {
            required property string modelData
            objectName: "timelineAgent_" + modelData
            text: modelData
            Accessible.name: text
            onTriggered: root.model.agent = modelData
        }
        onObjectAdded: (index, object) => root.insertItem(index + 2, object as MenuItem)
        onObjectRemoved: (index, object) => root.removeItem(object as MenuItem)
    }
}
