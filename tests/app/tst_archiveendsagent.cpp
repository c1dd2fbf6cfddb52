// Archiving a task ends everything its agent left running, the way the
// running app does it: the real Claude Code (offline, against the scripted
// model) in a persistent session of varnel-pty starts, through its shell
// tool, one process in a session and process group of its own and one that
// stops itself, both deaf to the hang-up and orphaned at once. Once the task
// is archived (as a delivery or the forgetting of its project does) no
// process of the task remains.

#include "Attention/DecisionAnswering.h"
#include "Foundation/IdText.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Terminal/ProcessTable.h"
#include "Terminal/TerminalManager.h"
#include "support/Prerequisites.h"
#include "support/ProcessGone.h"
#include "support/RealClaudeApp.h"
#include "support/TempGitRepo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// This user's processes that carry the task's mark, but this one.
QList<qint64> markedProcesses(const QUuid &task)
{
    const QByteArray mark = QByteArrayLiteral("VARNEL_TASK=") + IdText::of(task).toUtf8();
    QList<qint64> found;
    for (const ProcessTable::Entry &e : ProcessTable::read()) {
        if (e.pid != QCoreApplication::applicationPid() && !e.ended() && ProcessTable::environmentHolds(e.pid, mark))
            found << e.pid;
    }
    return found;
}

QString executableOf(qint64 pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
}

} // namespace

class ArchiveEndsAgentTest : public QObject
{
    Q_OBJECT

    RealClaudeApp m_app{QStringLiteral("/tmp/vae-XXXXXX")};
    std::unique_ptr<TempGitRepo> m_repo;

    QString marks() const { return m_app.path(QStringLiteral("marks")); }

    bool waitFor(const std::function<bool()> &done, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            // The permission to run the shell command, as from the island.
            const QList<Decision> pending = m_app.store().live().decisions();
            for (const Decision &d : pending)
                DecisionAnswering::answer(m_app.store(), d, true, false);
            if (done())
                return true;
            QTest::qWait(100);
        }
        return done();
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_PREREQUISITE(RealClaude::missing());
        QVERIFY(m_app.prepare(QStringLiteral("archiveendsagent")));
        QVERIFY(QDir().mkpath(marks()));
        const QString left = QDir(marks()).filePath(QStringLiteral("left"));
        const QString stopped = QDir(marks()).filePath(QStringLiteral("stopped"));
        const QString command =
            QStringLiteral("(setsid sh -c 'trap \"\" HUP; echo $$ > %1; exec sleep 600' </dev/null >/dev/null 2>&1 &); "
                           "(setsid sh -c 'trap \"\" HUP; echo $$ > %2; kill -STOP $$; exec sleep 601' "
                           "</dev/null >/dev/null 2>&1 &); echo feito")
                .arg(left, stopped);
        const QJsonObject bash{{QStringLiteral("name"), QStringLiteral("Bash")},
                               {QStringLiteral("input"),
                                QJsonObject{{QStringLiteral("command"), command},
                                            {QStringLiteral("description"), QStringLiteral("Deixa processos")}}}};
        const QJsonArray rules{
            QJsonObject{{QStringLiteral("match"), QStringLiteral("DEIXE")},
                        {QStringLiteral("after_tool"), false},
                        {QStringLiteral("times"), 1},
                        {QStringLiteral("reply"),
                         QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("Vou deixar dois processos.")}},
                                    QJsonObject{{QStringLiteral("tool_use"), bash}}}}},
            QJsonObject{{QStringLiteral("after_tool"), true},
                        {QStringLiteral("reply"),
                         QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("Deixei os dois.")}}}}},
        };
        QVERIFY(m_app.startModel(QJsonDocument(QJsonObject{{QStringLiteral("rules"), rules}}).toJson()));
    }

    void archiveEndsEveryProcessOfTheTask()
    {
        m_repo = std::make_unique<TempGitRepo>();
        m_repo->writeFile(QStringLiteral("app.txt"), "versão 1\n");
        m_repo->commitAll(QStringLiteral("Base"));
        QVERIFY(m_app.start(m_repo->path()));

        QProcess tool;
        QVERIFY(m_app.request(tool, QStringLiteral("DEIXE dois processos rodando")));
        QCOMPARE(tool.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_app.store().tasks().size() == 1, 60000);
        const QUuid id = m_app.store().tasks().first().id;

        const QString leftFile = QDir(marks()).filePath(QStringLiteral("left"));
        const QString stoppedFile = QDir(marks()).filePath(QStringLiteral("stopped"));
        QVERIFY2(waitFor([&] { return m_app.store().task(id)->turns.size() == 1; }, 120000),
                 qPrintable(m_app.screen(id)));
        const qint64 left = readFile(leftFile).trimmed().toLongLong();
        const qint64 stopped = readFile(stoppedFile).trimmed().toLongLong();
        QVERIFY(left > 0);
        QVERIFY(stopped > 0);
        // One leads a session and group of its own; the other is stopped.
        QTRY_VERIFY(ProcessTable::entry(stopped) && ProcessTable::entry(stopped)->state == 'T');
        QCOMPARE(ProcessTable::entry(left)->session, left);

        // What runs for the task now: the session, its shell, the agent and
        // the two it left.
        const QList<qint64> before = markedProcesses(id);
        QVERIFY(before.contains(left));
        QVERIFY(before.contains(stopped));
        const QString claude = QFileInfo(RealClaude::program()).canonicalFilePath();
        QVERIFY2(std::any_of(before.cbegin(), before.cend(), [&](qint64 pid) { return executableOf(pid) == claude; }),
                 "the agent itself was not found among the task's processes");
        ProcessGone gone(before);

        m_app.store().archive(id);
        for (qint64 pid : before)
            QTRY_VERIFY2_WITH_TIMEOUT(gone.gone(pid),
                                      qPrintable(QStringLiteral("process %1 (%2) of the archived task survived")
                                                     .arg(pid)
                                                     .arg(executableOf(pid))),
                                      20000);
        QTRY_VERIFY_WITH_TIMEOUT(markedProcesses(id).isEmpty(), 10000);
    }

    void cleanupTestCase() { m_app.finish(); }
};

QTEST_MAIN(ArchiveEndsAgentTest)
#include "tst_archiveendsagent.moc"
