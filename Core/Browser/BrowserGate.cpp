/*
 * Keeps the first value given; later calls change and signal nothing.
 */
#include "Browser/BrowserGate.h"

#include <QTimer>

void BrowserGate::open(bool value)
{
    if (m_open)
        return;
    m_open = true;
    m_value = value;
    QTimer::singleShot(0, this, [this] { Q_EMIT opened(); });
}
