// Tasks followed through their terminal: output makes them run, five quiet
// seconds end the turn with an automatic step, and a folder-trust question
// on screen becomes a decision that goes away with the question.

#include "attention/FakeAgentTerminal.h"
#include "store/StoreTestEnv.h"
#include "support/FakeDesktopAlerts.h"
#include "support/FakeTerminals.h"
#include "support/FakeTurnEnds.h"
#include "support/FakeTurnSteps.h"

#include "Attention/Notifier.h"
#include "Attention/TerminalWatch.h"

#include <QtTest>

using namespace StoreTest;

// No test waits for a timer. Each one sets the task, the screen, the time of the last output and
// the clock, then calls checkIdle() or checkTrustPrompt() itself and reads the result from the
// store and the recording fakes.
class TerminalWatchTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    Recorder rec;
    // The store's clock reads this on each call, so assigning it moves time. init() leaves it
    // alone; tests about quiet time set it before they check.
    QDateTime clockNow;
    std::unique_ptr<FakeAgentTerminal> term;
    FakeTerminals terminals;
    FakeTurnSteps steps;
    FakeTurnEnds ends;
    FakeDesktopAlerts alerts;
    QUuid taskID;

    // What the watch handed over for one automatic step; an empty optional means it had no such
    // text.
    struct Snap
    {
        std::optional<QString> prompt;
        std::optional<QString> summary;
    };
    QList<Snap> snaps;
    QList<QUuid> childFinished;

    QDateTime at(double s) const
    {
        return QDateTime(QDate(2026, 12, 16), QTime(9, 0, 0), Qt::UTC).addMSecs(qint64(s * 1000));
    }

    // Replaces the store's only task and gives it a running terminal that shows the fake's screen.
    // Times in openedAts and lastOutputs are keyed by the taskID set here, so tests fill them in
    // after this call.
    void addTask(AgentKind agent, TaskStatus status, std::optional<QString> pending = std::nullopt)
    {
        TaskItem t = makeTask(QUuid::createUuid(), QStringLiteral("tarefa"), status);
        t.agent = agent;
        t.pendingPrompt = pending;
        taskID = t.id;
        store->setTasks({t});
        terminals.clear();
        terminals.run(taskID, &term->engine());
    }

    // Returns a fresh copy and dereferences the lookup without a check, so addTask() must have
    // run. A copy kept from before a check does not show what the check changed.
    TaskItem task() const { return *store->task(taskID); }
    void idle() { TerminalWatch::checkIdle(*store, task()); }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        rec = Recorder();
        rec.install(*store);
        store->clock = [this] { return clockNow; };
        // Cleared before term is replaced below: the terminals may still hold a pointer to the old
        // fake's engine, which is destroyed with it.
        terminals.clear();
        term = std::make_unique<FakeAgentTerminal>();
        snaps.clear();
        childFinished.clear();
        // Calling then() at once plays a snapshot that finishes immediately, so tests can look at
        // the task right after idle() returns.
        steps.onSnapshot = [this](const QUuid &, std::optional<QString> prompt, std::optional<QString> summary,
                                  std::function<void()> then) {
            snaps.append({prompt, summary});
            then();
        };
        ends.onChildFinished = [this](const QUuid &id) { childFinished.append(id); };
    }

    // Drops the store while the fakes declared after it still exist.
    void cleanup() { store.reset(); }

    // Output 3 s after opening is the agent's own greeting, not work: the task stays idle both
    // while it is fresh and after long quiet, and no step is saved.
    void bannerAfterOpeningChangesNothing()
    {
        addTask(AgentKind::gemini, TaskStatus::idle);
        terminals.openedAts[taskID] = at(0);
        terminals.lastOutputs[taskID] = at(3);
        // 0.5 s, 6 s and 17 s after the output, so both sides of the five-second limit are
        // covered.
        for (double s : {3.5, 9.0, 20.0}) {
            clockNow = at(s);
            idle();
        }
        QCOMPARE(task().status, TaskStatus::idle);
        QVERIFY(snaps.isEmpty());
    }

    void outputThenQuietSavesAStep()
    {
        addTask(AgentKind::gemini, TaskStatus::idle, QStringLiteral("adicione testes"));
        terminals.openedAts[taskID] = at(0);
        term->showLines({QStringLiteral("✦ Adicionei três testes ao módulo de login."),
                         QStringLiteral("  Todos passam."), QString(), QStringLiteral("> ")});
        // 20 s after opening, late enough to count as work, unlike the 3 s of the banner test.
        terminals.lastOutputs[taskID] = at(20);
        // Half a second after the output the task turns to running.
        clockNow = at(20.5);
        idle();
        QCOMPARE(task().status, TaskStatus::running);
        QCOMPARE(store->live().activity().value(taskID), QStringLiteral("Trabalhando no terminal"));

        clockNow = at(24); // 4 s of quiet: not yet
        idle();
        QCOMPARE(task().status, TaskStatus::running);
        QVERIFY(snaps.isEmpty());

        // 5.5 s of quiet, past the limit: the turn ends, the step is saved and the task goes idle.
        clockNow = at(25.5);
        idle();
        QCOMPARE(task().status, TaskStatus::idle);
        QCOMPARE(snaps.size(), 1);
        QCOMPARE(snaps.first().prompt, std::optional<QString>(QStringLiteral("adicione testes")));
        QCOMPARE(childFinished, QList<QUuid>{taskID});
        // The prompt went into the step and is cleared, so a later step does not carry it again.
        QVERIFY(!task().pendingPrompt);

        // Once per burst: no new output, no new step.
        clockNow = at(40);
        // The last output is still the one at 20 s. That burst already ended a turn, so 20 s of
        // quiet does not end another.
        idle();
        QCOMPARE(snaps.size(), 1);
    }

    void lastMessageFromTheScreen()
    {
        addTask(AgentKind::codex, TaskStatus::running, QStringLiteral("x"));
        // The summary is the last message, not the last bullet: "Ran cargo test" reports a command
        // and is skipped, as is the empty input line. The message's two lines are joined with one
        // space.
        term->showLines({QStringLiteral("• Troquei o cliente HTTP."), QStringLiteral("  Veja o diff."),
                         QString(), QStringLiteral("• Ran cargo test"), QStringLiteral("› ")});
        terminals.lastOutputs[taskID] = at(10);
        clockNow = at(16);
        idle();
        QCOMPARE(snaps.size(), 1);
        QCOMPARE(snaps.first().summary, std::optional<QString>(QStringLiteral("Troquei o cliente HTTP. Veja o diff.")));
    }

    // A waiting task that prints something runs for a while, but quiet takes it back to waiting,
    // not to idle.
    void outputWhileWaitingGoesBackToWaiting()
    {
        addTask(AgentKind::opencode, TaskStatus::waiting);
        terminals.lastOutputs[taskID] = at(10);
        clockNow = at(11);
        idle();
        QCOMPARE(task().status, TaskStatus::running);
        clockNow = at(16);
        // The tick hands the value it took before the check.
        TaskItem before = task();
        // The copy was taken while the task was running, so its status cannot be what tells the
        // check to go back to waiting.
        TerminalWatch::checkIdle(*store, before);
        QCOMPARE(task().status, TaskStatus::waiting);
        QCOMPARE(snaps.size(), 1); // the task was running when the check ran
    }

    // Neither kind of task gets an automatic step. They differ in what follows: the end of a
    // demo's turn is reported as a finished child, the Maestro's is not.
    void maestroAndDemo_data()
    {
        QTest::addColumn<bool>("maestro");
        QTest::addColumn<int>("finishedCalls");
        QTest::newRow("maestro") << true << 0;
        QTest::newRow("demo") << false << 1;
    }

    void maestroAndDemo()
    {
        QFETCH(bool, maestro);
        QFETCH(int, finishedCalls);
        addTask(AgentKind::custom, TaskStatus::running);
        // Changes the task inside the store; idle() takes its copy afterwards and so sees the
        // flag.
        store->update(taskID, [&](TaskItem &t) {
            if (maestro)
                t.maestroFlag = true;
            else
                t.demo = true;
        });
        terminals.lastOutputs[taskID] = at(10);
        clockNow = at(16);
        idle();
        QCOMPARE(task().status, TaskStatus::idle);
        QVERIFY(snaps.isEmpty());
        QCOMPARE(childFinished.size(), finishedCalls);
    }

    void trustQuestionComesAndGoes()
    {
        addTask(AgentKind::codex, TaskStatus::running);
        // Codex does not use the word "trust" here; the question still has to be recognised and
        // become a trust decision.
        term->showMenu({QStringLiteral("  Since this folder is version controlled, you may wish to allow Codex to work in this folder.")},
                       {QStringLiteral("Yes, allow Codex to work in this folder without asking for approval"),
                        QStringLiteral("No, ask me to approve edits and commands")},
                       0);
        TerminalWatch::checkTrustPrompt(*store, task());
        QCOMPARE(store->live().decisions().size(), 1);
        const Decision d = store->live().decisions().first();
        QCOMPARE(d.kind, Decision::Kind::trust);
        QCOMPARE(d.text, QStringLiteral("Na primeira vez numa pasta, o Codex pergunta se pode confiar nela. "
                                        "É uma cópia do seu projeto feita pelo Varnel."));
        QCOMPARE(task().status, TaskStatus::waiting);

        // The same question is still on screen: a second check must not raise a second decision.
        TerminalWatch::checkTrustPrompt(*store, task());
        QCOMPARE(store->live().decisions().size(), 1);

        // Once the menu is gone the decision has nothing left to answer, so it is withdrawn and
        // the task goes back from waiting to running.
        term->showLines({QStringLiteral("› Ask Codex to do anything")});
        TerminalWatch::checkTrustPrompt(*store, task());
        QVERIFY(store->live().decisions().isEmpty());
        QCOMPARE(task().status, TaskStatus::running);
    }

    // Claude Code's two questions as it shows them: about the folder it
    // starts in, and about a folder given besides it (the Maestro's project).
    void trustTextSaysWhatTheFolderIs_data()
    {
        QTest::addColumn<bool>("maestro");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("folder");
        const QString start = QStringLiteral("Accessing workspace:");
        const QString trustIt = QStringLiteral("Yes, I trust this folder");
        // The first two rows show the same screen and differ only in the Maestro flag; the last
        // two share the flag and differ in the screen. Both are needed to tell which folder is
        // meant.
        QTest::newRow("task copy") << false << start << trustIt
                                   << QStringLiteral("É uma cópia do seu projeto feita pelo Varnel.");
        QTest::newRow("maestro's own folder") << true << start << trustIt
                                              << QStringLiteral("É a pasta do Maestro, feita pelo Varnel, com as instruções dele.");
        QTest::newRow("maestro reading the project") << true << QStringLiteral("Adding a new directory:")
                                                     << QStringLiteral("Yes, add it")
                                                     << QStringLiteral("É a pasta do seu projeto, que o Maestro lê pra planejar.");
    }

    void trustTextSaysWhatTheFolderIs()
    {
        QFETCH(bool, maestro);
        QFETCH(QString, heading);
        QFETCH(QString, option);
        QFETCH(QString, folder);
        addTask(AgentKind::claude, TaskStatus::running);
        if (maestro)
            store->update(taskID, [](TaskItem &t) { t.maestroFlag = true; });
        // The refusal comes first here, while in the Codex menu the consent does; the question is
        // found in either order.
        term->showMenu({heading, QStringLiteral("Quick safety check: Is this a project you created or one you trust?")},
                       {QStringLiteral("No, exit"), option}, 0);
        TerminalWatch::checkTrustPrompt(*store, task());
        QCOMPARE(store->live().decisions().size(), 1);
        const Decision d = store->live().decisions().first();
        QCOMPARE(d.text, QStringLiteral("Na primeira vez numa pasta, o Claude Code pergunta se pode confiar nela. ") + folder);
        // The notification leaves out the opening sentence and says only what the folder is.
        QCOMPARE(Notifier::content(d, task(), QStringLiteral("Claude Code")).body, folder);
    }

    void closedTerminalIsNotChecked()
    {
        addTask(AgentKind::claude, TaskStatus::running);
        term->showMenu({QStringLiteral("Do you trust the files in this folder?")},
                       {QStringLiteral("Yes, proceed"), QStringLiteral("No, exit")}, 0);
        // Only the running mark goes; the fake still shows the menu. The screen of a terminal that
        // no longer runs must not raise a decision.
        terminals.running.remove(taskID);
        TerminalWatch::checkTrustPrompt(*store, task());
        QVERIFY(store->live().decisions().isEmpty());
    }
};

QTEST_MAIN(TerminalWatchTest)
#include "tst_terminalwatch.moc"
