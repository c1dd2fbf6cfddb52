pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The chips under the composer: the project (a menu of the open ones),
// the branch new tasks start from, then who receives the request in the
// current mode: the Maestro and its team, one agent and the plan-first
// toggle, the agents of a race, or a team recipe and its stages' agents.
Item {
    id: root

    property HomeModel home: null
    readonly property ChipRowModel chips: ChipRowModel { home: root.home }
    readonly property string mode: home ? home.mode : "maestro"

    implicitHeight: row.implicitHeight + 8
    implicitWidth: row.implicitWidth + 12

    Row {
        id: row
        x: 6
        y: 8
        spacing: 2

        RowChip {
            objectName: "projectChip"
            text: root.chips.projectText
            symbol: "folder"
            chevron: true
            help: "Projeto"
            menuComponent: projectMenuComponent
        }

        Dot { visible: root.chips.showsBranch }
        RowChip {
            objectName: "branchChip"
            visible: root.chips.showsBranch
            text: root.home ? root.home.branch : ""
            symbol: "arrow.triangle.branch"
            symbolColor: Theme.text4
            mono: true
            hoverable: false
            help: root.chips.branchHelp
        }

        // maestro
        RowChip {
            objectName: "maestroChip"
            visible: root.mode === "maestro"
            text: root.chips.maestroText
            symbol: "wand.and.stars"
            kinds: root.chips.maestroKind.length > 0 ? [root.chips.maestroKind] : []
            help: "O maestro e a equipe ficam em Agentes e contas"
            onClicked: root.chips.showAgents()
        }
        Dot { visible: root.mode === "maestro" }
        RowChip {
            objectName: "crewChip"
            visible: root.mode === "maestro"
            text: root.chips.crewText
            symbol: "person.badge.plus"
            kinds: root.chips.crewKinds
            help: root.chips.crewHelp
            onClicked: root.chips.showAgents()
        }

        // single
        RowChip {
            objectName: "agentChip"
            visible: root.mode === "single"
            text: root.chips.singleText
            symbol: "person"
            kinds: root.chips.singleKind.length > 0 ? [root.chips.singleKind] : []
            chevron: true
            help: "Agente que recebe o pedido (ou escreva @nome no pedido)"
            menuComponent: agentMenuComponent
        }
        Dot { visible: root.mode === "single" && root.chips.showsPlanToggle }
        RowChip {
            objectName: "planToggle"
            visible: root.mode === "single" && root.chips.showsPlanToggle
            text: "Plano primeiro"
            on: root.home !== null && root.home.planFirst
            symbol: on ? "list.bullet.clipboard.fill" : "list.bullet.clipboard"
            symbolColor: on ? Theme.text2 : Theme.text3
            help: root.chips.planHelp
            onClicked: root.chips.togglePlanFirst()
        }

        // race
        RowChip {
            objectName: "raceChip"
            visible: root.mode === "race"
            text: root.chips.raceText
            symbol: "flag.2.crossed"
            kinds: root.chips.raceKinds
            chevron: true
            help: "Disputa: o mesmo pedido em 2 ou 3 agentes, cada um na sua cópia"
            menuComponent: raceMenuComponent
        }

        // team
        RowChip {
            objectName: "teamChip"
            visible: root.mode === "team"
            text: root.chips.teamText
            symbol: "person.3.sequence"
            kinds: root.chips.teamKinds
            chevron: true
            help: "Equipe em sequência: uma etapa depois da outra, cada uma com um agente"
            menuComponent: teamMenuComponent
        }
    }

    component Dot: Rectangle {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 3
        height: 3
        radius: 1.5
        color: Theme.text4
        opacity: 0.6
    }

    // The chips' menus, each made at its chip's first click.
    Component {
        id: projectMenuComponent
        Menu {
            id: projectMenu
            objectName: "projectMenu"
            Instantiator {
                model: root.chips.openProjects
                delegate: MenuItem {
                    required property string choiceId
                    required property string label
                    objectName: "project_" + label
                    text: label
                    onTriggered: root.chips.selectProject(choiceId)
                }
                onObjectAdded: (index, object) => projectMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => projectMenu.removeItem(object)
            }
            MenuSeparator {}
            MenuItem {
                objectName: "addProject"
                text: "Adicionar projeto…"
                onTriggered: root.chips.addProject()
            }
            // Holds the reopen submenu while there are closed projects.
            readonly property bool reopens: root.chips.hasClosedProjects
            onReopensChanged: reopens ? insertMenu(count, reopenMenu) : takeMenu(count - 1)
            Component.onCompleted: if (!reopens) takeMenu(count - 1)
            Menu {
                id: reopenMenu
                objectName: "reopenMenu"
                title: "Reabrir projeto"
                Instantiator {
                    model: root.chips.closedProjects
                    delegate: MenuItem {
                        required property string choiceId
                        required property string label
                        text: label
                        onTriggered: root.chips.reopenProject(choiceId)
                    }
                    onObjectAdded: (index, object) => reopenMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => reopenMenu.removeItem(object)
                }
            }
        }
    }

    Component {
        id: agentMenuComponent
        Menu {
            id: agentMenu
            objectName: "agentMenu"
            Instantiator {
                model: root.chips.enabledProfiles
                delegate: AgentMenuItem {
                    required property string choiceId
                    required property string label
                    required property string kind
                    agent: kind
                    objectName: "agent_" + label
                    text: label
                    onTriggered: root.chips.chooseAgent(choiceId)
                }
                onObjectAdded: (index, object) => agentMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => agentMenu.removeItem(object)
            }
            MenuSeparator {}
            MenuItem {
                text: "Agentes e contas…"
                onTriggered: root.chips.showAgents()
            }
        }
    }

    Component {
        id: raceMenuComponent
        Menu {
            id: raceMenu
            objectName: "raceMenu"
            MenuItem {
                text: "O mesmo pedido em mais de um agente; depois você compara e fica com um."
                enabled: false
            }
            Instantiator {
                model: root.chips.callableProfiles
                delegate: AgentMenuItem {
                    required property string choiceId
                    required property string label
                    required property string kind
                    required property bool chosen
                    agent: kind
                    objectName: "racer_" + label
                    text: label
                    checkable: true
                    checked: chosen
                    onTriggered: root.chips.toggleRacer(choiceId)
                }
                onObjectAdded: (index, object) => raceMenu.insertItem(index + 1, object)
                onObjectRemoved: (index, object) => raceMenu.removeItem(object)
            }
            MenuSeparator {}
            MenuItem {
                objectName: "raceSingle"
                text: "Um agente só"
                onTriggered: root.chips.singleMode()
            }
        }
    }

    Component {
        id: teamMenuComponent
        Menu {
            id: teamMenu
            objectName: "teamMenu"
            Instantiator {
                model: root.chips.teamRecipes
                delegate: MenuItem {
                    required property string choiceId
                    required property string label
                    objectName: "recipe_" + choiceId
                    text: label
                    onTriggered: root.chips.chooseTeam(choiceId)
                }
                onObjectAdded: (index, object) => teamMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => teamMenu.removeItem(object)
            }
            MenuSeparator { visible: root.chips.showsStages; height: visible ? implicitHeight : 0 }
            Instantiator {
                model: root.chips.stages
                delegate: Menu {
                    id: stageMenu
                    required property int index
                    required property string label
                    title: label
                    Instantiator {
                        model: root.chips.callableProfiles
                        delegate: AgentMenuItem {
                            required property string choiceId
                            required property string label
                            required property string kind
                            agent: kind
                            text: label
                            onTriggered: root.chips.chooseStageAgent(stageMenu.index, choiceId)
                        }
                        onObjectAdded: (index, object) => stageMenu.insertItem(index, object)
                        onObjectRemoved: (index, object) => stageMenu.removeItem(object)
                    }
                }
                onObjectAdded: (index, object) => teamMenu.insertMenu(root.chips.teamRecipes.count + 1 + index, object)
                onObjectRemoved: (index, object) => teamMenu.removeMenu(object)
            }
            MenuSeparator {}
            MenuItem {
                objectName: "teamSingle"
                text: "Um agente só"
                onTriggered: root.chips.singleMode()
            }
        }
    }
}
