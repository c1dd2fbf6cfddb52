// The delivery queue as a value: which item goes next, the phase, the
// summary line, hand-off, the choice and order of tasks, the resolving
// agent's request and the stored form.

#include "Delivery/DeliveryQueue.h"
#include "Delivery/DeliveryQueueStore.h"
#include "Store/PersistedState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using Queue = DeliveryQueue;
using State = DeliveryQueue::State;
using Kind = DeliveryQueue::StateKind;

// addColumn and QFETCH pass values through Qt's metatype system, so the types used as table
// columns below are declared to it. The macro has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(DeliveryQueue::Phase)
Q_DECLARE_METATYPE(DeliveryQueue::State)
Q_DECLARE_METATYPE(DeliverMode)
Q_DECLARE_METATYPE(DeliverOutcome)

namespace {

// Fixed ids named by letter, so table rows can name items.
QUuid idOf(QChar letter)
{
    // The letter's code becomes the last two hex digits: 'a' is 97, so its id ends in 61, and 'p'
    // ends in 70. The JSON literals in storedFormRefusesDamage_data are written with these same
    // endings. The code has to fit in two hex digits, or the text is no longer a valid id.
    return QUuid(QStringLiteral("00000000-0000-4000-8000-0000000000%1").arg(letter.unicode(), 2, 16, QLatin1Char('0')));
}

// A state written as a short code: M merged, P pull request, C conflict,
// F failed, H handed off, W waiting, R running, S skipped, A agent's item.
State stateOf(QChar code)
{
    // W has no case of its own: it reaches the default, as does a letter that isn't listed, so a
    // mistyped code in a row gives a waiting item and no error.
    switch (code.unicode()) {
    case 'M': return State::merged(QStringLiteral("main"));
    case 'P': return State::pullRequest(QStringLiteral("https://example.test/pr/1"));
    case 'C': return State::conflict({QStringLiteral("a.txt")}, QStringLiteral("main"));
    case 'F': return State::failed(QStringLiteral("git merge: falhou"));
    // The agent's id is z, which stays clear of the ids queueOf hands out: they start at a, and
    // the longest code string in this file has nine letters.
    case 'H': return State::handedOff(idOf(QLatin1Char('z')));
    case 'R': return State::running();
    case 'S': return State::skipped();
    case 'A': return State::waitingAgent();
    default: return State::waiting();
    }
}

// Items a, b, c, ... with the states of the codes.
Queue queueOf(const QString &codes, DeliverMode mode = DeliverMode::merge)
{
    Queue q;
    q.projectID = idOf(QLatin1Char('p'));
    q.mode = mode;
    // The position gives the id, so "MCW" makes a merged, b in conflict and c waiting. No item
    // gets a replaces link here, not even one with code A; a test that needs the link sets it.
    for (qsizetype i = 0; i < codes.size(); ++i)
        q.items.append({idOf(QChar('a' + int(i))), stateOf(codes.at(i)), std::nullopt});
    return q;
}

// Sets only the four fields these tests vary or compare against; the others keep the defaults of
// Turn.
Turn step(qint64 index, qint64 files, const QString &commit, const QDateTime &date)
{
    Turn t;
    t.index = index;
    t.files = files;
    t.commit = commit;
    t.date = date;
    return t;
}

QDateTime at(int minute)
{
    // Fixed UTC times keep the date comparisons independent of the clock and the time zone. The
    // minute has to stay within 0 to 59, since QTime is invalid beyond that.
    return QDateTime(QDate(2026, 3, 1), QTime(10, minute, 0), Qt::UTC);
}

// A task of project p that qualifies as a candidate; rows change one thing.
TaskItem candidate(QChar letter, TaskStatus status, int createdMinute)
{
    // Each value set here meets one rule that a row of candidates_data breaks: the project is p,
    // there is a branch, and the one step changed 2 files and ended on a commit other than the
    // base. Changing a default here can make those rows fail for the wrong reason.
    TaskItem t;
    t.id = idOf(letter);
    t.projectID = idOf(QLatin1Char('p'));
    t.title = QString(letter);
    t.branch = QStringLiteral("varnel/") + letter;
    t.baseCommit = QStringLiteral("base");
    t.status = status;
    t.createdAt = at(createdMinute);
    // The step's minute 30 is the point the delivery rows are placed around: 29 is before it, 30
    // exactly on it and 31 after it.
    t.turns = {step(1, 2, QStringLiteral("c1"), at(30))};
    return t;
}

// The reverse of idOf: the last two hex digits are read back as a character code, so an id ending
// in 64 gives 'd'. Comparing orders as text makes a failure readable, "acbd" against "abcd", where
// lists of ids would not be.
QString letters(const QList<QUuid> &ids)
{
    QString out;
    for (const QUuid &id : ids)
        out += QChar(id.toString(QUuid::WithoutBraces).right(2).toInt(nullptr, 16));
    return out;
}

// Keeps the order of the text and drops no repeats. An empty text gives an empty list, which the
// rows without a ready agent rely on.
QList<QUuid> idsOf(const QString &text)
{
    QList<QUuid> out;
    for (QChar c : text)
        out.append(idOf(c));
    return out;
}

} // namespace

class TestDeliveryQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nextAndPhase_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("ready"); // letters of the ready agents' tasks
        QTest::addColumn<bool>("running");
        // This is a position in items, not a letter. The test turns an empty result of nextIndex
        // into -1 so that both cases fit one column.
        QTest::addColumn<int>("next");      // -1: none
        QTest::addColumn<Queue::Phase>("phase");

        QTest::newRow("empty") << "" << "" << false << -1 << Queue::Phase::finished;
        QTest::newRow("first waiting") << "WWW" << "" << false << 0 << Queue::Phase::paused;
        QTest::newRow("after delivered") << "MPW" << "" << false << 2 << Queue::Phase::paused;
        // The waiting item c is held back by the conflict before it. Its delivery has to wait
        // until the conflict is settled by hand, by a skip or by a hand-off.
        QTest::newRow("conflict blocks later waiting") << "MCW" << "" << false << -1 << Queue::Phase::blocked;
        QTest::newRow("failure blocks") << "FW" << "" << false << -1 << Queue::Phase::blocked;
        // An item in the running state stops nextIndex even though the queue's own running flag is
        // off. The phase follows the flag, so here it is paused, and the next row differs in
        // nothing but the flag.
        QTest::newRow("never two at once") << "RW" << "" << false << -1 << Queue::Phase::paused;
        QTest::newRow("running flag decides the phase") << "RW" << "" << true << -1 << Queue::Phase::running;
        // Waiting items take precedence over an agent's item wherever they stand: a is first and
        // ready, yet position 1 is chosen.
        QTest::newRow("waiting before an earlier agent item") << "AW" << "a" << false << 1 << Queue::Phase::paused;
        QTest::newRow("agent item when ready") << "HMA" << "c" << false << 2 << Queue::Phase::waitingForAgent;
        // Same list as the row above with nobody ready. The phase doesn't change, because phase()
        // is given no readiness test and sees only that an agent's item is left.
        QTest::newRow("agent item not ready") << "HMA" << "" << false << -1 << Queue::Phase::waitingForAgent;
        QTest::newRow("all final") << "MSHP" << "" << false << -1 << Queue::Phase::finished;
        // The set flag outranks the conflict: the same codes with the flag off would be blocked,
        // as in "MCW" above.
        QTest::newRow("blocked before running flag off") << "MC" << "" << true << -1 << Queue::Phase::running;
    }

    void nextAndPhase()
    {
        QFETCH(QString, codes);
        QFETCH(QString, ready);
        QFETCH(bool, running);
        QFETCH(int, next);
        QFETCH(Queue::Phase, phase);

        // queueOf leaves the running flag alone, so the row's flag is set separately from any R
        // among the codes.
        Queue q = queueOf(codes);
        q.running = running;
        const QList<QUuid> readyIds = idsOf(ready);
        const auto isReady = [&](const QUuid &id) { return readyIds.contains(id); };
        const std::optional<qsizetype> found = q.nextIndex(isReady);
        QCOMPARE(found.value_or(-1), next);
        QCOMPARE(q.phase(), phase);

        // begin marks exactly that item running, or changes nothing.
        Queue begun = q;
        // begin works on a copy, so that q remains as the reference for what must not have changed
        // and for the id expected at the position nextIndex found.
        const std::optional<QUuid> task = begun.begin(isReady);
        if (next < 0) {
            QVERIFY(!task);
            // Comparing whole queues catches a change to any compared field, not just to an item's
            // state.
            QCOMPARE(begun, q);
        } else {
            QCOMPARE(*task, q.items.at(next).id);
            QCOMPARE(begun.items.at(next).state, State::running());
        }
    }

    void summaryText_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<DeliverMode>("mode");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << "" << DeliverMode::merge << "Nada levado ainda.";
        QTest::newRow("one merged") << "M" << DeliverMode::merge << "1 juntada";
        QTest::newRow("three merged one waiting") << "MMMW" << DeliverMode::merge << "3 juntadas · 1 na fila";
        QTest::newRow("pull requests have no plural") << "PP" << DeliverMode::pullRequest << "2 com PR";
        // The parts come in a fixed order, whatever the order of the items: delivered, handed off,
        // skipped, problems, queued. The two W at either end of the list are added up into "2 na
        // fila".
        QTest::newRow("every part in order") << "WHSFMW" << DeliverMode::merge
                                             << "1 juntada · 1 com um agente resolvendo · 1 pulada · 1 com problema · 2 na fila";
        // The handed-off item already stands for the work in the text. Naming the agent's item too
        // would show one conflict as two entries.
        QTest::newRow("agent's item not counted") << "HA" << DeliverMode::merge << "1 com um agente resolvendo";
        // Without a handed-off item beside it, an agent's item leaves no part to print, so the
        // text falls back to the one for an empty queue.
        QTest::newRow("only an agent's item") << "A" << DeliverMode::merge << "Nada levado ainda.";
        QTest::newRow("two skipped") << "SS" << DeliverMode::merge << "2 puladas";
        QTest::newRow("running counts as queued") << "R" << DeliverMode::merge << "1 na fila";
        // A conflict and a failure share one counter, so one of each gives 2.
        QTest::newRow("problems have no plural") << "CF" << DeliverMode::merge << "2 com problema";
    }

    void summaryText()
    {
        QFETCH(QString, codes);
        QFETCH(DeliverMode, mode);
        QFETCH(QString, text);
        const Queue q = queueOf(codes, mode);
        QCOMPARE(q.summaryText(), text);
        const Queue::Summary s = q.summary();
        // The six counters have to add up to the number of items. For "WHSFMW" that is 1 + 1 + 1 +
        // 1 + 0 + 2 = 6. The agent's items need their own counter for this sum, as the text
        // doesn't show them; a new kind of state that no counter takes would break it.
        QCOMPARE(s.delivered + s.skipped + s.problems + s.handedOff + s.awaitingAgent + s.queued, int(codes.size()));
    }

    void finishMapsOutcomes_data()
    {
        QTest::addColumn<DeliverOutcome>("outcome");
        QTest::addColumn<State>("state");
        // The value finish returns: true when the queue may go on to its next item, false when
        // this outcome stops it.
        QTest::addColumn<bool>("goOn");

        const DeliverOutcome merged = DeliverOutcome::merged(QStringLiteral("main"));
        const DeliverOutcome pr = DeliverOutcome::pullRequest(QStringLiteral("https://x/pr/2"));
        // Two files and a target other than main, so a mapping that keeps just the first file or
        // fills in a fixed branch name fails.
        const DeliverOutcome conflict =
            DeliverOutcome::conflict({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("dev"));
        const DeliverOutcome failed = DeliverOutcome::failed(QStringLiteral("não deu"));
        QTest::newRow("merged") << merged << State::merged(QStringLiteral("main")) << true;
        QTest::newRow("pull request") << pr << State::pullRequest(QStringLiteral("https://x/pr/2")) << true;
        QTest::newRow("conflict")
            << conflict << State::conflict({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("dev")) << false;
        QTest::newRow("failed") << failed << State::failed(QStringLiteral("não deu")) << false;
    }

    void finishMapsOutcomes()
    {
        QFETCH(DeliverOutcome, outcome);
        QFETCH(State, state);
        QFETCH(bool, goOn);
        // Item a is running, the state begin leaves before a delivery, and b waits behind it to
        // show that finish touches only the item it was given.
        Queue q = queueOf(QStringLiteral("RW"));
        QCOMPARE(q.finish(idOf(QLatin1Char('a')), outcome), goOn);
        QCOMPARE(q.items.at(0).state, state);
        QCOMPARE(q.items.at(1).state, State::waiting());

        // An id no item has: false, and nothing changes.
        const Queue before = q;
        // A false from finish thus has two meanings, a delivery that stopped the queue and an id
        // that isn't in it. The merged row tells them apart: the same outcome gave true for a.
        QVERIFY(!q.finish(idOf(QLatin1Char('x')), outcome));
        QCOMPARE(q, before);
    }

    void handOffAppendsAtTheEnd()
    {
        Queue q = queueOf(QStringLiteral("MCW"));
        // The letter n is free in this queue, whose items are a, b and c.
        const QUuid agent = idOf(QLatin1Char('n'));
        q.handOff(idOf(QLatin1Char('b')), agent);
        // The conflicted item isn't replaced: it keeps position 1 as handed off, and the agent's
        // item is added after c, which makes four.
        QCOMPARE(q.items.size(), 4);
        QCOMPARE(q.items.at(1).state, State::handedOff(agent));
        QCOMPARE(q.items.at(3).id, agent);
        QCOMPARE(q.items.at(3).state, State::waitingAgent());
        // The link back to b is what lets later code tell whose work the agent's item carries.
        QCOMPARE(q.items.at(3).replaces, std::optional<QUuid>(idOf(QLatin1Char('b'))));
        // The waiting item goes first; the agent's item only when ready.
        QCOMPARE(q.nextIndex([](const QUuid &) { return true; }).value_or(-1), 2);

        // The letter x belongs to no item. handOff must then not append the agent either, or the
        // queue would gain an item that replaces nothing; set changes nothing, and state answers
        // with an empty optional.
        const Queue before = q;
        q.handOff(idOf(QLatin1Char('x')), agent);
        QCOMPARE(q, before);
        q.set(idOf(QLatin1Char('x')), State::skipped());
        QCOMPARE(q, before);
        QVERIFY(!q.state(idOf(QLatin1Char('x'))));
    }

    void moved_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QChar>("item");
        // Counts places, negative towards the front. A move past either end stops at that end.
        QTest::addColumn<int>("by");
        QTest::addColumn<QString>("result");

        QTest::newRow("up one") << "abcd" << QChar('c') << -1 << "acbd";
        QTest::newRow("down one") << "abcd" << QChar('b') << 1 << "acbd";
        QTest::newRow("first up stays") << "abcd" << QChar('a') << -1 << "abcd";
        QTest::newRow("last down stays") << "abcd" << QChar('d') << 1 << "abcd";
        // From position 0 by 100 would be position 100; it is held to the last one, 3, and b, c
        // and d close up in their old order.
        QTest::newRow("by 100 goes last") << "abcd" << QChar('a') << 100 << "bcda";
        // From position 3 by -100 is held to 0, and a, b and c shift back by one.
        QTest::newRow("by -100 goes first") << "abcd" << QChar('d') << -100 << "dabc";
        QTest::newRow("absent unchanged") << "abcd" << QChar('x') << 1 << "abcd";
    }

    void moved()
    {
        QFETCH(QString, order);
        QFETCH(QChar, item);
        QFETCH(int, by);
        QFETCH(QString, result);
        QCOMPARE(letters(Queue::moved(idsOf(order), idOf(item), by)), result);
    }

    void movedOnto_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QChar>("item");
        QTest::addColumn<QChar>("onto");
        QTest::addColumn<QString>("result");

        // The item takes the position its target had: c was at 2, so a ends at 2, after c, because
        // c moved up when a was taken out.
        QTest::newRow("dragged down lands after") << "abcd" << QChar('a') << QChar('c') << "bcad";
        // The same rule in the other direction: b was at 1, so d ends at 1 and pushes b back,
        // which puts d before it.
        QTest::newRow("dragged up lands before") << "abcd" << QChar('d') << QChar('b') << "adbc";
        QTest::newRow("onto itself") << "abcd" << QChar('b') << QChar('b') << "abcd";
        // With either id absent there is no position to take, so the list comes back as it was and
        // the item isn't lost.
        QTest::newRow("onto an absent id") << "abcd" << QChar('b') << QChar('x') << "abcd";
        QTest::newRow("an absent id") << "abcd" << QChar('x') << QChar('b') << "abcd";
    }

    void movedOnto()
    {
        QFETCH(QString, order);
        QFETCH(QChar, item);
        QFETCH(QChar, onto);
        QFETCH(QString, result);
        // Passing an id as the third argument picks the overload for a drop onto an item; the test
        // above passes a number of places.
        QCOMPARE(letters(Queue::moved(idsOf(order), idOf(item), idOf(onto))), result);
    }

    void queueOrderKeepsListOrder()
    {
        // A QSet has no order to rely on, so the "ac" expected below can only come from the list.
        // The selected x isn't in the list and has to be left out, not appended.
        const QSet<QUuid> selected = {idOf(QLatin1Char('c')), idOf(QLatin1Char('a')), idOf(QLatin1Char('x'))};
        QCOMPARE(letters(Queue::queueOrder(idsOf(QStringLiteral("abcd")), selected)), QStringLiteral("ac"));
    }

    void candidates_data()
    {
        // Names the one change candidates() makes to a task that qualifies. An empty text changes
        // nothing, and so would a name that no branch there knows, so a new row needs a branch of
        // its own.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("qualifies");

        QTest::newRow("plain") << "" << true;
        QTest::newRow("other project") << "project" << false;
        QTest::newRow("archived") << "archived" << false;
        QTest::newRow("maestro") << "maestro" << false;
        QTest::newRow("demo") << "demo" << false;
        QTest::newRow("no branch") << "branch" << false;
        QTest::newRow("no steps") << "steps" << false;
        QTest::newRow("no step with files") << "files" << false;
        // The step reports changed files, but its commit equals the base, so there is nothing to
        // deliver.
        QTest::newRow("last step is the base") << "base" << false;
        QTest::newRow("delivered after the last step") << "deliveredAfter" << false;
        // Equal times count as delivered: the last step has to be strictly later than the delivery
        // for the task to qualify again.
        QTest::newRow("delivered exactly at the last step") << "deliveredAt" << false;
        QTest::newRow("step after the delivery") << "deliveredBefore" << true;
        // The fork is recorded with 1 and the task's only step has index 1, so no step is the
        // task's own. A step with index 2 would be outside this case.
        QTest::newRow("only inherited steps") << "forked" << false;
        QTest::newRow("a running task still qualifies") << "running" << true;
    }

    void candidates()
    {
        QFETCH(QString, change);
        QFETCH(bool, qualifies);
        TaskItem t = candidate(QLatin1Char('a'), TaskStatus::review, 1);
        if (change == QLatin1String("project"))
            t.projectID = QUuid::createUuid();
        else if (change == QLatin1String("archived"))
            t.archived = true;
        else if (change == QLatin1String("maestro"))
            t.maestroFlag = true;
        else if (change == QLatin1String("demo"))
            t.demo = true;
        else if (change == QLatin1String("branch"))
            t.branch.clear();
        else if (change == QLatin1String("steps"))
            t.turns.clear();
        else if (change == QLatin1String("files"))
            t.turns.first().files = 0;
        else if (change == QLatin1String("base"))
            t.turns.first().commit = t.baseCommit;
        else if (change == QLatin1String("deliveredAfter"))
            t.deliveredAt = at(31);
        else if (change == QLatin1String("deliveredAt"))
            t.deliveredAt = at(30);
        else if (change == QLatin1String("deliveredBefore"))
            t.deliveredAt = at(29);
        else if (change == QLatin1String("forked"))
            t.forkedFrom = ForkInfo{QUuid::createUuid(), 1};
        else if (change == QLatin1String("running"))
            t.status = TaskStatus::running;
        // The list holds a single task, so the size alone tells whether it got through. The
        // project asked for is p, which the random id of the "project" row doesn't match.
        QCOMPARE(Queue::candidates({t}, idOf(QLatin1Char('p'))).size(), qualifies ? 1 : 0);
    }

    void candidatesSortReviewFirstThenOldest()
    {
        // Worked through: the tasks in review come first by creation, d at 5 and b at 9; then the
        // others by creation alone, c at 0, then a and e, both at 1. Running has no place of its
        // own between review and idle. Since a and e tie, the sort has to be stable for the result
        // to be fixed.
        const QList<TaskItem> tasks = {
            candidate(QLatin1Char('a'), TaskStatus::idle, 1),
            candidate(QLatin1Char('b'), TaskStatus::review, 9),
            candidate(QLatin1Char('c'), TaskStatus::running, 0),
            candidate(QLatin1Char('d'), TaskStatus::review, 5),
            candidate(QLatin1Char('e'), TaskStatus::idle, 1), // equal keys keep the given order
        };
        QList<QUuid> ids;
        for (const TaskItem &t : Queue::candidates(tasks, idOf(QLatin1Char('p'))))
            ids.append(t.id);
        QCOMPARE(letters(ids), QStringLiteral("dbcae"));
        // Only the tasks in review are selected at the start; the running and idle ones are
        // offered but left unselected.
        QCOMPARE(Queue::defaultSelection(tasks), (QSet<QUuid>{idOf(QLatin1Char('b')), idOf(QLatin1Char('d'))}));
    }

    void isReady_data()
    {
        // As in candidates_data, this names the one change made to a task that is ready, and an
        // empty text makes none.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("ready");

        QTest::newRow("review") << "" << true;
        QTest::newRow("idle") << "idle" << true;
        QTest::newRow("running") << "running" << false;
        QTest::newRow("waiting") << "waiting" << false;
        QTest::newRow("archived") << "archived" << false;
        QTest::newRow("no changed step") << "files" << false;
        // An empty optional counts as not ready, so a caller can pass on a failed lookup without a
        // check of its own.
        QTest::newRow("no task") << "none" << false;
        // Only readiness: a delivered task with a changed step is ready.
        QTest::newRow("other candidate rules ignored") << "delivered" << true;
    }

    void isReady()
    {
        QFETCH(QString, change);
        QFETCH(bool, ready);
        // Held as an optional because that is what isReady takes, and so that the "none" row can
        // empty it.
        std::optional<TaskItem> t = candidate(QLatin1Char('a'), TaskStatus::review, 1);
        if (change == QLatin1String("idle"))
            t->status = TaskStatus::idle;
        else if (change == QLatin1String("running"))
            t->status = TaskStatus::running;
        else if (change == QLatin1String("waiting"))
            t->status = TaskStatus::waiting;
        else if (change == QLatin1String("archived"))
            t->archived = true;
        else if (change == QLatin1String("files"))
            t->turns.first().files = 0;
        else if (change == QLatin1String("none"))
            t.reset();
        else if (change == QLatin1String("delivered"))
            t->deliveredAt = at(59);
        QCOMPARE(Queue::isReady(t), ready);
    }

    void resolvePrompt_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("list");

        QTest::newRow("one") << 1 << "f1.txt";
        QTest::newRow("twenty, no suffix") << 20 << "f1.txt, f2.txt, f3.txt, f4.txt, f5.txt, f6.txt, f7.txt, f8.txt, "
                                                    "f9.txt, f10.txt, f11.txt, f12.txt, f13.txt, f14.txt, f15.txt, "
                                                    "f16.txt, f17.txt, f18.txt, f19.txt, f20.txt";
        // The list stops at 20 names and the rest are only counted: 21 - 20 gives "(e mais 1)".
        // The row of exactly twenty guards the edge, where no suffix may appear.
        QTest::newRow("twenty-one") << 21 << "f1.txt, f2.txt, f3.txt, f4.txt, f5.txt, f6.txt, f7.txt, f8.txt, "
                                            "f9.txt, f10.txt, f11.txt, f12.txt, f13.txt, f14.txt, f15.txt, "
                                            "f16.txt, f17.txt, f18.txt, f19.txt, f20.txt (e mais 1)";
    }

    void resolvePrompt()
    {
        QFETCH(int, files);
        QFETCH(QString, list);
        QStringList paths;
        for (int i = 1; i <= files; ++i)
            paths << QStringLiteral("f%1.txt").arg(i);
        // The whole text is spelled out, so a change of wording in resolvePrompt has to be made
        // here as well. The branch appears twice, once to say what failed and once inside the
        // command the agent is to run.
        QCOMPARE(Queue::resolvePrompt(QStringLiteral("Botão novo"), QStringLiteral("varnel/botao"),
                                      QStringLiteral("main"), paths),
                 QStringLiteral("Esta cópia está no estado atual de main. O Varnel tentou juntar o branch "
                                "varnel/botao (tarefa \"Botão novo\") e deu conflito em: ")
                     + list
                     + QStringLiteral(". Rode git merge varnel/botao aqui, resolva os conflitos mantendo as duas "
                                      "intenções (o que já está no projeto e o que a tarefa fez), faça o commit do "
                                      "merge, rode os testes e me diga quando terminar."));
    }

    void resolvePromptDropsControlCharacters()
    {
        // A file name may hold a line break or an escape sequence; typed to
        // an agent's terminal it would end the line early or drive the
        // terminal.
        const QString prompt = Queue::resolvePrompt(QStringLiteral("T\x1b[2Jítulo"), QStringLiteral("b\rx"),
                                                    QStringLiteral("ma\u2028in"),
                                                    {QStringLiteral("a\nb.txt"), QStringLiteral("c\u009b.txt")});
        // Two categories are checked because U+2028 is a line separator and not a control
        // character. The escape, the carriage return, the line feed and U+009B all fall under
        // Other_Control.
        for (const QChar c : prompt)
            QVERIFY2(c.category() != QChar::Other_Control && c.category() != QChar::Separator_Line,
                     qPrintable(QString::number(c.unicode(), 16)));
        // The characters are removed and nothing is put in their place, so "a\nb.txt" becomes
        // "ab.txt".
        QVERIFY(prompt.contains(QStringLiteral("em: ab.txt, c.txt.")));
        // Only the escape character itself goes. The "[2J" after it stays as plain text, which no
        // longer forms a sequence without it.
        QVERIFY(prompt.contains(QStringLiteral("(tarefa \"T[2Jítulo\")")));
        QVERIFY(prompt.contains(QStringLiteral("estado atual de main.")));
    }

    void storedFormRoundTrips()
    {
        // One item for each code, so each form a state can take is written and read once, with its
        // payload.
        Queue q = queueOf(QStringLiteral("MPCFHWRSA"), DeliverMode::pullRequest);
        // The last item, i, is the agent's, and e is the handed-off one, so the link points at an
        // item that is in the queue.
        q.items.last().replaces = idOf(QLatin1Char('e'));
        q.archiveAfter = false;
        q.running = true;
        q.notice = QStringLiteral("Merge de X desfeito. Continue a fila quando quiser.");
        q.messages.insert(idOf(QLatin1Char('a')), QStringLiteral("Título\n\nCorpo"));
        // Goes through bytes and back, not just through a QJsonObject, so the accents and line
        // breaks in the texts are put through JSON escaping too.
        const QByteArray bytes = QJsonDocument(q.toJson()).toJson();
        // The running flag and the running item have to come back as they were written. Reading
        // doesn't pause the queue.
        const std::optional<Queue> back = Queue::fromJson(QJsonDocument::fromJson(bytes).object());
        QVERIFY(back);
        QCOMPARE(*back, q);
    }

    void storedFormRefusesDamage_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not an object") << QByteArray("[1]");
        QTest::newRow("no project") << QByteArray(R"({"items":[]})");
        // One item that can't be read makes fromJson refuse the whole queue, so no task drops out
        // of it silently.
        QTest::newRow("unknown state") << QByteArray(
            R"({"projectID":"00000000-0000-4000-8000-000000000070","items":[{"id":"00000000-0000-4000-8000-000000000061","state":{"kind":"lost"}}]})");
        // The kind is known and the target is there, but a conflict needs its files as well.
        QTest::newRow("conflict without files") << QByteArray(
            R"({"projectID":"00000000-0000-4000-8000-000000000070","items":[{"id":"00000000-0000-4000-8000-000000000061","state":{"kind":"conflict","target":"main"}}]})");
        QTest::newRow("bad mode") << QByteArray(R"({"projectID":"00000000-0000-4000-8000-000000000070","mode":"push"})");
    }

    void storedFormRefusesDamage()
    {
        QFETCH(QByteArray, json);
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        // An array has to be passed on as an array: doc.object() would give an empty object for
        // "[1]", and the row would then test a missing project.
        const QJsonValue value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        QVERIFY(!Queue::fromJson(value));
    }

    void stateFileKeepsQueues()
    {
        PersistedState state;
        QVERIFY(!state.encode().contains("deliveryQueues")); // a state without queues reads as before
        Queue q = queueOf(QStringLiteral("MCW"));
        // The state file keeps queues in a stored form, not as DeliveryQueue values; stored and
        // fromStored convert between the two.
        state.deliveryQueues = {DeliveryQueues::stored(q)};
        const std::optional<PersistedState> back = PersistedState::decode(state.encode());
        QVERIFY(back);
        QCOMPARE(back->unreadParts, 0);
        QCOMPARE(back->deliveryQueues.size(), 1);
        QCOMPARE(DeliveryQueues::fromStored(back->deliveryQueues.first()), std::optional<Queue>(q));

        // A damaged queue is left out and counted, so the file is kept aside
        // before a save could lose it.
        QJsonObject root = QJsonDocument::fromJson(state.encode()).object();
        QJsonArray queues = root.value(QLatin1String("deliveryQueues")).toArray();
        // This entry has no project, and its items are a text where a list belongs. It goes after
        // the good queue, which must still be read.
        queues.append(QJsonObject{{QStringLiteral("items"), QStringLiteral("nada")}});
        root.insert(QLatin1String("deliveryQueues"), queues);
        const std::optional<PersistedState> damaged = PersistedState::decode(QJsonDocument(root).toJson());
        // Decoding as a whole still succeeds; the damage shows only in unreadParts, which the
        // first half of the test found at 0.
        QVERIFY(damaged);
        QCOMPARE(damaged->deliveryQueues.size(), 1);
        QCOMPARE(damaged->unreadParts, 1);
    }
};

QTEST_GUILESS_MAIN(TestDeliveryQueue)
#include "tst_deliveryqueue.moc"
