// Every verb of the varnel tool end to end through a bridge that does what the
// application does: the request document it publishes, the answer it prints,
// and what it leaves behind in the request folder.

#include "support/BuildPaths.h"
#include "cli/CliProcess.h"
#include "cli/FakeBridge.h"
#include "support/FullFolder.h"
#include "ReplyWatch.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace CliTest;

namespace {

// Runs the command-line tool as a child process against a throwaway request folder and compares
// its standard output, standard error, exit code and leftover files with fixed expectations. In
// the usual flow a CliSandbox supplies folder and environment, a FakeBridge on that folder is
// given its responder and started, and only then does the tool run, since it blocks until a reply
// appears. runCli serves where the test can simply wait; CliRun with finish() serves where the
// test must act while the tool is still waiting. Table-driven tests take their rows from the
// matching _data slot. Two tests drive ReplyWatch directly, without the tool, and one does both.
const QRegularExpression requestName(
    QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\.req$"));

// Builds the expected args of a row. Text that does not parse gives an empty object, not an error,
// so a typo in a literal shows up as a mismatch against {} rather than as a parse failure.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Whether the process has the kernel watch the folder for changes: one of
// its inotify descriptors lists the folder's inode.
bool watchesFolder(qint64 pid, const QString &folder)
{
    // stat follows symbolic links, so the inode compared below is that of the folder itself even
    // when the path given is a link to it. A folder that does not exist counts as not watched.
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    // The kernel lists each watch in fdinfo with the inode in bare hexadecimal, so inode 255 is
    // searched as "ino:ff ". The trailing blank belongs to the pattern: without it, "ino:ff" would
    // also match a watch on inode ff3.
    const QString inode = QStringLiteral("ino:%1 ").arg(qulonglong(info.st_ino), 0, 16);
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    // The entries are links whose targets, such as anon_inode:inotify, are not real paths. Qt
    // treats such dangling links as system entries, so without QDir::System the inotify
    // descriptors would be missing from the list.
    for (const QString &fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // readlink does not terminate what it writes. The zeroed buffer, with one byte held back,
        // keeps the text a valid C string; a longer target is cut at 63 characters and cannot
        // equal the 18-character name looked for.
        char link[64] = {};
        const QByteArray path = QFile::encodeName(descriptors.filePath(fd));
        // The process keeps running while it is inspected, so a descriptor may be closed between
        // the listing and this call. The failed readlink then just skips that entry.
        if (::readlink(path.constData(), link, sizeof link - 1) < 0 || QByteArray(link) != "anon_inode:inotify")
            continue;
        QFile details(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
        if (details.open(QIODevice::ReadOnly) && QString::fromLatin1(details.readAll()).contains(inode))
            return true;
    }
    // Also the answer when the process has already exited, because its fd directory is gone and
    // the list is empty. Callers therefore retry this check instead of trusting one early false.
    return false;
}

// Renames a file into the folder, as a reply is published.
bool renameIn(const QString &folder, const QString &name)
{
    // The temporary file sits in the same folder as the final name, so the rename stays within one
    // file system and the finished name appears in one step, with its content complete.
    QFile file(QDir(folder).filePath(name + ".tmp"));
    if (!file.open(QIODevice::WriteOnly) || file.write("{}") != 2)
        return false;
    // Closing flushes QFile's buffer before the name changes. The static QFile::rename refuses to
    // replace an existing file, so a second call with the same name in one folder returns false.
    file.close();
    return QFile::rename(file.fileName(), QDir(folder).filePath(name));
}

} // namespace

// QTest runs the private slots in the order declared here and calls a slot ending in _data first,
// once, to fill the table for its partner. The class has no fields: each test builds its own
// folders and bridge, so tests can be added, moved or run singly without affecting one another.
class RequestsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void verbRequests_data();
    void verbRequests();
    void integerLinesKeepTheirDigits();
    void replies_data();
    void replies();
    void unparsableResponseIsNotAnAnswer_data();
    void unparsableResponseIsNotAnAnswer();
    void callerOutsideATaskTerminal();
    void requestFolderFromTheEnvironment_data();
    void requestFolderFromTheEnvironment();
    void missingRequestFolderIsCreatedPrivate();
    void requestFolderThatCannotBeWritten();
    void aFullDiskSaysWhatToFree();
    void argumentsAreData();
    void invalidUtf8IsReplacedNotDropped();
    void concurrentRunsKeepTheirOwnAnswers();
    void closedOutputDoesNotKillTheRun();
    void waitingToolIsWokenByItsReply();
    void replyWatchWakesOnItsFileOnly();
    void replyWatchWithoutAFolderSleeps();
    void linkedRequestFolderIsNotWatched();
};

// Each row gives the command line, the cmd expected in the request and the exact args object. The
// comparison is on the whole object, so a key that the tool adds or leaves out fails the row. The
// column names must match the QFETCH names in verbRequests.
void RequestsTest::verbRequests_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QJsonObject>("args");

    QTest::newRow("agents") << QStringList{"agents"} << "agents" << QJsonObject();
    QTest::newRow("agents ignores words") << QStringList{"agents", "todos", "--agent", "x"} << "agents" << QJsonObject();
    QTest::newRow("tasks") << QStringList{"tasks"} << "tasks" << QJsonObject();

    // Words that belong to no flag are joined with one blank into the prompt: "faz" and "a tela"
    // become "faz a tela". Flags may stand before, between or after them, and title is sent only
    // when the flag was given.
    QTest::newRow("spawn") << QStringList{"spawn", "--agent", "claude", "--title", "Tela de login", "faz", "a tela"}
                           << "spawn" << object(R"({"agent":"claude","prompt":"faz a tela","title":"Tela de login"})");
    QTest::newRow("spawn words around flags") << QStringList{"spawn", "corrige", "--agent", "codex", "o bug"}
                                              << "spawn" << object(R"({"agent":"codex","prompt":"corrige o bug"})");
    QTest::newRow("spawn without words") << QStringList{"spawn", "--agent", "codex"}
                                         << "spawn" << object(R"({"agent":"codex","prompt":""})");
    // A flag needs a following argument to count as one. As the last argument, --title has no
    // value and falls back to being a word of the prompt.
    QTest::newRow("spawn lone --title at the end") << QStringList{"spawn", "--agent", "codex", "oi", "--title"}
                                                   << "spawn" << object(R"({"agent":"codex","prompt":"oi --title"})");
    // "--" ends flag parsing and is itself dropped, so what follows is prompt text even where it
    // spells a known flag.
    QTest::newRow("spawn --title after --") << QStringList{"spawn", "--agent", "codex", "--", "--title", "x"}
                                            << "spawn" << object(R"({"agent":"codex","prompt":"--title x"})");
    QTest::newRow("spawn repeated flag keeps the last")
        << QStringList{"spawn", "--agent", "claude", "--agent", "codex", "x"}
        << "spawn" << object(R"({"agent":"codex","prompt":"x"})");
    // A flag takes the next argument whatever it looks like. Here --agent consumes "--title",
    // which leaves x as the prompt and no title key at all.
    QTest::newRow("spawn flag value that looks like a flag") << QStringList{"spawn", "--agent", "--title", "x"}
                                                             << "spawn" << object(R"({"agent":"--title","prompt":"x"})");
    // An empty value differs from an absent flag: title is sent as "" here, while the rows without
    // --title expect no such key.
    QTest::newRow("spawn empty flag value") << QStringList{"spawn", "--agent", "", "--title", "", "x"}
                                            << "spawn" << object(R"({"agent":"","prompt":"x","title":""})");
    // Flags are known per verb and only in the two-argument form. --lines belongs to read, so
    // spawn keeps it and its 3 as words, and "--title=t" is not split at the equals sign.
    QTest::newRow("spawn unknown flags are words")
        << QStringList{"spawn", "--agent", "claude", "--lines", "3", "-v", "--title=t"}
        << "spawn" << object(R"({"agent":"claude","prompt":"--lines 3 -v --title=t"})");

    QTest::newRow("send") << QStringList{"send", "abc123", "olá,", "tudo bem?"}
                          << "send" << object(R"({"id":"abc123","text":"olá, tudo bem?"})");
    QTest::newRow("send empty message") << QStringList{"send", "abc123", ""}
                                        << "send" << object(R"({"id":"abc123","text":""})");

    // lines is sent even when the flag is absent, with 40 as the default. The same 40 stands in
    // below for each value that is not a whole number in range, so bad input is not reported as an
    // error.
    QTest::newRow("read default lines") << QStringList{"read", "abc123"}
                                        << "read" << object(R"({"id":"abc123","lines":40})");
    QTest::newRow("read lines") << QStringList{"read", "abc123", "--lines", "12"}
                                << "read" << object(R"({"id":"abc123","lines":12})");
    // The sign is kept and no lower bound is applied by the tool: -5 goes out as -5. The flag may
    // also come before the id.
    QTest::newRow("read negative lines") << QStringList{"read", "--lines", "-5", "abc123"}
                                         << "read" << object(R"({"id":"abc123","lines":-5})");
    QTest::newRow("read plus sign") << QStringList{"read", "abc123", "--lines", "+7"}
                                    << "read" << object(R"({"id":"abc123","lines":7})");
    QTest::newRow("read lines not a number") << QStringList{"read", "abc123", "--lines", "muitas"}
                                             << "read" << object(R"({"id":"abc123","lines":40})");
    QTest::newRow("read lines decimal") << QStringList{"read", "abc123", "--lines", "1.5"}
                                        << "read" << object(R"({"id":"abc123","lines":40})");
    QTest::newRow("read lines with blank") << QStringList{"read", "abc123", "--lines", " 5"}
                                           << "read" << object(R"({"id":"abc123","lines":40})");
    QTest::newRow("read lines sign only") << QStringList{"read", "abc123", "--lines", "-"}
                                          << "read" << object(R"({"id":"abc123","lines":40})");
    // One more than the largest signed 64-bit value, 9223372036854775807. It must fall back to 40
    // rather than wrap round or be clamped to the limit.
    QTest::newRow("read lines beyond 64 bits") << QStringList{"read", "abc123", "--lines", "9223372036854775808"}
                                               << "read" << object(R"({"id":"abc123","lines":40})");
    QTest::newRow("read extra words ignored") << QStringList{"read", "abc123", "def456"}
                                              << "read" << object(R"({"id":"abc123","lines":40})");

    QTest::newRow("diff") << QStringList{"diff", "abc123", "extra"} << "diff" << object(R"({"id":"abc123"})");

    QTest::newRow("note") << QStringList{"note", "1. tela", "2. testes"} << "note" << object(R"({"text":"1. tela 2. testes"})");
    QTest::newRow("note single blank") << QStringList{"note", " "} << "note" << object(R"({"text":" "})");
    // Two empty words joined by one blank give " ", whereas a single empty word, as in the empty
    // send above, gives "". Empty arguments therefore count when joining.
    QTest::newRow("note two empty words") << QStringList{"note", "", ""} << "note" << object(R"({"text":" "})");

    // These three verbs send reason even when no words follow the id, as an empty string, so the
    // receiver can rely on the key being there.
    QTest::newRow("allow") << QStringList{"allow", "p-7"} << "allow" << object(R"({"id":"p-7","reason":""})");
    QTest::newRow("deny with reason") << QStringList{"deny", "p-7", "use", "o pnpm"}
                                      << "deny" << object(R"({"id":"p-7","reason":"use o pnpm"})");
    QTest::newRow("deny without reason") << QStringList{"deny", "p-7"} << "deny" << object(R"({"id":"p-7","reason":""})");
    QTest::newRow("escalate") << QStringList{"escalate", "p-7"} << "escalate" << object(R"({"id":"p-7","reason":""})");

    QTest::newRow("ask") << QStringList{"ask", "posso", "mexer no banco?"} << "ask" << object(R"({"text":"posso mexer no banco?"})");

    // Only the exact lower-case word add turns memory into a write. Other words, ADD included, are
    // dropped and the request is the plain listing with empty args.
    QTest::newRow("memory lists") << QStringList{"memory"} << "memory" << QJsonObject();
    QTest::newRow("memory other word lists") << QStringList{"memory", "list", "tudo"} << "memory" << QJsonObject();
    QTest::newRow("memory add") << QStringList{"memory", "add", "use", "pnpm"} << "memory" << object(R"({"text":"use pnpm"})");
    QTest::newRow("memory add keeps blanks") << QStringList{"memory", "add", "  use pnpm\t"}
                                             << "memory" << object(R"({"text":"  use pnpm\t"})");
    QTest::newRow("memory ADD lists") << QStringList{"memory", "ADD", "x"} << "memory" << QJsonObject();

    QTest::newRow("summary") << QStringList{"summary"} << "summary" << QJsonObject();
    QTest::newRow("status is summary") << QStringList{"status", "abc123"} << "summary" << QJsonObject();

    QTest::newRow("new") << QStringList{"new", "corrige", "o login"} << "new" << object(R"({"prompt":"corrige o login"})");
    // project and agent are lifted out from among the words, and the keys are present only when
    // given, as the row above with prompt alone shows.
    QTest::newRow("new with project and agent")
        << QStringList{"new", "--project", "web", "faz x", "--agent", "codex"}
        << "new" << object(R"({"prompt":"faz x","project":"web","agent":"codex"})");

    QTest::newRow("browser open") << QStringList{"browser", "open"} << "browser" << object(R"({"sub":"open","args":[]})");
    QTest::newRow("browser type") << QStringList{"browser", "type", "#email", "a b@c.d"}
                                  << "browser" << object(R"({"sub":"type","args":["#email","a b@c.d"]})");
    // --task is the one flag taken out of the browser arguments, into its own key. An unrecognised
    // one such as --fast in the next row stays in the array in its place.
    QTest::newRow("browser for a subagent") << QStringList{"browser", "shot", "--task", "abc123", ".hero"}
                                            << "browser" << object(R"({"sub":"shot","args":[".hero"],"task":"abc123"})");
    QTest::newRow("browser unknown sub-command sent") << QStringList{"browser", "dance", "--fast"}
                                                      << "browser" << object(R"({"sub":"dance","args":["--fast"]})");
    QTest::newRow("browser help after a sub-command") << QStringList{"browser", "eval", "help"}
                                                      << "browser" << object(R"({"sub":"eval","args":["help"]})");
}

// Checks one row in three parts: what the tool printed, the request file the bridge received, and
// the state of the folder afterwards.
void RequestsTest::verbRequests()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, cmd);
    QFETCH(QJsonObject, args);

    CliSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(QDir().mkpath(sandbox.rpcDir()));
    FakeBridge bridge(sandbox.rpcDir());
    // The reply repeats the cmd the bridge read and spans two lines, so the output check below
    // shows both that the request was understood and that an inner line break passes through
    // unchanged.
    bridge.setResponder([](const BridgeRequest &request) {
        return FakeBridge::reply(true, QStringLiteral("feito: ") + request.cmd + QStringLiteral("\nsegunda linha"));
    });
    bridge.start();

    const CliResult result = runCli(arguments, sandbox.environment());
    QVERIFY(result.finished);
    // QCOMPARE leaves the test at the first mismatch. With standard error compared before the exit
    // code, a failing run reports the tool's own message instead of a bare 1 against 0.
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("feito: " + cmd.toUtf8() + "\nsegunda linha\n"));

    QCOMPARE(bridge.requests().size(), 1);
    const BridgeRequest request = bridge.requests().first();
    // The name must be an upper-case version 4 UUID without braces, then .req. The 4 opening the
    // third group marks the version, and the 8, 9, A or B opening the fourth marks the variant.
    QVERIFY2(requestName.match(request.fileName).hasMatch(), qPrintable(request.fileName));
    QVERIFY(request.isObject);
    // Compact JSON has no line breaks and no blank after a colon. The search covers argument text
    // too, so a new row must not contain a colon followed by a blank in its arguments; a line
    // break there would be escaped and do no harm.
    QVERIFY2(!request.raw.contains('\n') && !request.raw.contains(": "), request.raw.constData());
    const QJsonObject document = QJsonDocument::fromJson(request.raw).object();
    // QJsonObject returns its keys sorted, so this list is alphabetical whatever the order in the
    // file. Comparing the full list also rules out any extra top-level key.
    QCOMPARE(document.keys(), (QStringList{"args", "caller", "cmd"}));
    QVERIFY(document.value("args").isObject());
    QCOMPARE(request.cmd, cmd);
    QCOMPARE(request.caller, sandbox.callerId());
    QCOMPARE(request.args, args);

    // The tool took its response; nothing of the exchange is left.
    QCOMPARE(folderEntries(sandbox.rpcDir()), QStringList());
}

// JSON numbers in Qt are doubles: read the request's bytes to see the whole value.
void RequestsTest::integerLinesKeepTheirDigits()
{
    // The argument is the lowest signed 64-bit value, the far end of the range whose upper
    // overflow falls back to 40 above. No responder is set, and the exit code of 0 shows that the
    // bridge's default reply counts as a success.
    CliSandbox sandbox;
    FakeBridge bridge(sandbox.rpcDir());
    bridge.start();
    const CliResult result = runCli({"read", "abc123", "--lines", "-9223372036854775808"}, sandbox.environment());
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(bridge.requests().size(), 1);
    QVERIFY2(bridge.requests().first().raw.contains("\"lines\":-9223372036854775808"), bridge.requests().first().raw);
}

// ok decides both the exit code and the stream: JSON true gives 0 and the text on standard output,
// anything else gives 1 and the text on standard error. The stream not used must stay empty.
void RequestsTest::replies_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("ok") << QByteArray(R"({"ok":true,"text":"Tarefa a1b2c3 criada."})") << 0
                        << QByteArray("Tarefa a1b2c3 criada.\n") << QByteArray();
    // A missing or non-string text is read as empty, so the line break added after the text is all
    // that is printed, and the run still succeeds.
    QTest::newRow("ok without text") << QByteArray(R"({"ok":true})") << 0 << QByteArray("\n") << QByteArray();
    QTest::newRow("ok with a text that is not a string") << QByteArray(R"({"ok":true,"text":5})") << 0
                                                         << QByteArray("\n") << QByteArray();
    QTest::newRow("other keys ignored") << QByteArray(R"({"text":"é isso","extra":[1],"ok":true})") << 0
                                        << QByteArray("é isso\n") << QByteArray();
    QTest::newRow("refused") << QByteArray(R"({"ok":false,"text":"Não achei a tarefa \"zz\". Veja os ids com: varnel tasks"})")
                             << 1 << QByteArray()
                             << QByteArray("Não achei a tarefa \"zz\". Veja os ids com: varnel tasks\n");
    // No conversion is made on ok: the string "true", null, an absent key and the number 1 are all
    // refusals. Only the boolean true is acceptance.
    QTest::newRow("ok as a string") << QByteArray(R"({"ok":"true","text":"x"})") << 1 << QByteArray() << QByteArray("x\n");
    QTest::newRow("ok null") << QByteArray(R"({"ok":null,"text":"x"})") << 1 << QByteArray() << QByteArray("x\n");
    QTest::newRow("ok missing") << QByteArray(R"({"text":"x"})") << 1 << QByteArray() << QByteArray("x\n");
    QTest::newRow("ok as a number") << QByteArray(R"({"ok":1,"text":"x"})") << 1 << QByteArray() << QByteArray("x\n");
    QTest::newRow("pretty printed") << QByteArray("{\n  \"ok\" : true,\n  \"text\" : \"a\\nb\"\n}\n") << 0
                                    << QByteArray("a\nb\n") << QByteArray();
}

void RequestsTest::replies()
{
    QFETCH(QByteArray, response);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    CliSandbox sandbox;
    FakeBridge bridge(sandbox.rpcDir());
    bridge.setResponder([response](const BridgeRequest &) { return response; });
    bridge.start();

    const CliResult result = runCli({"spawn", "--agent", "claude", "faz"}, sandbox.environment());
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, err);
    // The response file must be removed after a refusal too, since this check runs for the rows
    // with exit code 1 as well.
    QCOMPARE(folderEntries(sandbox.rpcDir()), QStringList());
}

void RequestsTest::unparsableResponseIsNotAnAnswer_data()
{
    QTest::addColumn<QByteArray>("first");

    // Four ways of not being an object: cut-off text, an array wrapped round a good answer, a bare
    // string and an empty file. The array row shows that the tool does not look inside for a
    // usable object.
    QTest::newRow("garbage") << QByteArray("{\"ok\": tru");
    QTest::newRow("array") << QByteArray(R"([{"ok":true,"text":"não"}])");
    QTest::newRow("string") << QByteArray(R"("ok")");
    QTest::newRow("empty") << QByteArray();
}

// A response that does not hold a JSON object is treated as not there yet: the
// tool keeps polling and takes the real answer once it replaces the first one.
void RequestsTest::unparsableResponseIsNotAnAnswer()
{
    QFETCH(QByteArray, first);
    CliSandbox sandbox;
    FakeBridge bridge(sandbox.rpcDir());
    QString answeredId;
    bridge.setResponder([&](const BridgeRequest &request) {
        answeredId = request.id;
        return first;
    });
    bridge.start();

    // CliRun is used because the test has to publish the second answer while the tool is still
    // waiting; runCli returns only with the finished result.
    CliRun run({"ask", "posso?"}, sandbox.environment());
    QTRY_VERIFY_WITH_TIMEOUT(!answeredId.isEmpty(), 20000);
    // Let the tool poll the bad file a few times before the real answer comes.
    QTest::qWait(600);
    // The unusable response must still be there, neither taken nor deleted by the tool. This also
    // confirms that the next call replaces an existing file under the same id.
    QVERIFY(QFileInfo::exists(QDir(sandbox.rpcDir()).filePath(answeredId + ".res")));
    QVERIFY(FakeBridge::publish(sandbox.rpcDir(), answeredId, FakeBridge::reply(true, "pode sim")));

    const CliResult result = run.finish();
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("pode sim\n"));
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(folderEntries(sandbox.rpcDir()), QStringList());
}

void RequestsTest::callerOutsideATaskTerminal()
{
    CliSandbox sandbox;
    FakeBridge bridge(sandbox.rpcDir());
    bridge.start();
    QProcessEnvironment environment = sandbox.environment();
    // Without this variable the caller is sent as an empty string, not left out. hasCaller tells
    // the two apart, because reading an absent key as a string would give the same empty text.
    environment.remove("VARNEL_TASK");

    const CliResult result = runCli({"tasks"}, environment);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(bridge.requests().size(), 1);
    QVERIFY(bridge.requests().first().hasCaller);
    QCOMPARE(bridge.requests().first().caller, QString());
}

// setRpc false removes VARNEL_RPC, while true sets it to an empty string; setHome false empties
// VARNEL_HOME. An empty value must act like an unset one: with both empty, the tool falls through
// to .varnel/rpc under the home folder.
void RequestsTest::requestFolderFromTheEnvironment_data()
{
    QTest::addColumn<bool>("setRpc");
    QTest::addColumn<bool>("setHome");
    QTest::addColumn<QString>("folder"); // relative to the sandbox

    QTest::newRow("VARNEL_RPC unset") << false << true << "data/rpc";
    QTest::newRow("VARNEL_RPC empty") << true << true << "data/rpc";
    QTest::newRow("VARNEL_RPC and VARNEL_HOME empty") << true << false << "home/.varnel/rpc";
}

void RequestsTest::requestFolderFromTheEnvironment()
{
    QFETCH(bool, setRpc);
    QFETCH(bool, setHome);
    QFETCH(QString, folder);

    CliSandbox sandbox;
    QProcessEnvironment environment = sandbox.environment();
    environment.remove("VARNEL_RPC");
    if (setRpc)
        environment.insert("VARNEL_RPC", QString());
    if (!setHome) {
        environment.insert("VARNEL_HOME", QString());
        QVERIFY(sandbox.holdAppLock(QDir(sandbox.path()).filePath("home/.varnel")));
    }

    // The bridge looks only in the folder the row expects. The printed "achei" and the single
    // request therefore prove that the tool chose that folder.
    FakeBridge bridge(QDir(sandbox.path()).filePath(folder));
    bridge.setResponder([](const BridgeRequest &) { return FakeBridge::reply(true, "achei"); });
    bridge.start();

    const CliResult result = runCli({"summary"}, environment);
    QVERIFY(result.finished);
    QCOMPARE(result.out, QByteArray("achei\n"));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(bridge.requests().size(), 1);
}

void RequestsTest::missingRequestFolderIsCreatedPrivate()
{
    CliSandbox sandbox;
    const QString folder = QDir(sandbox.path()).filePath("nova/pasta/rpc");
    QProcessEnvironment environment = sandbox.environment();
    environment.insert("VARNEL_RPC", folder);
    FakeBridge bridge(folder);
    bridge.start();

    const CliResult result = runCli({"tasks"}, environment);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(bridge.requests().size(), 1);

    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask 0077 keeps the group and other permission bits, and all of them must be off: 0700
    // leaves 0, while 0755 would leave 055 and fail. Only the innermost folder is examined.
    QCOMPARE(info.st_mode & 0077, 0u);
}

void RequestsTest::requestFolderThatCannotBeWritten()
{
    CliSandbox sandbox;
    const QString file = QDir(sandbox.path()).filePath("arquivo");
    QFile plain(file);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A path below a plain file cannot be created by any user, root included, so the failure does
    // not depend on permissions. No bridge is started: the tool has to give up by itself.
    const QString folder = file + "/rpc";
    QProcessEnvironment environment = sandbox.environment();
    environment.insert("VARNEL_RPC", folder);

    const CliResult result = runCli({"spawn", "--agent", "claude", "faz"}, environment);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.err, QByteArray("Não consegui escrever em " + QFile::encodeName(folder) + ".\n"));
}

// A request folder on a full disk: the tool says so and what to free, and
// fails at once instead of waiting for an answer that cannot come.
void RequestsTest::aFullDiskSaysWhatToFree()
{
    // The full disk may not be available on the machine running the tests. The text from
    // unavailable() is then the reason shown for the skip, and an empty text means the folder can
    // be used.
    FullFolder full;
    if (!full.unavailable().isEmpty())
        QSKIP(qPrintable(full.unavailable()));
    CliSandbox sandbox;
    QProcessEnvironment environment = sandbox.environment();
    environment.insert("VARNEL_RPC", full.path());

    const CliResult result = runCli({"spawn", "--agent", "claude", "faz"}, environment);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QByteArray());
    const QByteArray folder = QFile::encodeName(full.path());
    QCOMPARE(result.err, QByteArray("Não consegui escrever em " + folder + ". O disco está cheio: libere espaço em "
                                    + folder + " e tente de novo.\n"));
    // No part of a request may remain beside "cheio". Hidden files are listed as well, so a
    // temporary file with a leading dot would be noticed.
    QCOMPARE(QDir(full.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"cheio"});
}

// Nothing an agent passes reaches a file name: every file of the exchange is
// named by the tool's own random id, inside the request folder.
void RequestsTest::argumentsAreData()
{
    CliSandbox sandbox;
    FakeBridge bridge(sandbox.rpcDir());
    bridge.start();

    // The values try path steps, command substitution and a closing quote. They must come back
    // verbatim in args, with the last two joined by a blank as the prompt.
    const QStringList arguments{"spawn", "--agent", "../../fora", "--title", "../x.res", "$(touch /tmp/nao)", "\"; rm -rf ~"};
    const CliResult result = runCli(arguments, sandbox.environment());
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(bridge.requests().size(), 1);
    const BridgeRequest request = bridge.requests().first();
    QVERIFY(requestName.match(request.fileName).hasMatch());
    QCOMPARE(request.args, object(R"({"agent":"../../fora","title":"../x.res","prompt":"$(touch /tmp/nao) \"; rm -rf ~"})"));
    // Looks one level above the request folder, where a title of "../x.res" used as a path would
    // have landed.
    QCOMPARE(folderEntries(sandbox.path()), (QStringList{"data", "rpc"}));
}

// An argument with bytes that are not UTF-8 still reaches the application.
void RequestsTest::invalidUtf8IsReplacedNotDropped()
{
    CliSandbox sandbox;
    FakeBridge bridge(sandbox.rpcDir());
    bridge.start();

    // A shell is needed because QProcess encodes its string arguments and so cannot pass a lone
    // invalid byte. printf turns octal 351 into the byte E9, which is not valid UTF-8 before a
    // blank and must become one U+FFFD. The program path arrives as $0, and exec makes the tool
    // replace the shell, so the exit code is its own.
    CliRun run({"-c", "exec \"$0\" note \"$(printf 'caf\\351 pronto')\"", BuildPaths::cliProgram()}, sandbox.environment(),
               QStringLiteral("/bin/sh"));
    const CliResult result = run.finish();
    QVERIFY(result.finished);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(bridge.requests().size(), 1);
    QCOMPARE(bridge.requests().first().args, (QJsonObject{{"text", QString::fromUtf8("caf\uFFFD pronto")}}));
}

// Many agents share one request folder: each run gets the answer to its own request.
void RequestsTest::concurrentRunsKeepTheirOwnAnswers()
{
    CliSandbox sandbox;
    FakeBridge bridge(sandbox.rpcDir(), 250);
    // The reply is derived from the request's own text, so a run that took another's response
    // would print the wrong number: run 3 must print "eco 3".
    bridge.setResponder([](const BridgeRequest &request) {
        return FakeBridge::reply(true, "eco " + request.args.value("text").toString());
    });
    bridge.start();

    // All eight runs are started before the first finish(), so they overlap. Calling runCli in a
    // loop would run them one after another and test nothing shared.
    std::vector<std::unique_ptr<CliRun>> runs;
    for (int i = 0; i < 8; ++i)
        runs.push_back(std::make_unique<CliRun>(QStringList{"note", QString::number(i)}, sandbox.environment()));
    for (int i = 0; i < 8; ++i) {
        const CliResult result = runs[i]->finish();
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, "eco " + QByteArray::number(i) + "\n");
    }
    // A set drops duplicates, so a size of 8 means that no two runs picked the same id.
    QSet<QString> ids;
    for (const BridgeRequest &request : bridge.requests())
        ids.insert(request.id);
    QCOMPARE(ids.size(), 8);
    QCOMPARE(folderEntries(sandbox.rpcDir()), QStringList());
}

// The agent's shell may stop reading before the answer comes: writing it must
// not end the tool by signal.
void RequestsTest::closedOutputDoesNotKillTheRun()
{
    if (!QFileInfo::exists("/bin/bash"))
        QSKIP("needs bash for PIPESTATUS");
    CliSandbox sandbox;
    FakeBridge bridge(sandbox.rpcDir(), 400);
    // 70000 characters exceed the 65536 bytes a Linux pipe holds by default, so the answer could
    // not simply sit in the pipe's buffer unread.
    bridge.setResponder([](const BridgeRequest &) { return FakeBridge::reply(true, QString(70000, QLatin1Char('x'))); });
    bridge.start();

    // true exits without reading, which leaves the pipe with no reader, and a write then raises
    // SIGPIPE. PIPESTATUS[0] is the tool's own status, where $? would be that of true. Death by
    // that signal would print 141, that is 128 + 13; the expected 0 means lost output is not
    // treated as a failure.
    CliRun run({"-c", "\"$0\" tasks | true; echo \"${PIPESTATUS[0]}\"", BuildPaths::cliProgram()}, sandbox.environment(),
               QStringLiteral("/bin/bash"));
    const CliResult result = run.finish();
    QVERIFY(result.finished);
    QCOMPARE(result.out, QByteArray("0\n"));
    QCOMPARE(bridge.requests().size(), 1);
    QCOMPARE(folderEntries(sandbox.rpcDir()), QStringList());
}

void RequestsTest::waitingToolIsWokenByItsReply()
{
    // The app claims the request and answers later; meanwhile the tool waits
    // on a kernel watch of the request folder, where the reply will land.
    CliSandbox sandbox;
    FakeBridge bridge(sandbox.rpcDir());
    QString claimedId;
    bridge.setResponder([&](const BridgeRequest &request) -> std::optional<QByteArray> {
        claimedId = request.id;
        return std::nullopt;
    });
    bridge.start();

    CliRun run({"ask", "posso?"}, sandbox.environment());
    QTRY_VERIFY_WITH_TIMEOUT(!claimedId.isEmpty(), 20000);
    // The reply is held back until the kernel shows the watch. Published sooner, it could be found
    // by an ordinary look at the folder, and the test would pass without any watch. The check is
    // repeated because the tool may set up its watch after the request is claimed.
    QTRY_VERIFY(watchesFolder(run.processId(), sandbox.rpcDir()));
    QVERIFY(FakeBridge::publish(sandbox.rpcDir(), claimedId, FakeBridge::reply(true, "pode sim")));

    const CliResult result = run.finish();
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("pode sim\n"));
    QCOMPARE(folderEntries(sandbox.rpcDir()), QStringList());
}

void RequestsTest::replyWatchWakesOnItsFileOnly()
{
    QTemporaryDir folder;
    // The watch must exist before the renames below, because inotify reports only what happens
    // after it is added.
    ReplyWatch watch(folder.path().toStdString(), "A.res");
    QVERIFY(watch.works());
    // Another request's reply, and a file only created, are not this one.
    QVERIFY(renameIn(folder.path(), "B.res"));
    // The name starts with A.res but is not equal to it, so a comparison by prefix would wrongly
    // end the wait.
    QVERIFY(QDir(folder.path()).mkdir("A.res.d"));
    QVERIFY(!watch.wait(std::chrono::milliseconds(50)));
    // Its own reply ends a long wait as soon as it lands (a wait that ran
    // its course returns false).
    QVERIFY(renameIn(folder.path(), "A.res"));
    // The rename has already happened, so its event is queued and no second thread is needed. The
    // two minutes are only an upper limit; the result is true because the event ended the wait.
    QVERIFY(watch.wait(std::chrono::minutes(2)));
}

void RequestsTest::replyWatchWithoutAFolderSleeps()
{
    QTemporaryDir folder;
    // The path is not created, so there is nothing to watch. The object can still be built and
    // waited on; wait returns false, as for a time that ran out, so a caller can use the same loop
    // in both cases.
    ReplyWatch watch(folder.filePath("missing").toStdString(), "A.res");
    QVERIFY(!watch.works());
    QVERIFY(!watch.wait(std::chrono::milliseconds(10)));
}

// A request folder that is a link is not watched through the link: the
// tool falls back to looking for its reply after each plain sleep, and the
// reply still reaches it.
void RequestsTest::linkedRequestFolderIsNotWatched()
{
    CliSandbox sandbox;
    const QString linked = QFileInfo(sandbox.rpcDir()).path() + QStringLiteral("/rpc-link");
    QVERIFY(QDir().mkpath(sandbox.rpcDir()));
    QVERIFY(QFile::link(sandbox.rpcDir(), linked));
    {
        ReplyWatch watch(linked.toStdString(), "A.res");
        QVERIFY(!watch.works());
        QVERIFY(!watch.wait(std::chrono::milliseconds(10)));
        // The same folder by its real path can be watched, which shows that the link, and not the
        // folder, is why the first watch does not work.
        ReplyWatch real(sandbox.rpcDir().toStdString(), "A.res");
        QVERIFY(real.works());
    }

    // The bridge uses the real path and the tool gets the link, so both reach the same files by
    // different names. The answer arriving shows that requests and replies still pass through the
    // link.
    FakeBridge bridge(sandbox.rpcDir());
    bridge.setResponder([](const BridgeRequest &) { return FakeBridge::reply(true, "pode sim"); });
    bridge.start();
    QProcessEnvironment environment = sandbox.environment();
    environment.insert(QStringLiteral("VARNEL_RPC"), linked);
    const CliResult result = runCli({"ask", "posso?"}, environment);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("pode sim\n"));
    QCOMPARE(bridge.requests().size(), 1);
    QCOMPARE(folderEntries(sandbox.rpcDir()), QStringList());
}

// The guiless main creates a QCoreApplication, so the tests need no display but still have an
// event loop for QTRY_VERIFY and qWait. The moc include has to follow because a class with
// Q_OBJECT is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(RequestsTest)
#include "tst_requests.moc"
