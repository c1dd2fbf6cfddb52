// Answering the first pending decision from the keyboard: which keys
// answer which decisions, repeats and quick second presses swallowed, and
// every other key passing through to the application.

#include "store/StoreTestEnv.h"
#include "support/FakeDecisionOwners.h"
#include "support/FakeTerminals.h"

#include "Attention/DecisionAnswering.h"
#include "Attention/DecisionShortcuts.h"

#include <QKeyEvent>
#include <QtTest>

using namespace StoreTest;

// Most tests call DecisionShortcuts::handle() with an explicit time and check two things: its
// return value, true when the key was taken, and its effect, seen in the bytes typed and in the
// decisions left in the store. A key can be taken without answering anything, so neither check is
// enough alone.
class ShortcutsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Members are destroyed in reverse order, so both fakes would go before the store; cleanup()
    // drops the store first, while they still exist.
    FakeTerminals terminals;
    FakeDecisionOwners owners;

    // Everything typed into the terminals, in order.
    QByteArray typed() const
    {
        // Joins the entries with no separator, so two allowed permissions read as "\r\r". The
        // other half of each entry is ignored.
        QByteArray all;
        for (const auto &entry : terminals.typed)
            all += entry.first.toUtf8();
        return all;
    }
    // Pairs of (approve, always) in the order the owner got them; {true, true} is "allow, and
    // always".
    QList<std::pair<bool, bool>> approvals;
    // raise() stamps its decisions with this moment, so the seconds given to at() are also the age
    // of a decision.
    QDateTime t0 = QDateTime(QDate(2026, 12, 16), QTime(9, 0, 0), Qt::UTC);
    TaskItem task;

    QDateTime at(double s) const { return t0.addMSecs(qint64(s * 1000)); }

    // Appends to the pending list, so the decision raised first is the first to be answered. The
    // returned copy carries the id that answer() and the approval owner work with.
    Decision raise(Decision::Kind kind, bool withAlways = false)
    {
        Decision d = Decision::make(task.id, QStringLiteral("x"), kind, t0);
        if (withAlways)
            d.always = QByteArray("[{\"type\":\"addRules\"}]");
        // setDecisions() takes the whole list, so the earlier decisions have to be passed along
        // with the new one.
        store->live().setDecisions(store->live().decisions() + QList<Decision>{d});
        return d;
    }

    // The base chord. Alt on top of it turns Y from "allow" into "always allow", and N is a denial
    // only with Alt held.
    static constexpr Qt::KeyboardModifiers cmd = Qt::ControlModifier | Qt::ShiftModifier;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    // Qt Test runs this before each test function and each data row, so no row sees decisions,
    // typed text or approvals from the one before.
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        task = makeTask(QUuid::createUuid(), QStringLiteral("t"), TaskStatus::waiting);
        store->setTasks({task});
        terminals.clear();
        // A permission is answered by typing into the task's terminal, so one must be running for
        // the answer to arrive.
        terminals.run(task.id);
        approvals.clear();
        // The last answer is kept outside the store, so a new store does not clear it. Left over
        // from a test that answered at 1 s, it would swallow the next test's press at 1 s as a
        // quick second one.
        DecisionShortcuts::lastAnswer().reset();
        // Plays the part of the approval's owner: notes the answer, then takes the decision off
        // the list by id, since two decisions may share task, kind and text.
        owners.onApproval = [this](const Decision &d, bool approve, bool always) {
            approvals.append({approve, always});
            QList<Decision> kept = store->live().decisions();
            kept.removeIf([&](const Decision &x) { return x.id == d.id; });
            store->live().setDecisions(kept);
        };
    }

    void cleanup() { store.reset(); }

    void keys_data()
    {
        // Enums travel as int, and the values streamed into a row must match these column types;
        // keys() casts them back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withAlways");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QByteArray>("typed");
        const int perm = int(Decision::Kind::permission), appr = int(Decision::Kind::approval),
                  trust = int(Decision::Kind::trust);
        const int c = int(cmd), ca = int(cmd | Qt::AltModifier);
        QTest::newRow("allow permission") << perm << false << int(Qt::Key_Y) << c << true << QByteArray("\r");
        QTest::newRow("deny permission") << perm << false << int(Qt::Key_N) << ca << true << QByteArray("\x1b");
        // Same letter as the row above without Alt: the key is left to the application and the
        // decision stays unanswered.
        QTest::newRow("ctrl+shift+n passes") << perm << false << int(Qt::Key_N) << c << false << QByteArray();
        // This permission was raised without "always" data, so the chord has nothing to answer and
        // must not fall back to a plain allow.
        QTest::newRow("always on permission passes") << perm << false << int(Qt::Key_Y) << ca << false << QByteArray();
        QTest::newRow("always on trust passes") << trust << false << int(Qt::Key_Y) << ca << false << QByteArray();
        QTest::newRow("plain ctrl+y passes") << perm << false << int(Qt::Key_Y) << int(Qt::ControlModifier) << false
                                             << QByteArray();
        // One modifier too many also breaks the match.
        QTest::newRow("meta held passes") << perm << false << int(Qt::Key_Y) << int(cmd | Qt::MetaModifier) << false
                                          << QByteArray();
        QTest::newRow("other letter passes") << perm << false << int(Qt::Key_U) << c << false << QByteArray();
        // Nothing is typed for an approval: its answer goes to owners.onApproval, which is why the
        // expected bytes are empty although the key is taken.
        QTest::newRow("always on approval") << appr << true << int(Qt::Key_Y) << ca << true << QByteArray();
    }

    void keys()
    {
        QFETCH(int, kind);
        QFETCH(bool, withAlways);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, taken);
        QFETCH(QByteArray, typed);
        raise(Decision::Kind(kind), withAlways);
        // One second after raising is past the half second in which a new decision cannot be
        // answered yet.
        QCOMPARE(DecisionShortcuts::handle(*store, key, Qt::KeyboardModifiers(modifiers), false, at(1)), taken);
        // QFETCH declares a local named typed that hides the method, hence this->.
        QCOMPARE(this->typed(), typed);
        if (Decision::Kind(kind) == Decision::Kind::approval)
            QCOMPARE(approvals, (QList<std::pair<bool, bool>>{{true, true}}));
    }

    void noDecisionPassesEverything()
    {
        QVERIFY(!DecisionShortcuts::handle(*store, Qt::Key_Y, cmd, false, at(1)));
    }

    void repeatsAndQuickPressesAreSwallowed()
    {
        raise(Decision::Kind::permission);
        // With two pending, one answer too many shows as a drop in the count.
        raise(Decision::Kind::permission);
        // Raised less than half a second ago: taken, not answered.
        QVERIFY(DecisionShortcuts::handle(*store, Qt::Key_Y, cmd, false, at(0.3)));
        QCOMPARE(store->live().decisions().size(), 2);
        QVERIFY(DecisionShortcuts::handle(*store, Qt::Key_Y, cmd, false, at(1)));
        QCOMPARE(store->live().decisions().size(), 1);
        // The answered confirmation has gone: the next decision shows.
        store->live().setAnswered(QVariant());
        // Holding the key: repeats answer nothing.
        QVERIFY(DecisionShortcuts::handle(*store, Qt::Key_Y, cmd, true, at(2)));
        // At 2 s a full second has passed since the answer, so only the repeat flag can have held
        // this press back.
        QCOMPARE(store->live().decisions().size(), 1);
        // A second press within half a second of the last answer.
        QVERIFY(DecisionShortcuts::handle(*store, Qt::Key_Y, cmd, false, at(1.3)));
        // The second decision is 1.3 s old here, so what stops the press is the 0.3 s since the
        // answer at 1 s.
        QCOMPARE(store->live().decisions().size(), 1);
        // 0.6 s after the answer at 1 s. Swallowed presses do not restart the wait: had the one at
        // 1.3 s counted, this would be only 0.3 s later and be swallowed too.
        QVERIFY(DecisionShortcuts::handle(*store, Qt::Key_Y, cmd, false, at(1.6)));
        QVERIFY(store->live().decisions().isEmpty());
        // Five presses were taken, but only those at 1 s and 1.6 s typed anything.
        QCOMPARE(typed(), QByteArray("\r\r"));
    }

    // While the confirmation of an answer shows, the next decision is not on
    // screen yet: a key (or a second press racing a click) answers nothing.
    void keysWaitWhileAnAnswerIsConfirmed_data()
    {
        QTest::addColumn<bool>("firstByKey");
        QTest::newRow("click, then key") << false;
        QTest::newRow("key, then key") << true;
    }
    void keysWaitWhileAnAnswerIsConfirmed()
    {
        QFETCH(bool, firstByKey);
        const Decision first = raise(Decision::Kind::permission);
        raise(Decision::Kind::permission);
        if (firstByKey)
            QVERIFY(DecisionShortcuts::handle(*store, Qt::Key_Y, cmd, false, at(1)));
        else
            DecisionAnswering::answer(*store, first, true, false);
        // Both ways of answering remove the first decision and set the confirmation, so the rest
        // of the test is the same for both rows.
        QCOMPARE(store->live().decisions().size(), 1);
        QVERIFY(store->live().answered().isValid());

        // In the key row this is 2 s after the answer, well past the half second; the confirmation
        // alone holds the key back.
        QVERIFY(DecisionShortcuts::handle(*store, Qt::Key_Y, cmd, false, at(3)));
        QVERIFY(DecisionShortcuts::handle(*store, Qt::Key_N, cmd | Qt::AltModifier, false, at(4)));
        QCOMPARE(store->live().decisions().size(), 1);
        QCOMPARE(typed(), QByteArray("\r"));

        // Ends the confirmation by hand; from here the second decision can be answered.
        store->live().setAnswered(QVariant());
        QVERIFY(DecisionShortcuts::handle(*store, Qt::Key_N, cmd | Qt::AltModifier, false, at(5)));
        QVERIFY(store->live().decisions().isEmpty());
        QCOMPARE(typed(), QByteArray("\r\x1b"));
    }

    // An answer that could not reach the agent leaves its decision pending
    // and on screen: the keys still answer it.
    void keysRetryADecisionStillPending()
    {
        const Decision d = raise(Decision::Kind::permission);
        // Takes the running terminal away, so the answer below has nowhere to be typed.
        terminals.clear();
        DecisionAnswering::answer(*store, d, true, false);
        QCOMPARE(store->live().decisions().size(), 1);
        QVERIFY(store->live().answered().isValid());
        terminals.run(task.id);
        // A confirmation is set here as well, yet the key answers, because the decision it belongs
        // to is still pending.
        QVERIFY(DecisionShortcuts::handle(*store, Qt::Key_Y, cmd, false, at(3)));
        QVERIFY(store->live().decisions().isEmpty());
        QCOMPARE(typed(), QByteArray("\r"));
    }

    void filterSwallowsTheKeyEvent()
    {
        // The event carries no time of the test's, so the store's clock supplies it: 5 s is well
        // past the half second after raising.
        store->clock = [this] { return at(5); };
        raise(Decision::Kind::permission);
        DecisionShortcuts::install(store.get());
        struct Receiver : QObject
        {
            // Counts key presses that get as far as the receiver. Qt runs the application's event
            // filters before event(), so a swallowed key leaves this at 0.
            int keys = 0;
            bool event(QEvent *e) override
            {
                keys += e->type() == QEvent::KeyPress ? 1 : 0;
                return QObject::event(e);
            }
        } target;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Y, cmd, QStringLiteral("Y"));
        QCoreApplication::sendEvent(&target, &press);
        QCOMPARE(typed(), QByteArray("\r"));
        QCOMPARE(target.keys, 0);
        // A key that is no shortcut must reach the receiver and type nothing more.
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
        QCoreApplication::sendEvent(&target, &other);
        QCOMPARE(typed(), QByteArray("\r"));
        QCOMPARE(target.keys, 1);
    }
};

QTEST_MAIN(ShortcutsTest)
#include "tst_shortcuts.moc"
