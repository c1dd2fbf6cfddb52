// The one way everyone reaches the task terminals: without installed
// terminals nothing runs and nothing pretends to have been typed, and
// terminals that go away are never reached again.

#include "support/FakeTerminals.h"

#include "Model/TaskItem.h"
#include "Terminal/Terminals.h"

#include <QCoroTask>
#include <QtTest>

#include <memory>

class TerminalsTest : public QObject
{
    Q_OBJECT

    static bool submitted(Terminals &terminals, const QUuid &task)
    {
        // submit gives a coroutine task; waitFor turns the event loop until it is done and hands
        // back its bool, so the tests can stay plain functions.
        return QCoro::waitFor(terminals.submit(QStringLiteral("siga"), task));
    }

private Q_SLOTS:
    void noneInstalledRunsNothing()
    {
        // current() gives a usable object even with nothing installed, so callers need no null
        // check; every answer below is false or empty.
        Terminals &none = Terminals::current();
        const QUuid task = QUuid::createUuid();
        TaskItem item;
        item.id = task;
        none.open(item, QStringLiteral("comece"));
        QVERIFY(!none.isRunning(task));
        QVERIFY(!none.type(QStringLiteral("oi"), task));
        QVERIFY(!submitted(none, task));
        QVERIFY(!none.tail(task, 10));
        QVERIFY(!none.lastOutput(task));
        QVERIFY(!none.openedAt(task));
        QVERIFY(!none.applicationCursorKeys(task));
        QVERIFY(none.liveSessionIds().isEmpty());
        QVERIFY(none.reattach({item}).isEmpty());
    }

    // Nothing here calls install: the fake puts itself in place and takes itself out.
    void everyoneReachesTheInstalledOnesUntilTheyGo()
    {
        const QUuid task = QUuid::createUuid();
        auto fake = std::make_unique<FakeTerminals>();
        fake->run(task);
        QVERIFY(Terminals::current().isRunning(task));
        QVERIFY(submitted(Terminals::current(), task));
        QCOMPARE(fake->submitted.size(), 1);

        // After this, current() must no longer refer to the destroyed fake, or the next two calls
        // would reach freed memory.
        fake.reset();
        QVERIFY(!Terminals::current().isRunning(task));
        QVERIFY(!submitted(Terminals::current(), task));
    }

    // The fake outlives its removal here. Put back, it still knows its running task, so replacing
    // the installed terminals leaves their state alone.
    void installingNothingBringsBackNone()
    {
        const QUuid task = QUuid::createUuid();
        FakeTerminals fake;
        fake.run(task);
        Terminals::install(nullptr);
        QVERIFY(!Terminals::current().isRunning(task));
        Terminals::install(&fake);
        QVERIFY(Terminals::current().isRunning(task));
    }
};

QTEST_GUILESS_MAIN(TerminalsTest)
#include "tst_terminals.moc"
