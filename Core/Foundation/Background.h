#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// Runs blocking work on a thread pool and hands its result, or the exception it
// threw with its own type (a GitError stays a GitError), back to the awaiting
// coroutine on the caller's thread.
//
// The exception travels as a std::exception_ptr beside the result: a QFuture
// only carries QException subclasses and turns every other exception into
// QUnhandledException.
//
// `work` is a coroutine parameter, so the copy made at the call is a
// temporary inside the caller's co_await expression, and GCC 12 destroys
// such a temporary twice. Pass a named lambda that captures only references
// (to the awaiting coroutine's own values, which outlive the wait), never
// one that owns strings or lists.
template<typename Work>
auto runInPool(QThreadPool *pool, Work work) -> QCoro::Task<std::invoke_result_t<Work &>>
{
    using Result = std::invoke_result_t<Work &>;
    if constexpr (std::is_void_v<Result>) {
        std::exception_ptr failure = co_await QtConcurrent::run(pool, [work = std::move(work)]() mutable {
            try {
                work();
                return std::exception_ptr();
            } catch (...) {
                return std::current_exception();
            }
        });
        if (failure)
            std::rethrow_exception(failure);
    } else {
        struct Outcome
        {
            std::optional<Result> value;
            std::exception_ptr failure;
        };
        Outcome outcome = co_await QtConcurrent::run(pool, [work = std::move(work)]() mutable {
            Outcome result;
            try {
                result.value.emplace(work());
            } catch (...) {
                result.failure = std::current_exception();
            }
            return result;
        });
        if (outcome.failure)
            std::rethrow_exception(outcome.failure);
        co_return std::move(*outcome.value);
    }
}
