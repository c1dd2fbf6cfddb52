#pragma once

// A queue of blocking work run on one worker thread, one piece at a time,
// in the order submitted. `run` hands back an awaitable: the awaiting
// main-thread coroutine resumes on the main thread with the work's result,
// or with the exception the work threw, whatever its type.
//
// `run` is deliberately not a coroutine itself: the work is handed to the
// worker at once, and no coroutine frame ever holds a copy of it.

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

class SerialQueue
{
public:
    template<class R>
    struct Outcome
    {
        std::optional<R> value;
        std::exception_ptr error;
    };

    template<class R>
    using Carrier = std::conditional_t<std::is_void_v<R>, std::exception_ptr, Outcome<R>>;

    // What `co_await queue.run(work)` waits on.
    template<class R>
    class Pending
    {
    public:
        explicit Pending(QFuture<Carrier<R>> future)
            : m_future(std::move(future))
        {
        }

        bool await_ready() const noexcept { return m_future.isFinished(); }

        void await_suspend(std::coroutine_handle<> awaiting)
        {
            auto *watcher = new QFutureWatcher<Carrier<R>>();
            QObject::connect(watcher, &QFutureWatcherBase::finished, [watcher, awaiting]() mutable {
                watcher->deleteLater();
                awaiting.resume();
            });
            watcher->setFuture(m_future);
        }

        R await_resume()
        {
            if constexpr (std::is_void_v<R>) {
                if (std::exception_ptr error = m_future.result())
                    std::rethrow_exception(error);
            } else {
                Outcome<R> outcome = m_future.result();
                if (outcome.error)
                    std::rethrow_exception(outcome.error);
                return std::move(*outcome.value);
            }
        }

        // Blocks until the work is done (for the rare caller that may wait,
        // never the main thread while the window is up).
        R wait()
        {
            m_future.waitForFinished();
            return await_resume();
        }

    private:
        QFuture<Carrier<R>> m_future;
    };

    explicit SerialQueue(const QString &name)
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setObjectName(name);
        m_pool.setThreadPriority(QThread::HighPriority);
    }

    ~SerialQueue() { m_pool.waitForDone(); }

    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    QThreadPool *pool() { return &m_pool; }

    template<class F>
    Pending<std::invoke_result_t<F>> run(F work)
    {
        using R = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<R>) {
            return Pending<R>(QtConcurrent::run(&m_pool, [work = std::move(work)]() mutable -> std::exception_ptr {
                try {
                    work();
                    return nullptr;
                } catch (...) {
                    return std::current_exception();
                }
            }));
        } else {
            return Pending<R>(QtConcurrent::run(&m_pool, [work = std::move(work)]() mutable -> Outcome<R> {
                try {
                    return Outcome<R>{std::optional<R>(work()), nullptr};
                } catch (...) {
                    return Outcome<R>{std::nullopt, std::current_exception()};
                }
            }));
        }
    }

private:
    QThreadPool m_pool;
};
