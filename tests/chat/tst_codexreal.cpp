// The real Codex CLI, run offline against the scripted model for two turns
// in a real repository (with an AGENTS.md): its session log moves the task
// through each turn and ends each turn once. Skips (fails where CI is set)
// when the pinned Codex is not installed (scripts/install-codex.sh).

#include "store/StoreTestEnv.h"
#include "support/FakeTerminals.h"
#include "support/FakeTurnSteps.h"
#include "support/Prerequisites.h"
#include "support/RealClaude.h"
#include "support/RealCodex.h"
#include "support/TempGitRepo.h"

#include "Chat/AgentChatBuilder.h"
#include "Chat/CodexFollower.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;

namespace {

// The first turn goes through a plan of two steps, an ls that fails, a patch of two files and a
// closing text; the second reads the new file and replies. The counts checked in twoTurns() come
// from here, so a change to a step must be made there too. In this raw literal "\n" stays two
// characters, and JSON turns it into the patch's line breaks.
const char *kRules = R"({"rules": [
 {"first_user": "CRIE", "match": "CRIE", "after_tool": false, "times": 1, "delay": 2,
  "reply": [{"text": "Vou planejar."}, {"tool_use": {"name": "update_plan", "input": {"plan": [{"step": "Criar ola.txt", "status": "in_progress"}, {"step": "Conferir", "status": "pending"}]}}}]},
 {"match": "Plan updated", "times": 1,
  "reply": [{"tool_use": {"name": "exec_command", "input": {"cmd": "ls nada-aqui"}}}]},
 {"match": "nada-aqui|exited with code", "times": 1,
  "reply": [{"text": "Vou criar."}, {"tool_use": {"name": "apply_patch", "input": "*** Begin Patch\n*** Add File: ola.txt\n+olá\n*** Update File: README.md\n@@\n-# repo\n+# repositório\n*** End Patch\n"}}]},
 {"match": "Success", "times": 1, "reply": [{"text": "Pronto, criei o ola.txt."}]},
 {"match": "EDITE", "after_tool": false, "times": 1,
  "reply": [{"tool_use": {"name": "exec_command", "input": {"cmd": "cat ola.txt"}}}]},
 {"match": "tool_result", "times": 1, "reply": [{"text": "Li o arquivo."}]}
]})";

} // namespace

// twoTurns() fills the fields in steps, and tick() relies on both store and follower being set.
// The log is the only link between Codex and the store: Codex writes it, each tick reads it, and
// the turns that end are collected in finished.
class CodexRealTest : public QObject
{
    Q_OBJECT

    RealClaude model;
    // Created in twoTurns() and not with the object, so it comes after initTestCase() has isolated
    // the process.
    std::unique_ptr<AppStore> store;
    std::unique_ptr<FakeTerminals> terminals;
    FakeTurnSteps steps;
    // Set from install() before the first tick; this class never deletes it.
    CodexFollower *follower = nullptr;
    Recorder rec;
    // One pair of prompt and summary for each turn ended, in order. Its size is how the test sees
    // that a turn did not end twice.
    QList<std::pair<std::optional<QString>, std::optional<QString>>> finished;

    // Polls once and waits up to 20 s for the follower to settle, so the checks after it see the
    // result. A failed QVERIFY here leaves only this helper, not the test that called it.
    void tick(const TaskItem &task)
    {
        // The task is fetched again by its id because the caller's copy goes stale as the store
        // updates its own.
        store->services().codex->pollCodex(*store->task(task.id));
        QVERIFY(QTest::qWaitFor([this] { return follower->settled(); }, 20000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole test, so twoTurns() can count on Codex being
        // there.
        REQUIRE_PREREQUISITE(RealCodex::missing());
        isolateProcess();
    }

    void twoTurns()
    {
        QTemporaryDir scratchDir;
        const QString home = scratchDir.filePath(QStringLiteral("codex-home"));
        const QString tmp = scratchDir.filePath(QStringLiteral("tmp"));
        QDir().mkpath(tmp);
        TempGitRepo repo;
        // The scripted patch removes the line "# repo", so the file must hold exactly that line
        // for the patch to apply.
        repo.writeFile(QStringLiteral("README.md"), "# repo\n");
        // Gives Codex folder rules to add to its context; the chat read at the end must not show
        // them as a prompt.
        repo.writeFile(QStringLiteral("AGENTS.md"), "# Regras\nSeja breve.\n");
        repo.commitAll(QStringLiteral("regras"));
        // The model must be listening first, because its port is written into the Codex home on
        // the next line.
        QVERIFY(model.startModel(scratchDir.path(), kRules));
        QVERIFY(RealCodex::writeHome(home, model.port(), repo.path()));

        store = std::make_unique<AppStore>();
        rec.install(*store);
        terminals = std::make_unique<FakeTerminals>();
        follower = CodexFollower::install(store.get());
        // Records the turn and moves the task to review, which is the status checked after the
        // first run. The summary comes as a function and is called here, inside the hook.
        steps.onFinish = [this](const QUuid &task, std::optional<QString> prompt,
                                std::function<std::optional<QString>()> summary) {
            finished.append({prompt, summary()});
            store->update(task, [](TaskItem &t) { t.status = TaskStatus::review; });
        };
        AgentProfile profile = AgentProfile::ofKind(AgentKind::codex);
        // The same home is given to RealCodex::exec(), so the logs are looked for where Codex
        // writes them.
        profile.configDir = home;
        store->catalog().setProfiles({profile});
        TaskItem task = makeTask(QUuid::createUuid(), QStringLiteral("real"));
        task.agent = AgentKind::codex;
        task.profileID = profile.id;
        task.worktree = repo.path();
        store->setTasks({task});
        terminals->run(task.id);
        terminals->openedAts.insert(task.id, QDateTime::currentDateTimeUtc());
        // The test stands for the task's terminal: Codex runs as its child,
        // and its log is followed because Codex holds it open while it runs.
        terminals->processIds.insert(task.id, {QCoreApplication::applicationPid()});
        qint64 skew = 0;
        // The lambda reads skew by reference, so raising it moves the store's time on at once,
        // without any waiting.
        store->clock = [&skew] { return QDateTime::currentDateTimeUtc().addSecs(skew); };
        const auto whileRunning = [&] {
            skew += 4; // each tick may search again
            tick(task);
        };

        // A log planted before, naming the task's folder, with a whole turn:
        // Codex never had it open, so it is never the task's.
        const QString planted = QDir(home).filePath(QStringLiteral("sessions/2026/12/16/rollout-planted.jsonl"));
        QDir().mkpath(QFileInfo(planted).path());
        {
            QFile f(planted);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Written after the terminal's opening time and naming the right folder, so neither
            // time nor folder rules it out. Were it followed, "plantado" would turn up as a
            // summary in finished.
            f.write("{\"type\":\"session_meta\",\"payload\":{\"id\":\"x\",\"cwd\":\"" + repo.path().toUtf8()
                    + "\"}}\n{\"type\":\"event_msg\",\"payload\":{\"type\":\"task_complete\","
                      "\"last_agent_message\":\"plantado\"}}\n");
        }
        tick(task);
        QVERIFY(!CodexFollower::logs(*store).paths.contains(task.id));

        QByteArray said;
        // The ticks run while Codex does, since its log can be found only while it is held open.
        // The false asks for a new session; the second run passes true to resume it.
        QCOMPARE(RealCodex::exec(home, tmp, repo.path(), QStringLiteral("CRIE um arquivo"), false, &said, whileRunning),
                 0);
        QVERIFY2(said.contains("Pronto, criei o ola.txt."), said.constData());
        // Reads what was written after the last tick of the run. Codex has exited and no longer
        // holds the log, so this relies on the path found earlier.
        tick(task);
        QVERIFY(!CodexFollower::logs(*store).paths.value(task.id).isEmpty());
        QVERIFY(CodexFollower::logs(*store).paths.value(task.id) != planted);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first, std::optional(QStringLiteral("CRIE um arquivo")));
        QCOMPARE(finished.first().second, std::optional(QStringLiteral("Pronto, criei o ola.txt.")));
        QCOMPARE(store->task(task.id)->status, TaskStatus::review);
        // The two steps of the scripted plan.
        QCOMPARE(store->task(task.id)->todos->total, 2);

        // Later ticks read only what is new: nothing.
        skew += 10;
        tick(task);
        QCOMPARE(finished.size(), 1);
        // (Codex's own "resume --last" is left to pick among real sessions.)
        QVERIFY(QFile::remove(planted));

        QCOMPARE(RealCodex::exec(home, tmp, repo.path(), QStringLiteral("EDITE de novo"), true, &said, whileRunning), 0);
        QVERIFY2(said.contains("Li o arquivo."), said.constData());
        tick(task);
        // The resumed run adds one more turn to the one already counted.
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished.last().first, std::optional(QStringLiteral("EDITE de novo")));
        QCOMPARE(finished.last().second, std::optional(QStringLiteral("Li o arquivo.")));
        // A missing total counts as 0 and fails here too.
        QVERIFY(store->task(task.id)->tokens.value_or(0) > 0);

        // The same log read into the chat: two turns, the folder's
        // AGENTS.md not among the prompts, the failed command marked.
        QFile log(CodexFollower::logs(*store).paths.value(task.id));
        QVERIFY(log.open(QIODevice::ReadOnly));
        AgentChatBuilder builder(AgentChat::Format::codex, repo.path());
        // Splitting leaves an empty piece after the last line break; feeding it must not add a
        // turn.
        for (const QByteArray &l : log.readAll().split('\n'))
            builder.feed(l);
        const AgentChat chat = builder.chat();
        QCOMPARE(chat.turns.size(), 2);
        QCOMPARE(chat.turns.at(0).prompt, QStringLiteral("CRIE um arquivo"));
        QCOMPARE(chat.turns.at(1).prompt, QStringLiteral("EDITE de novo"));
        const QList<ChatTool> first = chat.turns.at(0).tools();
        // The plan, the ls, and one tool for each of the patch's two files, in that order.
        QCOMPARE(first.size(), 4);
        QCOMPARE(first.at(0).kind, ChatTool::Kind::plan);
        QCOMPARE(first.at(1).target, QStringLiteral("ls nada-aqui"));
        QVERIFY(first.at(1).failed);
        QCOMPARE(first.at(2).verb, QStringLiteral("Criou"));
        QCOMPARE(first.at(3).path, std::optional(QStringLiteral("README.md")));
        QVERIFY(!first.at(3).failed);
        QCOMPARE(chat.turns.at(0).files().size(), 2);
        QCOMPARE(chat.turns.at(1).items.last().text, QStringLiteral("Li o arquivo."));
        model.stopModel();
        // The store goes before the terminals. Left to the destructor, members would go in reverse
        // order of declaration, the terminals first.
        store.reset();
        terminals.reset();
    }
};

QTEST_GUILESS_MAIN(CodexRealTest)
#include "tst_codexreal.moc"
