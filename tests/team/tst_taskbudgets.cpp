// A project's time and token budget per task: the tick counts the working
// seconds of running tasks, a task past its allowance is interrupted, set
// waiting and asked about once; going on grants one more budget's worth,
// stopping leaves the task idle. Answered through the app's one answer path.

#include "store/StoreTestEnv.h"

#include "Attention/DecisionAnswering.h"
#include "Team/TaskBudgets.h"
#include "Terminal/TerminalEngine.h"
#include "support/FakeTerminals.h"
#include "terminal/RecordingSink.h"

#include <QtTest>

using namespace StoreTest;

// Runs the budget check against a real store with fake terminals, and reads the outcome from the
// task's status, the open decisions, the tally of seconds and rounds, and the text sent to
// terminals. Set-up puts one running task in one project and installs both the check and the
// handler for budget answers, which has to happen before a case ticks or answers. Cases then set a
// budget, feed the task seconds or tokens, and run the check directly or through the store's tick.
// The go-ahead text is typed later, from the event loop, so a case that looks for it, or for its
// absence, has to let the loop turn first.
class TestTaskBudgets : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> m_store;
    // Holds a raw pointer to m_screen once init has called run(), so it must be destroyed before
    // the screen.
    std::unique_ptr<FakeTerminals> m_terminals;
    std::unique_ptr<TaskBudgetAnswers> m_budgets;
    // The engine behind the task's terminal; what is sent to it for the agent ends up in m_sink.
    std::unique_ptr<TerminalEngine> m_screen;
    // Not rebuilt between cases, unlike the store and the terminals, so init drains it; otherwise
    // an Escape left by one case would be read by the next.
    RecordingSink m_sink;
    Recorder m_recorder;
    Project m_project;
    // The task as it was at set-up. Later changes are made to the store's own task, so after init
    // this copy is good for its id and nothing else.
    TaskItem m_task;

    // Changes a copy of the project list and hands the whole list back to the catalog. It needs at
    // least one project there, which init guarantees. nullopt means no budget was set; m_project
    // keeps its old values.
    void setBudget(std::optional<qint64> minutes, std::optional<qint64> tokens)
    {
        QList<Project> projects = m_store->catalog().projects();
        projects[0].budgetMinutes = minutes;
        projects[0].budgetTokens = tokens;
        m_store->catalog().setProjects(projects);
    }

    // Returns copies, so a decision taken from here can still be answered after the store has
    // dropped it from its open list.
    QList<Decision> budgetDecisions() const
    {
        QList<Decision> found;
        for (const Decision &d : m_store->live().decisions())
            if (d.kind == Decision::Kind::budget)
                found.append(d);
        return found;
    }

    // Ticks until a budget decision comes up; the number of ticks taken,
    // or -1 when none came within `most`.
    int ticksUntilDecision(int most)
    {
        for (int i = 1; i <= most; ++i) {
            m_store->tick();
            if (!budgetDecisions().isEmpty())
                return i;
        }
        return -1;
    }

    // Reads the live task from the store and dereferences the result unchecked, so the task must
    // still be there.
    TaskStatus status() const { return m_store->task(m_task.id)->status; }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        m_store = std::make_unique<AppStore>();
        m_recorder = Recorder();
        m_recorder.install(*m_store);
        m_terminals = std::make_unique<FakeTerminals>();
        m_screen = std::make_unique<TerminalEngine>(4, 40);
        // Empties the sink before the new screen is attached, so a case starts with no recorded
        // bytes.
        m_sink.takeInput();
        m_screen->setSink(&m_sink);
        m_project = makeProject(QStringLiteral("loja"));
        m_store->catalog().setProjects({m_project});
        m_task = makeTask(m_project.id, QStringLiteral("carrinho"), TaskStatus::running);
        m_store->setTasks({m_task});
        // Makes the task count as having a live terminal; cases that need it gone remove the id
        // from running.
        m_terminals->run(m_task.id, m_screen.get());
        TaskBudgets::install(*m_store);
        // Built on a reference to the store and then installed by plain pointer, so it has to stay
        // alive for as long as a case gives answers.
        m_budgets = std::make_unique<TaskBudgetAnswers>(*m_store);
        BudgetOwner::install(m_budgets.get());
    }

    // Tears down in order of dependence: the budget answers refer to the store and the terminals
    // point at the screen, so each goes before what it uses.
    void cleanup()
    {
        m_budgets.reset();
        m_store.reset();
        m_terminals.reset();
        m_screen.reset();
    }

    // Each "go on" grants one more budget's worth of minutes.
    void minutesGrowWithEachApproval()
    {
        setBudget(30, std::nullopt);
        const QStringList expected{"30 min trabalhando (limite 30 min)", "60 min trabalhando (limite 60 min)",
                                   "90 min trabalhando (limite 90 min)"};
        for (const QString &detail : expected) {
            // One tick is one second, so 30 minutes are 1800 ticks. Equality checks both sides: a
            // question one tick early would return 1799, a late one -1.
            QCOMPARE(ticksUntilDecision(1800), 1800);
            const QList<Decision> found = budgetDecisions();
            QCOMPARE(found.size(), 1);
            QCOMPARE(found.first().text, QStringLiteral("Passou do orçamento da tarefa"));
            // The detail gives the total worked and the total allowed, not the share since the
            // last approval: after one "go on" the limit is 30 x 2 = 60 minutes.
            QCOMPARE(found.first().detail, std::optional<QString>(detail));
            QCOMPARE(found.first().taskID, m_task.id);
            // A budget question carries none of the extra payloads that other kinds of decision
            // may have.
            QVERIFY(!found.first().request && !found.first().always && !found.first().plan);
            QCOMPARE(status(), TaskStatus::waiting);
            // The third argument is the answer: true goes on, false stops. The task must be
            // running again at once, or the next 1800 ticks would not be counted.
            DecisionAnswering::answer(*m_store, found.first(), true, false);
            QCOMPARE(status(), TaskStatus::running);
        }
    }

    // Only running work counts; the Maestro, demonstration tasks and
    // archived tasks never do.
    void whatCounts_data()
    {
        // The status travels as an int, which needs no metatype registration, and is cast back in
        // the test.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<double>("seconds");
        QTest::newRow("running") << int(TaskStatus::running) << "" << 3.0;
        QTest::newRow("waiting") << int(TaskStatus::waiting) << "" << 0.0;
        QTest::newRow("in review") << int(TaskStatus::review) << "" << 0.0;
        QTest::newRow("idle") << int(TaskStatus::idle) << "" << 0.0;
        QTest::newRow("maestro") << int(TaskStatus::running) << "maestro" << 0.0;
        QTest::newRow("demo") << int(TaskStatus::running) << "demo" << 0.0;
        QTest::newRow("archived") << int(TaskStatus::running) << "archived" << 0.0;
        // Seconds are counted by task, before any budget matters; with no project to be found
        // there is no limit, so nothing is asked either.
        QTest::newRow("project removed still counts") << int(TaskStatus::running) << "no project" << 3.0;
    }

    void whatCounts()
    {
        // This local hides the status() helper for the rest of the test.
        QFETCH(int, status);
        QFETCH(QString, flag);
        QFETCH(double, seconds);
        // One minute is far above the three seconds counted here, so a decision could not come
        // from the time worked.
        setBudget(1, 1);
        m_store->update(m_task.id, [&](TaskItem &t) {
            t.status = TaskStatus(status);
            t.maestroFlag = flag == QLatin1String("maestro");
            t.demo = flag == QLatin1String("demo");
            t.archived = flag == QLatin1String("archived");
            if (flag == QLatin1String("no project"))
                t.projectID = QUuid::createUuid();
        });
        // Calls the check itself rather than tick(), so that three calls give exactly three
        // seconds.
        for (int i = 0; i < 3; ++i)
            TaskBudgets::checkBudgets(*m_store);
        // value() gives 0.0 for a task without an entry, so the rows that expect zero hold whether
        // or not one was made.
        QCOMPARE(TaskBudgets::tally(*m_store).workSeconds.value(m_task.id), seconds);
        QVERIFY(budgetDecisions().isEmpty());
    }

    void limits_data()
    {
        QTest::addColumn<QVariant>("minutes");
        QTest::addColumn<QVariant>("tokenLimit");
        QTest::addColumn<QVariant>("tokens");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<double>("seconds"); // counted before the tick
        QTest::addColumn<QString>("detail"); // empty: no decision
        const QVariant none;
        // Millions are shown with one decimal and a comma: 1260000 becomes 1,3. The zero minutes
        // beside it set no limit and do not get in the way of the token limit.
        QTest::newRow("millions") << QVariant(0) << QVariant(1000000) << QVariant(1260000) << 0 << 0.0
                                  << "1,3 mi tokens (limite 1,0 mi tokens)";
        // Thousands are rounded to whole ones: 12600 becomes 13 mil, not 12.
        QTest::newRow("thousands") << none << QVariant(10000) << QVariant(12600) << 0 << 0.0
                                   << "13 mil tokens (limite 10 mil tokens)";
        // Reaching the limit is enough; the row with 9999 tokens shows that one less is not.
        QTest::newRow("exactly at the limit") << none << QVariant(10000) << QVariant(10000) << 0 << 0.0
                                              << "10 mil tokens (limite 10 mil tokens)";
        QTest::newRow("unknown token count") << none << QVariant(10) << none << 0 << 0.0 << "";
        QTest::newRow("under the token limit") << none << QVariant(10000) << QVariant(9999) << 0 << 0.0 << "";
        // The allowance is the budget times one more than the approvals: 10000 x (1 + 1) = 20000,
        // and 12600 is below it.
        QTest::newRow("one approval doubles it") << none << QVariant(10000) << QVariant(12600) << 1 << 0.0 << "";
        QTest::newRow("past the doubled limit") << none << QVariant(10000) << QVariant(20000) << 1 << 0.0
                                                << "20 mil tokens (limite 20 mil tokens)";
        // The check adds its own second before comparing, so 59 becomes 60 and meets the
        // one-minute limit. Tokens are past theirs too, yet the text speaks of minutes.
        QTest::newRow("minutes win when both pass") << QVariant(1) << QVariant(10) << QVariant(500) << 0 << 59.0
                                                    << "1 min trabalhando (limite 1 min)";
        // 118.5 + 1 = 119.5 seconds, just under two minutes; the text drops the fraction where
        // rounding would show 2.
        QTest::newRow("minutes cut to whole") << QVariant(1) << none << none << 0 << 118.5
                                              << "1 min trabalhando (limite 1 min)";
        QTest::newRow("no budget") << none << none << QVariant(99999999) << 0 << 99999.0 << "";
        QTest::newRow("zero is no limit") << QVariant(0) << QVariant(0) << QVariant(99999999) << 0 << 99999.0 << "";
    }

    void limits()
    {
        QFETCH(QVariant, minutes);
        QFETCH(QVariant, tokenLimit);
        QFETCH(QVariant, tokens);
        QFETCH(int, rounds);
        QFETCH(double, seconds);
        QFETCH(QString, detail);
        // Keeps "not set" apart from zero: an invalid QVariant becomes nullopt, while QVariant(0)
        // becomes a budget of 0.
        auto optional = [](const QVariant &v) {
            return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        };
        setBudget(optional(minutes), optional(tokenLimit));
        m_store->update(m_task.id, [&](TaskItem &t) { t.tokens = optional(tokens); });
        // tally() gives access to the live counters, so writing here stands in for hours of ticks.
        TaskBudgets::tally(*m_store).workSeconds[m_task.id] = seconds;
        // Writes a round only when there is one, so the other rows run with no entry at all, as
        // for a task never approved.
        if (rounds)
            TaskBudgets::tally(*m_store).rounds[m_task.id] = rounds;
        TaskBudgets::checkBudgets(*m_store);
        const QList<Decision> found = budgetDecisions();
        if (detail.isEmpty()) {
            QVERIFY(found.isEmpty());
            QCOMPARE(status(), TaskStatus::running);
        } else {
            QCOMPARE(found.size(), 1);
            // A decision without a detail falls back to an empty string, which cannot equal the
            // expected text and so fails the row.
            QCOMPARE(found.first().detail.value_or(QString()), detail);
        }
    }

    // Interrupting: Escape in a live terminal, the task waiting, the
    // decision after those already pending, with the chime and the
    // notification every new decision gets. A task without a live terminal
    // is asked all the same.
    void raisingInterruptsAndAsks_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("live terminal") << true;
        QTest::newRow("no terminal") << false;
    }

    void raisingInterruptsAndAsks()
    {
        QFETCH(bool, live);
        // Takes away the terminal before the check runs; the expected bytes below are then none
        // instead of one Escape.
        if (!live)
            m_terminals->running.remove(m_task.id);
        const Decision earlier = Decision::make(QUuid::createUuid(), QStringLiteral("Quer rodar um comando"),
                                                Decision::Kind::approval, m_store->now());
        m_store->live().setDecisions({earlier});
        // Cleared after the earlier decision is in place, so the counts of one below belong to the
        // budget question alone.
        m_recorder.chimes.clear();
        m_recorder.requested.clear();
        setBudget(std::nullopt, 100);
        m_store->update(m_task.id, [](TaskItem &t) { t.tokens = 150; });

        TaskBudgets::checkBudgets(*m_store);

        QCOMPARE(m_sink.takeInput(), live ? QByteArray("\x1b") : QByteArray());
        QCOMPARE(status(), TaskStatus::waiting);
        QCOMPARE(m_store->live().decisions().size(), 2);
        QCOMPARE(m_store->live().decisions().first().id, earlier.id);
        QCOMPARE(m_store->live().decisions().last().kind, Decision::Kind::budget);
        QCOMPARE(m_recorder.chimes.size(), 1);
        QCOMPARE(m_recorder.requested.size(), 1);
        QCOMPARE(m_recorder.requested.first().id, m_store->live().decisions().last().id);
    }

    // One task has at most one open budget decision, even when it runs on
    // past its allowance while the question is open.
    void oneOpenDecisionPerTask()
    {
        setBudget(std::nullopt, 100);
        m_store->update(m_task.id, [](TaskItem &t) { t.tokens = 150; });
        TaskBudgets::checkBudgets(*m_store);
        // Puts the task back to work without answering. It is still at 150 of 100 tokens, so the
        // checks that follow would ask again if the open question did not hold them back.
        m_store->update(m_task.id, [](TaskItem &t) { t.status = TaskStatus::running; });
        for (int i = 0; i < 5; ++i)
            TaskBudgets::checkBudgets(*m_store);
        QCOMPARE(budgetDecisions().size(), 1);
    }

    void stopping()
    {
        setBudget(std::nullopt, 100);
        m_store->update(m_task.id, [](TaskItem &t) { t.tokens = 150; });
        TaskBudgets::checkBudgets(*m_store);
        m_sink.takeInput();
        DecisionAnswering::answer(*m_store, budgetDecisions().first(), false, false);
        QVERIFY(budgetDecisions().isEmpty());
        QCOMPARE(status(), TaskStatus::idle);
        QCOMPARE(m_store->live().activity().value(m_task.id), QStringLiteral("Parado pelo orçamento"));
        QVERIFY(m_terminals->isRunning(m_task.id)); // its terminal stays open
        // Lets the event loop turn; without the wait, a go-ahead queued by mistake would not have
        // been typed yet and the next line would pass regardless.
        QTest::qWait(20);
        QVERIFY(m_terminals->submitted.isEmpty());
        // Stopping grants no round, and leaves not even a zero entry behind.
        QVERIFY(!TaskBudgets::tally(*m_store).rounds.contains(m_task.id));
    }

    // Going on types the go-ahead into the agent's terminal after the
    // answer has returned.
    void goingOn()
    {
        setBudget(std::nullopt, 100);
        m_store->update(m_task.id, [](TaskItem &t) { t.tokens = 150; });
        TaskBudgets::checkBudgets(*m_store);
        DecisionAnswering::answer(*m_store, budgetDecisions().first(), true, false);
        QVERIFY(budgetDecisions().isEmpty());
        QCOMPARE(status(), TaskStatus::running);
        QCOMPARE(TaskBudgets::tally(*m_store).rounds.value(m_task.id), 1);
        // No event loop has run since the answer, so status and round are already changed while
        // the text is still to come.
        QVERIFY(m_terminals->submitted.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return !m_terminals->submitted.isEmpty(); }, 5000));
        QCOMPARE(m_terminals->submitted.first(),
                 (std::pair<QString, QUuid>(QStringLiteral("Pode continuar de onde parou."), m_task.id)));
    }

    // The same question answered again (from the island, a notification
    // and the phone) counts once: a second "go on" grants nothing more, and
    // a late "stop" does not stop a task that was let go on.
    void aSecondAnswerChangesNothing_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::newRow("go on twice") << true << true;
        QTest::newRow("go on, then stop") << true << false;
        QTest::newRow("stop, then go on") << false << true;
    }

    void aSecondAnswerChangesNothing()
    {
        QFETCH(bool, first);
        QFETCH(bool, second);
        setBudget(std::nullopt, 100);
        m_store->update(m_task.id, [](TaskItem &t) { t.tokens = 150; });
        TaskBudgets::checkBudgets(*m_store);
        // A copy taken before the first answer, because that answer removes the question from the
        // open list.
        const Decision decision = budgetDecisions().first();
        DecisionAnswering::answer(*m_store, decision, first, false);
        // Waits for a go-ahead to be typed before taking the baseline; otherwise the first
        // answer's text could arrive later and be counted against the second.
        QTest::qWait(50);
        const TaskStatus after = status();
        const int rounds = TaskBudgets::tally(*m_store).rounds.value(m_task.id);
        const qsizetype typed = m_terminals->submitted.size();

        DecisionAnswering::answer(*m_store, decision, second, false);
        // Gives a second go-ahead the same time to show up. For "go on twice" the figures stay at
        // one round and one text.
        QTest::qWait(50);
        QCOMPARE(status(), after);
        QCOMPARE(TaskBudgets::tally(*m_store).rounds.value(m_task.id), rounds);
        QCOMPARE(m_terminals->submitted.size(), typed);
    }

    // When the go-ahead reaches no live agent, the task does not stay
    // marked as working.
    void goingOnWithoutATerminal()
    {
        setBudget(std::nullopt, 100);
        m_store->update(m_task.id, [](TaskItem &t) { t.tokens = 150; });
        TaskBudgets::checkBudgets(*m_store);
        // The terminal goes away after the question was raised, so the failure is met when the
        // text is due, not when the task is interrupted.
        m_terminals->running.remove(m_task.id);
        DecisionAnswering::answer(*m_store, budgetDecisions().first(), true, false);
        // The answer marks the task as running first; it falls back to idle once the delayed
        // go-ahead finds no terminal.
        QCOMPARE(status(), TaskStatus::running);
        QVERIFY(QTest::qWaitFor([&] { return status() == TaskStatus::idle; }, 5000));
        QVERIFY(m_terminals->submitted.isEmpty());
    }

    // The store's tick runs the check.
    void theTickChecks()
    {
        setBudget(std::nullopt, 100);
        m_store->update(m_task.id, [](TaskItem &t) { t.tokens = 150; });
        m_store->tick();
        QCOMPARE(budgetDecisions().size(), 1);
        // The second is counted in the same tick that raises the question, and counted once.
        QCOMPARE(TaskBudgets::tally(*m_store).workSeconds.value(m_task.id), 1.0);
    }
};

// Runs under a QCoreApplication, so no display is needed but the waits still have an event loop.
QTEST_GUILESS_MAIN(TestTaskBudgets)
#include "tst_taskbudgets.moc"
