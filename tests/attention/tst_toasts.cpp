// The toast stack's clock: lives, the five-toast limit, replacement of the
// same message, pausing under the pointer, expiry and dismissal — all on
// a clock the test moves by hand.

#include "Attention/ToastTiming.h"

#include <QTest>

// The queue holds the toasts and the ToastTiming functions act on it with the time passed in, so
// no timer runs here and nothing expires until expire() is called.
class ToastsTest : public QObject
{
    Q_OBJECT

    const QDateTime t0 = QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0), Qt::UTC);

    QDateTime at(double seconds) const { return t0.addMSecs(qint64(seconds * 1000)); }

    // Flashes are all made at t0, whatever time they are pushed; a toast's life counts from the
    // push.
    IslandFlash flash(const QUuid &task, const QString &text,
                      IslandFlash::Kind kind = IslandFlash::Kind::done) const
    {
        return IslandFlash::make(task, text, kind, t0);
    }

private Q_SLOTS:
    void lives_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("life");
        QTest::newRow("done") << int(IslandFlash::Kind::done) << "Pronto · +1 \u22120" << qint64(4500);
        QTest::newRow("merged") << int(IslandFlash::Kind::merged) << "PR juntado" << qint64(4500);
        QTest::newRow("pr") << int(IslandFlash::Kind::pr) << "PR aberto" << qint64(4500);
        QTest::newRow("ci") << int(IslandFlash::Kind::blocked) << "CI falhou: o agente vai corrigir" << qint64(7000);
        // Same kind as the CI and test rows but the shorter life: for blocked toasts the text
        // decides too.
        QTest::newRow("comment") << int(IslandFlash::Kind::blocked) << "Comentário novo no PR" << qint64(4500);
        QTest::newRow("tests") << int(IslandFlash::Kind::blocked) << "Testes falharam" << qint64(7000);
    }

    void lives()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(qint64, life);
        ToastQueue q;
        q.push(flash(QUuid::createUuid(), text, IslandFlash::Kind(kind)), at(0));
        QCOMPARE(ToastTiming::lifeMs(q.items.first().flash), life);
        QCOMPARE(ToastTiming::nextDeadline(q), at(life / 1000.0));
        // One millisecond early nothing goes, and expire() returns false.
        QVERIFY(!ToastTiming::expire(q, at(life / 1000.0 - 0.001)));
        // A deadline exactly now expires.
        QVERIFY(ToastTiming::expire(q, at(life / 1000.0)));
        QVERIFY(q.items.isEmpty());
        QVERIFY(!ToastTiming::nextDeadline(q));
    }

    void sixthPushDropsOldestAndSameTextReplaces()
    {
        ToastQueue q;
        const QUuid task = QUuid::createUuid();
        for (int i = 0; i < 6; ++i)
            q.push(flash(task, QStringLiteral("m%1").arg(i)), at(i));
        QCOMPARE(q.items.size(), 5);
        QCOMPARE(q.items.first().flash.text, QStringLiteral("m1"));
        // m0 was dropped, so m1 is first: pushed at 1 s with 4.5 s to live, it ends at 5.5 s.
        QCOMPARE(q.items.first().deadline, at(1 + 4.5));

        // The same text for the same task moves to the end with a fresh life;
        // the same text for another task stands beside it.
        q.push(flash(task, QStringLiteral("m2")), at(10));
        // Moving m2 gives m1, m3, m4, m5, m2. This push makes six, so m1 drops out and m2 lands at
        // index 3. The earlier toasts are past their deadlines by now, yet pushing does not expire
        // them.
        q.push(flash(QUuid::createUuid(), QStringLiteral("m3")), at(10));
        QCOMPARE(q.items.size(), 5);
        QCOMPARE(q.items[3].flash.text, QStringLiteral("m2"));
        QCOMPARE(q.items[3].deadline, at(14.5));
        QCOMPARE(q.items.count(), 5);
    }

    void pauseKeepsRemainingLife()
    {
        ToastQueue q;
        q.push(flash(QUuid::createUuid(), QStringLiteral("a")), at(8));
        ToastTiming::pause(q, at(10));
        ToastTiming::pause(q, at(11)); // the first pause time holds
        // While paused there is no next deadline, and expire() removes nothing however late it is
        // called.
        QVERIFY(!ToastTiming::nextDeadline(q));
        QVERIFY(!ToastTiming::expire(q, at(100)));
        QCOMPARE(q.items.size(), 1);

        // Pushed while paused: its full life starts at the resume.
        q.push(flash(QUuid::createUuid(), QStringLiteral("b")), at(12));
        ToastTiming::resume(q, at(13));
        // The toast was due at 12.5 s and the pause ran from 10 s to 13 s, so it moves by 3 s to
        // 15.5 s. Had the second pause call counted, it would move by only 2 s.
        QCOMPARE(q.items[0].deadline, at(12.5 + 3));
        // Pushed at 12 s, during the pause, it gets its 4.5 s from the resume at 13 s and ends at
        // 17.5 s.
        QCOMPARE(q.items[1].deadline, at(13 + 4.5));
        QCOMPARE(ToastTiming::nextDeadline(q), at(15.5));
    }

    void resumeWithoutPauseAndUnknownDismissChangeNothing()
    {
        ToastQueue q;
        q.push(flash(QUuid::createUuid(), QStringLiteral("a")), at(0));
        // A full copy, so the comparison below covers the pause state as well as the toasts, as
        // far as the queue's == does.
        const ToastQueue before = q;
        ToastTiming::resume(q, at(5));
        ToastTiming::dismiss(q, QUuid::createUuid());
        QCOMPARE(q, before);
        ToastTiming::dismiss(q, q.items.first().flash.id);
        QVERIFY(q.items.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ToastsTest)
#include "tst_toasts.moc"
