#pragma once

// A project's delivery queue as the state file keeps it: the project it
// belongs to and the queue's own stored form, which only the delivery code
// reads and writes. The store holds and saves the record unchanged, so the
// state file's bytes for a queue are the delivery code's.

#include <QJsonObject>
#include <QMetaType>
#include <QUuid>

struct StoredQueue
{
    QUuid projectID;
    QJsonObject form;
    // Read back from the state file at start-up and not stored again since:
    // a queue that was being driven then was stopped by the app's end.
    bool fromLastRun = false;

    bool operator==(const StoredQueue &) const = default;
};

Q_DECLARE_METATYPE(StoredQueue)
