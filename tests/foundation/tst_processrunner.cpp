/*
 * Runs real children, mostly small /bin/sh scripts, through ProcessRunner and compares exit
 * status, both output streams and the time-out flag. The tables feed their rows through both ways
 * of collecting output, pipes and files. Tests about what outlives a run have the script write a
 * process id into a temporary folder, read it back and look the process up in /proc. The
 * asynchronous form is driven to its end in a local event loop. initTestCase changes the state of
 * the whole process, an ignored SIGPIPE and a probe variable, and rows of the main table depend on
 * both.
 */
#include "Foundation/ProcessRunner.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>

using Environment = ProcessRunner::Environment;
// Lets these types travel through the data tables, which hold their cells as QVariant.
Q_DECLARE_METATYPE(std::optional<Environment>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(ProcessLaunchError::Reason)

namespace {

const QString sh = QStringLiteral("/bin/sh");

// numbers(3) gives "1\n2\n3\n", just what the counting loops in the shell scripts print.
QByteArray numbers(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += QByteArray::number(i) + '\n';
    return text;
}

// A process that was reparented after the runner returned is either gone or a
// zombie waiting for its new parent; both mean it no longer runs.
bool stillRuns(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // No stat file means the process is gone altogether.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The line looks like "42 (sh) Z 1 ...". The name in brackets may itself hold spaces or
    // brackets, so the last one is looked for; the state letter stands two places after it, here
    // at 6 + 2 = 8.
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() && line.at(close + 2) != 'Z' && line.at(close + 2) != 'X';
}

// Polls, because the processes asked about are not direct children of the test and can't be waited
// for with waitpid.
bool stopsWithin(pid_t pid, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (stillRuns(pid)) {
        if (timer.elapsed() > milliseconds)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Gives 0 for a missing file and for one still empty, so callers can poll until the script has
// written its id.
pid_t pidFrom(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toInt();
}

// Does nothing, yet has to be a real handler: an ignored signal would not interrupt a blocking
// call, and the default action of SIGUSR1 would end the test program.
void onSignal(int) {}

// Drives a task to its end in a local event loop. Unlike QCoro::waitFor, which
// never returns when the task throws, the exception comes back too.
template<typename T>
std::pair<std::optional<T>, std::exception_ptr> finish(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> value;
    std::exception_ptr failure;
    bool done = false;
    // The coroutine refers to the locals of finish() and to the lambda itself, which is sound
    // because finish() does not return before done is set. Either value or failure is filled, not
    // both.
    auto await = [&]() -> QCoro::Task<> {
        try {
            value.emplace(co_await task);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = await();
    // A task that ended without suspending has already called quit(), which has no effect on a
    // loop not yet running; exec() would then wait for good.
    if (!done)
        loop.exec();
    return {std::move(value), failure};
}

} // namespace

class ProcessRunnerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The app ignores SIGPIPE; its children must not inherit that.
        std::signal(SIGPIPE, SIG_IGN);
        // Read back by the row about the inherited environment.
        qputenv("VARNEL_RUNNER_PROBE", "herdado");
    }

    void runs_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<std::optional<Environment>>("env");
        QTest::addColumn<std::optional<double>>("timeout");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out"); // "%CWD%" stands for the working folder
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<bool>("timedOut");

        // An empty optional means the child gets the environment of the test program; an empty
        // time-out means it may run as long as it likes.
        const std::optional<Environment> inherit;
        const std::optional<double> noLimit;

        QTest::newRow("silent success") << sh << QStringList{"-c", "true"} << inherit << noLimit << 0 << QByteArray()
                                        << QByteArray() << false;
        QTest::newRow("non-zero exit with error text")
            << sh << QStringList{"-c", "echo falhou >&2; exit 3"} << inherit << noLimit << 3 << QByteArray()
            << QByteArray("falhou\n") << false;
        QTest::newRow("both streams kept apart")
            << sh << QStringList{"-c", "printf saida; printf erro >&2; printf mais"} << inherit << noLimit << 0
            << QByteArray("saidamais") << QByteArray("erro") << false;
        // Each stream carries 168894 bytes, more than the 64 KiB a Linux pipe holds by default. A
        // runner that read one stream to its end before the other would leave the child blocked on
        // the full one.
        QTest::newRow("more than a pipe buffer on each stream, interleaved")
            << sh << QStringList{"-c", "i=1; while [ $i -le 30000 ]; do echo $i; echo $i >&2; i=$((i+1)); done"}
            << inherit << noLimit << 0 << numbers(30000) << numbers(30000) << false;
        // printf repeats its format for each argument, so the brackets show where each begins and
        // ends. $HOME stays as written and the empty argument survives, which shows that no shell
        // comes between.
        QTest::newRow("arguments passed as they are")
            << QStringLiteral("/usr/bin/printf") << QStringList{"[%s]", "a b", "'c'", "$HOME", ""} << inherit
            << noLimit << 0 << QByteArray("[a b]['c'][$HOME][]") << QByteArray() << false;
        QTest::newRow("working folder") << QStringLiteral("/bin/pwd") << QStringList{} << inherit << noLimit << 0
                                        << QByteArray("%CWD%\n") << QByteArray() << false;
        QTest::newRow("whole environment replaced, no search path")
            << QStringLiteral("/usr/bin/env") << QStringList{} << std::optional<Environment>(Environment{{"FOO", "bar"}})
            << noLimit << 0 << QByteArray("FOO=bar\n") << QByteArray() << false;
        QTest::newRow("environment inherited when absent")
            << sh << QStringList{"-c", "printf %s \"$VARNEL_RUNNER_PROBE\""} << inherit << noLimit << 0
            << QByteArray("herdado") << QByteArray() << false;
        // cat ends only at the end of its input, so this row would hang if the child were left
        // with an open input.
        QTest::newRow("input is at its end at once")
            << QStringLiteral("/bin/cat") << QStringList{} << inherit << noLimit << 0 << QByteArray() << QByteArray()
            << false;
        // head closes the pipe after 4 bytes and SIGPIPE ends yes without a word. Had the child
        // inherited the ignored signal, yes would report a write error and the error stream would
        // not be empty.
        QTest::newRow("broken pipe ends a child as usual")
            << sh << QStringList{"-c", "yes | head -c 4"} << inherit << noLimit << 0 << QByteArray("y\ny\n")
            << QByteArray() << false;
        // For a child ended by a signal the status is the signal's number; for one that exits it
        // is the exit code.
        QTest::newRow("time-out ends a sleeper, output kept")
            << sh << QStringList{"-c", "echo antes; sleep 30"} << inherit << std::optional<double>(0.5) << SIGTERM
            << QByteArray("antes\n") << QByteArray() << true;
        // Both pipes are at their end at once while the child lives on, so the time limit has to
        // hold while waiting for the exit too.
        QTest::newRow("time-out with both streams closed")
            << sh << QStringList{"-c", "exec >&- 2>&-; sleep 30"} << inherit << std::optional<double>(0.5) << SIGTERM
            << QByteArray() << QByteArray() << true;
        // The exit comes 0.3 seconds after the streams close; a runner that took closed streams
        // for the end of the child would miss the 7.
        QTest::newRow("exit status of a child that closed both streams first")
            << sh << QStringList{"-c", "echo fim; exec >&- 2>&-; sleep 0.3; exit 7"} << inherit << noLimit << 7
            << QByteArray("fim\n") << QByteArray() << false;
        // The shell ignores the first signal, so SIGKILL as the status shows that the runner went
        // on to the stronger one.
        QTest::newRow("time-out kills a child that ignores SIGTERM")
            << sh << QStringList{"-c", "trap '' TERM; echo pronto; while :; do sleep 1; done"} << inherit
            << std::optional<double>(0.3) << SIGKILL << QByteArray("pronto\n") << QByteArray() << true;
    }

    void runs()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(std::optional<Environment>, env);
        QFETCH(std::optional<double>, timeout);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(bool, timedOut);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // pwd prints the path with links resolved, so a temporary folder reached through a link
        // would not compare equal otherwise.
        const QString cwd = QFileInfo(dir.path()).canonicalFilePath();
        out.replace("%CWD%", QFile::encodeName(cwd));

        // Both ways of collecting the output: pipes read as the child goes,
        // and files read once it has ended.
        for (const ProcessRunner::Streams streams : {ProcessRunner::Streams::pipes, ProcessRunner::Streams::files}) {
            const ProcessRunner::Output output = ProcessRunner::run(program, arguments, cwd, env, timeout,
                                                                    ProcessRunner::GroupEnd::onTimeout, streams);
            // Names the way of collecting in the failure message, since one row covers both.
            const char *way = streams == ProcessRunner::Streams::pipes ? "pipes" : "files";
            QVERIFY2(output.out == out, way);
            QVERIFY2(output.err == err, way);
            QVERIFY2(output.status == status, way);
            QVERIFY2(output.timedOut == timedOut, way);
        }
    }

    // Input given to the child is read by it whole, as it was given, with
    // either way of collecting the output; none at all is an empty input.
    void inputIsReadAsGiven_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("lines") << QByteArray("primeira\nsegunda\n");
        QByteArray big;
        // Just over 3 MiB, which cat sends back as it reads. Writing the whole input before
        // reading any output would block both sides once the pipes are full.
        for (int i = 0; big.size() < 3 * 1024 * 1024; ++i)
            big += QByteArray::number(i) + '\0' + "ção\n";
        QTest::newRow("more than a pipe buffer, with NUL bytes") << big;
    }

    void inputIsReadAsGiven()
    {
        QFETCH(QByteArray, input);
        for (const ProcessRunner::Streams streams : {ProcessRunner::Streams::pipes, ProcessRunner::Streams::files}) {
            const ProcessRunner::Output output
                = ProcessRunner::run(QStringLiteral("/bin/cat"), {}, std::nullopt, std::nullopt, std::nullopt,
                                     ProcessRunner::GroupEnd::onTimeout, streams, input);
            const char *way = streams == ProcessRunner::Streams::pipes ? "pipes" : "files";
            QVERIFY2(output.status == 0, way);
            QVERIFY2(output.out.size() == input.size(), way);
            QVERIFY2(output.out == input, way);
        }
    }

    void timeoutEndsTheWholeGroup()
    {
        // The grandchild ignores SIGTERM and keeps the output pipe open.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The single quotes leave $$ to the inner shell, so the file holds the grandchild's id. It
        // sets its trap before writing the id, and the outer shell waits for the file before
        // printing, so "iniciado" in the output means that the grandchild was already ignoring
        // SIGTERM.
        const QString script = QStringLiteral(
            "sh -c 'trap \"\" TERM; echo $$ > neto.pid; while :; do sleep 1; done' &"
            " while [ ! -s neto.pid ]; do sleep 0.05; done; echo iniciado; sleep 30");
        const ProcessRunner::Output output = ProcessRunner::run(sh, {"-c", script}, dir.path(), std::nullopt, 0.5);
        // The direct child obeys SIGTERM, so its status is that signal even though the grandchild
        // needs more to end.
        QCOMPARE(output.status, SIGTERM);
        QCOMPARE(output.out, QByteArray("iniciado\n"));
        QVERIFY(output.timedOut);
        const pid_t grandchild = pidFrom(dir.filePath(QStringLiteral("neto.pid")));
        QVERIFY(grandchild > 0);
        QVERIFY2(stopsWithin(grandchild, 5000), "the grandchild survived the time-out");
    }

    void throwawayWorkEndsAtQuitAndOtherWorkStays()
    {
        // Two runs wait on children that would sleep for long: at quit only
        // the throw-away one is ended; the other goes on until it is done.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The id written is that of the sleep, not of the shell, which stays in wait until the
        // sleep ends. The job holds copies of the script and folder, since it runs on after this
        // lambda returns.
        auto start = [&dir](const QString &name, ProcessRunner::GroupEnd end) {
            const QString script = QStringLiteral("sleep 60 & echo $! > %1.pid; wait").arg(name);
            return QtConcurrent::run([script, cwd = dir.path(), end] {
                return ProcessRunner::run(sh, {"-c", script}, cwd, std::nullopt, std::nullopt, end);
            });
        };
        QFuture<ProcessRunner::Output> throwaway = start(QStringLiteral("avulso"), ProcessRunner::GroupEnd::always);
        QFuture<ProcessRunner::Output> kept = start(QStringLiteral("mantido"), ProcessRunner::GroupEnd::onTimeout);
        // Both ids must be on disk before the groups are ended, or a run that has not started its
        // child yet could be missed.
        QTRY_VERIFY(pidFrom(dir.filePath(QStringLiteral("avulso.pid"))) > 0);
        QTRY_VERIFY(pidFrom(dir.filePath(QStringLiteral("mantido.pid"))) > 0);
        const pid_t sleeper = pidFrom(dir.filePath(QStringLiteral("avulso.pid")));
        const pid_t other = pidFrom(dir.filePath(QStringLiteral("mantido.pid")));
        ProcessRunner::endThrowawayGroups();
        QTRY_VERIFY_WITH_TIMEOUT(throwaway.isFinished(), 10000);
        QCOMPARE(throwaway.result().status, SIGKILL);
        QVERIFY2(stopsWithin(sleeper, 5000), "the throw-away run's child outlived the quit");
        QVERIFY(!kept.isFinished());
        // Signal 0 is not delivered; the call only tells whether the process exists.
        QCOMPARE(::kill(other, 0), 0);
        ::kill(other, SIGKILL);
        // With its sleep killed, the shell's wait returns and the run ends long before the 60
        // seconds are over.
        QTRY_VERIFY_WITH_TIMEOUT(kept.isFinished(), 10000);
    }

    void backgroundProcessHoldingThePipeDoesNotHang()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The sleep inherits the output pipe and keeps it open for 30 seconds after the shell has
        // exited. The run must end with the shell and not wait for the end of the pipe.
        const ProcessRunner::Output output = ProcessRunner::run(
            sh, {"-c", "sleep 30 & echo $! > fundo.pid; echo feito"}, dir.path());
        const pid_t background = pidFrom(dir.filePath(QStringLiteral("fundo.pid")));
        QCOMPARE(output.status, 0);
        QCOMPARE(output.out, QByteArray("feito\n"));
        QVERIFY(!output.timedOut);
        // Must hold before the kill below: with an id of 0, kill would signal the whole process
        // group of the test.
        QVERIFY(background > 0);
        ::kill(background, SIGKILL);
    }

    void launchFailures_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("cwd");
        QTest::addColumn<ProcessLaunchError::Reason>("reason");
        QTest::addColumn<QString>("mentions");

        QTest::newRow("missing program") << QStringLiteral("/nao/existe/programa") << QString()
                                         << ProcessLaunchError::Reason::ProgramMissing
                                         << QStringLiteral("/nao/existe/programa");
        // The file exists but can't be run, and is reported with the same reason as a missing one.
        QTest::newRow("not executable") << QStringLiteral("/etc/hostname") << QString()
                                        << ProcessLaunchError::Reason::ProgramMissing << QStringLiteral("/etc/hostname");
        // The name is looked for together with its quotes, as two bare letters could turn up
        // elsewhere in the message.
        QTest::newRow("no search-path lookup") << QStringLiteral("sh") << QString()
                                               << ProcessLaunchError::Reason::ProgramMissing << QStringLiteral("\"sh\"");
        QTest::newRow("missing working folder") << sh << QStringLiteral("/nao/existe/pasta")
                                                << ProcessLaunchError::Reason::FolderMissing
                                                << QStringLiteral("/nao/existe/pasta");
    }

    void launchFailures()
    {
        QFETCH(QString, program);
        QFETCH(QString, cwd);
        QFETCH(ProcessLaunchError::Reason, reason);
        QFETCH(QString, mentions);
        try {
            ProcessRunner::run(program, {"-c", "true"}, cwd.isEmpty() ? std::nullopt : std::optional<QString>(cwd));
            // Reached only when nothing was thrown.
            QFAIL("no launch error");
        } catch (const ProcessLaunchError &error) {
            QCOMPARE(error.reason(), reason);
            QVERIFY2(error.message().contains(mentions), qPrintable(error.message()));
            QVERIFY(error.message().startsWith(QStringLiteral("Não consegui iniciar")));
            // The message has letters outside ASCII, so this also holds what() to UTF-8.
            QCOMPARE(QString::fromUtf8(error.what()), error.message());
        }
    }

    void signalsDoNotTruncateOutput()
    {
        // A handler installed without SA_RESTART makes blocking calls of the
        // runner's thread fail with EINTR while the child writes.
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        struct sigaction previous = {};
        QCOMPARE(sigaction(SIGUSR1, &action, &previous), 0);

        std::atomic<bool> done = false;
        ProcessRunner::Output output;
        std::thread thread([&] {
            // The script pauses after every 300 numbers, 10 times in all, so the runner spends
            // time blocked with nothing to read, where signals can interrupt it.
            output = ProcessRunner::run(
                sh, {"-c", "i=1; while [ $i -le 3000 ]; do echo $i; [ $((i % 300)) -eq 0 ] && sleep 0.02; i=$((i+1)); done"});
            done = true;
        });
        const pthread_t worker = thread.native_handle();
        // The thread is not joined until after this loop, so its handle stays valid even if it
        // ends between the check and the signal.
        while (!done) {
            pthread_kill(worker, SIGUSR1);
            QThread::usleep(300);
        }
        // Only after the join is output read here; until then it belongs to the thread.
        thread.join();
        // Puts the earlier handling back, but only once no more signals are being sent.
        sigaction(SIGUSR1, &previous, nullptr);
        QCOMPARE(output.status, 0);
        QCOMPARE(output.out, numbers(3000));
    }

    void concurrentRunsDoNotInterfere()
    {
        QList<QFuture<ProcessRunner::Output>> runs;
        for (int i = 0; i < 8; ++i)
            runs << QtConcurrent::run(ProcessRunner::pool(), [i] {
                // The short sleep makes the runs overlap, and each prints its own index, so output
                // that reached the wrong run would show.
                return ProcessRunner::run(sh, {"-c", QStringLiteral("sleep 0.2; echo %1").arg(i)});
            });
        for (int i = 0; i < runs.size(); ++i)
            QCOMPARE(runs[i].result().out, QByteArray::number(i) + '\n');
    }

    void asyncFormRunsOffTheCallingThread()
    {
        // A non-zero exit comes back as an ordinary result, not as an exception; only a failed
        // launch throws.
        const auto [output, failure] = finish(ProcessRunner::runAsync(sh, {"-c", "echo assincrono; exit 4"}));
        QVERIFY(!failure);
        QVERIFY(output);
        QCOMPARE(output->status, 4);
        QCOMPARE(output->out, QByteArray("assincrono\n"));
    }

    void asyncFormRethrowsLaunchErrors()
    {
        const auto [output, failure] = finish(ProcessRunner::runAsync(QStringLiteral("/nao/existe/programa"), {}));
        QVERIFY(!output);
        QVERIFY(failure);
        // An exception_ptr does not show its type, so it is thrown again to be caught by it.
        try {
            std::rethrow_exception(failure);
        } catch (const ProcessLaunchError &error) {
            QCOMPARE(error.reason(), ProcessLaunchError::Reason::ProgramMissing);
        }
    }
};

// Gives the tests a QCoreApplication without a display; the event loop in finish() and the waiting
// macros rely on it.
QTEST_GUILESS_MAIN(ProcessRunnerTest)
#include "tst_processrunner.moc"
