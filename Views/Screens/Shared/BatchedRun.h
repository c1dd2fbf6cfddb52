#pragma once

// A model's recomputation over all tasks: run at once after a change, or,
// while a change batch is open (Foundation/ChangeBatch.h: a read of hook
// events, the tick), once at the batch's end however many changes asked.

#include "Foundation/ChangeBatch.h"

#include <functional>
#include <utility>

class BatchedRun
{
public:
    explicit BatchedRun(std::function<void()> run) : m_run(std::move(run)) {}
    ~BatchedRun() { ChangeBatch::forget(this); }
    BatchedRun(const BatchedRun &) = delete;
    BatchedRun &operator=(const BatchedRun &) = delete;

    void request()
    {
        ChangeBatch::runOrDefer(this, [this] { m_run(); });
    }

    // For connect(): a functor that requests a run.
    auto requester()
    {
        return [this] { request(); };
    }

private:
    std::function<void()> m_run;
};
