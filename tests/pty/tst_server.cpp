/*
 * Runs the session server as a child process and drives it from outside, checking its frames, exit
 * codes, socket file and the processes it leaves. The usual path is that a ServedSession starts a
 * program on a socket in a fresh folder, then a FrameClient connects, attaches and waits for a
 * word the program prints before the test goes on. That wait orders the two sides: once the word
 * has arrived, the program is known to be running and its traps are set. One-shot commands such as
 * alive and kill go through runPty, which yields an exit code and both output streams. The tests
 * share no session, so they can run in any order.
 */
#include "pty/PtyFixtures.h"
#include "support/ControlGroups.h"
#include "support/ProcessGone.h"

#include "Sessions/PTYSessions.h"
#include "Terminal/ProcessEnding.h"
#include "Terminal/ProcessTable.h"

#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace ptytest;

namespace {

// The whole script is one argument to -c, so the shell parses it. Arguments appended to the list
// become $0, $1 and so on inside the script, which programArgumentsAfterDashDash relies on.
QStringList sh(const QString &script)
{
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"), script};
}

} // namespace

// The session server run as the real program on real sockets and
// pseudo-terminals, driven by raw frame clients.
class ServerTest : public QObject
{
    Q_OBJECT

    QString socketIn(const QTemporaryDir &dir) { return dir.filePath(QStringLiteral("s.sock")); }

private Q_SLOTS:
    void initTestCase()
    {
        // Writing to a socket whose other end has gone raises SIGPIPE, which by default ends the
        // process. With the signal ignored the write fails with an error instead, so a server that
        // ends early costs one check and not the whole run.
        std::signal(SIGPIPE, SIG_IGN);
        // Qt Test runs no test function after a failed initTestCase, so a missing binary gives one
        // clear failure instead of a long list.
        QVERIFY(QFileInfo(ptyBinary()).isExecutable());
    }

    // The codes separate two kinds of failure: 2 for a command line that makes no sense, with the
    // usage text, and 1 for a sound command line whose socket cannot be used.
    void usageAndExitCodes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("err");

        const QString missing = QStringLiteral("/tmp/varnel-pty-test-nobody-%1.sock").arg(::getpid());
        // 5 + 100 + 5 = 110 bytes, more than the 108 that a Unix socket address holds on Linux.
        const QString tooLong = QStringLiteral("/tmp/") + QString(100, QLatin1Char('x')) + QStringLiteral(".sock");
        const QByteArray usage = usageText();
        QTest::newRow("no arguments") << QStringList() << 2 << usage;
        QTest::newRow("mode only") << QStringList{"open"} << 2 << usage;
        QTest::newRow("unknown mode") << QStringList{"frob", missing} << 2 << usage;
        // With nobody listening, open would have to start a session and has nothing to run. That
        // counts as a usage error, 2, while alive and kill on the same path give 1.
        QTest::newRow("open without program, nobody there") << QStringList{"open", missing} << 2 << usage;
        QTest::newRow("open with empty program, nobody there") << QStringList{"open", missing, "--"} << 2 << usage;
        QTest::newRow("serve without program") << QStringList{"serve", missing, "--"} << 2 << usage;
        QTest::newRow("home without value") << QStringList{"serve", missing, "--home"} << 2 << usage;
        // A missing socket alone would make kill return 1. Getting 2 here shows that the options
        // are checked before the socket is tried.
        QTest::newRow("cols without value") << QStringList{"kill", missing, "--cols"} << 2 << usage;
        QTest::newRow("unknown option") << QStringList{"alive", missing, "--verbose"} << 2 << usage;
        QTest::newRow("alive, nobody there") << QStringList{"alive", missing} << 1 << QByteArray();
        QTest::newRow("alive, path too long") << QStringList{"alive", tooLong} << 1 << QByteArray();
        QTest::newRow("kill, nobody there") << QStringList{"kill", missing} << 1 << QByteArray();
        QTest::newRow("serve, path too long") << QStringList{"serve", tooLong, "--", "true"} << 1 << QByteArray();
        // Of the rows that expect 1, this is the one with a message on standard error; alive, kill
        // and serve fail silently.
        QTest::newRow("open, path too long")
            << QStringList{"open", tooLong, "--", "sleep", "1"} << 1 << QByteArray("varnel-pty: não consegui abrir a sessão.\n");
    }

    void usageAndExitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QByteArray, err);
        const RunResult result = runPty(args);
        QCOMPARE(result.exitCode, code);
        QCOMPARE(result.err, err);
        // Usage text and messages go to standard error, so standard output stays empty in all
        // rows.
        QCOMPARE(result.out, QByteArray());
    }

    void sizeOptionsReachTheProgram_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("size");
        // The expected text follows stty size, which prints rows before columns: --rows 30 with
        // --cols 100 reads "30 100".
        QTest::newRow("defaults") << QStringList() << QByteArray("24 80");
        QTest::newRow("given") << QStringList{"--rows", "+30", "--cols", "100"} << QByteArray("30 100");
        // 70000 does not fit the 16-bit fields of a terminal's window size, and "wide" is no
        // number. Such values fall back to the default and do not stop the server from starting.
        QTest::newRow("not numbers") << QStringList{"--rows", "70000", "--cols", "wide"} << QByteArray("24 80");
        // A readable number that is too small is raised and not replaced by the default: 2 rows
        // become 4 and 10 columns become 20.
        QTest::newRow("raised to the minimum") << QStringList{"--rows", "2", "--cols", "10"} << QByteArray("4 20");
    }

    void sizeOptionsReachTheProgram()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, size);
        // Declared before the session, the folder is destroyed after it, so the socket's folder
        // outlives the ServedSession. The fixed /tmp template also keeps the socket path short,
        // whatever TMPDIR says.
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        // The size is printed once, at the start, so it must be in place before the program runs;
        // a later correction would not show. The angle brackets make the match exact, since "4 20"
        // alone would also be found in "24 20".
        QVERIFY(session.start(socketIn(dir), sh(QStringLiteral("echo \"<$(stty size)>\"; exec sleep 60")), options));
        FrameClient client;
        QVERIFY(client.connectTo(session.socketPath()));
        QVERIFY(client.attach());
        QVERIFY2(client.waitForOutput("<" + size + ">"), client.output().constData());
    }

    void programArgumentsAfterDashDash()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        // For sh -c, "x" is $0 and $* begins at $1, so the script prints "[--rows 5]". If the
        // server took these two words as its own options, the brackets would be empty.
        QVERIFY(session.start(socketIn(dir), sh(QStringLiteral("echo \"[$*]\"; exec sleep 60")) << "x" << "--rows" << "5"));
        FrameClient client;
        QVERIFY(client.connectTo(session.socketPath()));
        QVERIFY(client.attach());
        QVERIFY2(client.waitForOutput("[--rows 5]"), client.output().constData());
    }

    void socketIsPrivateAndReplacedWhenStale()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        const QString sock = socketIn(dir);
        // An ordinary file is enough to be in the way: bind() refuses a path that already exists,
        // so the server has to clear it before it can listen.
        QFile stale(sock);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        ServedSession session;
        QVERIFY(session.start(sock, {"/bin/sleep", "60"}));
        struct stat info{};
        QCOMPARE(::stat(QFile::encodeName(sock).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        // On Linux connecting to a Unix socket needs write permission on its file, so 0600 keeps
        // other ordinary users out. The mask drops the file type bits and leaves the permissions.
        QCOMPARE(int(info.st_mode & 0777), 0600);
        // A socket file can exist with nobody behind it, so an answer is asked for as well.
        QCOMPARE(runPty({"alive", sock}).exitCode, 0);
    }

    // History and modes come back, in one output frame, to a viewer that
    // attaches later.
    void replaysHistoryAndModes()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        QVERIFY(session.start(socketIn(dir),
                              sh(QStringLiteral("echo first-line; printf '\\033[?2004h\\033[?1h\\033[>1u'; echo ready; exec sleep 60"))));
        {
            // This viewer's scope ends before the second one connects. Waiting for "ready" makes
            // sure the server has already read the history and the mode changes that the replay is
            // compared with.
            FrameClient first;
            QVERIFY(first.connectTo(session.socketPath()));
            QVERIFY(first.attach());
            QVERIFY(first.waitForOutput("ready"));
        }
        FrameClient second;
        QVERIFY(second.connectTo(session.socketPath()));
        QVERIFY(second.attach());
        const auto replay = second.firstOutput();
        QVERIFY(replay);
        // The terminal turns each "\n" into "\r\n". The history comes first, exactly as printed,
        // and the modes still in force are set again after it. Their order there is the server's
        // own: the script turns on 2004 before 1, the closing part has 1 before 2004.
        QCOMPARE(*replay, QByteArray("first-line\r\n\x1b[?2004h\x1b[?1h\x1b[>1uready\r\n"
                                     "\x1b[?1h\x1b[?2004h\x1b[>1u"));
    }

    // On the alternate screen no history is replayed, neither main-text nor alt-text. The viewer
    // gets the switch to that screen, cursor home, a clear and the hidden cursor, and the picture
    // itself is left to the program to draw again.
    void replaysClearedAlternateScreen()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        // The read holds the program on the main screen until the test has seen main-text, so the
        // switch comes at a known point.
        QVERIFY(session.start(socketIn(dir),
                              sh(QStringLiteral("echo main-text; read x; printf '\\033[?1049h\\033[?25l'; echo alt-text; exec sleep 60"))));
        {
            FrameClient first;
            QVERIFY(first.connectTo(session.socketPath()));
            QVERIFY(first.attach());
            QVERIFY(first.waitForOutput("main-text"));
            // Enter sends "\r"; the terminal's usual input mode turns it into the newline that
            // completes the read.
            QVERIFY(first.input("go\r"));
            QVERIFY(first.waitForOutput("alt-text"));
        }
        FrameClient second;
        QVERIFY(second.connectTo(session.socketPath()));
        QVERIFY(second.attach());
        const auto replay = second.firstOutput();
        QVERIFY(replay);
        QCOMPARE(*replay, QByteArray("\x1b[?1049h\x1b[H\x1b[2J\x1b[?25l"));
    }

    // A resize reaches the program; right after an attach a resize to the
    // same size still makes the program redraw, but only once.
    void resizeAndRedrawNudge()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        // The trap counts the window change signals, so each line tells how many have arrived and
        // which size the program saw. A shell runs a trap once the current command ends, and the
        // short sleep keeps that delay to about 0.05 s.
        QVERIFY(session.start(socketIn(dir),
                              sh(QStringLiteral("n=0; trap 'n=$((n+1)); echo \"winch$n:$(stty size)\"' WINCH; echo ready;"
                                                " while :; do sleep 0.05; done"))));
        FrameClient client;
        QVERIFY(client.connectTo(session.socketPath()));
        QVERIFY(client.attach());
        QVERIFY(client.waitForOutput("ready"));
        // resize takes columns first while stty prints rows first, so resize(100, 30) shows up as
        // "30 100".
        QVERIFY(client.resize(100, 30));
        QVERIFY2(client.waitForOutput("winch1:30 100"), client.output().constData());
        // The minimum of the start options holds for resize frames too: 10 columns by 2 rows
        // arrive as 20 by 4.
        QVERIFY(client.resize(10, 2));
        QVERIFY2(client.waitForOutput("winch2:4 20"), client.output().constData());
        QVERIFY(client.resize(100, 30));
        QVERIFY(client.waitForOutput("winch3:30 100"));
        QVERIFY(client.resize(100, 30)); // nothing changes, nobody attached since
        QVERIFY(!client.waitForOutput("winch4", 800));

        FrameClient again;
        QVERIFY(again.connectTo(session.socketPath()));
        QVERIFY(again.attach());
        // The same size as before sends no signal by itself, as the step above has shown. After an
        // attach the server therefore shrinks the terminal briefly and brings it back, which makes
        // the program redraw for the new viewer.
        QVERIFY(again.resize(100, 30));
        // The shrink and the return may reach the trap as one signal or two.
        QVERIFY2(again.waitForOutput("winch4:"), again.output().constData());
        // The text never comes, so this simply lets 600 ms pass. A second signal from the nudge
        // then falls into the count below instead of upsetting the later comparison.
        again.waitForOutput("never printed", 600);
        // The replayed history already holds winch1 to winch3, so the number itself says little.
        // What counts is that it does not grow any more.
        const auto settled = again.output().count("winch");
        // Whether the trap ran once or twice, its last report must be the real size and not the
        // shrunken one.
        QVERIFY2(again.output().endsWith("30 100\r\n"), again.output().constData());
        // The first resize after the attach has used up the nudge, so the same size again must
        // stay without effect.
        QVERIFY(again.resize(100, 30));
        again.waitForOutput("never printed", 800);
        QCOMPARE(again.output().count("winch"), settled);
    }

    void inputReachesTheProgram()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        // With echo off, the terminal does not send typed text back, so what shows up after
        // "ready" was printed by the program.
        QVERIFY(session.start(socketIn(dir), sh(QStringLiteral("stty -echo; echo ready; read line; echo \"got:$line\"; exec sleep 60"))));
        FrameClient client;
        QVERIFY(client.connectTo(session.socketPath()));
        // Frames sent before the attach are discarded; those after it in the
        // same write are applied.
        QVERIFY(client.sendRaw(QByteArray::fromStdString(vpty::frame(vpty::Frame::Input, "lost\r")
                                                         + vpty::frame(vpty::Frame::Attach, {})
                                                         + vpty::frame(vpty::Frame::Input, "kept"))));
        QVERIFY(client.waitForOutput("ready"));
        // "kept" was sent without a return, so the read completes only now. Had "lost\r" got
        // through, it would have been the first full line and the program would have printed
        // "got:lost".
        QVERIFY(client.input("\r"));
        QVERIFY2(client.waitForOutput("got:kept"), client.output().constData());
        QVERIFY(!client.output().contains("lost"));
    }

    void exitCodes_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("code");
        QTest::newRow("normal exit") << QStringLiteral("exit 42") << 42;
        QTest::newRow("success") << QStringLiteral("exit 0") << 0;
        // A program ended by a signal is reported as shells do it, 128 plus the signal number:
        // KILL is 9 and gives 137, TERM is 15 and gives 143.
        QTest::newRow("killed") << QStringLiteral("kill -KILL $$") << 137;
        QTest::newRow("terminated") << QStringLiteral("kill -TERM $$") << 143;
    }

    void exitCodes()
    {
        QFETCH(QString, script);
        QFETCH(int, code);
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        // The read keeps the program alive until a viewer is attached. "bye" is printed right
        // before the end, so it checks that the last output is delivered and not dropped when the
        // program exits.
        QVERIFY(session.start(socketIn(dir), sh(QStringLiteral("echo ready; read x; echo bye; ") + script)));
        FrameClient client;
        QVERIFY(client.connectTo(session.socketPath()));
        QVERIFY(client.attach());
        QVERIFY(client.waitForOutput("ready"));
        QVERIFY(client.input("go\r"));
        QVERIFY(client.waitForEnd());
        QVERIFY(client.output().contains("bye"));
        QCOMPARE(client.exitCode(), std::optional<quint32>(quint32(code)));
        QVERIFY(session.waitFinished());
        // The program's code goes to the viewer in a frame. The server process itself ends with 0,
        // even when the program returned 42 or was killed.
        QCOMPARE(session.process().exitCode(), 0);
        QVERIFY(!QFileInfo::exists(session.socketPath()));
    }

    void killFrameEndsTheSession_data()
    {
        QTest::addColumn<bool>("fromPending");
        QTest::addColumn<QString>("script");
        QTest::newRow("from the attached client") << false << QStringLiteral("exec sleep 60");
        QTest::newRow("from another connection") << true << QStringLiteral("exec sleep 60");
        QTest::newRow("program ignores the hangup") << true << QStringLiteral("trap '' HUP; while :; do sleep 1; done");
    }

    void killFrameEndsTheSession()
    {
        QFETCH(bool, fromPending);
        QFETCH(QString, script);
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        QVERIFY(session.start(socketIn(dir), sh(QStringLiteral("echo ready; ") + script)));
        FrameClient client;
        QVERIFY(client.connectTo(session.socketPath()));
        QVERIFY(client.attach());
        QVERIFY(client.waitForOutput("ready"));
        // Ending a session takes no attach: the second connection sends the kill frame as its
        // first and only frame, and the attached client still learns of the end.
        if (fromPending) {
            FrameClient killer;
            QVERIFY(killer.connectTo(session.socketPath()));
            QVERIFY(killer.sendFrame(vpty::Frame::Kill));
        } else {
            QVERIFY(client.sendFrame(vpty::Frame::Kill));
        }
        // The last row's program ignores the hang-up, so it takes something stronger to end it,
        // and the wait leaves time for that.
        QVERIFY(client.waitForEnd(10000));
        // A session ended on request reports 0, not 128 plus the signal that stopped the program.
        QCOMPARE(client.exitCode(), std::optional<quint32>(0));
        QVERIFY(session.waitFinished());
        QCOMPARE(session.process().exitCode(), 0);
        QVERIFY(!QFileInfo::exists(session.socketPath()));
    }

    // What the program left behind ends with the session too: a process
    // that started a session of its own and lost its parent (found by the
    // task's mark it inherited), stopped, ignoring the hang-up.
    void killFrameEndsWhatTheProgramLeft()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        const QString pids = dir.filePath(QStringLiteral("pids"));
        // The first process is started by setsid from a subshell that exits at once, so it has a
        // session of its own and no parent in the program, and it stops itself. The second stays
        // in the program's session. exec keeps the process ID, so the numbers written to the file
        // remain valid once sleep has taken over.
        const QString script = QStringLiteral(
            "(setsid sh -c 'trap \"\" HUP; echo $$ >> %1; kill -STOP $$; exec sleep 600' &); "
            "sh -c 'trap \"\" HUP; echo $$ >> %1; exec sleep 601' & "
            "echo ready; exec sleep 602").arg(pids);
        ServedSession session;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Child processes inherit the environment, so the mark set on the server reaches whatever
        // the program starts. A new ID replaces any mark the test run itself was started with,
        // which keeps unrelated processes out of this session's clean-up.
        env.insert(QStringLiteral("VARNEL_TASK"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        session.process().setProcessEnvironment(env);
        QVERIFY(session.start(socketIn(dir), sh(script)));
        FrameClient client;
        QVERIFY(client.connectTo(session.socketPath()));
        QVERIFY(client.attach());
        QVERIFY(client.waitForOutput("ready"));
        QList<qint64> left;
        // The file may be missing or hold one line so far, so it is read again until both numbers
        // are there. Clearing the list on each attempt keeps a number from being counted twice.
        QTRY_VERIFY([&] {
            QFile f(pids);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            left.clear();
            for (const QByteArray &line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    left << line.toLongLong();
            return left.size() == 2;
        }());
        // The first one is stopped before the session ends.
        QTRY_VERIFY([&] {
            // In /proc/<pid>/stat the state follows the name in parentheses, and T means stopped.
            // A stopped process does not act on a hang-up or SIGTERM until it is continued;
            // SIGKILL works at once.
            for (qint64 pid : left) {
                QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
                if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") T "))
                    return true;
            }
            return false;
        }());
        // The watch is set up while both processes are still there. Once they have ended, their
        // numbers could be given to other processes.
        ProcessGone watch(left);
        QVERIFY(client.sendFrame(vpty::Frame::Kill));
        QVERIFY(client.waitForEnd(10000));
        QVERIFY(session.waitFinished());
        for (qint64 pid : left)
            QTRY_VERIFY2(watch.gone(pid), qPrintable(QStringLiteral("process %1 survived").arg(pid)));
    }

    // Where the server can give the program a control group of its own, a
    // process that left the program's session and tree and dropped the
    // task's mark still ends with the session, deaf to the hang-up: it
    // cannot leave the group. The group goes with it.
    void killFrameEndsWhatDroppedTheMark()
    {
        // An empty text means that control groups can be used here; otherwise the text is the
        // reason shown for the skip.
        const QString why = ControlGroups::unavailable();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        const QString pids = dir.filePath(QStringLiteral("pids"));
        // This cuts the ties one by one: setsid leaves the session, the exiting subshell leaves it
        // without its parent, env -u drops the mark, and the redirections let go of the terminal.
        const QString script = QStringLiteral(
            "(setsid env -u VARNEL_TASK sh -c 'trap \"\" HUP; echo $$ >> %1; exec sleep 1000' "
            "</dev/null >/dev/null 2>&1 &); echo ready; exec sleep 602").arg(pids);
        const QString task = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        ServedSession session;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNEL_TASK"), task);
        session.process().setProcessEnvironment(env);
        QVERIFY(session.start(socketIn(dir), sh(script)));
        FrameClient client;
        QVERIFY(client.connectTo(session.socketPath()));
        QVERIFY(client.attach());
        QVERIFY(client.waitForOutput("ready"));
        qint64 escaped = 0;
        // A missing or still empty file gives no number above 0, so the check is repeated until
        // the process has written its ID.
        QTRY_VERIFY([&] {
            QFile f(pids);
            return f.open(QIODevice::ReadOnly) && (escaped = f.readAll().trimmed().toLongLong()) > 0;
        }());
        // It ran "sleep" by now: its own session, no parent of the program's,
        // and no mark.
        QTRY_VERIFY(QFileInfo(QStringLiteral("/proc/%1/exe").arg(escaped)).canonicalFilePath().endsWith("sleep"));
        // A session's number is the process ID of its leader, so equal values prove that setsid
        // took effect.
        QCOMPARE(ProcessTable::entry(escaped)->session, escaped);
        // Together with the check above this proves the setup: with the mark still in place, the
        // process could be found without the group and the test would show nothing new.
        QVERIFY(!ProcessTable::environmentHolds(escaped, "VARNEL_TASK=" + task.toUtf8()));
        const QByteArray group = ProcessTable::controlGroup(escaped);
        // The part after the last slash is the group's own name, "c" for "/a/b/c". Its prefix must
        // be the one derived from this task's ID.
        QVERIFY2(group.mid(group.lastIndexOf('/') + 1).startsWith(ProcessEnding::taskGroupPrefix(task)),
                 group.constData());
        // The folder is looked up while the process lives, since its group can no longer be read
        // once it is gone.
        const QString folder = ProcessTable::controlGroupFolder(group);
        QVERIFY(QFileInfo(folder).isDir());

        ProcessGone watch({escaped});
        QVERIFY(client.sendFrame(vpty::Frame::Kill));
        QVERIFY(client.waitForEnd(10000));
        QVERIFY(session.waitFinished());
        QTRY_VERIFY2(watch.gone(escaped), "the process that dropped the mark survived the session");
        // The kernel refuses to remove a control group that still holds processes, so the folder
        // can go only after the last of them has ended.
        QTRY_VERIFY(!QFileInfo::exists(folder));
    }

    void killModeEndsTheSession()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        QVERIFY(session.start(socketIn(dir), {"/bin/sleep", "60"}));
        QCOMPARE(runPty({"alive", session.socketPath()}).exitCode, 0);
        QCOMPARE(runPty({"kill", session.socketPath()}).exitCode, 0);
        QVERIFY(session.waitFinished());
        QCOMPARE(runPty({"alive", session.socketPath()}).exitCode, 1);
    }

    void secondViewerReplacesTheFirst()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        QVERIFY(session.start(socketIn(dir), sh(QStringLiteral("echo ready; exec sleep 60"))));
        FrameClient first;
        QVERIFY(first.connectTo(session.socketPath()));
        QVERIFY(first.attach());
        QVERIFY(first.waitForOutput("ready"));
        FrameClient probe; // a probe that connects and leaves disturbs nobody
        QVERIFY(probe.connectTo(session.socketPath()));
        probe.close();
        FrameClient second;
        QVERIFY(second.connectTo(session.socketPath()));
        QVERIFY(second.attach());
        QVERIFY(second.waitForOutput("ready"));
        // A replaced viewer sees its connection closed and gets no exit code. That is how it can
        // tell being replaced from the program's end, which does bring a code.
        QVERIFY(first.waitForEnd());
        QVERIFY(first.closedByServer());
        QVERIFY(!first.exitCode());
        QCOMPARE(runPty({"alive", session.socketPath()}).exitCode, 0);
    }

    // Garbage, oversized lengths and half frames from connections that have
    // not attached leave the session running and usable.
    void survivesGarbage()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        QVERIFY(session.start(socketIn(dir), {"/bin/cat"}));
        // A frame is a type byte, a four-byte length with the high byte first, and the payload.
        // The "i" entry announces 4294967295 bytes and brings 100, the "o" entry announces 16 and
        // brings 4, and three zero bytes do not even fill the header. The sizes are passed where
        // the text contains zero bytes, because the constructor would otherwise stop at the first
        // one.
        const QList<QByteArray> junk = {
            QByteArray(4096, '\xff'),
            QByteArray("i\xff\xff\xff\xff") + QByteArray(100, 'x'),
            QByteArray("o\0\0\0\x10half", 9),
            QByteArray("\x00\x00\x00", 3),
            QByteArray("zzzzz\0\0\0\0\0", 10),
        };
        for (const QByteArray &bytes : junk) {
            FrameClient rogue;
            QVERIFY(rogue.connectTo(session.socketPath()));
            QVERIFY(rogue.sendRaw(bytes));
        }
        FrameClient client;
        QVERIFY(client.connectTo(session.socketPath()));
        QVERIFY(client.attach());
        // cat has had no input and printed nothing, yet the attach must still be answered with an
        // output frame.
        QVERIFY(client.firstOutput());
        // A resize frame of the wrong size is ignored.
        QVERIFY(client.sendRaw(QByteArray("r\0\0\0\x02xy", 7)));
        bool echoed = false;
        // Up to 20 attempts of 300 ms give the session about six seconds to show that input and
        // output still work after the junk.
        for (int attempt = 0; attempt < 20 && !echoed; ++attempt) {
            QVERIFY(client.input("hello\r"));
            echoed = client.waitForOutput("hello", 300);
        }
        QVERIFY(echoed);
        QCOMPARE(session.process().state(), QProcess::Running);
    }

    // A viewer that stops reading must not hold the program up for good,
    // and the server keeps answering everybody else meanwhile.
    void stuckViewerDoesNotBlockTheProgram()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        // The file is created after the whole 30 MB have been written to the terminal, so its
        // existence means that the program got through.
        const QString done = dir.filePath(QStringLiteral("done"));
        QVERIFY(session.start(socketIn(dir),
                              sh(QStringLiteral("echo ready; read x; head -c 30000000 /dev/zero | tr '\\0' x; touch '%1'; echo; echo finished; exec sleep 60").arg(done))));
        FrameClient stuck;
        QVERIFY(stuck.connectTo(session.socketPath()));
        QVERIFY(stuck.attach());
        QVERIFY(stuck.waitForOutput("ready"));
        QVERIFY(stuck.input("go\r"));
        // From here on the stuck viewer reads nothing.
        QTest::qWait(1500);
        // After 1.5 s the program is still held up, so its output is not thrown away as soon as a
        // viewer falls behind.
        QVERIFY(!QFileInfo::exists(done));
        // A server blocked on writing to the stuck viewer could not answer here within the five
        // seconds.
        QCOMPARE(runPty({"alive", session.socketPath()}, 5000).exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(done), 40000);

        // The session is still there and a new viewer gets the end of it.
        FrameClient viewer;
        QVERIFY(viewer.connectTo(session.socketPath()));
        QVERIFY(viewer.attach());
        QVERIFY(viewer.waitForOutput("finished", 20000));
    }

    void newViewerTakesOverFromAStuckOne()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        QVERIFY(session.start(socketIn(dir),
                              sh(QStringLiteral("echo ready; read x; head -c 30000000 /dev/zero | tr '\\0' x; echo; echo finished; exec sleep 60"))));
        FrameClient stuck;
        QVERIFY(stuck.connectTo(session.socketPath()));
        QVERIFY(stuck.attach());
        QVERIFY(stuck.waitForOutput("ready"));
        QVERIFY(stuck.input("go\r"));
        // Half a second lets the output pile up, so the first viewer is really stuck when the
        // second one arrives.
        QTest::qWait(500);
        FrameClient viewer;
        QVERIFY(viewer.connectTo(session.socketPath()));
        QVERIFY(viewer.attach());
        // "finished" follows the whole flood, so the new viewer has to keep the output moving and
        // not just be let in.
        QVERIFY(viewer.waitForOutput("finished", 30000));
    }

    // Typing into a program that never reads fills the terminal; the
    // server must still answer and end the session on request.
    void programThatNeverReadsItsInput()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        // In line mode Linux discards what goes beyond 4095 characters of an unfinished line, so
        // the terminal would never fill up. -icanon turns that off, and -echo keeps the typed text
        // from coming back as output.
        QVERIFY(session.start(socketIn(dir), sh(QStringLiteral("stty -icanon -echo; echo ready; exec sleep 60"))));
        FrameClient client;
        QVERIFY(client.connectTo(session.socketPath()));
        QVERIFY(client.attach());
        QVERIFY(client.waitForOutput("ready"));
        // Far more than the terminal holds, though not so much that the
        // server stops taking it from this client.
        const QByteArray chunk(60000, 'k');
        // 15 times 60000 is 900000 bytes, against the roughly 4 KB that a Linux terminal queues
        // for a program that does not read.
        for (int i = 0; i < 15; ++i)
            QVERIFY(client.input(chunk));
        QCOMPARE(runPty({"alive", session.socketPath()}, 5000).exitCode, 0);
        QCOMPARE(runPty({"kill", session.socketPath()}, 10000).exitCode, 0);
        QVERIFY(session.waitFinished(10000));
        QVERIFY(client.waitForEnd());
        QCOMPARE(client.exitCode(), std::optional<quint32>(0));
    }

    // Ending the session from outside: socket removed or replaced, data
    // folder removed.
    void orphanCheckEndsTheSession_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("socket removed") << QStringLiteral("remove");
        QTest::newRow("socket replaced") << QStringLiteral("replace");
        QTest::newRow("data folder removed") << QStringLiteral("home");
    }

    void orphanCheckEndsTheSession()
    {
        QFETCH(QString, what);
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        QTemporaryDir home(QStringLiteral("/tmp/vpt-home-XXXXXX"));
        ServedSession session;
        // The trap creates this file on a hang-up, which proves that the program itself was told
        // and did not just vanish with the server.
        const QString marker = dir.filePath(QStringLiteral("hung-up"));
        QVERIFY(session.start(socketIn(dir),
                              sh(QStringLiteral("trap 'touch \"%1\"; exit 1' HUP; echo ready; while :; do sleep 0.1; done").arg(marker)),
                              {"--home", home.path()}));
        FrameClient client;
        QVERIFY(client.connectTo(session.socketPath()));
        QVERIFY(client.attach());
        QVERIFY(client.waitForOutput("ready"));
        if (what == QLatin1String("remove")) {
            QVERIFY(QFile::remove(session.socketPath()));
        } else if (what == QLatin1String("replace")) {
            QVERIFY(QFile::remove(session.socketPath()));
            // The path exists again but is now an ordinary file, so checking for existence alone
            // would miss the change. The file object closes at the end of the branch, which writes
            // the text out.
            QFile other(session.socketPath());
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("mine");
        } else {
            QVERIFY(home.remove());
        }
        // No frame announces the change; the server has to notice it by itself, hence the longer
        // wait.
        QVERIFY(session.waitFinished(15000));
        QVERIFY(client.waitForEnd());
        // The trap exits with 1, yet the viewer gets 0, as after a kill frame: the server ended
        // this session, not the program.
        QCOMPARE(client.exitCode(), std::optional<quint32>(0));
        QTRY_VERIFY(QFileInfo::exists(marker));
        // Clean-up must not remove whatever now stands at the path, so the other file has to be
        // there with its content unchanged.
        if (what == QLatin1String("replace")) {
            QFile other(session.socketPath());
            QVERIFY(other.open(QIODevice::ReadOnly));
            QCOMPARE(other.readAll(), QByteArray("mine"));
        }
    }

    // A server ended by a signal takes its socket file with it, but never a
    // file that has replaced it.
    void signalRemovesItsOwnSocket_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGTERM, socket replaced") << int(SIGTERM) << true;
    }

    void signalRemovesItsOwnSocket()
    {
        QFETCH(int, signal);
        QFETCH(bool, replaced);
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        QVERIFY(session.start(socketIn(dir), {"/bin/sleep", "60"}));
        if (replaced) {
            QVERIFY(QFile::remove(session.socketPath()));
            QFile other(session.socketPath());
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("mine");
        }
        // The signal goes to the server process, not to the program running in its terminal.
        QCOMPARE(::kill(pid_t(session.process().processId()), signal), 0);
        QVERIFY(session.waitFinished());
        if (replaced) {
            QFile other(session.socketPath());
            QVERIFY(other.open(QIODevice::ReadOnly));
            QCOMPARE(other.readAll(), QByteArray("mine"));
        } else {
            QVERIFY(!QFileInfo::exists(session.socketPath()));
        }
    }

    // A program that lets go of its terminal but keeps running must not
    // freeze the server.
    void programThatClosesItsTerminal()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        // exec with nothing but redirections swaps the shell's own streams, so the terminal has no
        // user left while the shell runs on for three seconds. On Linux reading the server's end
        // then fails at once instead of waiting.
        QVERIFY(session.start(socketIn(dir), sh(QStringLiteral("echo ready; read x; exec </dev/null >/dev/null 2>&1; sleep 3; exit 3"))));
        FrameClient client;
        QVERIFY(client.connectTo(session.socketPath()));
        QVERIFY(client.attach());
        QVERIFY(client.waitForOutput("ready"));
        QVERIFY(client.input("go\r"));
        // 600 ms falls within the three seconds: the terminal is already closed and the program
        // still runs.
        QTest::qWait(600);
        QCOMPARE(runPty({"alive", session.socketPath()}, 5000).exitCode, 0);
        FrameClient viewer;
        QVERIFY(viewer.connectTo(session.socketPath()));
        QVERIFY(viewer.attach());
        QVERIFY(viewer.firstOutput(5000));
        QVERIFY(viewer.waitForEnd(10000));
        // The viewer came after the terminal was closed and still receives the program's real
        // code, so the end is taken from the process and not from the terminal.
        QCOMPARE(viewer.exitCode(), std::optional<quint32>(3));
    }

    // A background process that keeps the terminal open: the orphan check
    // still sees the program end and forwards what is left.
    void backgroundProcessHoldsTheTerminal()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        ServedSession session;
        QVERIFY(session.start(socketIn(dir), sh(QStringLiteral("echo ready; read x; (sleep 20 &); echo bye; exit 5"))));
        FrameClient client;
        QVERIFY(client.connectTo(session.socketPath()));
        QVERIFY(client.attach());
        QVERIFY(client.waitForOutput("ready"));
        QVERIFY(client.input("go\r"));
        // The background sleep holds the terminal for 20 s. A server that waited for the terminal
        // to close would miss this limit of 10 s.
        QVERIFY(client.waitForEnd(10000));
        QVERIFY(client.output().contains("bye"));
        QCOMPARE(client.exitCode(), std::optional<quint32>(5));
        QVERIFY(session.waitFinished());
    }
};

QTEST_GUILESS_MAIN(ServerTest)
#include "tst_server.moc"
