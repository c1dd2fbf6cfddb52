#pragma once

// The recorded part of every Maestro's mission log, in memory only: it
// starts empty at each launch, is never written anywhere and never pruned
// when tasks go. Each Maestro keeps its last 60 events, oldest first, so a
// reader never has to cut them. Main thread only.

#include "Mission/MissionEvent.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QUuid>

class AppStore;

class MissionLog : public QObject
{
    Q_OBJECT
    // Goes up by one on every recording (a binding point for views).
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    static constexpr int kLimit = 60;

    explicit MissionLog(QObject *parent = nullptr);

    // The store's one log, made on first use and owned by the store.
    static MissionLog &of(AppStore &store);

    // Appends the event to the Maestro's list, dropping the oldest ones
    // beyond the limit; one change signal for the whole change.
    void record(const QUuid &maestro, const MissionEvent &event);

    // The Maestro's recorded events, oldest first; empty when it has none.
    QList<MissionEvent> events(const QUuid &maestro) const;
    const QMap<QUuid, QList<MissionEvent>> &allEvents() const { return m_events; }

    int revision() const { return m_revision; }

Q_SIGNALS:
    // After every recording, naming the Maestro whose list changed.
    void changed(const QUuid &maestro);
    void revisionChanged();

private:
    QMap<QUuid, QList<MissionEvent>> m_events;
    int m_revision = 0;
};
