#include "Team/TeamLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The team log written on its own thread: every line asked for is there, in
// the order asked, once a reader looks.
class TeamLogTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static TeamLog::Entry entry(int n)
    {
        return TeamLog::Entry{QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).addSecs(n),
                              QUuid::fromString(QStringLiteral("6f1c5a7e-3b2d-4c8a-9e10-2a4b6c8d0e1f")),
                              QStringLiteral("allowed"), QStringLiteral("linha %1").arg(n)};
    }

private Q_SLOTS:
    void laterAppendsKeepTheirOrder_data()
    {
        QTest::addColumn<qint64>("maxBytes");
        QTest::newRow("no trim") << TeamLog::defaultMaxBytes;
        // Trimmed several times on the way: the newest lines stay, in order.
        QTest::newRow("trimmed") << qint64(4096);
    }
    void laterAppendsKeepTheirOrder()
    {
        QFETCH(qint64, maxBytes);
        const QString file = m_dir.filePath(QStringLiteral("log-%1.jsonl").arg(maxBytes));
        const int count = 300;
        for (int n = 0; n < count; ++n)
            TeamLog::appendLater(file, entry(n), maxBytes);
        const QList<TeamLog::Entry> read = TeamLog::read(file);
        QVERIFY(!read.isEmpty());
        QVERIFY(maxBytes < TeamLog::defaultMaxBytes || read.size() == count);
        // The last lines asked for, each once, oldest first.
        const int first = count - int(read.size());
        for (int i = 0; i < read.size(); ++i) {
            QCOMPARE(read.at(i).text, entry(first + i).text);
            QCOMPARE(read.at(i).date, entry(first + i).date);
        }
    }

    void flushWaitsForTheDisk()
    {
        const QString file = m_dir.filePath(QStringLiteral("flush.jsonl"));
        TeamLog::appendLater(file, entry(1));
        TeamLog::appendLater(file, entry(2));
        TeamLog::flush();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count('\n'), 2);
    }
};

QTEST_GUILESS_MAIN(TeamLogTest)
#include "tst_teamlog.moc"
