pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The agents-and-accounts screen: the header with detection, the costs
// sheet and a new profile; one card per profile (or the empty hint) with the
// note about several accounts; the four system-wide switches; and the
// profile editor as a sheet while a profile is being edited.
Item {
    id: root

    readonly property AgentsScreenModel screen: AgentsScreenModel {}
    readonly property AgentCardsModel cards: AgentCardsModel {}

    objectName: "agentsView"

    Flickable {
        id: page
        objectName: "agentsPage"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 110
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: column
            x: 36
            y: 70
            width: page.width - 72
            spacing: 30

            AgentsHeader {
                width: Math.min(940, column.width)
                screen: root.screen
            }

            Column {
                width: column.width
                spacing: 12
                SectionLabel {
                    objectName: "accountsLabel"
                    title: "Contas"
                    count: root.screen.profileCount
                }
                Grid {
                    id: grid
                    objectName: "profileGrid"
                    visible: root.screen.profileCount > 0
                    columns: root.screen.columnsFor(column.width)
                    readonly property real cell: root.screen.columnWidth(column.width, columns)
                    columnSpacing: 14
                    rowSpacing: 14
                    verticalItemAlignment: Grid.AlignTop
                    Repeater {
                        model: root.cards
                        delegate: ProfileCard {
                            width: grid.cell
                            cards: root.cards
                            onEdit: root.screen.edit(profileId)
                        }
                    }
                }
                EmptyHint {
                    objectName: "agentsEmpty"
                    visible: root.screen.profileCount === 0
                    width: column.width
                    height: 220
                    symbol: "person.2"
                    title: "Nenhum agente ainda"
                    message: "Clique em \"Detectar\" ou adicione à mão. Dá pra cadastrar a mesma CLI mais de uma vez, uma pra cada conta."
                }
                Text {
                    objectName: "accountsNote"
                    width: Math.min(620, column.width)
                    text: "Várias contas da mesma IA: crie um agente pra cada conta e aponte a \"Pasta da conta\" pra uma pasta diferente (ex.: ~/.claude-trabalho). Na primeira vez, faça login no terminal desse agente."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pointSize: 11.5 * 0.75
                    color: Theme.text4
                }
            }

            Column {
                width: column.width
                spacing: 12
                SectionLabel { title: "Ajustes" }
                AgentsSettings {
                    width: Math.min(940, column.width)
                    screen: root.screen
                }
            }
        }
    }

    ProfileEditorSheet {
        screen: root.screen
        avatar: root.screen.editing ? root.cards.avatarOf(root.screen.editingProfile.id) : ""
    }
}
