// The palette's content search job: which queries it searches, its results
// for the current query only (the step texts first, then with the
// conversations), and a busy flag that a cancelled search never takes from
// the newer one.

#include "ContentSearch/SearchJobs.h"

#include "support/BuildPaths.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A job whose searches the test ends by hand.
class HeldJob : public QueryJob
{
public:
    HeldJob()
        : QueryJob(0)
    {
    }
    QList<quint64> begun;
    void end(quint64 generation) { markDone(generation); }

protected:
    bool accepts(const QString &trimmed) const override { return trimmed.size() >= 2; }
    void begin(quint64 generation, const QString &, std::shared_ptr<std::atomic<bool>>) override
    {
        markBusy(generation);
        begun.append(generation);
    }
    bool clearResults() override { return false; }
};

TaskItem taskSaying(const QString &prompt, const QString &reply)
{
    TaskItem t;
    Turn step;
    step.index = 1;
    step.prompt = prompt;
    t.turns = {step};
    t.lastMessage = reply;
    return t;
}

} // namespace

class SearchJobsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void busyFlagBelongsToTheCurrentQuery()
    {
        HeldJob job;
        job.setQuery(QStringLiteral("ab"));
        QTRY_COMPARE(job.begun.size(), 1);
        QVERIFY(job.busy());
        // A newer query cancels the first search; the newer one begins.
        job.setQuery(QStringLiteral("abc"));
        QVERIFY(job.busy());
        QTRY_COMPARE(job.begun.size(), 2);
        // The cancelled search ends late: the flag stays the newer one's.
        job.end(job.begun.at(0));
        QVERIFY(job.busy());
        job.end(job.begun.at(1));
        QVERIFY(!job.busy());
    }

    void cancelledSearchEndingBeforeTheNextClearsTheFlag()
    {
        HeldJob job;
        job.setQuery(QStringLiteral("ab"));
        QTRY_COMPARE(job.begun.size(), 1);
        job.setQuery(QStringLiteral("a"));
        job.end(job.begun.at(0));
        QVERIFY(!job.busy());
    }

    void busyFromTheKeystrokeThroughThePause()
    {
        HeldJob job;
        job.setQuery(QStringLiteral("ab"));
        // Busy before its search begins: its hits are on their way.
        QVERIFY(job.busy());
        QVERIFY(job.begun.isEmpty());
        QTRY_COMPARE(job.begun.size(), 1);
        job.end(job.begun.at(0));
        QVERIFY(!job.busy());

        // The next keystroke after a finished search.
        job.setQuery(QStringLiteral("abc"));
        QVERIFY(job.busy());
        // Cancelled in its pause: no longer busy, and its search never begins.
        job.cancel();
        QVERIFY(!job.busy());
        QCoreApplication::processEvents();
        QCOMPARE(job.begun.size(), 1);

        // A query too short to search, typed in the pause of a longer one.
        job.setQuery(QStringLiteral("abcd"));
        QVERIFY(job.busy());
        job.setQuery(QStringLiteral("a"));
        QVERIFY(!job.busy());
        QCoreApplication::processEvents();
        QCOMPARE(job.begun.size(), 1);
    }

    void queriesSearched_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("searched");
        QTest::newRow("one character") << u"a"_qs << false;
        QTest::newRow("two characters") << u"ab"_qs << true;
        QTest::newRow("two letters within spaces") << u"  ab \n"_qs << true;
        QTest::newRow("one emoji of two code points each") << u"👍🏽"_qs << false;
        QTest::newRow("two emoji") << u"👍🏽👍🏽"_qs << true;
        QTest::newRow("a command") << u"/revisar"_qs << false;
    }

    void queriesSearched()
    {
        QFETCH(QString, query);
        QFETCH(bool, searched);
        int gathered = 0;
        ContentSearchJob job([&] {
            ++gathered;
            return ContentSearchJob::Input{};
        });
        job.setPause(0);
        QSignalSpy busy(&job, &QueryJob::busyChanged);
        job.setQuery(query);
        if (searched) {
            QTRY_COMPARE(busy.count(), 2);
            QCOMPARE(gathered, 1);
        } else {
            QCoreApplication::processEvents();
            QCOMPARE(gathered, 0);
            QVERIFY(!job.busy());
        }
    }

    void findsStepsThenConversations()
    {
        QTemporaryDir home;
        const QString root = home.filePath(QStringLiteral("projects"));
        const QString log = root + QStringLiteral("/-repo/s.jsonl");
        QVERIFY(QDir().mkpath(QFileInfo(log).absolutePath()));
        QVERIFY(QFile::copy(BuildPaths::source(QStringLiteral("/tests/chat/fixtures/claude-session.jsonl")), log));

        TaskItem a = taskSaying(QStringLiteral("crie as notas do projeto"), QStringLiteral("feito"));
        TaskItem b = taskSaying(QStringLiteral("outra coisa"), QStringLiteral("nada"));
        b.transcriptPath = log;
        b.agent = AgentKind::claude;
        ContentSearchJob job([&] {
            return ContentSearchJob::Input{{a, b}, {{b.id, b.lastActivity(), log, {root}}}};
        });
        job.setPause(0);
        QSignalSpy changed(&job, &QueryJob::resultsChanged);
        QSignalSpy busy(&job, &QueryJob::busyChanged);
        job.setQuery(QStringLiteral("NOTAS"));
        // On while it searches, off when it ends.
        QTRY_COMPARE(busy.count(), 2);
        QVERIFY(!job.busy());
        const QList<ContentSearch::Hit> hits = job.hits();
        QCOMPARE(hits.size(), 2);
        QCOMPARE(hits.at(0).taskID, a.id);
        QCOMPARE(hits.at(0).field, ContentSearch::Field::prompt);
        QCOMPARE(hits.at(1).taskID, b.id);
        QCOMPARE(hits.at(1).field, ContentSearch::Field::transcript);
        // The step hit alone, then both.
        QCOMPARE(changed.count(), 2);

        // A newer query clears the hits at once.
        job.setQuery(QStringLiteral("xyzzy"));
        QVERIFY(job.hits().isEmpty());
        QTRY_COMPARE(busy.count(), 4);
        QVERIFY(job.hits().isEmpty());
    }

    void onlyTheCurrentQueryGetsHits()
    {
        TaskItem a = taskSaying(QStringLiteral("alfa beta"), QString());
        ContentSearchJob job([&] { return ContentSearchJob::Input{{a}, {}}; });
        job.setPause(0);
        job.setQuery(QStringLiteral("alfa"));
        // Replaced before its result can arrive: only "beta" lands.
        QSignalSpy busy(&job, &QueryJob::busyChanged);
        job.setQuery(QStringLiteral("beta"));
        // Busy all along, from the first query's pause to the end of the
        // second's search.
        QTRY_COMPARE(busy.count(), 1);
        QVERIFY(!job.busy());
        QCOMPARE(job.hits().size(), 1);
        QCOMPARE(job.hits().first().snippet.match, QStringLiteral("beta"));
        job.cancel();
        QVERIFY(!job.busy());
    }
};

QTEST_GUILESS_MAIN(SearchJobsTest)
#include "tst_searchjobs.moc"
