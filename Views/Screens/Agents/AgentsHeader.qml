import QtQuick
import Varnel.Design
import Varnel.Screens

// The screen's title and subtitle, and its three buttons: detect the agent
// programs (disabled while a detection runs), the costs sheet, a new agent.
Item {
    id: root

    required property AgentsScreenModel screen

    implicitHeight: Math.max(titles.implicitHeight, buttons.implicitHeight)

    Column {
        id: titles
        anchors.bottom: parent.bottom
        width: Math.min(520, root.width - buttons.width - 28)
        spacing: 6
        Text {
            text: "Agentes e contas"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 26
            font.weight: Font.DemiBold
            color: Theme.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: "As IAs que você tem. O maestro usa esta lista pra dividir o trabalho e saber quantas tarefas cada uma aguenta."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text3
        }
    }

    component IconCapsule: CapsuleButton {
        id: capsule
        property string symbol
        property string help
        hoverEnabled: true
        contentItem: Row {
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: capsule.symbol
                size: 12
                color: Theme.text
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: capsule.text
                textFormat: Text.PlainText
                font: capsule.font
                color: Theme.text
            }
        }
        PlainToolTip { visible: capsule.hovered && capsule.help.length > 0; text: capsule.help }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 8
        IconCapsule {
            objectName: "agentsDetect"
            text: root.screen.detectTitle
            symbol: "magnifyingglass"
            kind: "secondary"
            enabled: !root.screen.detecting
            help: "Procura as CLIs instaladas (Claude Code, Codex, Gemini…) e as contas logadas"
            onClicked: root.screen.detect()
        }
        IconCapsule {
            objectName: "agentsCosts"
            text: "Custos"
            symbol: "dollarsign.circle"
            kind: "secondary"
            help: "Quanto cada tarefa, projeto e modelo gastou (estimado)"
            onClicked: root.screen.openCosts()
        }
        IconCapsule {
            objectName: "agentsAdd"
            text: "Adicionar agente"
            symbol: "plus"
            kind: "primary"
            onClicked: root.screen.addProfile()
        }
    }
}
