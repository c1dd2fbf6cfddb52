pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// The step dock of one task, floating over the bottom of its screen: the
// pill with the task's steps and, while expanded, the track above it.
// Ctrl+Shift+Alt+P or the pill's button opens and closes the track; Esc or
// a click anywhere outside closes it. A rewind plays the amber sweep from
// the step the task was at to the one it goes back to.
Item {
    id: root

    property string taskId
    property bool expanded: false
    // The sweep's progress: 0 at rest, up to 1 (faded out) while it plays.
    property real rewind: 0
    property bool sweepFresh: false

    implicitWidth: column.width
    implicitHeight: column.height
    Accessible.role: Accessible.Pane
    Accessible.name: "Passos"

    TimelineModel {
        id: dockModel
        taskId: root.taskId
    }
    readonly property TimelineModel model: dockModel

    function toggle() {
        root.expanded = !root.expanded;
    }
    function collapse() {
        if (root.expanded)
            root.toggle();
    }

    // A new rewind of the task: the sweep runs from the starting mark to the
    // target and fades out on the way; a rewind taken back (the restore
    // failed) stops it at once.
    function playRewind() {
        if (dockModel.rewindId === "") {
            sweep.stop();
            reset.stop();
            fresh.stop();
            root.rewind = 0;
            root.sweepFresh = false;
            return;
        }
        const age = dockModel.rewindAge();
        if (age >= 1.5)
            return;
        root.sweepFresh = true;
        fresh.interval = Math.max(1, (1.5 - age) * 1000);
        fresh.restart();
        if (Motion.reduceMotion)
            return;
        root.rewind = 0.0001;
        sweep.restart();
        reset.restart();
    }
    Connections {
        target: dockModel
        function onRewindIdChanged() { root.playRewind() }
    }
    Component.onCompleted: {
        // An event already there is not played, only shown at rest while young.
        if (dockModel.rewindId !== "" && dockModel.rewindAge() < 1.5) {
            root.sweepFresh = true;
            fresh.interval = Math.max(1, (1.5 - dockModel.rewindAge()) * 1000);
            fresh.start();
        }
    }
    NumberAnimation {
        id: sweep
        target: root
        property: "rewind"
        to: 1
        duration: 700 * Motion.slow
        easing.type: Easing.InOutQuad
    }
    Timer {
        id: reset
        interval: 900 * Motion.slow
        onTriggered: {
            sweep.stop();
            root.rewind = 0;
        }
    }
    Timer {
        id: fresh
        onTriggered: root.sweepFresh = false
    }

    Shortcut {
        sequence: dockModel.toggleKeys
        onActivated: root.toggle()
    }
    Shortcut {
        sequence: "Esc"
        enabled: root.expanded
        onActivated: root.collapse()
    }
    // While the track is open a click anywhere else closes it and reaches
    // nothing below.
    MouseArea {
        objectName: "dockOutside"
        enabled: root.expanded
        visible: root.expanded
        width: 6000
        height: 6000
        anchors.centerIn: parent
        onClicked: root.collapse()
    }

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        spacing: 8

        // Made on opening, by its address (a bound component cannot be
        // made in a loader's own context), and let go once it has faded.
        Loader {
            id: track
            anchors.horizontalCenter: parent.horizontalCenter
            visible: track.item !== null && (root.expanded || opacity > 0)
            opacity: root.expanded ? 1 : 0
            scale: root.expanded || Motion.reduceMotion ? 1 : 0.92
            transformOrigin: Item.Bottom
            Behavior on opacity { MotionAnimation { motion: Motion.reduceMotion ? Motion.easeOut(0.12) : Motion.spring(0.38, 0.82) } }
            Behavior on scale { MotionAnimation { motion: Motion.spring(0.38, 0.82) } }
            onOpacityChanged: {
                if (track.opacity === 0 && !root.expanded)
                    track.source = "";
            }
            onLoaded: (track.item as TimelineTrack).close.connect(root.collapse)
        }
        Connections {
            target: root
            function onExpandedChanged() {
                if (root.expanded && track.item === null)
                    track.setSource("qrc:/Varnel/Screens/Timeline/TimelineTrack.qml",
                                    { objectName: "timelineTrack", timeline: dockModel });
            }
        }

        DockPill {
            id: pill
            objectName: "dockPill"
            anchors.horizontalCenter: parent.horizontalCenter
            timeline: dockModel
            expanded: root.expanded
            sweepProgress: root.rewind
            sweepShown: root.sweepFresh || root.rewind > 0
            onToggle: root.toggle()
            onAskRestore: root.askRestore()
        }
    }

    // The question before going back, made the first time it is asked.
    Loader {
        id: confirm
    }
    function askRestore() {
        if (!confirm.item)
            confirm.setSource("qrc:/Varnel/Screens/Sidebar/ConfirmDialog.qml",
                              { objectName: "restoreQuestion", namePrefix: "restore",
                                message: dockModel.confirmMessage });
        const question = confirm.item as ConfirmDialog;
        question.title = dockModel.confirmTitle;
        question.actionText = dockModel.confirmAction;
        question.open();
    }
    Connections {
        target: confirm.item as ConfirmDialog
        function onAccepted() { dockModel.restore() }
    }
}
