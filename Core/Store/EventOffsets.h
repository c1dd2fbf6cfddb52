#pragma once

// The event-offsets file "event-offsets.json" in the data folder: per task,
// how many bytes of its hook-event file were already read, carried across
// launches. A missing or damaged file is the same as no saved offsets.

#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

class EventOffsets
{
public:
    EventOffsets() = delete;

    static QString path();
    static QMap<QUuid, quint64> load();
    // The same, but none when there is no usable file at all (missing,
    // unreadable or malformed), which is not the same as a file that simply
    // has no entry for a task.
    static std::optional<QMap<QUuid, quint64>> read();
    // Replaces the file atomically; false when it could not be written.
    static bool save(const QMap<QUuid, quint64> &offsets);

    // The same on explicit bytes, for the file's readers and writers.
    static QMap<QUuid, quint64> decode(const QByteArray &bytes);
    static QByteArray encode(const QMap<QUuid, quint64> &offsets);
};
