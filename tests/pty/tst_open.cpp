#include "pty/PtyFixtures.h"

#include <QtTest>

#include <csignal>

using namespace ptytest;

// `varnel-pty open` as a terminal view runs it: in a real pseudo-terminal,
// starting the session when needed and attaching the terminal to it.
class OpenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        std::signal(SIGPIPE, SIG_IGN);
    }

    void sessionOutlivesItsViewer_data()
    {
        QTest::addColumn<bool>("killViewer");
        QTest::addColumn<QStringList>("secondProgram");
        QTest::newRow("terminal view closed, bare re-open") << false << QStringList();
        QTest::newRow("viewer killed, re-open naming a program") << true << QStringList{"/bin/sh", "-c", "echo SECOND"};
    }

    void sessionOutlivesItsViewer()
    {
        QFETCH(bool, killViewer);
        QFETCH(QStringList, secondProgram);
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        QTemporaryDir home(QStringLiteral("/tmp/vpt-home-XXXXXX"));
        const QString sock = dir.filePath(QStringLiteral("s.sock"));
        {
            PtyProcess viewer;
            QVERIFY(viewer.start({ptyBinary(), "open", sock, "--home", home.path(), "--", "/bin/sh", "-c",
                                  "echo started; read line; echo \"got:$line\"; exit 7"}));
            QVERIFY2(viewer.waitFor("started"), viewer.output().constData());
            QCOMPARE(runPty({"alive", sock}).exitCode, 0);
            if (killViewer) {
                ::kill(viewer.pid(), SIGKILL);
                QCOMPARE(viewer.waitExit(), std::optional<int>(128 + SIGKILL));
            } else {
                // The terminal view goes away: the viewer ends quietly.
                viewer.hangUp();
                QCOMPARE(viewer.waitExit(), std::optional<int>(0));
            }
        }
        QCOMPARE(runPty({"alive", sock}).exitCode, 0);

        // A new viewer sees the screen again; a program it names is not
        // started, since a session already answers.
        PtyProcess again;
        QVERIFY(again.start(QStringList{ptyBinary(), "open", sock, "--"} + secondProgram));
        QVERIFY2(again.waitFor("started"), again.output().constData());
        again.write("abc\r");
        QVERIFY2(again.waitFor("got:abc"), again.output().constData());
        QCOMPARE(again.waitExit(), std::optional<int>(7));
        QVERIFY(!again.output().contains("SECOND"));
        QCOMPARE(runPty({"alive", sock}).exitCode, 1);
    }

    // The exit code comes through, and the viewer's terminal is put back
    // out of raw mode.
    void exitCodeAndTerminalRestored()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        const QString sock = dir.filePath(QStringLiteral("s.sock"));
        PtyProcess shell;
        QVERIFY(shell.start({"/bin/sh", "-c",
                             "\"$0\" open \"$1\" -- /bin/sh -c 'echo inside; read x; kill -INT $$; sleep 5'; "
                             "echo \"code=$?\"; stty -a",
                             ptyBinary(), sock}));
        QVERIFY2(shell.waitFor("inside"), shell.output().constData());
        shell.write("go\r");
        QVERIFY2(shell.waitFor("code=130"), shell.output().constData());
        QVERIFY2(shell.waitFor("icanon"), shell.output().constData());
        QVERIFY(!shell.output().contains("-icanon"));
        QCOMPARE(shell.waitExit(), std::optional<int>(0));
    }

    void viewerSizeReachesTheProgram()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        const QString sock = dir.filePath(QStringLiteral("s.sock"));
        PtyProcess viewer;
        QVERIFY(viewer.start({ptyBinary(), "open", sock, "--", "/bin/sh", "-c",
                              "trap 'echo \"winch:$(stty size)\"' WINCH; echo ready; "
                              "while :; do read x && echo \"<$(stty size)>\"; done"},
                             30, 100));
        // The attach itself makes the program see a brief size change (so
        // that it redraws); the size it settles on is the viewer's.
        QVERIFY2(viewer.waitFor("ready"), viewer.output().constData());
        bool settled = false;
        for (int attempt = 0; attempt < 20 && !settled; ++attempt) {
            viewer.write("\r");
            settled = viewer.waitFor("<30 100>", 300);
        }
        QVERIFY2(settled, viewer.output().constData());
        viewer.resize(40, 120);
        QVERIFY2(viewer.waitFor("winch:40 120"), viewer.output().constData());
        QCOMPARE(runPty({"kill", sock}).exitCode, 0);
        QCOMPARE(viewer.waitExit(), std::optional<int>(0));
    }

    // A program that cannot be started: the session reports 127, or it has
    // already ended by the time the viewer looks.
    void programThatCannotStart()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        const QString sock = dir.filePath(QStringLiteral("s.sock"));
        PtyProcess viewer;
        QVERIFY(viewer.start({ptyBinary(), "open", sock, "--", "/nonexistent/program"}));
        const auto code = viewer.waitExit();
        QVERIFY(code);
        if (*code == 1) {
            QVERIFY2(viewer.output().contains("varnel-pty: não consegui abrir a sessão.")
                         || viewer.output().contains("varnel-pty: não consegui conectar na sessão."),
                     viewer.output().constData());
        } else {
            QCOMPARE(*code, 127);
        }
        QCOMPARE(runPty({"alive", sock}).exitCode, 1);
    }

    // After a flood of output the viewer, once quiet, holds no more memory
    // than before it: its buffers and the room of the frames it passed on
    // go back to the system.
    void viewerGivesBackItsRoomAfterAFlood()
    {
        QTemporaryDir dir(QStringLiteral("/tmp/vpt-XXXXXX"));
        const QString sock = dir.filePath(QStringLiteral("s.sock"));
        PtyProcess viewer;
        QVERIFY(viewer.start({ptyBinary(), "open", sock, "--", "/bin/sh", "-c",
                              "echo started; read x; head -c 8000000 /dev/urandom | base64; echo FLOOD'ENDED'; read y"}));
        QVERIFY2(viewer.waitFor("started"), viewer.output().constData());
        const qint64 before = anonymousKb(viewer.pid());
        QVERIFY(before > 0);
        viewer.write("go\r");
        QVERIFY(viewer.waitFor("FLOODENDED", 60000));
        QTRY_VERIFY2_WITH_TIMEOUT(anonymousKb(viewer.pid()) <= before + 64,
                                  qPrintable(QStringLiteral("%1 kB before, %2 kB after")
                                                 .arg(before)
                                                 .arg(anonymousKb(viewer.pid()))),
                                  10000);
        viewer.write("y\r");
        QCOMPARE(viewer.waitExit(), std::optional<int>(0));
    }

private:
    // The process's own memory in use (its heap and private mappings).
    static qint64 anonymousKb(pid_t pid)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("RssAnon:"))
                return line.mid(8).trimmed().split(' ').first().toLongLong();
        }
        return -1;
    }
};

QTEST_GUILESS_MAIN(OpenTest)
#include "tst_open.moc"
