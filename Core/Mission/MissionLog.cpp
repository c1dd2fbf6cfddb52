/*
 * Keeps a bounded list of recorded events per Maestro and announces each addition.
 */
#include "Mission/MissionLog.h"

#include "Store/AppStore.h"

MissionLog::MissionLog(QObject *parent)
    : QObject(parent)
{
}

void MissionLog::record(const QUuid &maestro, const MissionEvent &event)
{
    QList<MissionEvent> &list = m_events[maestro];
    list.append(event);
    if (list.size() > kLimit)
        list.remove(0, list.size() - kLimit);
    m_revision += 1;
    // Signals go out last, so a directly connected slot already reads the trimmed list and the new
    // revision.
    Q_EMIT changed(maestro);
    Q_EMIT revisionChanged();
}

QList<MissionEvent> MissionLog::events(const QUuid &maestro) const
{
    return m_events.value(maestro);
}

// Creating it as the store's child lets the next call find it again.
MissionLog &MissionLog::of(AppStore &store)
{
    auto *log = store.findChild<MissionLog *>(QString(), Qt::FindDirectChildrenOnly);
    if (!log)
        log = new MissionLog(&store);
    return *log;
}
