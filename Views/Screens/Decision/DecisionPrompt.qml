pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// The decision a task waits for: who asks, the question, exactly what is
// to be allowed, and the answer buttons with their keys. Once the answer
// landed the chosen button reads in the past tense, the others fade and
// the row takes no more clicks until the island moves on.
Item {
    id: root

    required property DecisionPromptModel model
    // Raised once when a new prompt comes on screen: shakes it, wiggles the icon.
    property int shake: 0

    objectName: "decisionPrompt"
    // 560 wide, or wider when the answer buttons with their Linux key names
    // need more: they never overlap or leave the card.
    implicitWidth: Math.max(560, 44 + (avatar.visible ? avatar.width + body.spacing : 0) + answers.implicitWidth)
    implicitHeight: body.implicitHeight + 32

    transform: Translate { id: offset }

    Component.onCompleted: {
        // Linux has no level-change haptic; the shake is the whole cue.
        if (!Motion.reduceMotion)
            shake += 1
    }

    // Another decision in the same prompt: it comes on screen as a new
    // prompt would (the entries, the shake, the wiggle, the glide), without
    // making the prompt again. The entries start once the new decision's
    // texts are bound, so an entry hidden for it waits to be shown.
    function arriveAgain() {
        for (const a of root.arrivals())
            a.rewind()
        for (const a of answers.arrivals())
            a.rewind()
        Qt.callLater(root.beginArrivals)
        header.arriveAgain()
        avatar.arriveAgain()
        if (!Motion.reduceMotion)
            shake += 1
    }
    function beginArrivals() {
        for (const a of root.arrivals())
            a.begin()
        for (const a of answers.arrivals())
            a.begin()
    }
    function arrivals() {
        return [trustTitleArrival, questionArrival, reasonArrival, detailArrival]
    }
    onShakeChanged: shakeTrack.restart()

    SequentialAnimation {
        id: shakeTrack
        PauseAnimation { duration: 180 }
        NumberAnimation { target: offset; property: "x"; to: -7; duration: 60 }
        NumberAnimation { target: offset; property: "x"; to: 6; duration: 70 }
        NumberAnimation { target: offset; property: "x"; to: -4; duration: 70 }
        NumberAnimation { target: offset; property: "x"; to: 2; duration: 60 }
        MotionAnimation { target: offset; property: "x"; to: 0; motion: Motion.spring(0.5, 1); honourReduceMotion: false }
    }

    Row {
        id: body
        x: 22
        y: 16
        width: root.width - 44
        spacing: 14

        IslandAvatar {
            id: avatar
            taskId: root.model.taskId
            size: 46
            visible: root.model.taskFound
        }

        Column {
            id: column
            width: body.width - (avatar.visible ? avatar.width + body.spacing : 0)
            spacing: 10

            PromptHeader {
                id: header
                width: column.width
                model: root.model
                shake: root.shake
            }

            Text {
                id: trustTitle
                objectName: "trustTitle"
                width: column.width
                visible: root.model.trustTitleShown
                text: "Confiar nesta pasta?"
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.text
                ArriveIn { id: trustTitleArrival; target: trustTitle; index: 0 }
            }

            Text {
                id: question
                objectName: "question"
                width: column.width
                text: root.model.question
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: root.model.questionStrong ? Font.DemiBold : Font.Normal
                color: root.model.questionStrong ? Theme.text : Theme.text2
                // What is asked, read out whole even where the line elides.
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                ArriveIn { id: questionArrival; target: question; index: 0 }
            }

            Text {
                id: reason
                objectName: "reason"
                width: column.width
                visible: text !== ""
                text: root.model.reason
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text3
                ArriveIn { id: reasonArrival; target: reason; index: 1 }
            }

            DetailBox {
                id: detail
                width: column.width
                visible: root.model.hasDetail
                model: root.model
                ArriveIn { id: detailArrival; target: detail; index: 1 }
            }

            AnswerRow {
                id: answers
                width: column.width
                model: root.model
            }
        }
    }
}
