#pragma once

// Shared helpers of the diff-action tests: waiting for a coroutine's answer,
// and a store holding one real task copy whose steps are real commits.

#include "steps/StepsTestEnv.h"

#include "Model/Turn.h"
#include "Store/AppStore.h"

#include <QCoroTask>
#include <QtTest>

#include <memory>
#include <optional>
#include <stdexcept>

namespace DiffActionsTest {

template<class T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::optional<T> *result, bool *done)
{
    *result = co_await std::move(task);
    *done = true;
}

// Runs the coroutine to its answer (the event loop turns meanwhile).
template<class T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    bool done = false;
    collect(std::move(task), &result, &done);
    if (!QTest::qWaitFor([&] { return done; }, 60000))
        throw std::runtime_error("the coroutine never answered");
    return std::move(*result);
}

// A store with one project and one task whose copy is a real worktree.
struct StoreWithCopy
{
    std::unique_ptr<AppStore> store;
    StepsTest::TaskCopy copy;

    static StoreWithCopy make();

    QUuid id() const { return copy.task.id; }
    TaskItem task() const { return *store->task(copy.task.id); }
    QList<Turn> turns() const { return task().turns; }
    // Saves the copy as a step the way the end of an agent's turn does.
    Turn agentStep(const QString &prompt);
    // Waits until the store's job chain and busy set are empty.
    void settle() const;
};

} // namespace DiffActionsTest
