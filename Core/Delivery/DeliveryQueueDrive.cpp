// The loop that delivers a queue's items one after another.

#include "Delivery/DeliveryQueue.h"

#include "Lifecycle/TaskCreation.h"

namespace {

// Leaves the queue (when it is still there) no longer marked as driven.
void stop(const DeliveryQueue::Read &read, const DeliveryQueue::Write &write)
{
    std::optional<DeliveryQueue> queue = read();
    if (!queue)
        return;
    queue->running = false;
    write(*queue);
}

} // namespace

QCoro::Task<void> DeliveryQueue::drive(Read read, Write write, ReadyTest ready, DeliverOne deliver)
{
    std::optional<DeliveryQueue> queue = read();
    if (!queue || queue->running)
        co_return;
    queue->running = true;
    queue->notice.reset();
    write(*queue);

    for (;;) {
        queue = read();
        if (!queue)
            co_return;
        const std::optional<QUuid> task = queue->begin(ready);
        if (!task) {
            stop(read, write);
            co_return;
        }
        write(*queue);

        // A delivery that throws instead of answering still ends the item:
        // a queue left marked as driven would never move again.
        std::optional<DeliverOutcome> outcome;
        try {
            outcome = co_await deliver(*task);
        } catch (...) {
            outcome = DeliverOutcome::failed(TaskCreation::describe(std::current_exception()));
        }

        queue = read();
        if (!queue)
            co_return;
        const bool goOn = queue->finish(*task, *outcome);
        write(*queue);
        if (!goOn) {
            stop(read, write);
            co_return;
        }
    }
}
