pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// A diff line that takes review comments: a comment button on hover, a
// small composer, and the comments already pinned to the line below it.
// The host passes: taskId, file (the document's path), line (the DiffLine),
// number (the line's own number, -1 when none) and numberSide ("old" for a
// deleted line, "new" otherwise), highlights, oldNumber, newNumber, gutter,
// wrap (as for DiffLineRow) and allowComments.
Item {
    id: root

    property string taskId
    property string file
    property var line: ({ kind: "ctx", text: "" })
    property int number: -1
    property string numberSide: "new"
    property var highlights: []
    property int oldNumber: -1
    property int newNumber: -1
    property int gutter: 0
    property bool wrap: false
    property bool allowComments: true

    readonly property bool hovering: lineHover.hovered
    property bool writing: false
    // the comment button, made the first time it is wanted
    property Item commentControl: null
    readonly property bool wantsButton: root.allowComments && comments.commentable && (root.hovering || root.writing)
    onWantsButtonChanged: {
        if (root.wantsButton && !root.commentControl)
            root.commentControl = commentMaker.createObject(lineRow) as Item;
    }

    LineCommentsModel {
        id: comments
        taskId: root.allowComments ? root.taskId : ""
        file: root.file
        number: root.number
        numberSide: root.numberSide
        kind: root.line ? String(root.line.kind) : "ctx"
        code: root.line && root.line.text !== undefined ? String(root.line.text) : ""
    }

    implicitWidth: lineRow.implicitWidth
    implicitHeight: lineRow.implicitHeight + root.cardsHeight

    DiffLineRow {
        id: lineRow
        width: root.width
        // Without cards the line fills the row (a half of a side-by-side
        // row as tall as its neighbour keeps its tint to the bottom).
        height: root.cardsHeight > 0 ? lineRow.implicitHeight : Math.max(lineRow.implicitHeight, root.height)
        line: root.line
        highlights: root.highlights
        oldNumber: root.oldNumber
        newNumber: root.newNumber
        gutter: root.gutter
        wrap: root.wrap
        selectable: root.hovering

        HoverHandler { id: lineHover }

        // The button and its composer are made the first time the line is
        // hovered and kept from then on (a composer dismissed from outside
        // keeps its text); a long diff never pays for them on every line.
        Component {
            id: commentMaker
            AbstractButton {
                id: commentButton
                objectName: "commentLineButton"
                visible: root.wantsButton
                x: 0
                y: 1
                width: 18
                height: 16
                Accessible.role: Accessible.Button
                Accessible.name: "Comentar esta linha"
                // Not over the composer it opened.
                ToolTip.visible: commentButton.hovered && !composer.visible
                ToolTip.delay: 600
                ToolTip.text: "Comentar esta linha"
                hoverEnabled: true
                onClicked: {
                    root.writing = true;
                    commentButton.place();
                    composer.open();
                }
                contentItem: SymbolIcon {
                    symbol: "plus.bubble.fill"
                    size: 11
                    color: Theme.accent
                }
                background: null

                // The composer hangs below the line, pointing up at the
                // button, so the line it comments stays in view; above the
                // line when the window has no room below it.
                property bool composerBelow: true
                readonly property real lineBottom: lineRow.height - commentButton.y
                function place() {
                    const window = commentButton.Window.window;
                    const top = commentButton.mapToItem(null, 0, 0).y;
                    const tall = composer.implicitHeight > 0 ? composer.implicitHeight : 170;
                    commentButton.composerBelow = !window
                        || top + commentButton.lineBottom + 6 + tall + composer.margins <= window.height;
                }

                function add() {
                    if (!composer.opened || !comments.add(composer.text))
                        return;
                    composer.text = "";
                    composer.close();
                }

                DiffComposer {
                    id: composer
                    namePrefix: "comment"
                    x: 0
                    y: commentButton.composerBelow ? commentButton.lineBottom + 6 : -height - 6
                    header: comments.header
                    placeholder: "O que mudar aqui? (ex.: isso aqui não, usa o helper de moeda)"
                    actionText: "Comentar"
                    actionEnabled: comments.canAdd(composer.text)
                    onSubmitted: commentButton.add()
                    onCancelled: {
                        composer.text = "";
                        composer.close();
                    }
                    onClosed: root.writing = false
                }

                FocusRing {
                    objectName: "focusRing"
                    anchors.fill: parent
                    shapeRadius: (commentButton.background as Rectangle)?.radius ?? 0
                    visible: commentButton.visualFocus
                }
            }
        }
    }

    // The cards are made the first time the line has comments and kept
    // from then on: most lines of a long diff have none and never pay for
    // the list.
    readonly property bool wantsCards: root.allowComments && comments.count > 0
    property Item cardList: null
    readonly property real cardsHeight: root.wantsCards && root.cardList ? root.cardList.implicitHeight : 0
    onWantsCardsChanged: root.makeCards()
    Component.onCompleted: root.makeCards()
    function makeCards() {
        if (root.wantsCards && !root.cardList)
            root.cardList = cardsMaker.createObject(root) as Item;
    }
    Component {
        id: cardsMaker
        Column {
            y: lineRow.height
            width: root.width
            visible: root.wantsCards

            Repeater {
                model: comments
                delegate: CommentCard {
                    width: Math.min(root.width, 640)
                    onRemoveClicked: (commentId) => comments.remove(commentId)
                }
            }
        }
    }

}
