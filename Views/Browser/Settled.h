#pragma once

// A value that arrives later, once: whoever holds it may settle it (the first
// settle wins, later ones are ignored) and one coroutine may await it. The
// awaiting coroutine resumes from the event loop, never inside settle(), so
// the code that settles (a page's signal handler, a destructor) finishes
// before the awaiting code runs. The state is shared: a page that goes away
// can still settle it, and the awaiting coroutine touches only the state.

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

template<class T>
class Settled
{
public:
    Settled()
        : m_state(std::make_shared<State>())
    {
    }

    bool isSettled() const { return m_state->value.has_value(); }

    void settle(T value) const
    {
        if (m_state->value)
            return;
        m_state->value = std::move(value);
        if (std::coroutine_handle<> waiter = std::exchange(m_state->waiter, {})) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        }
    }

    bool await_ready() const noexcept { return m_state->value.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) const { m_state->waiter = waiter; }
    T await_resume() const { return *m_state->value; }

private:
    struct State
    {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> m_state;
};
