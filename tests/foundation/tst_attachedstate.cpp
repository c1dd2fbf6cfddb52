// State an area attaches to an object it does not own: one per type and
// owner, made on first use, gone with its owner.

#include "Foundation/AttachedState.h"

#include <QtTest>

#include <memory>

namespace {

int alive = 0;

struct Counted
{
    Counted() { ++alive; }
    ~Counted() { --alive; }
    int value = 0;
};

struct Other
{
    int value = 0;
};

} // namespace

class AttachedStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneStatePerTypeAndOwner()
    {
        QObject first;
        QObject second;
        attachedState<Counted>(first).value = 1;
        attachedState<Other>(first).value = 2;
        attachedState<Counted>(second).value = 3;
        QCOMPARE(attachedState<Counted>(first).value, 1);
        QCOMPARE(attachedState<Other>(first).value, 2);
        QCOMPARE(attachedState<Counted>(second).value, 3);
        QCOMPARE(alive, 2);
    }

    void madeOnceAndGoneWithItsOwner()
    {
        int made = 0;
        auto owner = std::make_unique<QObject>();
        attachedState<Counted>(*owner, [&](QObject *holder) {
            QCOMPARE(holder->parent(), owner.get());
            ++made;
        });
        attachedState<Counted>(*owner, [&](QObject *) { ++made; });
        QCOMPARE(made, 1);
        QCOMPARE(alive, 1);
        owner.reset();
        QCOMPARE(alive, 0);
    }
};

QTEST_GUILESS_MAIN(AttachedStateTest)
#include "tst_attachedstate.moc"
