// Which processes an ending takes for a terminal's, by when they started:
// the kernel counts starts in whole clock ticks, so one that started in the
// tick the ending was asked in already ran then and is taken; one that
// started a tick later belongs to whatever started after the ask.

#include "Terminal/ProcessEnding.h"
#include "Terminal/ProcessTable.h"

#include <QProcess>
#include <QUuid>
#include <QtTest>

namespace {

// Pids the kernel never hands out (above its largest pid_max).
constexpr qint64 absentRoot = 5000000;
constexpr qint64 absentMember = 5000001;

} // namespace

class ProcessEndingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startedInTheTickOfTheAsk_data()
    {
        QTest::addColumn<bool>("byMark");
        QTest::addColumn<int>("ticksAfterAsk");
        QTest::addColumn<bool>("taken");
        QTest::newRow("in the session, the same tick") << false << 0 << true;
        QTest::newRow("in the session, a tick later") << false << 1 << false;
        QTest::newRow("in the session, a tick earlier") << false << -1 << true;
        QTest::newRow("carrying the mark, the same tick") << true << 0 << true;
        QTest::newRow("carrying the mark, a tick later") << true << 1 << false;
        QTest::newRow("carrying the mark, a tick earlier") << true << -1 << true;
    }

    void startedInTheTickOfTheAsk()
    {
        QFETCH(bool, byMark);
        QFETCH(int, ticksAfterAsk);
        QFETCH(bool, taken);

        ProcessEnding::Marks marks;
        QList<ProcessTable::Entry> table;
        QProcess marked;
        qint64 member = absentMember;
        if (byMark) {
            // A real process whose environment holds the task's mark, in a
            // tree and session of nobody's the ending knows.
            const QByteArray mark = "VARNEL_TASK=" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VARNEL_TASK"), QString::fromUtf8(mark.mid(12)));
            marked.setProcessEnvironment(env);
            marked.start(QStringLiteral("sleep"), {QStringLiteral("1000")});
            QVERIFY(marked.waitForStarted());
            QTRY_VERIFY(ProcessTable::environmentHolds(marked.processId(), mark));
            const std::optional<ProcessTable::Entry> e = ProcessTable::entry(marked.processId());
            QVERIFY(e);
            member = e->pid;
            table << *e;
            marks.environment = mark;
            marks.asked = quint64(qint64(e->start) - ticksAfterAsk);
        } else {
            // The first process, and one in its session outside its tree.
            ProcessTable::Entry root;
            root.pid = absentRoot;
            root.session = absentRoot;
            root.state = 'S';
            root.start = 1000;
            ProcessTable::Entry other;
            other.pid = absentMember;
            other.session = absentRoot;
            other.state = 'S';
            other.start = 5000;
            table << root << other;
            marks.root = absentRoot;
            marks.rootStart = root.start;
            marks.asked = quint64(qint64(other.start) - ticksAfterAsk);
        }

        ProcessEnding ending(marks);
        const QList<ProcessTable::Entry> &members = ending.find(table);
        const bool found = std::any_of(members.cbegin(), members.cend(),
                                       [&](const ProcessTable::Entry &e) { return e.pid == member; });
        QCOMPARE(found, taken);

        if (byMark) {
            marked.kill();
            QVERIFY(marked.waitForFinished());
        }
    }
};

QTEST_GUILESS_MAIN(ProcessEndingTest)
#include "tst_processending.moc"
