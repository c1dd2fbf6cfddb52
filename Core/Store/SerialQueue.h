/*
 * Runs blocking work through a thread pool limited to one thread and brings the outcome back to
 * the awaiting coroutine. run() catches exceptions on the worker, carries them over as a value and
 * throws them again after the co_await.
 */
#pragma once

// A queue of blocking work run on one worker thread, one piece at a time,
// in the order submitted. The awaiting main-thread coroutine gets the
// work's result, or the exception the work threw, whatever its type.

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

class SerialQueue
{
public:
    explicit SerialQueue(const QString &name)
    {
        // The single thread is what keeps two pieces of work from overlapping; work put directly
        // on pool() shares it.
        m_pool.setMaxThreadCount(1);
        m_pool.setObjectName(name);
        m_pool.setThreadPriority(QThread::HighPriority);
    }

    // Blocks until the submitted work has finished, so queued pieces still run before the pool
    // goes.
    ~SerialQueue() { m_pool.waitForDone(); }

    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    QThreadPool *pool() { return &m_pool; }

    template<class F>
    auto run(F work) -> QCoro::Task<std::invoke_result_t<F>>
    {
        using R = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<R>) {
            // The exception travels as the future's result because QtConcurrent would replace one
            // not derived from QException with QUnhandledException.
            QFuture<std::exception_ptr> future =
                QtConcurrent::run(&m_pool, [work = std::move(work)]() mutable -> std::exception_ptr {
                    try {
                        work();
                        return nullptr;
                    } catch (...) {
                        return std::current_exception();
                    }
                });
            std::exception_ptr error = co_await future;
            if (error)
                std::rethrow_exception(error);
        } else {
            struct Outcome
            {
                // Optional, so R needs no default constructor; it is empty exactly when error is
                // set.
                std::optional<R> value;
                std::exception_ptr error;
            };
            QFuture<Outcome> future =
                QtConcurrent::run(&m_pool, [work = std::move(work)]() mutable -> Outcome {
                    try {
                        return Outcome{std::optional<R>(work()), nullptr};
                    } catch (...) {
                        return Outcome{std::nullopt, std::current_exception()};
                    }
                });
            Outcome outcome = co_await future;
            if (outcome.error)
                std::rethrow_exception(outcome.error);
            co_return std::move(*outcome.value);
        }
    }

private:
    QThreadPool m_pool;
};
