pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The start screen of the main window: a centred column with the title, the
// compose-mode switch, the composer box, the chip row, one status line, up to
// three suggestions and the summary of the work under way. While no project
// is open a card asking for a first project takes the place of everything
// between the title and the summary. The composer's state and rules are the
// one HomeModel made here.
Item {
    id: root
    objectName: "homeView"

    readonly property HomeModel home: HomeModel {}
    readonly property HomePageModel page: HomePageModel {
        projectId: root.home.projectID
    }
    readonly property StatusLineModel status: StatusLineModel {
        mode: root.home.mode
        modeLine: root.home.modeLine
        scheduledNote: root.home.scheduledNote
        sendError: root.home.sendError
        dictationError: Dictation.error
    }
    readonly property HomeSuggestionListModel suggestions: HomeSuggestionListModel {
        projectId: root.home.projectID
    }

    // The checkout facts looked up for the composer's project.
    Binding { target: root.home; property: "branch"; value: root.page.branch }
    Binding { target: root.home; property: "hasGitHub"; value: root.page.hasGitHub }

    // Shown, the screen puts the keyboard in the request field.
    function takeFirstFocus(): bool {
        composer.takeKeyboard()
        return true
    }

    // How many of the three intro items show is the composer's introShown
    // (0 to 3); their changes animate only while the intro plays.
    property bool introPlaying: false

    function playIntro() {
        root.introPlaying = false
        root.home.introShown = 0
        root.introPlaying = true
        introSteps.interval = 120
        introSteps.restart()
    }
    // The items come one after another: 0.12 s, 0.18 s and 0.24 s in.
    Timer {
        id: introSteps
        interval: 120
        onTriggered: {
            if (root.home.introShown >= 3) {
                root.introPlaying = false
                return
            }
            root.home.introShown = root.home.introShown + 1
            // The last one is left to finish its rise before the flag drops.
            introSteps.interval = root.home.introShown < 3 ? 60 : 320
            introSteps.restart()
        }
    }
    Connections {
        target: root.page
        function onIntroRequested() { root.playIntro() }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.height + 56)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            objectName: "homeColumn"
            width: Math.min(680, scroller.width - 80)
            x: (scroller.width - width) / 2
            y: Math.max(28, (scroller.height - height) / 2)
            spacing: 0
            // A mode change reflows the page (the header's words, the status
            // line) on the quick spring.
            Behavior on y { MotionAnimation { motion: Motion.snappy } }

            HomeHeader {
                objectName: "homeHeader"
                width: content.width
                page: root.page
                mode: root.home.mode
            }

            // With a project: the mode switch, the composer and what hangs below it.
            Column {
                id: middle
                width: content.width
                visible: root.page.hasOpenProjects
                spacing: 0

                IntroItem {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: modeSwitch.implicitWidth
                    height: modeSwitch.implicitHeight + 22
                    shown: root.home.introShown > 0
                    animated: root.introPlaying
                    QuietSegments {
                        id: modeSwitch
                        objectName: "modeSwitch"
                        y: 22
                        namePrefix: "mode_"
                        accessibleName: "Modo do pedido"
                        model: ComposeModeListModel {}
                        selection: root.home.mode
                        onActivated: value => root.home.mode = value
                    }
                }
                IntroItem {
                    width: middle.width
                    height: composer.implicitHeight + 12
                    shown: root.home.introShown > 1
                    animated: root.introPlaying
                    ComposerBox {
                        id: composer
                        objectName: "composerBox"
                        y: 12
                        width: middle.width
                        height: implicitHeight
                        home: root.home
                        dictation: Dictation
                        ChoreoAnchor { target: composer; name: "composer" }
                    }
                }
                IntroItem {
                    width: middle.width
                    height: below.implicitHeight
                    shown: root.home.introShown > 2
                    animated: root.introPlaying
                    Column {
                        id: below
                        width: middle.width
                        topPadding: 8
                        ChipRow {
                            x: 6
                            width: below.width - 12
                            home: root.home
                        }
                        Item { width: 1; height: 4 }
                        HomeStatusLine {
                            objectName: "statusLine"
                            x: 12
                            width: below.width - 24
                            line: root.status
                        }
                        Item { width: 1; height: 14; visible: root.suggestions.count > 0 }
                        HomeSuggestionList {
                            id: suggestionList
                            objectName: "suggestionList"
                            width: below.width
                            visible: root.suggestions.count > 0
                            model: root.suggestions
                            // Only while the composer is empty; its room stays either way.
                            readonly property bool offered: root.home.prompt.length === 0
                            opacity: offered ? 1 : 0
                            enabled: offered
                            Accessible.ignored: !offered
                            Behavior on opacity { MotionAnimation { motion: Motion.easeOut(0.15) } }
                            onPicked: text => root.home.pickSuggestion(text)
                        }
                    }
                }
            }

            // Without one: the card that asks for a first project.
            Item {
                id: cardSlot
                readonly property var reduced: Motion.reduced
                width: content.width
                height: card.implicitHeight + 28
                // It fades out, then leaves the column.
                opacity: root.page.hasOpenProjects ? 0 : 1
                visible: opacity > 0
                Behavior on opacity {
                    NumberAnimation {
                        duration: Motion.reduceMotion ? cardSlot.reduced.duration : 150
                        easing.type: Motion.reduceMotion ? Easing.InOutQuad : Easing.Bezier
                        easing.bezierCurve: [0.23, 1.0, 0.32, 1.0, 1, 1]
                    }
                }
                AddProjectCard {
                    id: card
                    objectName: "addProjectCard"
                    y: 28
                    width: Math.min(560, content.width)
                    anchors.horizontalCenter: parent.horizontalCenter
                    page: root.page
                }
            }

            Item {
                width: content.width
                height: summaryLine.implicitHeight + 24
                HomeSummaryLine {
                    id: summaryLine
                    objectName: "summaryLine"
                    y: 24
                    anchors.horizontalCenter: parent.horizontalCenter
                }
            }
        }
    }

    // The appearance options, over the page's top-trailing corner.
    AppearanceButton {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 14
        anchors.rightMargin: 16
    }

    // The issue to start from, for the composer's project.
    IssuesSheet {
        readonly property var project: root.home.project
        shown: root.home.showingIssues && project !== null && project !== undefined
        repo: project ? project.path : ""
        onClosed: root.home.showingIssues = false
        onPicked: (number, title, url, body) => root.home.attachIssue(number, title, url, body)
    }

    // The question before a link's request replaces the person's text.
    LinkDraftDialog {
        question: root.home.linkQuestion
    }

    // The composer's request as a routine.
    RoutineSetupSheet {
        shown: root.home.showingRoutineSetup
        prompt: root.home.outgoing
        projectName: root.home.projectName
        onClosed: root.home.showingRoutineSetup = false
        onCreated: rule => root.home.createRoutine(rule)
    }
}
