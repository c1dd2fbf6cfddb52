// The varnel tool when a running application never gives a usable answer: it
// gives up after its verb's time limit with a clear message, never hangs, and
// takes back the request that nobody claimed. These runs last a full minute each, so they
// run side by side.

#include "cli/CliProcess.h"
#include "cli/FakeBridge.h"

#include <QtTest>

using namespace CliTest;

class TimeoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void givesUpWithoutAnswer();
};

void TimeoutTest::givesUpWithoutAnswer()
{
    const QByteArray noAnswer = "O app Varnel não respondeu. Ele está aberto?\n";
    // A request the app took may have been done: the tool says so, so that
    // asking again does not do it twice.
    const QByteArray claimedNoAnswer = "O app Varnel não respondeu. Ele está aberto?\nEle já tinha recebido o pedido e "
                                       "pode tê-lo feito: confira (varnel tasks) antes de pedir de novo; quando ele "
                                       "abrir, responde o pedido sozinho.\n";

    // An application that runs but never looks at the folder: the published
    // request is taken back.
    CliSandbox absent;
    CliRun absentRun({"send", "abc123", "oi"}, absent.environment());

    // The application claims the request and never answers.
    CliSandbox silent;
    FakeBridge silentBridge(silent.rpcDir());
    silentBridge.setResponder([](const BridgeRequest &) { return std::nullopt; });
    silentBridge.start();
    CliRun silentRun({"ask", "posso?"}, silent.environment());

    // The response holds a JSON array: never accepted, and left in place.
    CliSandbox array;
    FakeBridge arrayBridge(array.rpcDir());
    arrayBridge.setResponder([](const BridgeRequest &) { return QByteArray(R"([true,"sim"])"); });
    arrayBridge.start();
    CliRun arrayRun({"send", "abc123", "oi"}, array.environment());

    // The response cannot be read at all (a folder in its place).
    CliSandbox unreadable;
    FakeBridge unreadableBridge(unreadable.rpcDir());
    unreadableBridge.setResponder([&](const BridgeRequest &request) -> std::optional<QByteArray> {
        QDir(unreadable.rpcDir()).mkdir(request.id + ".res");
        return std::nullopt;
    });
    unreadableBridge.start();
    CliRun unreadableRun({"ask", "posso?"}, unreadable.environment());

    const CliResult absentResult = absentRun.finish(120000);
    QVERIFY(absentResult.finished);
    QCOMPARE(absentResult.exitCode, 1);
    QCOMPARE(absentResult.out, QByteArray());
    QCOMPARE(absentResult.err, noAnswer);
    QCOMPARE(folderEntries(absent.rpcDir()), QStringList());

    const CliResult silentResult = silentRun.finish(120000);
    QVERIFY(silentResult.finished);
    QCOMPARE(silentResult.exitCode, 1);
    QCOMPARE(silentResult.err, claimedNoAnswer);
    QCOMPARE(silentBridge.requests().size(), 1);
    QCOMPARE(folderEntries(silent.rpcDir()), QStringList());

    const CliResult arrayResult = arrayRun.finish(120000);
    QVERIFY(arrayResult.finished);
    QCOMPARE(arrayResult.exitCode, 1);
    QCOMPARE(arrayResult.err, claimedNoAnswer);
    QCOMPARE(arrayBridge.requests().size(), 1);
    QCOMPARE(folderEntries(array.rpcDir()), QStringList{arrayBridge.requests().first().id + ".res"});

    const CliResult unreadableResult = unreadableRun.finish(120000);
    QVERIFY(unreadableResult.finished);
    QCOMPARE(unreadableResult.exitCode, 1);
    QCOMPARE(unreadableResult.err, claimedNoAnswer);
}

QTEST_GUILESS_MAIN(TimeoutTest)
#include "tst_timeout.moc"
