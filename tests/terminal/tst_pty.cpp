/*
 * Starts real programs behind a terminal, mostly /bin/sh, and checks what can be seen from
 * outside: screen text, exit codes, refusal messages and entries in /proc. Most tests drive a
 * TerminalSession, typing through its engine and reading the answer back from the engine's screen;
 * one drives PtyProcess directly and another feeds ProcessTree a fixed map. Output arrives
 * asynchronously, so screen checks are mostly polled, and signal spies exist before the event they
 * wait for can happen. Each test builds its own terminals, and no state passes between them.
 */
#include "support/ProcessGone.h"
#include "Terminal/ProcessTree.h"
#include "Terminal/PtyProcess.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalSession.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QDeadlineTimer>

#include <csignal>

namespace {

// The whole environment the programs get. The fixed PS1 is what hasPrompt looks for, FOO holds a
// space to show that a value arrives unsplit, and HOME is absent because
// environmentAndWorkingDirectory expects it to be empty.
QStringList shellEnvironment()
{
    return {QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("TERM=xterm-256color"),
            QStringLiteral("PS1=$ "), QStringLiteral("LANG=C.UTF-8"), QStringLiteral("FOO=barra dupla")};
}

QString screen(const TerminalEngine *engine)
{
    return engine->screenText().join(QLatin1Char('\n'));
}

// Matches a whole row, not a part of one: only a row that reads exactly "$" counts, so the
// prompt's trailing space must already be trimmed and a row with a typed command after the prompt
// does not match.
bool hasPrompt(const TerminalEngine *engine)
{
    return engine->screenText().contains(QStringLiteral("$"));
}

} // namespace

class TestPty : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedTextIsReadBackFromTheScreen();
    void environmentAndWorkingDirectory();
    void resizeReachesTheProgram();
    void exitCodeIsReported_data();
    void exitCodeIsReported();
    void missingFolderIsRefused();
    void destroyedTerminalLeavesNoZombie();
    void controllingTerminalAndSignals();
    void floodOfOutputArrivesWhole();
    void uncollectedOutputHoldsUpOnlyItsTerminal();
    void terminateHangsUp();
    void largeInputReachesASlowReader();
    void outputIsParsedWhileTheEventLoopWaits();
    void visitOrder();
    void processTreeIsEndedCompletely();
};

void TestPty::typedTextIsReadBackFromTheScreen()
{
    QTemporaryDir dir;
    TerminalSession session(10, 60);
    QSignalSpy output(&session, &TerminalSession::outputArrived);
    QString error;
    QVERIFY2(session.start(QStringLiteral("/bin/sh"), {QStringLiteral("-i")}, shellEnvironment(), dir.path(), &error),
             qPrintable(error));
    QVERIFY(session.isRunning());
    QVERIFY(session.pid() > 0);
    QTRY_VERIFY(hasPrompt(session.engine()));
    // The shell works out the sum, so "resultado 42" can only be its answer; the echo of the typed
    // line shows $((6*7)) instead.
    session.engine()->sendText(QStringLiteral("echo resultado $((6*7))\r"));
    QTRY_VERIFY(screen(session.engine()).contains(QLatin1String("resultado 42")));
    QVERIFY(output.count() > 0);
}

void TestPty::environmentAndWorkingDirectory()
{
    QTemporaryDir dir;
    TerminalSession session(10, 80);
    // Each command prints one row, which fixes the indexes used below: 0 is the folder, 1 is FOO,
    // 2 is HOME. The closing sleep keeps the shell alive while the screen is read.
    QVERIFY(session.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("pwd; echo \"[$FOO]\"; echo \"[$HOME]\"; sleep 5")},
                          shellEnvironment(), dir.path()));
    QTRY_VERIFY(screen(session.engine()).contains(QLatin1String("[barra dupla]")));
    const QStringList rows = session.engine()->screenText();
    // The folder's path has to fit in the 80 columns, since a wrapped path would not equal a
    // single row.
    QCOMPARE(rows.at(0), dir.path());
    QCOMPARE(rows.at(2), QStringLiteral("[]")); // nothing inherited that was not given
}

void TestPty::resizeReachesTheProgram()
{
    TerminalSession session(10, 60);
    QVERIFY(session.start(QStringLiteral("/bin/sh"), {QStringLiteral("-i")}, shellEnvironment(), QString()));
    QTRY_VERIFY(hasPrompt(session.engine()));
    session.engine()->sendText(QStringLiteral("stty size\r"));
    QTRY_VERIFY(screen(session.engine()).contains(QLatin1String("10 60")));
    // Rows come first, then columns, the same order stty prints. stty asks the kernel for the
    // size, so "30 100" shows that the resize reached the terminal device and not only the
    // engine's own grid.
    session.engine()->resize(30, 100);
    session.engine()->sendText(QStringLiteral("clear; stty size\r"));
    QTRY_VERIFY(screen(session.engine()).contains(QLatin1String("30 100")));
}

void TestPty::exitCodeIsReported_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("code");
    QTest::newRow("success") << "echo fim" << 0;
    QTest::newRow("failure") << "echo fim; exit 3" << 3;
    // $$ is the shell's own pid, so the shell dies by the signal instead of exiting. Such a death
    // is reported as 128 plus the signal number: 128 + 9 = 137 for SIGKILL.
    QTest::newRow("killed by a signal") << "echo fim; kill -KILL $$" << 128 + SIGKILL;
}

void TestPty::exitCodeIsReported()
{
    QFETCH(QString, script);
    QFETCH(int, code);
    TerminalSession session(5, 40);
    QSignalSpy finished(&session, &TerminalSession::finished);
    QVERIFY(session.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, shellEnvironment(), QString()));
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.at(0).at(0).toInt(), code);
    QVERIFY(!session.isRunning());
    // The last words before the end are not lost.
    QTRY_COMPARE(session.engine()->screenRowText(0), QStringLiteral("fim"));
}

void TestPty::missingFolderIsRefused()
{
    TerminalSession session(5, 40);
    QString error;
    QVERIFY(!session.start(QStringLiteral("/bin/sh"), {}, shellEnvironment(), QStringLiteral("/nao/existe/mesmo"), &error));
    QVERIFY(error.contains(QLatin1String("/nao/existe/mesmo")));
    QVERIFY(!session.isStarted());

    // A program that cannot run is refused with the reason.
    TerminalSession other(5, 60);
    QVERIFY(!other.start(QStringLiteral("/nao/existe/programa"), {}, shellEnvironment(), QString(), &error));
    // Only the start of the message is compared, since the reason follows it. The same string
    // served the refusal above, so a failed start must replace the old text, not add to it.
    QVERIFY2(error.startsWith(QStringLiteral("Não consegui iniciar /nao/existe/programa")), qPrintable(error));
    // A name without a slash is searched for, so its refusal speaks of a program not found, while
    // the full path above gets the message for one that could not be started.
    QVERIFY(!other.start(QStringLiteral("programa-que-nao-existe"), {}, shellEnvironment(), QString(), &error));
    QCOMPARE(error, QStringLiteral("Não encontrei o programa programa-que-nao-existe."));

    // A bare name is found through the PATH the program gets.
    TerminalSession third(5, 60);
    QSignalSpy finished(&third, &TerminalSession::finished);
    QVERIFY(third.start(QStringLiteral("echo"), {QStringLiteral("achei")}, shellEnvironment(), QString()));
    QVERIFY(finished.wait(10000));
    QTRY_COMPARE(third.engine()->screenRowText(0), QStringLiteral("achei"));
}

// The shell still sits at its prompt when the inner scope closes, so destroying the session is the
// only thing that ends it.
void TestPty::destroyedTerminalLeavesNoZombie()
{
    qint64 pid = 0;
    {
        TerminalSession session(5, 40);
        QVERIFY(session.start(QStringLiteral("/bin/sh"), {QStringLiteral("-i")}, shellEnvironment(), QString()));
        pid = session.pid();
        QTRY_VERIFY(hasPrompt(session.engine()));
    }
    // A dead process keeps its /proc entry until its parent has waited for it. The entry going
    // away therefore shows that the shell was both ended and reaped.
    QTRY_VERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
}

void TestPty::controllingTerminalAndSignals()
{
    // The shell owns its terminal: Ctrl+C interrupts the foreground job, and
    // the job-control shell sees a real tty.
    TerminalSession session(10, 60);
    QVERIFY(session.start(QStringLiteral("/bin/sh"), {QStringLiteral("-i")}, shellEnvironment(), QString()));
    QTRY_VERIFY(hasPrompt(session.engine()));
    session.engine()->sendText(QStringLiteral("tty; sleep 30\r"));
    QTRY_VERIFY(screen(session.engine()).contains(QLatin1String("/dev/pts/")));
    // The device name is printed before sleep starts. The pause gives the shell time to put sleep
    // in the foreground, so that Ctrl+C reaches the job and not the shell itself.
    QTest::qWait(200);
    session.engine()->sendCharacter(U'c', TerminalEngine::Ctrl);
    session.engine()->sendText(QStringLiteral("echo volta\r"));
    // Only an interrupted sleep lets the shell answer within the wait.
    auto answered = [&] {
        // The typed line "$ echo volta" also ends in "volta", so rows containing "echo" are left
        // out; only the command's own output row counts.
        const QStringList rows = session.engine()->screenText();
        return std::any_of(rows.begin(), rows.end(), [](const QString &row) {
            return row.endsWith(QLatin1String("volta")) && !row.contains(QLatin1String("echo"));
        });
    };
    QTRY_VERIFY2(answered(), qPrintable(screen(session.engine())));
}

void TestPty::floodOfOutputArrivesWhole()
{
    TerminalSession session(20, 40);
    // Larger than the 200000 lines to come, so no line is dropped from the history before it is
    // checked.
    session.engine()->setHistoryLimit(300000);
    QSignalSpy finished(&session, &TerminalSession::finished);
    QVERIFY(session.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("seq 1 200000")},
                          shellEnvironment(), QString()));
    QVERIFY(finished.wait(60000));
    // The program can be gone while its output still waits to be parsed, and reading the lines
    // before this reaches zero would miss the tail.
    QTRY_COMPARE_WITH_TIMEOUT(session.engine()->pendingBytes(), qsizetype(0), 60000);
    TerminalEngine *engine = session.engine();
    // Every number, in order, once: history then screen.
    TerminalLine line;
    qint64 expected = 1;
    // Line ids run on from the history into the screen: the rows() ids from historyEnd() are the
    // visible rows, so one loop covers both without a gap or a repeat.
    for (qint64 id = engine->historyStart(); id < engine->historyEnd() + engine->rows(); ++id) {
        engine->readLine(id, line);
        const QString text = line.text().trimmed();
        // Blank rows are passed over, such as the one the cursor stands on after the last newline.
        if (text.isEmpty())
            continue;
        QCOMPARE(text.toLongLong(), expected);
        ++expected;
    }
    // The counter stands one past the last number seen, so 200001 means that 200000 was reached.
    // The comparison in the loop cannot notice a missing tail; this one does.
    QCOMPARE(expected, qint64(200001));
}

void TestPty::outputIsParsedWhileTheEventLoopWaits()
{
    // The program's output reaches the screen while the session's thread
    // turns no event loop (a window waiting for its render thread).
    TerminalSession session(20, 60);
    // The first sleep lets the loop below begin before any output comes, and the last one keeps
    // the program alive, so its ending cannot be what brings the text to the screen.
    QVERIFY(session.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 1; seq 1 50000; echo FIM; sleep 30")},
                          shellEnvironment(), QString()));
    QDeadlineTimer deadline(60000);
    // msleep blocks the thread without handling events. QTRY_VERIFY or qWait would turn the event
    // loop and take away the condition being tested.
    while (!screen(session.engine()).contains(QLatin1String("FIM")) && !deadline.hasExpired())
        QThread::msleep(5);
    QVERIFY2(screen(session.engine()).contains(QLatin1String("50000\nFIM")), qPrintable(screen(session.engine())));
    session.terminate();
}

void TestPty::uncollectedOutputHoldsUpOnlyItsTerminal()
{
    // A program whose output nobody takes waits once a megabyte is kept.
    PtyProcess flood;
    // exec replaces the shell with yes, so the started process is itself the endless writer.
    QVERIFY(flood.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec yes")},
                        shellEnvironment(), QString(), 24, 80));
    QTRY_VERIFY_WITH_TIMEOUT(flood.available() >= 1024 * 1024, 20000);
    QTest::qWait(300);
    const qsizetype kept = flood.available();
    // The last read may carry the amount past the megabyte, so up to 64 KiB more is accepted: the
    // bound is 1048576 + 65536 = 1114112 bytes.
    QVERIFY(kept < 1024 * 1024 + 64 * 1024);
    QTest::qWait(200);
    // An unchanged amount after another 200 ms shows that reading has stopped and not merely
    // slowed down.
    QCOMPARE(flood.available(), kept);

    // Meanwhile another terminal is read, and its end is told.
    PtyProcess other;
    QSignalSpy finished(&other, &PtyProcess::finished);
    QVERIFY(other.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo marca; exit 3")},
                        shellEnvironment(), QString(), 24, 80));
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toInt(), 3);
    // Output stays available after the program has ended, so it can still be taken once finished
    // has been told.
    QVERIFY(other.take(4096).contains("marca"));

    // Taken, the first one's output flows again.
    QVERIFY(!flood.take(512 * 1024).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(flood.available() >= 1024 * 1024, 20000);
}

void TestPty::terminateHangsUp()
{
    TerminalSession session(5, 40);
    QSignalSpy finished(&session, &TerminalSession::finished);
    QVERIFY(session.start(QStringLiteral("/bin/sh"), {QStringLiteral("-i")}, shellEnvironment(), QString()));
    QTRY_VERIFY(hasPrompt(session.engine()));
    session.terminate();
    QVERIFY(finished.wait(10000));
    // The shell dies by the hangup itself, giving 128 + 1 = 129.
    QCOMPARE(finished.at(0).at(0).toInt(), 128 + SIGHUP);
}

void TestPty::largeInputReachesASlowReader()
{
    // More than the terminal buffers while the program is not reading yet:
    // the rest waits in the application and is sent when it reads.
    TerminalSession session(5, 40);
    QVERIFY(session.start(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("stty raw -echo; echo pronto; sleep 1; head -c 300000 | wc -c")},
                          shellEnvironment(), QString()));
    QTRY_VERIFY(screen(session.engine()).contains(QLatin1String("pronto")));
    session.engine()->sendBytes(QByteArray(300000, 'a'));
    QTRY_VERIFY_WITH_TIMEOUT(screen(session.engine()).contains(QLatin1String("300000")), 20000);
}

void TestPty::visitOrder()
{
    // 1 started 2 and 3; 2 started 4 and 5; 5 started 6.
    const QMap<qint64, QList<qint64>> tree{{1, {2, 3}}, {2, {4, 5}}, {5, {6}}, {99, {100}}};
    // A parent comes before its descendants and a later child before an earlier one: 1 leads to 3,
    // then 2, whose later child 5 brings 6 before 4. The pair 99 and 100 hangs from another root
    // and stays out.
    QCOMPARE(ProcessTree::visitOrder(1, tree), (QList<qint64>{1, 3, 2, 5, 6, 4}));
    // A process without children in the map is still visited, alone.
    QCOMPARE(ProcessTree::visitOrder(7, tree), QList<qint64>{7});
}

void TestPty::processTreeIsEndedCompletely()
{
    // A shell whose child started two grandchildren, one of which ignores
    // SIGHUP; nothing may survive.
    TerminalSession session(5, 40);
    // The trap is set between the two sleeps. An ignored signal stays ignored in programs started
    // afterwards, so sleep 301 ignores SIGHUP while sleep 300 does not.
    const QString script = QStringLiteral(
        "sh -c 'sleep 300 & trap \"\" HUP; sleep 301 & wait' & wait");
    QVERIFY(session.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, shellEnvironment(), QString()));
    const qint64 root = session.pid();
    QList<qint64> tree;
    // Read anew at each poll until the shell, its child and both sleeps are there. The list must
    // be taken before the kill: once a parent dies its children get another one, and they could no
    // longer be found from the root.
    QTRY_VERIFY((tree = ProcessTree::visitOrder(root, ProcessTree::children())).size() >= 4);
    ProcessGone watch(tree);
    QSignalSpy finished(&session, &TerminalSession::finished);
    ProcessTree::kill(root);
    QVERIFY(finished.wait(10000));
    for (qint64 pid : tree)
        QTRY_VERIFY2(watch.gone(pid), qPrintable(QStringLiteral("process %1 survived").arg(pid)));
}

QTEST_GUILESS_MAIN(TestPty)
#include "tst_pty.moc"
