/*
 * Relays the previous decisions from the assignment hook to listeners.
 */
#include "Store/LiveState.h"

LiveState::LiveState(QObject *parent)
    : QObject(parent)
{
}

void LiveState::decisionsAssigned(const QList<Decision> &old)
{
    Q_EMIT decisionsAssigning(old);
}
