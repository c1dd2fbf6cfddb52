// A Codex task's status from the session log the real Codex wrote, grown on
// disk line by line as Codex writes it: running, waiting, review; no turn
// applied twice when following starts late; a new session in the same
// terminal; a log that shrank, was replaced or is not a regular file.

#include "chat/CodexFixtures.h"
#include "store/StoreTestEnv.h"
#include "support/FakeDecisionOwners.h"
#include "support/FakeTerminals.h"
#include "support/FakeTurnSteps.h"
#include "support/TempGitRepo.h"

#include "Chat/CodexFollower.h"
#include "Costs/StoreCosts.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtTest>

using namespace StoreTest;
using namespace CodexFixtures;
using CodexSessions::Event;

class CodexFollowerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    std::unique_ptr<FakeTerminals> terminals;
    FakeTurnSteps steps;
    FakeDecisionOwners owners;
    std::unique_ptr<TempGitRepo> repo;
    std::unique_ptr<QTemporaryDir> codexHome;
    CodexFollower *follower = nullptr;
    Recorder rec;
    QDateTime clockNow;
    QUuid taskID;
    QList<QByteArray> real; // the real two-turn log, line by line
    struct Finished
    {
        std::optional<QString> prompt;
        std::optional<QString> summary;
    };
    QList<Finished> finished;
    QList<std::pair<QUuid, bool>> approvals;

    static QDateTime time(const char *iso) { return QDateTime::fromString(QLatin1String(iso), Qt::ISODateWithMs); }

    QString logPath(const QString &name = QStringLiteral("rollout-a.jsonl")) const
    {
        return codexHome->filePath(QStringLiteral("sessions/2026/12/16/") + name);
    }

    // The real log's first line, naming the test's task folder.
    QByteArray meta() const { return withPayload(real.first(), QStringLiteral("cwd"), repo->path()); }

    // The logs the task's "Codex" holds open: the test process stands for
    // the task's terminal, as Codex holds its log open for writing while it runs.
    std::vector<std::unique_ptr<QFile>> held;

    void append(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        auto f = std::make_unique<QFile>(path);
        QVERIFY(f->open(QIODevice::Append));
        QCOMPARE(f->write(bytes), bytes.size());
        QVERIFY(f->flush());
        held.push_back(std::move(f));
    }

    void hold(const QString &path)
    {
        auto f = std::make_unique<QFile>(path);
        QVERIFY(f->open(QIODevice::Append));
        held.push_back(std::move(f));
    }

    // A log written by someone else (another task's agent) and closed: it
    // names this task's folder and is newer than anything else.
    void plant(const QString &path, const QByteArray &bytes, const QDateTime &modified)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    QByteArray linesOf(int from, int to) const
    {
        QByteArray bytes;
        for (int i = from; i <= to; ++i)
            bytes += (i == 0 ? meta() : real.at(i)) + '\n';
        return bytes;
    }

    // Lines [from, to] of the real log, as Codex appends them.
    void appendLines(int from, int to, const QString &path)
    {
        QByteArray bytes;
        for (int i = from; i <= to; ++i)
            bytes += (i == 0 ? meta() : real.at(i)) + '\n';
        append(path, bytes);
    }
    void appendLines(int from, int to) { appendLines(from, to, logPath()); }

    void addTask(std::optional<bool> maestro = std::nullopt)
    {
        AgentProfile profile = AgentProfile::ofKind(AgentKind::codex);
        profile.configDir = QStringLiteral("  ") + codexHome->path() + QStringLiteral("\n");
        store->catalog().setProfiles({profile});
        TaskItem t = makeTask(QUuid::createUuid(), QStringLiteral("tarefa"), TaskStatus::idle);
        t.agent = AgentKind::codex;
        t.profileID = profile.id;
        t.worktree = repo->path();
        t.maestroFlag = maestro;
        store->setTasks({t});
        taskID = t.id;
        terminals->run(taskID);
        terminals->processIds.insert(taskID, {QCoreApplication::applicationPid()});
    }

    TaskItem task() const { return *store->task(taskID); }

    // One tick of the store for the task, a few seconds later, and what it
    // started has finished.
    bool tick()
    {
        clockNow = clockNow.addSecs(4);
        const bool followed = store->services().codex->pollCodex(task());
        if (!QTest::qWaitFor([this] { return follower->settled(); }, 20000))
            qFatal("a read of the log never finished");
        return followed;
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        real = logLines(QStringLiteral("codex-two-turns.jsonl"));
        QCOMPARE(real.size(), 51);
    }

    void init()
    {
        resetCase();
        repo = std::make_unique<TempGitRepo>();
        codexHome = std::make_unique<QTemporaryDir>();
        store = std::make_unique<AppStore>();
        rec = Recorder();
        rec.install(*store);
        terminals = std::make_unique<FakeTerminals>();
        // Following begins before the real log's first turn.
        clockNow = time("2026-12-16T17:56:40.000Z");
        store->clock = [this] { return clockNow; };
        follower = CodexFollower::install(store.get());
        finished.clear();
        approvals.clear();
        steps.onFinish = [this](const QUuid &task, std::optional<QString> prompt,
                                std::function<std::optional<QString>()> summary) {
            const std::optional<QString> said = summary();
            finished.append({prompt, said});
            store->update(task, [said](TaskItem &t) {
                t.status = TaskStatus::review;
                t.lastMessage = said;
            });
        };
        owners.onApproval = [this](const Decision &d, bool approve, bool) {
            approvals.append({d.id, approve});
            QList<Decision> kept = store->live().decisions();
            kept.removeIf([&](const Decision &x) { return x.id == d.id; });
            store->live().setDecisions(kept);
        };
        owners.onBudget = [this](const Decision &d, bool approve) {
            approvals.append({d.id, approve});
            QList<Decision> kept = store->live().decisions();
            kept.removeIf([&](const Decision &x) { return x.id == d.id; });
            store->live().setDecisions(kept);
        };
    }

    void cleanup()
    {
        owners.clear();
        store.reset();
        terminals.reset();
        held.clear();
    }

    void runningWaitingReview()
    {
        addTask();
        terminals->openedAts.insert(taskID, time("2026-12-16T17:56:40.500Z"));
        QVERIFY(!tick()); // no log yet

        // Codex starts: the turn begins; its context messages (the folder's
        // AGENTS.md among them) are not the person's prompt.
        appendLines(0, 7);
        QVERIFY(!tick()); // found now, read at once
        QCOMPARE(CodexFollower::logs(*store).paths.value(taskID), logPath());
        QCOMPARE(task().codexLog, std::optional(logPath()));
        QCOMPARE(task().status, TaskStatus::running);
        QCOMPARE(task().pendingPrompt, std::optional(QStringLiteral("CRIE um arquivo")));
        QVERIFY(task().launched);
        QVERIFY(tick());

        appendLines(8, 14);
        QVERIFY(tick());
        QCOMPARE(store->live().activity().value(taskID), QStringLiteral("Atualizando o plano"));
        QVERIFY(task().todos);
        QCOMPARE(task().todos->done, 0);
        QCOMPARE(task().todos->total, 2);
        QCOMPARE(task().tokens, std::optional<qint64>(19));

        // The person is asked something: the tool calls that follow do not
        // take the task out of waiting.
        Decision approval = Decision::make(taskID, QStringLiteral("Posso?"), Decision::Kind::approval, clockNow);
        approval.request = codexHome->filePath(QStringLiteral("request.json"));
        const Decision trust = Decision::make(taskID, QStringLiteral("Confiar?"), Decision::Kind::trust, clockNow);
        const Decision permission = Decision::make(taskID, QStringLiteral("Rodar?"), Decision::Kind::permission, clockNow);
        const Decision budget = Decision::make(taskID, QStringLiteral("Passou do limite"), Decision::Kind::budget, clockNow);
        const Decision otherTask = Decision::make(QUuid::createUuid(), QStringLiteral("Posso?"), Decision::Kind::approval, clockNow);
        store->live().setDecisions({approval, trust, permission, budget, otherTask});
        store->update(taskID, [](TaskItem &t) { t.status = TaskStatus::waiting; });
        appendLines(15, 19);
        QVERIFY(tick());
        QCOMPARE(store->live().activity().value(taskID), QStringLiteral("Rodando ls nada-aqui"));
        QCOMPARE(task().status, TaskStatus::waiting);
        QVERIFY(finished.isEmpty());

        // The turn completes: one step, and the question the turn left
        // behind gets its answer (no) instead of vanishing; the folder's
        // trust question and the person's budget question stay.
        appendLines(20, 31);
        QVERIFY(tick());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().prompt, std::optional(QStringLiteral("CRIE um arquivo")));
        QCOMPARE(finished.first().summary, std::optional(QStringLiteral("Pronto, arquivo criado com ação é ✓.")));
        QCOMPARE(task().status, TaskStatus::review);
        QCOMPARE(task().pendingPrompt, std::nullopt);
        QCOMPARE(approvals, (QList<std::pair<QUuid, bool>>{{approval.id, false}}));
        QCOMPARE(store->live().decisions().size(), 3);
        QCOMPARE(store->live().decisions().at(0).id, trust.id);
        QCOMPARE(store->live().decisions().at(1).id, budget.id);
        QCOMPARE(store->live().decisions().at(2).id, otherTask.id);
        store->live().setDecisions({trust, otherTask});

        // Half a line is left for later; nothing is applied twice.
        const QByteArray next = real.at(32);
        append(logPath(), next.left(40));
        QVERIFY(tick());
        QCOMPARE(task().status, TaskStatus::review);
        append(logPath(), next.mid(40) + '\n');
        QVERIFY(tick());
        QCOMPARE(task().status, TaskStatus::running);
        appendLines(33, 50);
        QVERIFY(tick());
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished.last().prompt, std::optional(QStringLiteral("EDITE de novo")));
        QCOMPARE(task().tokens, std::optional<qint64>(133));
        QVERIFY(tick());
        QCOMPARE(finished.size(), 2);
    }

    // A finished turn drops only what its agent asked during it. A budget
    // question is the person's to answer (go on or stop), and the trust
    // question belongs to the folder: both outlive the turn, even when the
    // turn ended because the budget check interrupted the agent.
    void turnEndKeepsThePersonsQuestions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<bool>("answeredNo");
        QTest::newRow("approval") << int(Decision::Kind::approval) << false << true;
        QTest::newRow("browse") << int(Decision::Kind::browse) << false << false;
        QTest::newRow("permission") << int(Decision::Kind::permission) << false << false;
        QTest::newRow("budget") << int(Decision::Kind::budget) << true << false;
        QTest::newRow("trust") << int(Decision::Kind::trust) << true << false;
    }
    void turnEndKeepsThePersonsQuestions()
    {
        QFETCH(int, kind);
        QFETCH(bool, stays);
        QFETCH(bool, answeredNo);
        addTask();
        terminals->openedAts.insert(taskID, time("2026-12-16T17:56:40.500Z"));
        appendLines(0, 7);
        QVERIFY(!tick());
        QCOMPARE(task().status, TaskStatus::running);

        const Decision asked = Decision::make(taskID, QStringLiteral("Pergunta"), Decision::Kind(kind), clockNow);
        store->live().setDecisions({asked});
        store->update(taskID, [](TaskItem &t) { t.status = TaskStatus::waiting; });
        appendLines(8, 31);
        QVERIFY(tick());
        QCOMPARE(finished.size(), 1);

        QCOMPARE(store->live().decisions().size(), stays ? 1 : 0);
        if (stays)
            QCOMPARE(store->live().decisions().first().id, asked.id);
        using Answers = QList<std::pair<QUuid, bool>>;
        const Answers expected = answeredNo ? Answers{{asked.id, false}} : Answers();
        QCOMPARE(approvals, expected);
    }

    // Following that starts late (an app restart, a relaunched terminal on
    // a resumed session) takes up only what is still under way.
    void lateStart_data()
    {
        QTest::addColumn<int>("written");        // lines of the log there at start
        QTest::addColumn<QString>("since");      // when following began
        QTest::addColumn<QStringList>("atStart"); // prompts of the steps made at once
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("atEnd");  // once the whole log is written
        QTest::addColumn<qint64>("tokens");

        const QString restartBetween = QStringLiteral("2026-12-16T17:56:42.000Z");
        const QString restartAfter = QStringLiteral("2026-12-16T17:57:00.000Z");
        QTest::newRow("between turns") << 51 << restartBetween << QStringList{QStringLiteral("EDITE de novo")}
                                       << int(TaskStatus::review) << QStringList{QStringLiteral("EDITE de novo")}
                                       << qint64(133);
        QTest::newRow("after both") << 51 << restartAfter << QStringList() << int(TaskStatus::idle) << QStringList()
                                    << qint64(133);
        QTest::newRow("in the second turn") << 41 << restartAfter << QStringList() << int(TaskStatus::running)
                                            << QStringList{QStringLiteral("EDITE de novo")} << qint64(133);
        QTest::newRow("in the first turn") << 16 << restartAfter << QStringList() << int(TaskStatus::running)
                                           << QStringList{QStringLiteral("CRIE um arquivo"), QStringLiteral("EDITE de novo")}
                                           << qint64(133);
    }

    void lateStart()
    {
        QFETCH(int, written);
        QFETCH(QString, since);
        QFETCH(QStringList, atStart);
        QFETCH(int, status);
        QFETCH(QStringList, atEnd);
        QFETCH(qint64, tokens);

        appendLines(0, written - 1);
        // The app (re)started with the terminal already running.
        clockNow = QDateTime::fromString(since, Qt::ISODateWithMs);
        follower = CodexFollower::install(store.get());
        addTask();
        terminals->openedAts.insert(taskID, time("2026-12-16T17:56:40.500Z"));
        tick();
        QStringList prompts;
        for (const Finished &f : finished)
            prompts.append(f.prompt.value_or(QString()));
        QCOMPARE(prompts, atStart);
        QCOMPARE(int(task().status), status);

        appendLines(written, 50);
        tick();
        prompts.clear();
        for (const Finished &f : finished)
            prompts.append(f.prompt.value_or(QString()));
        QCOMPARE(prompts, atEnd);
        QCOMPARE(task().tokens, std::optional(tokens));
    }

    void newSessionInTheSameTerminal()
    {
        addTask();
        terminals->openedAts.insert(taskID, time("2026-12-16T17:56:40.500Z"));
        appendLines(0, 31);
        {
            QFile f(logPath());
            QVERIFY(f.open(QIODevice::Append));
            QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-2), QFileDevice::FileModificationTime));
        }
        tick();
        QCOMPARE(finished.size(), 1);

        // Codex starts another session in the same terminal.
        const QString second = logPath(QStringLiteral("rollout-b.jsonl"));
        append(second, meta() + '\n');
        appendLines(32, 40, second);
        tick();
        QCOMPARE(CodexFollower::logs(*store).paths.value(taskID), second);
        QCOMPARE(task().codexLog, std::optional(second));
        QCOMPARE(task().status, TaskStatus::running);
        QCOMPARE(task().pendingPrompt, std::optional(QStringLiteral("EDITE de novo")));
        appendLines(41, 50, second);
        tick();
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished.last().prompt, std::optional(QStringLiteral("EDITE de novo")));
        tick();
        QCOMPARE(finished.size(), 2);
    }

    // Another Codex in the same folder writing now and then (the agent's
    // own helper run, say): going back to a log goes on where it was left,
    // never replaying it.
    void backAndForth()
    {
        addTask();
        terminals->openedAts.insert(taskID, time("2026-12-16T17:56:40.500Z"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto touch = [this](const QString &path, const QDateTime &when) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
        };
        const QString first = logPath();
        const QString second = logPath(QStringLiteral("rollout-b.jsonl"));
        appendLines(0, 31, first);
        touch(first, now.addSecs(1));
        tick();
        QCOMPARE(finished.size(), 1);

        append(second, meta() + '\n');
        appendLines(32, 40, second);
        touch(second, now.addSecs(2));
        tick();
        QCOMPARE(CodexFollower::logs(*store).paths.value(taskID), second);

        appendLines(30, 30, first);
        touch(first, now.addSecs(3));
        tick();
        QCOMPARE(CodexFollower::logs(*store).paths.value(taskID), first);
        QCOMPARE(finished.size(), 1);

        appendLines(41, 50, second);
        touch(second, now.addSecs(4));
        tick();
        QCOMPARE(CodexFollower::logs(*store).paths.value(taskID), second);
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished.last().prompt, std::optional(QStringLiteral("EDITE de novo")));
    }

    void shrunkOrReplaced_data()
    {
        QTest::addColumn<bool>("replace"); // a new file under the name, else cut in place
        QTest::newRow("cut in place") << false;
        QTest::newRow("replaced") << true;
    }

    void shrunkOrReplaced()
    {
        QFETCH(bool, replace);
        addTask();
        terminals->openedAts.insert(taskID, time("2026-12-16T17:56:40.500Z"));
        appendLines(0, 31);
        tick();
        QCOMPARE(finished.size(), 1);

        // The log now holds only the second turn's start, shorter than what
        // was read: it is read from its start again.
        QByteArray bytes = meta() + '\n';
        for (int i = 32; i <= 36; ++i)
            bytes += real.at(i) + '\n';
        if (replace) {
            QSaveFile f(logPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            QVERIFY(f.commit());
            hold(logPath()); // Codex writes the new file
        } else {
            QFile f(logPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(0));
            f.write(bytes);
        }
        QVERIFY(tick());
        QCOMPARE(task().status, TaskStatus::running);
        QCOMPARE(task().pendingPrompt, std::optional(QStringLiteral("EDITE de novo")));
        QCOMPARE(store->live().activity().value(taskID), QStringLiteral("Rodando cat ola.txt"));
        appendLines(37, 50);
        QVERIFY(tick());
        QCOMPARE(finished.size(), 2);
    }

    // An interrupted turn writes only its abort: the task's screen tells
    // the rest until Codex writes again.
    void interrupted()
    {
        addTask();
        terminals->openedAts.insert(taskID, time("2026-12-16T17:56:40.500Z"));
        appendLines(0, 19);
        tick();
        QVERIFY(tick());
        QCOMPARE(task().status, TaskStatus::running);
        append(logPath(), line("turn_aborted") + '\n');
        tick(); // the read is under way; its answer counts from the next tick
        QVERIFY(!tick());
        QVERIFY(finished.isEmpty());
        appendLines(32, 34);
        tick();
        QVERIFY(tick());
        QCOMPARE(task().pendingPrompt, std::optional(QStringLiteral("EDITE de novo")));
    }

    void notARegularFile()
    {
        addTask();
        terminals->openedAts.insert(taskID, time("2026-12-16T17:56:40.500Z"));
        appendLines(0, 7);
        QVERIFY(!tick());
        QVERIFY(tick());
        // The log is swapped for a link to an endless device: never read.
        QVERIFY(QFile::remove(logPath()));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), logPath()));
        tick(); // the read is under way; its answer counts from the next tick
        QVERIFY(!tick());
        QVERIFY(!tick());
    }

    // A log larger than one read is taken from its tail at first; a line
    // longer than a whole read is passed over, and the lines after it count.
    void largeLogs()
    {
        const QString path = logPath();
        QByteArray filler = real.at(2); // a long developer message: no event
        QByteArray bytes = meta() + '\n';
        while (bytes.size() <= CodexFollower::kMaxRead + 100)
            bytes += filler + '\n';
        bytes += real.at(32) + '\n';
        append(path, bytes);
        CodexFollower::Read r = CodexFollower::readLog(path, 0, std::nullopt, false);
        QVERIFY(r.opened);
        QCOMPARE(r.offset, quint64(bytes.size()));
        QCOMPARE(r.lines.size(), 1);
        QCOMPARE(int(r.lines.first().event->kind), int(Event::Kind::started));

        // A line longer than a whole read arrives between two reads: the
        // read takes only the newest bytes, from the line break that ends
        // the long line, so the line after it counts at once.
        const quint64 before = r.offset;
        QByteArray huge = "{\"type\":\"event_msg\",\"payload\":{\"type\":\"task_started\",\"x\":\"";
        huge += QByteArray(CodexFollower::kMaxRead, 'a');
        huge += "\"}}\n";
        append(path, huge + real.at(31) + '\n');
        r = CodexFollower::readLog(path, before, r.id, false);
        QVERIFY(!r.skipping);
        QCOMPARE(r.lines.size(), 1);
        QCOMPARE(int(r.lines.first().event->kind), int(Event::Kind::finished));
        QCOMPARE(r.offset, quint64(QFileInfo(path).size()));
    }

    // A session file another task's agent wrote, naming this task's folder
    // and newer than the real log, is never followed, neither before the
    // real log appears nor after; the log the task's own Codex holds is.
    void plantedSessionIsNotFollowed()
    {
        addTask();
        terminals->openedAts.insert(taskID, time("2026-12-16T17:56:40.500Z"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        plant(logPath(QStringLiteral("rollout-planted.jsonl")), linesOf(0, 31), now.addSecs(5));
        QVERIFY(!tick());
        QVERIFY(!tick());
        QVERIFY(!CodexFollower::logs(*store).paths.contains(taskID));
        QVERIFY(finished.isEmpty());
        QCOMPARE(task().pendingPrompt, std::nullopt);

        appendLines(0, 7);
        tick();
        QCOMPARE(CodexFollower::logs(*store).paths.value(taskID), logPath());
        QCOMPARE(task().pendingPrompt, std::optional(QStringLiteral("CRIE um arquivo")));
        plant(logPath(QStringLiteral("rollout-z.jsonl")), linesOf(0, 31), now.addSecs(10));
        tick();
        tick();
        QCOMPARE(CodexFollower::logs(*store).paths.value(taskID), logPath());
        QVERIFY(finished.isEmpty());
        appendLines(8, 31);
        tick();
        QCOMPARE(finished.size(), 1);
    }

    // A planted file renamed over the followed log's name is not read: the
    // log is dropped and searched for again.
    void plantedUnderTheLogsName()
    {
        addTask();
        terminals->openedAts.insert(taskID, time("2026-12-16T17:56:40.500Z"));
        appendLines(0, 7);
        tick();
        QCOMPARE(CodexFollower::logs(*store).paths.value(taskID), logPath());
        const QString planted = logPath(QStringLiteral("planted.tmp"));
        plant(planted, linesOf(0, 31), QDateTime::currentDateTimeUtc());
        QVERIFY(::rename(QFile::encodeName(planted).constData(), QFile::encodeName(logPath()).constData()) == 0);
        tick();
        tick();
        tick();
        QVERIFY(finished.isEmpty());
        QVERIFY(!CodexFollower::logs(*store).paths.contains(taskID));
        // Nor is it kept as the task's log.
        QCOMPARE(task().codexLog, std::nullopt);
    }

    // The log the task's own Codex was found writing is saved with the
    // task: once the terminal is gone and the app started again, the costs
    // and the day's tokens still read it.
    void theLogOutlivesTheTerminal()
    {
        addTask();
        terminals->openedAts.insert(taskID, time("2026-12-16T17:56:40.500Z"));
        appendLines(0, 31);
        tick();
        QCOMPARE(finished.size(), 1);
        store->waitForWrites();
        held.clear();
        terminals->running.remove(taskID);
        terminals->processIds.remove(taskID);

        AppStore restarted;
        restarted.load();
        const std::optional<TaskItem> saved = restarted.task(taskID);
        QVERIFY(saved);
        QCOMPARE(saved->codexLog, std::optional(logPath()));
        QVERIFY(!CodexFollower::logs(restarted).paths.contains(taskID));
        const std::optional<StoreCosts::Input> input = StoreCosts::costInput(restarted, *saved);
        QVERIFY(input);
        QCOMPARE(input->path, logPath());
        const CostReport report = QCoro::waitFor(StoreCosts::costReport(&restarted));
        QCOMPARE(report.tasks.size(), 1);
        QVERIFY(report.tasks.first().sum.kinds.output > 0);
    }

    // A profile without a folder runs Codex with the CODEX_HOME the app was
    // started with (its terminal inherits it): the log is looked for there.
    void inheritedCodexHome()
    {
        addTask();
        AgentProfile profile = *store->profile(task().profileID);
        profile.configDir.clear();
        store->catalog().setProfiles({profile});
        terminals->openedAts.insert(taskID, time("2026-12-16T17:56:40.500Z"));
        appendLines(0, 7);
        qputenv("CODEX_HOME", codexHome->path().toUtf8());
        tick();
        qunsetenv("CODEX_HOME");
        QCOMPARE(CodexFollower::logs(*store).paths.value(taskID), logPath());
        QCOMPARE(task().pendingPrompt, std::optional(QStringLiteral("CRIE um arquivo")));
    }

    void notFollowed()
    {
        addTask();
        appendLines(0, 7);
        terminals->running.remove(taskID);
        QVERIFY(!tick());
        QVERIFY(!CodexFollower::logs(*store).paths.contains(taskID));
        terminals->run(taskID);
        store->update(taskID, [](TaskItem &t) { t.agent = AgentKind::gemini; });
        QVERIFY(!tick());
        QVERIFY(!CodexFollower::logs(*store).paths.contains(taskID));
    }

    void finishedMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("summary");
        const QString a279(279, QLatin1Char('a'));
        QTest::newRow("280 whole") << a279 + QLatin1Char('b') << a279 + QLatin1Char('b');
        QTest::newRow("281 cut") << a279 + QStringLiteral("bc") << a279 + QStringLiteral("…");
        // Characters count whole: emoji and combining accents are one each.
        const QString wide = QString(277, QLatin1Char('a')) + QStringLiteral("😀e\u0301🇧🇷");
        QTest::newRow("280 characters, more code units") << wide << wide;
        QTest::newRow("281 characters, cut between two emoji")
            << QString(278, QLatin1Char('a')) + QStringLiteral("😀😀😀")
            << QString(278, QLatin1Char('a')) + QStringLiteral("😀…");
    }

    void finishedMessage()
    {
        QFETCH(QString, message);
        QFETCH(QString, summary);
        addTask();
        follower->handle(Event::finished(message), taskID);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().summary, std::optional(summary));
    }

    void maestroTurnEnds()
    {
        addTask(true);
        store->update(taskID, [](TaskItem &t) {
            t.status = TaskStatus::running;
            t.pendingPrompt = QStringLiteral("coordene");
        });
        follower->handle(Event::finished(QStringLiteral("Feito.")), taskID);
        QVERIFY(finished.isEmpty());
        QCOMPARE(task().status, TaskStatus::idle);
        QCOMPARE(task().lastMessage, std::optional(QStringLiteral("Feito.")));
        QCOMPARE(task().pendingPrompt, std::nullopt);
    }

    void startClearsTheWaitingRequest()
    {
        addTask();
        store->update(taskID, [](TaskItem &t) { t.initialPrompt = QStringLiteral("faça"); });
        follower->handle(Event::started(), taskID);
        QCOMPARE(task().status, TaskStatus::running);
        QCOMPARE(task().initialPrompt, std::nullopt);
        store->update(taskID, [](TaskItem &t) { t.status = TaskStatus::waiting; });
        follower->handle(Event::started(), taskID);
        follower->handle(Event::activity(QStringLiteral("Rodando ls")), taskID);
        QCOMPARE(task().status, TaskStatus::waiting);
    }
};

QTEST_GUILESS_MAIN(CodexFollowerTest)
#include "tst_codexfollower.moc"
