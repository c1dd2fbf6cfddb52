// Ending the app with SIGTERM, SIGINT or SIGHUP goes through its quit path:
// what it read of the agents' event files reaches the disk with the state
// that holds it, and the next start applies nothing twice. A real child
// process (this program, started as a small host around the store) is
// signalled.

#include "store/StoreTestEnv.h"
#include "support/FakeTerminals.h"
#include "support/FakeTurnSteps.h"

#include "App/QuitSignals.h"
#include "Attention/HookEvents.h"
#include "Foundation/Paths.h"
#include "Store/EventOffsets.h"
#include "Store/PersistedState.h"

#include <QProcess>
#include <QtTest>
#include <QCoroTask>

#include <csignal>

using namespace StoreTest;

namespace {

// The host: loads the state, reads the task's events, lets the step job
// finish, says "ready <steps> <status>" and runs until it is told to quit.
int hostMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelTests"));
    QCoreApplication::setApplicationName(QStringLiteral("store"));
    QuitSignals quitSignals;

    auto *store = new AppStore(&app);
    const QUuid live = QUuid::fromString(qEnvironmentVariable("VARNEL_TEST_LIVE"));
    FakeTerminals terminals;
    terminals.live = {live};
    FakeTurnSteps steps;
    steps.onFinish = [store](const QUuid &task, std::optional<QString> prompt,
                             std::function<std::optional<QString>()> summary) {
        store->enqueue([store, task, prompt, summary]() -> QCoro::Task<void> {
            Turn turn;
            turn.index = qint64(store->task(task)->turns.size()) + 1;
            turn.commit = QStringLiteral("c").repeated(40);
            turn.parent = turn.commit;
            turn.kind = TurnKind::agent;
            turn.prompt = prompt;
            turn.summary = summary();
            turn.date = store->now();
            store->update(task, [&](TaskItem &t) {
                t.turns.append(turn);
                t.status = TaskStatus::review;
            });
            store->save();
            co_return;
        });
    };
    store->start(false);
    HookEvents::readEvents(*store, live);
    while (store->chain()->busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const TaskItem task = *store->task(live);
    QTextStream(stdout) << "ready " << task.turns.size() << ' ' << rawText(task.status) << Qt::endl;

    const int code = app.exec();
    store->waitForWrites();
    return code;
}

} // namespace

class QuitTest : public QObject
{
    Q_OBJECT

private:
    // Runs the host, signals it once it is ready, and answers its report.
    QString runHostAndSignal(const QUuid &task, int number)
    {
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNEL_TEST_LIVE"), task.toString(QUuid::WithoutBraces));
        host.setProcessEnvironment(env);
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        host.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--host")});
        if (!host.waitForStarted())
            return QStringLiteral("not started");
        QByteArray out;
        while (!out.contains('\n') && host.waitForReadyRead(30000))
            out += host.readAllStandardOutput();
        ::kill(pid_t(host.processId()), number);
        if (!host.waitForFinished(30000))
            return QStringLiteral("still running");
        if (host.exitStatus() != QProcess::NormalExit || host.exitCode() != 0)
            return QStringLiteral("ended with %1").arg(host.exitStatus() == QProcess::NormalExit ? host.exitCode() : 128 + number);
        return QString::fromUtf8(out).trimmed();
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    void init() { resetCase(); }

    void signalEndsTheRunThroughTheQuitPath_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void signalEndsTheRunThroughTheQuitPath()
    {
        QFETCH(int, number);
        const Project p = makeProject(QStringLiteral("loja"));
        const TaskItem t = makeTask(p.id, QStringLiteral("cupom"), TaskStatus::idle);
        {
            AppStore writer;
            writer.catalog().setProjects({p});
            writer.setTasks({t});
            writer.setEventOffset(t.id, 0);
            writer.save();
            writer.waitForWrites();
        }
        Paths::ensure();
        QFile events(HookEvents::eventFile(t.id));
        QVERIFY(events.open(QIODevice::WriteOnly));
        events.write("{\"e\":\"prompt\",\"d\":{\"prompt\":\"faça o cupom\"}}\n"
                     "{\"e\":\"stop\",\"d\":{\"last_assistant_message\":\"Cupom pronto.\"}}\n");
        events.close();

        // The reply makes one step; the signal ends the run cleanly.
        QCOMPARE(runHostAndSignal(t.id, number), QStringLiteral("ready 1 review"));
        QCOMPARE(EventOffsets::load().value(t.id), quint64(events.size()));

        // The next start reads nothing again: still one step, still in review.
        QCOMPARE(runHostAndSignal(t.id, SIGTERM), QStringLiteral("ready 1 review"));
        QFile state(statePath());
        QVERIFY(state.open(QIODevice::ReadOnly));
        const std::optional<PersistedState> saved = PersistedState::read(state);
        QVERIFY(saved);
        QCOMPARE(saved->tasks.size(), 1);
        QCOMPARE(saved->tasks.first().turns.size(), 1);
        QCOMPARE(saved->tasks.first().turns.first().summary, std::optional<QString>(QStringLiteral("Cupom pronto.")));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--host") == 0)
        return hostMain(argc, argv);
    QCoreApplication app(argc, argv);
    QuitTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quit.moc"
