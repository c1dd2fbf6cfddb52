#pragma once

// What the documents of a page an agent drives may fetch besides their own
// main-frame navigations (frames, scripts, styles, pictures, fetches,
// beacons, sockets): the machine's own development hosts, data that never
// leaves the machine, and the sites the person allowed for the task. A plain
// value, read by the web engine's network side on a thread of its own, so
// `allows` touches nothing but the value and the pure host test.

#include <QSet>
#include <QString>
#include <QUrl>

struct RequestFence
{
    // Hosts the person allowed for the task (always, or for the page open now).
    QSet<QString> hosts;
    // The task's team acts alone: it opens any web site without asking.
    bool anyWebSite = false;

    bool allows(const QUrl &url) const;
    // Keeps only what `other` allows too.
    void keepShared(const RequestFence &other);

    bool operator==(const RequestFence &other) const = default;
};
