// The varnel tool when no app runs on its data folder: it says so at once
// instead of waiting out its time limit, takes its request back, and still
// waits for an app that runs but has not answered yet.

#include "cli/CliProcess.h"
#include "cli/FakeBridge.h"

#include <QtTest>

using namespace CliTest;

namespace {

const QByteArray noAnswer = "O app Varnel não respondeu. Ele está aberto?\n";

bool hasRequest(const QString &folder)
{
    for (const QString &name : folderEntries(folder)) {
        if (name.endsWith(QLatin1String(".req")))
            return true;
    }
    return false;
}

} // namespace

class AppClosedTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every verb here waits a minute or more for an answer; the run must end
    // well before that.
    void closedAppIsToldAtOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("lock free") << "free" << QStringList{"send", "abc123", "oi"};
        QTest::newRow("lock file missing") << "no file" << QStringList{"spawn", "--agent", "claude", "faz"};
        QTest::newRow("data folder missing") << "no folder" << QStringList{"tasks"};
        QTest::newRow("data folder under ~, missing") << "tilde" << QStringList{"ask", "posso?"};
        QTest::newRow("wait") << "free" << QStringList{"wait", "abc123"};
    }

    void closedAppIsToldAtOnce()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, arguments);
        CliSandbox sandbox;
        sandbox.closeApp();
        QProcessEnvironment environment = sandbox.environment();
        if (how == QLatin1String("no file"))
            QVERIFY(QFile::remove(QDir(sandbox.dataDir()).filePath("app.lock")));
        if (how == QLatin1String("no folder"))
            QVERIFY(QDir(sandbox.dataDir()).removeRecursively());
        if (how == QLatin1String("tilde"))
            environment.insert("VARNEL_HOME", "~/dados");

        const CliResult result = runCli(arguments, environment, 30000);
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.err, noAnswer);
        QCOMPARE(folderEntries(sandbox.rpcDir()), QStringList());
    }

    // An app that holds its lock but is slow to answer is waited for.
    void runningAppIsWaitedFor()
    {
        CliSandbox sandbox;
        FakeBridge bridge(sandbox.rpcDir());
        bridge.setResponder([](const BridgeRequest &) { return FakeBridge::reply(true, "tudo certo"); });
        CliRun run({"tasks"}, sandbox.environment());
        QTRY_VERIFY_WITH_TIMEOUT(hasRequest(sandbox.rpcDir()), 20000);
        QTest::qWait(1500); // the tool looks at the lock several times meanwhile
        bridge.start();
        const CliResult result = run.finish(60000);
        QVERIFY(result.finished);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.out, QByteArray("tudo certo\n"));
        QCOMPARE(result.exitCode, 0);
    }

    // The app quits while the tool waits: the tool stops waiting soon after
    // (spawn would otherwise wait five minutes) and takes its request back.
    void appQuitsWhileWaiting()
    {
        CliSandbox sandbox;
        CliRun run({"spawn", "--agent", "claude", "faz"}, sandbox.environment());
        QTRY_VERIFY_WITH_TIMEOUT(hasRequest(sandbox.rpcDir()), 20000);
        sandbox.closeApp();
        const CliResult result = run.finish(60000);
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, noAnswer);
        QCOMPARE(folderEntries(sandbox.rpcDir()), QStringList());
    }

    // The app took the request and ended before it answered: the next app
    // to start answers it, so the tool waits on across the restart instead
    // of giving up on a request that may be done already.
    void claimedRequestIsWaitedForAcrossARestart()
    {
        CliSandbox sandbox;
        FakeBridge bridge(sandbox.rpcDir());
        bridge.setResponder([](const BridgeRequest &) { return std::nullopt; });
        bridge.start();
        CliRun run({"spawn", "--agent", "claude", "faz"}, sandbox.environment());
        QTRY_COMPARE_WITH_TIMEOUT(bridge.requests().size(), 1, 20000);
        bridge.stop();
        sandbox.closeApp();
        // Longer than the tool gives an app that let go of its lock to come
        // back before it takes an unclaimed request back.
        QTest::qWait(4500);
        QVERIFY(sandbox.holdAppLock(sandbox.dataDir()));
        QVERIFY(FakeBridge::publish(sandbox.rpcDir(), bridge.requests().first().id,
                                    FakeBridge::reply(true, "Criei a tarefa abc123.")));
        const CliResult result = run.finish(60000);
        QVERIFY(result.finished);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.out, QByteArray("Criei a tarefa abc123.\n"));
        QCOMPARE(result.exitCode, 0);
    }

    // Where the lock cannot tell, nothing is concluded: the tool waits for an
    // answer as always, and gets it.
    void nothingConcludedWhenTheLockCannotTell_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("request folder given without a data folder") << "no home";
        QTest::newRow("relative data folder") << "relative";
        QTest::newRow("lock file is a link") << "link";
    }

    void nothingConcludedWhenTheLockCannotTell()
    {
        QFETCH(QString, how);
        CliSandbox sandbox;
        sandbox.closeApp();
        QProcessEnvironment environment = sandbox.environment();
        if (how == QLatin1String("no home"))
            environment.remove("VARNEL_HOME");
        if (how == QLatin1String("relative"))
            environment.insert("VARNEL_HOME", "pasta-relativa-que-nao-existe");
        if (how == QLatin1String("link")) {
            const QString lock = QDir(sandbox.dataDir()).filePath("app.lock");
            QVERIFY(QFile::remove(lock));
            QFile target(QDir(sandbox.path()).filePath("alvo"));
            QVERIFY(target.open(QIODevice::WriteOnly));
            target.close();
            QVERIFY(QFile::link(target.fileName(), lock));
        }
        FakeBridge bridge(sandbox.rpcDir());
        bridge.setResponder([](const BridgeRequest &) { return FakeBridge::reply(true, "respondi"); });
        CliRun run({"tasks"}, environment);
        QTRY_VERIFY_WITH_TIMEOUT(hasRequest(sandbox.rpcDir()), 20000);
        QTest::qWait(1000);
        bridge.start();
        const CliResult result = run.finish(60000);
        QVERIFY(result.finished);
        QCOMPARE(result.out, QByteArray("respondi\n"));
        QCOMPARE(result.exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(AppClosedTest)
#include "tst_appclosed.moc"
