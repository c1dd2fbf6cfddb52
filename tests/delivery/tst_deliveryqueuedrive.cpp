// The drive loop over a queue held by the test, with deliveries the test
// answers one by one: where it stops, what it leaves behind, and that what
// others change while a delivery is in flight survives.

#include "Delivery/DeliveryQueue.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QTest>

#include <memory>
#include <stdexcept>

using Queue = DeliveryQueue;
using State = DeliveryQueue::State;

namespace {

DeliverOutcome merged() { return DeliverOutcome::merged(QStringLiteral("main")); }
DeliverOutcome conflict() { return DeliverOutcome::conflict({QStringLiteral("a.txt")}, QStringLiteral("main")); }
DeliverOutcome failedWith(const QString &why) { return DeliverOutcome::failed(why); }

// The future is taken by value, so the coroutine holds its own copy while it is suspended, after
// the lambda that called it has returned.
QCoro::Task<DeliverOutcome> awaitAnswer(QFuture<DeliverOutcome> answer)
{
    co_return co_await answer;
}

QCoro::Task<DeliverOutcome> throwing()
{
    throw std::runtime_error("o disco sumiu");
    // Not reached, but the co_return makes this function a coroutine. The exception is therefore
    // kept in the task and thrown where the loop awaits it, not at the call.
    co_return DeliverOutcome{};
}

// One queue in memory, and deliveries the test answers.
struct Rig
{
    // Empty stands for a queue that no longer exists. Tests also change it directly, as the user
    // would while a loop runs.
    std::optional<Queue> stored;
    // Counts only what comes through write(); a test's own changes to stored aren't counted.
    int writes = 0;
    QList<QUuid> asked;
    // Shared pointers, because a QPromise can't be copied and the map's values must be.
    QMap<QUuid, std::shared_ptr<QPromise<DeliverOutcome>>> pending;
    QSet<QUuid> readyTasks;
    bool throwOnDeliver = false;

    Queue::Read read()
    {
        // Each call hands out a copy of the queue as it is at that moment. The lambda holds this,
        // so the Rig has to outlive the loop.
        return [this] { return stored; };
    }
    Queue::Write write()
    {
        return [this](const Queue &q) {
            stored = q;
            ++writes;
        };
    }
    Queue::ReadyTest ready()
    {
        return [this](const QUuid &id) { return readyTasks.contains(id); };
    }
    Queue::DeliverOne deliver()
    {
        return [this](QUuid task) {
            // Recorded before the throw, so asked also lists deliveries that fail at once.
            asked.append(task);
            if (throwOnDeliver)
                return throwing();
            auto promise = std::make_shared<QPromise<DeliverOutcome>>();
            promise->start();
            pending.insert(task, promise);
            return awaitAnswer(promise->future());
        };
    }
    // Returns as soon as the loop first waits for an answer, which is why tests can look at the
    // first item right after it.
    void drive() { Queue::drive(read(), write(), ready(), deliver()); }

    void answer(const QUuid &task, const DeliverOutcome &outcome)
    {
        // Taking the promise out lets pending.contains show whether a task is awaiting an answer
        // now, not whether it was ever asked.
        const auto promise = pending.take(task);
        QVERIFY(promise);
        promise->addResult(outcome);
        // The loop resumes through the event loop, so what follows an answer is checked with the
        // QTRY macros.
        promise->finish();
    }
};

Queue threeTasks(QList<QUuid> &ids)
{
    ids = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    return Queue::make(QUuid::createUuid(), ids, DeliverMode::merge, false);
}

} // namespace

class TestDeliveryQueueDrive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stopsAtTheConflictWithTheRestWaiting()
    {
        Rig rig;
        QList<QUuid> ids;
        rig.stored = threeTasks(ids);
        rig.stored->notice = QStringLiteral("Fila parada antes.");
        rig.drive();
        QVERIFY(rig.stored->running);
        QVERIFY(!rig.stored->notice); // a starting loop clears the notice
        QCOMPARE(rig.stored->items.at(0).state, State::running());

        rig.answer(ids.at(0), merged());
        // The second delivery is awaited before it is answered, as its promise doesn't exist until
        // the loop gets there.
        QTRY_VERIFY(rig.pending.contains(ids.at(1)));
        QCOMPARE(rig.stored->items.at(0).state, State::merged(QStringLiteral("main")));
        rig.answer(ids.at(1), conflict());
        QTRY_VERIFY(!rig.stored->running);

        QCOMPARE(rig.asked, (QList<QUuid>{ids.at(0), ids.at(1)}));
        QCOMPARE(rig.stored->items.at(1).state, State::conflict({QStringLiteral("a.txt")}, QStringLiteral("main")));
        QCOMPARE(rig.stored->items.at(2).state, State::waiting());
        QCOMPARE(rig.stored->phase(), Queue::Phase::blocked);
    }

    void oneLoopPerQueue()
    {
        Rig rig;
        QList<QUuid> ids;
        rig.stored = threeTasks(ids);
        rig.drive();
        rig.drive(); // a second call while the first runs does nothing
        QCOMPARE(rig.asked.size(), 1);
        // Had the second call started a loop of its own, that one would have asked for a task too,
        // and asked would hold two here.
        rig.answer(ids.at(0), merged());
        QTRY_COMPARE(rig.asked.size(), 2);
        rig.drive();
        QCOMPARE(rig.asked.size(), 2);
        rig.answer(ids.at(1), merged());
        QTRY_COMPARE(rig.asked.size(), 3);
        rig.answer(ids.at(2), merged());
        QTRY_VERIFY(!rig.stored->running);
        QCOMPARE(rig.stored->phase(), Queue::Phase::finished);
        QCOMPARE(rig.stored->summaryText(), QStringLiteral("3 juntadas"));
    }

    void changesMadeInFlightSurvive()
    {
        Rig rig;
        QList<QUuid> ids;
        rig.stored = threeTasks(ids);
        rig.drive();
        // While the first delivery runs, the user skips the second task.
        rig.stored->set(ids.at(1), State::skipped());
        rig.answer(ids.at(0), merged());
        // The loop has to read the queue again after each delivery. If it wrote back the copy it
        // had from before, b would be waiting again and be asked next.
        QTRY_VERIFY(rig.pending.contains(ids.at(2)));
        QCOMPARE(rig.stored->items.at(1).state, State::skipped());
        rig.answer(ids.at(2), failedWith(QStringLiteral("git merge: falhou")));
        QTRY_VERIFY(!rig.stored->running);
        QCOMPARE(rig.asked, (QList<QUuid>{ids.at(0), ids.at(2)}));
        QCOMPARE(rig.stored->phase(), Queue::Phase::blocked);
    }

    void aQueueGoneDropsTheOutcome()
    {
        Rig rig;
        QList<QUuid> ids;
        rig.stored = threeTasks(ids);
        rig.drive();
        rig.stored.reset();
        // Taken after the loop's first writes, so any further one, which would bring the removed
        // queue back, shows up.
        const int writes = rig.writes;
        rig.answer(ids.at(0), merged());
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(!rig.stored);
        QCOMPARE(rig.writes, writes);
        QCOMPARE(rig.asked.size(), 1);
    }

    void waitsForTheAgentUntilReady()
    {
        Rig rig;
        const QUuid conflicted = QUuid::createUuid();
        const QUuid agent = QUuid::createUuid();
        const QUuid later = QUuid::createUuid();
        rig.stored = Queue::make(QUuid::createUuid(), {conflicted, later}, DeliverMode::merge, false);
        // The queue is now conflicted (handed off), later (waiting), agent (waiting for its work).
        rig.stored->handOff(conflicted, agent);
        rig.drive();
        QCOMPARE(rig.asked, QList<QUuid>{later}); // the waiting item first
        rig.answer(later, merged());
        QTRY_VERIFY(!rig.stored->running);
        QCOMPARE(rig.stored->phase(), Queue::Phase::waitingForAgent);
        // The loop ends when the agent isn't ready; it doesn't keep asking. Once the agent is
        // ready, drive has to be called again.
        QCOMPARE(rig.asked.size(), 1);

        rig.readyTasks.insert(agent);
        rig.drive();
        QCOMPARE(rig.asked.last(), agent);
        rig.answer(agent, merged());
        QTRY_VERIFY(!rig.stored->running);
        QCOMPARE(rig.stored->phase(), Queue::Phase::finished);
        // The conflicted item stays handed off after the agent's work is merged, so it is still
        // counted, and the queue is finished all the same.
        QCOMPARE(rig.stored->summaryText(), QStringLiteral("2 juntadas · 1 com um agente resolvendo"));
    }

    void aThrowingDeliveryFailsTheItem()
    {
        Rig rig;
        QList<QUuid> ids;
        rig.stored = threeTasks(ids);
        rig.throwOnDeliver = true;
        rig.drive();
        QTRY_VERIFY(!rig.stored->running);
        // The exception's what() becomes the failure text, and the loop still clears its running
        // flag.
        QCOMPARE(rig.stored->items.at(0).state, State::failed(QStringLiteral("o disco sumiu")));
        QCOMPARE(rig.stored->items.at(1).state, State::waiting());
        QCOMPARE(rig.asked.size(), 1);
    }

    void nothingToDoLeavesItStopped()
    {
        Rig rig;
        rig.stored = Queue::make(QUuid::createUuid(), {}, DeliverMode::merge, true);
        rig.drive();
        QVERIFY(!rig.stored->running);
        QVERIFY(rig.asked.isEmpty());

        // The other case of nothing to do: no queue at all, which must not be created by the call.
        rig.stored.reset();
        rig.drive(); // no queue: nothing written
        QVERIFY(!rig.stored);
    }
};

QTEST_GUILESS_MAIN(TestDeliveryQueueDrive)
#include "tst_deliveryqueuedrive.moc"
