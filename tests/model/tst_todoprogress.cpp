#include "Model/TaskListTracker.h"
#include "Model/TodoProgress.h"
#include "model/JsonText.h"

#include <QTest>

namespace {

// Returns an optional because QCOMPARE wants the same type on both sides, and the functions under
// test return optionals.
std::optional<TodoProgress> progress(qint64 done, qint64 total)
{
    return TodoProgress{done, total};
}

QJsonObject create()
{
    // What the hook script writes for a TaskCreate call.
    return JsonText::object("{'tool_name':'TaskCreate','target':''}");
}

// Unlike create(), this names an item and its status. Both are sent as strings, the only form of
// id the tracker takes.
QJsonObject update(const QString &id, const QString &status)
{
    return QJsonObject{{QStringLiteral("tool_name"), QStringLiteral("TaskUpdate")},
                       {QStringLiteral("target"), QString()},
                       {QStringLiteral("task_id"), id},
                       {QStringLiteral("task_status"), status}};
}

} // namespace

class TestTodoProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromStatuses()
    {
        QCOMPARE(TodoProgress::fromStatuses({"completed", "pending", "completed"}), progress(2, 3));
        // The match is exact and case sensitive: "Completed" counts towards the total but not as
        // done, which gives 0 of 2.
        QCOMPARE(TodoProgress::fromStatuses({"Completed", "in_progress"}), progress(0, 2));
        QVERIFY(!TodoProgress::fromStatuses({}));
    }

    void fromHook_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<qint64>("done"); // -1: no progress
        QTest::addColumn<qint64>("total");
        QTest::newRow("usual") << QByteArray("{'tool_name':'TodoWrite','target':'','todos_done':1,'todos_total':4}") << qint64(1) << qint64(4);
        // The done count is held between zero and the total, so 5 of 3 becomes 3 of 3 and -1 of 3
        // becomes 0 of 3.
        QTest::newRow("done above total") << QByteArray("{'tool_name':'TodoWrite','todos_done':5,'todos_total':3}") << qint64(3) << qint64(3);
        QTest::newRow("done negative") << QByteArray("{'tool_name':'TodoWrite','todos_done':-1,'todos_total':3}") << qint64(0) << qint64(3);
        QTest::newRow("no done") << QByteArray("{'tool_name':'TodoWrite','todos_total':3}") << qint64(0) << qint64(3);
        // An unusable done count falls back to zero, while an unusable total, as in the "total
        // text" row, leaves no progress at all.
        QTest::newRow("done text") << QByteArray("{'tool_name':'TodoWrite','todos_done':'2','todos_total':3}") << qint64(0) << qint64(3);
        // Fractions are cut, not rounded: 1.9 becomes 1 and 3.5 becomes 3.
        QTest::newRow("fractions") << QByteArray("{'tool_name':'TodoWrite','todos_done':1.9,'todos_total':3.5}") << qint64(1) << qint64(3);
        QTest::newRow("zero total") << QByteArray("{'tool_name':'TodoWrite','todos_done':0,'todos_total':0}") << qint64(-1) << qint64(0);
        QTest::newRow("no total") << QByteArray("{'tool_name':'TodoWrite','todos_done':2}") << qint64(-1) << qint64(0);
        QTest::newRow("total text") << QByteArray("{'tool_name':'TodoWrite','todos_done':1,'todos_total':'3'}") << qint64(-1) << qint64(0);
        QTest::newRow("other tool") << QByteArray("{'tool_name':'TaskCreate','todos_done':1,'todos_total':3}") << qint64(-1) << qint64(0);
        QTest::newRow("no tool") << QByteArray("{'todos_done':1,'todos_total':3}") << qint64(-1) << qint64(0);
    }
    void fromHook()
    {
        QFETCH(QByteArray, payload);
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        const std::optional<TodoProgress> p = TodoProgress::fromHook(JsonText::object(payload));
        // A negative done marks a row without progress. The total of such a row is not looked at.
        if (done < 0)
            QVERIFY(!p);
        else
            QCOMPARE(p, progress(done, total));
    }

    void fromCodexPlan_data()
    {
        QTest::addColumn<QByteArray>("arguments");
        QTest::addColumn<qint64>("done"); // -1: no progress
        QTest::addColumn<qint64>("total");
        QTest::newRow("real call")
            << QByteArray("{\"explanation\":\"Plano\",\"plan\":[{\"step\":\"Ler o código\",\"status\":\"completed\"},"
                          "{\"step\":\"Corrigir\",\"status\":\"in_progress\"},{\"step\":\"Testar\",\"status\":\"pending\"}]}")
            << qint64(1) << qint64(3);
        // A step without a status still counts towards the total, so one completed step and one
        // bare step give 1 of 2.
        QTest::newRow("missing status") << QByteArray("{\"plan\":[{\"status\":\"completed\"},{\"step\":\"b\"}]}") << qint64(1) << qint64(2);
        QTest::newRow("element not object") << QByteArray("{\"plan\":[\"a\"]}") << qint64(-1) << qint64(0);
        QTest::newRow("empty plan") << QByteArray("{\"plan\":[]}") << qint64(-1) << qint64(0);
        QTest::newRow("plan not array") << QByteArray("{\"plan\":{}}") << qint64(-1) << qint64(0);
        QTest::newRow("top level array") << QByteArray("[{\"status\":\"completed\"}]") << qint64(-1) << qint64(0);
        QTest::newRow("not json") << QByteArray("plan: feito") << qint64(-1) << qint64(0);
    }
    void fromCodexPlan()
    {
        QFETCH(QByteArray, arguments);
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        // Takes the raw bytes and parses them itself, so text that is not JSON has to end in no
        // value too.
        const std::optional<TodoProgress> p = TodoProgress::fromCodexPlan(arguments);
        if (done < 0)
            QVERIFY(!p);
        else
            QCOMPARE(p, progress(done, total));
    }

    void storedProgressIsStrict()
    {
        QCOMPARE(TodoProgress::fromJson(JsonText::parse("{'done':2,'total':5}")), progress(2, 5));
        QVERIFY(!TodoProgress::fromJson(JsonText::parse("{'done':2}")));
        // Stored data gets no fallback: a done count written as text is refused here, where
        // fromHook() would read it as zero.
        QVERIFY(!TodoProgress::fromJson(JsonText::parse("{'done':'2','total':5}")));
        // Pins the key names of the stored form, which fromJson() must find again.
        QCOMPARE(JsonText::keys(TodoProgress{1, 2}.toJson()), QStringList({"done", "total"}));
    }

    void longLabel_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1 of 1") << qint64(1) << qint64(1) << "1 de 1 item da lista feito";
        QTest::newRow("2 of 5") << qint64(2) << qint64(5) << "2 de 5 itens da lista feitos";
        // The noun follows the total and the participle follows the done count, so 0 of 1 pairs
        // the singular "item" with the plural "feitos".
        QTest::newRow("0 of 1") << qint64(0) << qint64(1) << "0 de 1 item da lista feitos";
        QTest::newRow("1 of 1200") << qint64(1) << qint64(1200) << "1 de 1200 itens da lista feito";
    }
    void longLabel()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(QString, expected);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((TodoProgress{done, total}.longLabel()), expected);
    }

    void trackerNumbersCreatedItems()
    {
        TaskListTracker t;
        QVERIFY(t.apply(create()));
        QVERIFY(t.apply(create()));
        QVERIFY(t.apply(create()));
        QCOMPARE(t.order, QStringList({"1", "2", "3"}));
        QCOMPARE(t.progress(), progress(0, 3));
        QVERIFY(t.apply(update(QStringLiteral("2"), QStringLiteral("completed"))));
        QCOMPARE(t.progress(), progress(1, 3));
        // Repeating a status the item already has changes nothing, so apply() returns false.
        QVERIFY(!t.apply(update(QStringLiteral("2"), QStringLiteral("completed"))));
        QVERIFY(t.apply(update(QStringLiteral("3"), QStringLiteral("deleted"))));
        // The new number is one above the highest still listed. With "3" deleted the highest is 2,
        // so "3" is given out again, and it starts as pending.
        QVERIFY(t.apply(create()));
        QCOMPARE(t.order, QStringList({"1", "2", "3"}));
        QCOMPARE(t.items.value(QStringLiteral("3")), QStringLiteral("pending"));
    }

    void trackerLearnsUnknownIds()
    {
        TaskListTracker t;
        // An update for an id not seen before adds the item, so a list begun elsewhere can still
        // be followed.
        QVERIFY(t.apply(update(QStringLiteral("7"), QStringLiteral("in_progress"))));
        QCOMPARE(t.progress(), progress(0, 1));
        QVERIFY(t.apply(create()));
        QCOMPARE(t.order, QStringList({"7", "8"}));
        // Ids that are not whole decimal numbers do not take part in numbering.
        QVERIFY(t.apply(update(QStringLiteral("abc"), QStringLiteral("pending"))));
        // Twenty digits do not fit in 64 bits. The item is kept, but the next number still comes
        // from 8 and is 9.
        QVERIFY(t.apply(update(QStringLiteral("99999999999999999999"), QStringLiteral("pending"))));
        QVERIFY(t.apply(create()));
        QCOMPARE(t.order.last(), QStringLiteral("9"));
    }

    void trackerIgnoresUnusablePayloads()
    {
        TaskListTracker t;
        QVERIFY(t.apply(update(QStringLiteral(" \t4 "), QStringLiteral("pending"))));
        QCOMPARE(t.order, QStringList({"4"}));
        // A copy to compare with at the end, which shows that a refused payload leaves no trace in
        // the list.
        const TaskListTracker before = t;
        QVERIFY(!t.apply(update(QString(), QStringLiteral("pending"))));
        QVERIFY(!t.apply(update(QStringLiteral("  "), QStringLiteral("pending"))));
        QVERIFY(!t.apply(update(QStringLiteral("4"), QString())));
        // Deleting an unknown id must not add it first.
        QVERIFY(!t.apply(update(QStringLiteral("5"), QStringLiteral("deleted"))));
        // A numeric id is refused, although item "4" exists under its string form.
        QVERIFY(!t.apply(JsonText::object("{'tool_name':'TaskUpdate','task_id':4,'task_status':'completed'}")));
        QVERIFY(!t.apply(JsonText::object("{'tool_name':'TodoWrite','todos_done':1,'todos_total':2}")));
        QVERIFY(!t.apply(JsonText::object("{'target':''}")));
        QCOMPARE(t, before);
    }

    void trackerStaysBoundedWhateverTheAgentSends()
    {
        TaskListTracker t;
        for (int i = 0; i < TaskListTracker::kItemsMax + 50; ++i)
            t.apply(create());
        // The list is already full here, so this covers the second way to add an item, an update
        // with an unknown id.
        for (int i = 0; i < 50; ++i)
            t.apply(update(QStringLiteral("x%1").arg(i), QStringLiteral("pending")));
        QCOMPARE(t.order.size(), TaskListTracker::kItemsMax);
        QCOMPARE(t.items.size(), TaskListTracker::kItemsMax);
        // Items already on the list still change.
        QVERIFY(t.apply(update(QStringLiteral("1"), QStringLiteral("completed"))));
        QCOMPARE(t.progress(), progress(1, TaskListTracker::kItemsMax));
        QVERIFY(!t.apply(update(QString(TaskListTracker::kWordMax + 1, QLatin1Char('7')), QStringLiteral("pending"))));
        // Item "2" exists, so the refusal comes from the length of the status, one character past
        // the limit.
        QVERIFY(!t.apply(update(QStringLiteral("2"), QString(TaskListTracker::kWordMax + 1, QLatin1Char('z')))));
    }

    void trackerNumberingAtTheTopOfTheRange()
    {
        TaskListTracker t;
        QVERIFY(t.apply(update(QStringLiteral("9223372036854775807"), QStringLiteral("pending"))));
        // The listed id is the largest signed 64-bit number. There is no next one, so the item is
        // refused instead of the number wrapping round.
        QVERIFY(!t.apply(create()));
        QCOMPARE(t.order.size(), 1);
    }

    void dropCompleted()
    {
        TaskListTracker t;
        t.apply(update(QStringLiteral("1"), QStringLiteral("pending")));
        t.apply(update(QStringLiteral("2"), QStringLiteral("completed")));
        t.apply(update(QStringLiteral("3"), QStringLiteral("pending")));
        t.dropCompleted();
        // The remaining items keep their order and their ids; nothing is renumbered.
        QCOMPARE(t.order, QStringList({"1", "3"}));
        QCOMPARE(t.items.size(), 2);
        QCOMPARE(t.progress(), progress(0, 2));

        TaskListTracker done;
        done.apply(update(QStringLiteral("1"), QStringLiteral("completed")));
        done.dropCompleted();
        // A list emptied this way has no progress, rather than 0 of 0.
        QVERIFY(!done.progress());
        QVERIFY(done.order.isEmpty() && done.items.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTodoProgress)
#include "tst_todoprogress.moc"
