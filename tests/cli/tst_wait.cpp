// The wait verb of the varnel tool against scripted status replies: the final
// list, the waiting notices and progress lines, time-outs and unknown tasks.

#include "cli/CliProcess.h"
#include "cli/FakeBridge.h"

#include <QtTest>

using namespace CliTest;

namespace {

// Answers the n-th status request with the n-th reply; the last one repeats.
FakeBridge::Responder scripted(const QList<QByteArray> &replies)
{
    // The counter is shared through a pointer, so a copy of the returned lambda carries on the
    // same count instead of starting again at zero.
    auto count = std::make_shared<int>(0);
    return [replies, count](const BridgeRequest &) -> std::optional<QByteArray> {
        // With two replies the indexes run 0, 1, 1, and so on. The list must not be empty: the
        // index would then be -1, which QList::at does not accept.
        const int index = std::min<int>((*count)++, replies.size() - 1);
        return replies.at(index);
    };
}

QByteArray ok(const char *text)
{
    return FakeBridge::reply(true, QString::fromUtf8(text));
}

// Begins with a newline because the last entry of the list before it has none.
const QByteArray readHint = "\nUse `varnel read <id>` pra ver o que cada uma fez.\n";

} // namespace

// The tests script what the application reports on each status request, run the tool to its end,
// then compare both streams, the exit status and the number of requests. Results go to stdout,
// while notices, progress lines and errors go to stderr.
class WaitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onePass_data();
    void onePass();
    void noticesAndProgressAcrossPasses();
    void runsOutOfTimeAfterSomePasses();
};

// onePass works out the expected ids from the words before --timeout. A new row must therefore
// keep its ids in front of that flag, or get its own case there as the row with -3 has.
void WaitTest::onePass_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("all finished") << QStringList{"wait", "abc123", "def456"}
                                  << ok("abc123 review\ndef456 idle") << 0
                                  << QByteArray("abc123: pronta pra revisar\ndef456: parada" + readHint) << QByteArray();
    // The list shows the ids from the reply, while the request carries the id as it was typed,
    // capitals included.
    QTest::newRow("full ids answered with short ids")
        << QStringList{"wait", "ABC12345-0000-4000-8000-000000000001"} << ok("abc123 review") << 0
        << QByteArray("abc123: pronta pra revisar" + readHint) << QByteArray();
    // A state without a wording of its own is printed as received. The empty line, the doubled
    // blank and the trailing blanks in the reply make no difference.
    QTest::newRow("other state words shown as they are")
        << QStringList{"wait", "abc123", "def456"} << ok("abc123 merged\n\ndef456  review  \n") << 0
        << QByteArray("abc123: merged\ndef456: pronta pra revisar" + readHint) << QByteArray();
    // The second line holds one word only, so it is dropped. Read as the state of an unnamed task,
    // "unknown" would have made the run fail.
    QTest::newRow("line without a state left out")
        << QStringList{"wait", "abc123", ""} << ok("abc123 idle\n unknown") << 0
        << QByteArray("abc123: parada" + readHint) << QByteArray();
    // A task is still pending only when its state is exactly the one word. With a further word it
    // counts as done, and just the first state word is shown.
    QTest::newRow("line of three words counts as finished")
        << QStringList{"wait", "abc123"} << ok("abc123 running now") << 0
        << QByteArray("abc123: running" + readHint) << QByteArray();
    // Only the first unknown id is named, and the task still running is not waited for.
    QTest::newRow("unknown id wins over a running one")
        << QStringList{"wait", "abc123", "zzz", "yyy"} << ok("abc123 running\nzzz unknown\nyyy unknown") << 1
        << QByteArray() << QByteArray("Não achei a tarefa zzz. Veja os ids com: varnel tasks\n");
    QTest::newRow("status refused") << QStringList{"wait", "abc123"}
                                    << FakeBridge::reply(false, "Comando desconhecido: status.") << 1 << QByteArray()
                                    << QByteArray("Comando desconhecido: status.\n");
    // Even with no time at all one request is made. Running out of time is not an error: the exit
    // status stays 0 and the message goes to stdout.
    QTest::newRow("time limit 0 while running")
        << QStringList{"wait", "abc123", "--timeout", "0"} << ok("abc123 running") << 0
        << QByteArray("Ainda trabalhando: abc123. Rode `varnel wait` de novo.\n") << QByteArray("esperando: abc123\n");
    // -3 is taken as the value of --timeout and acts like a limit already passed. Running tasks
    // are named before waiting ones, whatever their order in the reply, and the finished ghi789 is
    // left out.
    QTest::newRow("negative time limit while waiting")
        << QStringList{"wait", "--timeout", "-3", "abc123", "def456", "ghi789"}
        << ok("abc123 waiting\ndef456 running\nghi789 review") << 0
        << QByteArray("Ainda trabalhando: def456, abc123. Rode `varnel wait` de novo."
                      " (abc123 esperando aprovação do usuário.)\n")
        << QByteArray("abc123 está esperando o usuário aprovar algo na ilha do Varnel; continuo esperando.\n"
                      "esperando: def456, abc123\n");
    QTest::newRow("time limit 0 when finished")
        << QStringList{"wait", "abc123", "--timeout", "0"} << ok("abc123 idle") << 0
        << QByteArray("abc123: parada" + readHint) << QByteArray();
    // The word is still consumed as the value and not sent as an id. The task is finished on the
    // first pass, so this row does not show which limit applies instead.
    QTest::newRow("time limit not a number") << QStringList{"wait", "abc123", "--timeout", "logo"} << ok("abc123 idle")
                                             << 0 << QByteArray("abc123: parada" + readHint) << QByteArray();
}

void WaitTest::onePass()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reply);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    CliSandbox sandbox;
    FakeBridge bridge(sandbox.rpcDir());
    // The single reply would repeat if asked for again, so it is the request count below that
    // proves there was only one pass.
    bridge.setResponder(scripted({reply}));
    bridge.start();

    const CliResult result = runCli(arguments, sandbox.environment());
    QVERIFY(result.finished);
    QCOMPARE(result.err, err);
    QCOMPARE(result.out, out);
    QCOMPARE(result.exitCode, exitCode);

    QCOMPARE(bridge.requests().size(), 1);
    const BridgeRequest request = bridge.requests().first();
    QCOMPARE(request.cmd, QStringLiteral("status"));
    QJsonArray ids;
    for (const QString &word : arguments.mid(1)) {
        if (word == "--timeout")
            break;
        ids.append(word);
    }
    // In this row --timeout comes first, so the loop above stopped before collecting an id.
    if (arguments.contains("-3"))
        ids = QJsonArray{"abc123", "def456", "ghi789"};
    QCOMPARE(request.args, (QJsonObject{{"ids", ids}}));
    // Neither the request nor its reply may be left behind.
    QCOMPARE(folderEntries(sandbox.rpcDir()), QStringList());
}

// A task that goes from waiting to running and back is reported once; the
// progress line is written again only when the pending set changes.
void WaitTest::noticesAndProgressAcrossPasses()
{
    CliSandbox sandbox;
    FakeBridge bridge(sandbox.rpcDir());
    // Pass 1 gives the notice and the first progress line. Passes 2 and 3 change only the state of
    // bbb222, so the pending set is the same and nothing is written. Pass 4 removes aaa111 and
    // brings the second progress line; pass 5 ends the wait.
    bridge.setResponder(scripted({
        ok("aaa111 running\nbbb222 waiting"),
        ok("aaa111 running\nbbb222 running"),
        ok("aaa111 running\nbbb222 waiting"),
        ok("aaa111 review\nbbb222 running"),
        ok("aaa111 review\nbbb222 idle"),
    }));
    bridge.start();

    const CliResult result = runCli({"wait", "aaa111", "bbb222"}, sandbox.environment(), 60000);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray("bbb222 está esperando o usuário aprovar algo na ilha do Varnel; continuo esperando.\n"
                                    "esperando: aaa111, bbb222\n"
                                    "esperando: bbb222\n"));
    QCOMPARE(result.out, QByteArray("aaa111: pronta pra revisar\nbbb222: parada" + readHint));
    QCOMPARE(bridge.requests().size(), 5);
}

void WaitTest::runsOutOfTimeAfterSomePasses()
{
    CliSandbox sandbox;
    FakeBridge bridge(sandbox.rpcDir());
    // The second reply repeats, so the task never finishes and only the time limit can end the
    // run.
    bridge.setResponder(scripted({ok("aaa111 waiting"), ok("aaa111 running")}));
    bridge.start();

    const CliResult result = runCli({"wait", "aaa111", "--timeout", "1.5"}, sandbox.environment(), 60000);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray("aaa111 está esperando o usuário aprovar algo na ilha do Varnel; continuo esperando.\n"
                                    "esperando: aaa111\n"));
    // The remark about the user's approval is absent because it follows the latest state, which is
    // running, even though the task was waiting earlier.
    QCOMPARE(result.out, QByteArray("Ainda trabalhando: aaa111. Rode `varnel wait` de novo.\n"));
    // Only a lower bound, as the number of passes that fit into the limit depends on timing.
    QVERIFY(bridge.requests().size() >= 2);
}

QTEST_GUILESS_MAIN(WaitTest)
#include "tst_wait.moc"
