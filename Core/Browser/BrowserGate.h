#pragma once

// A one-shot wake-up a coroutine waits on (co_await qCoro(&gate,
// &BrowserGate::opened)). The gate lives in the waiting coroutine's frame;
// whoever wakes it only calls open(), which resumes the waiter from the
// event loop, never inside the caller's own stack, and only once.

#include <QObject>

class BrowserGate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void open(bool value = true);
    bool isOpen() const { return m_open; }
    bool value() const { return m_value; }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
    bool m_value = false;
};
