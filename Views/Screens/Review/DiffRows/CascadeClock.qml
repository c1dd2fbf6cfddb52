import QtQuick
import Varnel.Design

// The one clock the entering rows of a list share: rows read its time and
// place themselves, so a long list makes no animation objects per row. It
// starts when the first row asks for an entrance and runs long enough for
// every row that may still enter (made within 0.6 s, the 48th waiting 47
// steps, then 0.22 s of its own) to come to rest.
QtObject {
    id: root

    // milliseconds, rising while the clock runs
    property real time: 0
    // The clock has stopped: every row still entering stands now.
    signal rested()

    // Starts the clock, or keeps it going long enough for a row made now
    // to enter in full. Its time never goes back while it runs.
    function start() {
        const span = Motion.wait(1400);
        if (root.ticker.running && root.ticker.to - root.time >= Motion.wait(800))
            return;
        root.ticker.stop();
        root.ticker.from = root.time;
        root.ticker.to = root.time + span;
        root.ticker.duration = span;
        root.ticker.start();
    }

    readonly property NumberAnimation ticker: NumberAnimation {
        target: root
        property: "time"
        onFinished: root.rested()
    }
}
