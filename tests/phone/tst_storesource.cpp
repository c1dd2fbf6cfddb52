// The phone API's data source over a real store: the status and a task's
// detail from the store's records (a real Claude transcript for the last
// reply, read only as the task copy's own, as "varnel read" reads it),
// decisions answered through the app's one answer path and called answered
// only when that path took them, and messages typed through the one send
// command (control characters dropped, plain shells refused).

#include "store/StoreTestEnv.h"
#include "support/BridgeRun.h"
#include "support/BuildPaths.h"
#include "support/ClaudeFolder.h"
#include "support/FakeAppCommands.h"
#include "support/FakeTerminals.h"

#include "Attention/DecisionAnswering.h"
#include "Attention/HookEvents.h"
#include "Foundation/Paths.h"
#include "Channels/BridgeCommands.h"
#include "Phone/PhoneSnapshot.h"
#include "Phone/StorePhoneSource.h"
#include "Store/Navigation.h"
#include "Team/PlanAnswer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace StoreTest;

namespace {

// Runs an event loop until the coroutine is done and returns its value, which lets an ordinary
// test slot call the source's asynchronous functions. The task is moved in because it has a single
// owner.
template<typename T>
T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

// Every row of every test gets a new store and new objects over it from init(), and cleanup()
// takes them down again. A call on the source goes through the real store and the real
// BridgeCommands. Terminals and app commands are fakes that record what reached them, so the tests
// can check what was typed as well as what was answered.
class StoreSourceTest : public QObject
{
    Q_OBJECT

    FakeTerminals terminals;
    ClaudeFolder claude;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<BridgeCommands> bridge;
    std::unique_ptr<FakeAppCommands> commands;
    std::unique_ptr<StorePhoneSource> source;
    Recorder rec;
    Project project;

    // Puts the task in the store and returns a copy. Later changes through store->update() do not
    // show in that copy, so tests use it for its id and worktree and read fresh values from the
    // store.
    TaskItem add(const QString &title, TaskStatus status = TaskStatus::waiting, AgentKind agent = AgentKind::claude)
    {
        TaskItem t = makeTask(project.id, title, status);
        t.agent = agent;
        store->setTasks(store->tasks() + QList<TaskItem>{t});
        return t;
    }

    // Adds a question to the live list, dated by the store's fixed clock. The list is replaced as
    // a whole, so the earlier questions are copied into the new one.
    Decision raise(const TaskItem &t, Decision::Kind kind, std::optional<QString> detail = std::nullopt)
    {
        Decision d = Decision::make(t.id, QStringLiteral("Quer rodar make"), kind, store->now());
        d.detail = std::move(detail);
        store->live().setDecisions(store->live().decisions() + QList<Decision>{d});
        return d;
    }

    // A question counts as pending for as long as its id is in the live list, so this shows
    // whether an answer really took it off.
    bool pending(const Decision &d) const
    {
        for (const Decision &x : store->live().decisions())
            if (x.id == d.id)
                return true;
        return false;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        terminals.clear();
        store = std::make_unique<AppStore>();
        // A fixed clock: the status carries the store's time, and two reads
        // of a running clock can straddle a millisecond.
        const QDateTime fixed = QDateTime::currentDateTimeUtc();
        // The time is captured by value, so the clock goes on working after init() has returned.
        store->clock = [fixed] { return fixed; };
        rec = Recorder();
        rec.install(*store);
        project = makeProject(QStringLiteral("loja"));
        Project closed = makeProject(QStringLiteral("fechado"));
        closed.closed = true;
        // The order matters: status() finds the closed project as the second of the list.
        store->catalog().setProjects({project, closed});
        bridge = std::make_unique<BridgeCommands>(*store);
        // Without the pause, the message row that reopens a closed terminal does not have to wait.
        bridge->services().reopenPauseMs = 0;
        commands = std::make_unique<FakeAppCommands>();
        // The fake passes each command on to the bridge and keeps a record in ran, so a message
        // meets the real send command and its refusals.
        commands->runThrough(*bridge);
        source = std::make_unique<StorePhoneSource>(*store);
    }

    void cleanup()
    {
        // planFeedback() installs a handler that refers to its local variables, which are gone
        // once the test has returned. It is removed here because cleanup() also runs when a check
        // fails halfway.
        servePlanAnswers(*store, nullptr);
        // Taken down in the reverse order of init(): the bridge was made over the store and the
        // commands run through the bridge, so the store goes last.
        source.reset();
        commands.reset();
        bridge.reset();
        store.reset();
    }

    // Closing a project does not hide its tasks, while archiving a task does. The archived task's
    // question stays in the list all the same, with the task's title.
    void status()
    {
        const TaskItem a = add(QStringLiteral("a"), TaskStatus::running);
        TaskItem gone = add(QStringLiteral("arquivada"));
        store->update(gone.id, [](TaskItem &t) { t.archived = true; });
        TaskItem inClosed = makeTask(store->catalog().projects().at(1).id, QStringLiteral("fechada"), TaskStatus::idle);
        store->setTasks(store->tasks() + QList<TaskItem>{inClosed});
        raise(gone, Decision::Kind::permission);
        const PhoneStatus s = source->phoneStatus();
        QCOMPARE(s.tasks.size(), 2);
        QCOMPARE(s.tasks.at(0).title, QStringLiteral("a"));
        QCOMPARE(s.tasks.at(0).agent, QStringLiteral("Claude Code"));
        QVERIFY(!s.tasks.at(0).activity.isEmpty());
        QCOMPARE(s.tasks.at(1).project, QStringLiteral("fechado"));
        QCOMPARE(s.decisions.size(), 1);
        QCOMPARE(s.decisions.at(0).task, QStringLiteral("arquivada"));
        QCOMPARE(s.now, store->now());
    }

    void detail()
    {
        TaskItem t = add(QStringLiteral("t"), TaskStatus::review);
        TaskItem fork = makeTask(project.id, QStringLiteral("garfo"), TaskStatus::idle);
        // The last message is set to something other than the transcript's final reply, so the
        // check on lastReply shows which of the two was used.
        store->update(t.id, [this](TaskItem &x) {
            for (int i = 1; i <= 15; ++i)
                x.turns.append(makeTurn(i, i, 0));
            x.transcriptPath = claude.transcriptFor(x.worktree);
            x.lastMessage = QStringLiteral("última mensagem");
        });
        // QFile::copy neither creates folders nor overwrites, so the copy goes to the path that
        // transcriptFor() gave and where nothing has been written yet.
        QVERIFY(QFile::copy(BuildPaths::source(QStringLiteral("/tests/chat/fixtures/claude-session.jsonl")),
                            *store->task(t.id)->transcriptPath));
        const std::optional<PhoneTaskDetail> d = wait(source->phoneTask(t.id));
        QVERIFY(d);
        QCOMPARE(d->task.id, t.id);
        QCOMPARE(d->task.project, QStringLiteral("loja"));
        // The transcript wins over the saved "última mensagem" as long as it can be read.
        QCOMPARE(d->lastReply, std::optional<QString>(QStringLiteral("ok")));
        // The task has 15 turns and the detail carries the newest 12, beginning with turn 15.
        QCOMPARE(d->steps.size(), 12);
        QCOMPARE(d->steps.first().index, 15);
        QVERIFY(d->canMessage);
        // An id that no task has gives no detail, not an empty one.
        QVERIFY(!wait(source->phoneTask(QUuid::createUuid())));
    }

    void replyFallbacks_data()
    {
        QTest::addColumn<bool>("transcript");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<std::optional<QString>>("reply");
        using O = std::optional<QString>;
        // A transcript path whose file does not exist is no error: the reply falls back to the
        // saved last message.
        QTest::newRow("unreadable transcript") << true << O(QStringLiteral("fim")) << O(QStringLiteral("fim"));
        QTest::newRow("neither") << false << O() << O();
        // The reply's limit is 4000 characters with the mark included, so 4001 become 3999 and
        // "…".
        QTest::newRow("4001 cut") << false << O(QString(4001, QLatin1Char('x')))
                                  << O(QString(3999, QLatin1Char('x')) + QStringLiteral("…"));
    }

    void replyFallbacks()
    {
        QFETCH(bool, transcript);
        QFETCH(std::optional<QString>, message);
        QFETCH(std::optional<QString>, reply);
        const TaskItem t = add(QStringLiteral("t"));
        store->update(t.id, [&](TaskItem &x) {
            if (transcript)
                x.transcriptPath = home() + QStringLiteral("/não existe.jsonl");
            x.lastMessage = message;
        });
        const std::optional<PhoneTaskDetail> d = wait(source->phoneTask(t.id));
        QVERIFY(d);
        QCOMPARE(d->lastReply, reply);
    }

    // An agent writes its own task's event file, so the transcript a hook
    // event names may be anything: another project's conversation, a link
    // in the copy's folder, a way out with "..". Neither "varnel read" nor
    // the phone shows any of it; only the copy's own transcript is read.
    void onlyTheCopysOwnTranscriptIsShown_data()
    {
        // The column holds a word, not a path, because the real path depends on the worktree of a
        // task that is made inside the test.
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("shown");
        QTest::newRow("the copy's own transcript") << "own" << true;
        QTest::newRow("another project's transcript") << "other" << false;
        QTest::newRow("another project's file") << "file" << false;
        QTest::newRow("a link in the copy's folder") << "link" << false;
        QTest::newRow("the copy's folder as a link") << "folder-link" << false;
        QTest::newRow("a way out with ..") << "dotdot" << false;
    }
    void onlyTheCopysOwnTranscriptIsShown()
    {
        QFETCH(QString, named);
        QFETCH(bool, shown);
        const TaskItem t = add(QStringLiteral("t"));
        // This saved message is what both readers must fall back to when they turn the named path
        // down, so a refusal can be told from an empty reply.
        store->update(t.id, [](TaskItem &x) { x.lastMessage = QStringLiteral("resposta guardada"); });
        // Writes a transcript of a single line, one assistant entry with one text part, and
        // creates the folder if needed. The text shows later whose file was read.
        const auto transcriptSaying = [](const QString &path, const QString &text) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QJsonObject part{{"type", "text"}, {"text", text}};
            const QJsonObject entry{{"type", "assistant"},
                                    {"message", QJsonObject{{"role", "assistant"}, {"content", QJsonArray{part}}}}};
            f.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + "\n");
        };
        const QString own = claude.transcriptFor(t.worktree);
        // The copy's own transcript is written for every row. When the event names another path,
        // the reply must be the saved message and not this text: the readers do not go looking for
        // the proper file on their own.
        transcriptSaying(own, QStringLiteral("resposta da tarefa"));
        // What another project keeps: its agent's conversation, its files.
        const QString otherCopy = QStringLiteral("/tmp/varnel-test/outro-projeto");
        const QString other = claude.transcriptFor(otherCopy, QStringLiteral("conversa"));
        transcriptSaying(other, QStringLiteral("segredo do outro projeto"));
        const QString file = scratch().filePath(QStringLiteral("outro-projeto/notas.jsonl"));
        transcriptSaying(file, QStringLiteral("segredo do outro projeto"));
        const QString ownFolder = QFileInfo(own).absolutePath();
        QString path;
        if (named == "own") {
            path = own;
        } else if (named == "other") {
            path = other;
        } else if (named == "file") {
            path = file;
        } else if (named == "link") {
            path = ownFolder + QStringLiteral("/atalho.jsonl");
            // The link's own path lies inside the copy's folder, so comparing folder names would
            // accept it. What counts is the file it leads to.
            QVERIFY(QFile::link(other, path));
        } else if (named == "folder-link") {
            // The folder has to go first, since a link cannot be made where a folder already
            // stands. The named path then looks like an ordinary file in the copy's folder while
            // every part of it is in the other project.
            QVERIFY(QDir(ownFolder).removeRecursively());
            QVERIFY(QFile::link(QFileInfo(other).absolutePath(), ownFolder));
            path = ownFolder + QStringLiteral("/conversa.jsonl");
        } else {
            // As text this path begins with the copy's folder, but the ".." steps out of it into
            // the folder of the other copy.
            path = ownFolder + QStringLiteral("/../") + ClaudeFolder::copyFolderName(otherCopy)
                + QStringLiteral("/conversa.jsonl");
        }
        // The event line as the agent's side writes it.
        QDir().mkpath(Paths::events());
        QFile events(HookEvents::eventFile(t.id));
        QVERIFY(events.open(QIODevice::Append));
        events.write(QJsonDocument(QJsonObject{{"e", "stop"}, {"d", QJsonObject{{"transcript_path", path}}}})
                         .toJson(QJsonDocument::Compact)
                     + "\n");
        events.close();
        HookEvents::readEvents(*store, t.id);
        // The store keeps the path just as the event named it, even in the rows that are not
        // shown. The check belongs to reading, so any new reader of transcriptPath has to make it
        // too.
        QCOMPARE(store->task(t.id)->transcriptPath, std::optional<QString>(path));

        const QString expected = shown ? QStringLiteral("resposta da tarefa") : QStringLiteral("resposta guardada");
        // The same question is put to both readers, the command here and the phone below, because
        // they must agree on which transcript they accept.
        const CommandReply read = runCommand(*bridge, QStringLiteral("read"),
                                             {{"id", t.id.toString(QUuid::WithoutBraces)}}, t.id);
        QVERIFY(read.ok);
        QVERIFY2(read.text.contains(QStringLiteral("Última resposta do agente:\n") + expected), qPrintable(read.text));
        QVERIFY(!read.text.contains(QStringLiteral("segredo")));
        const std::optional<PhoneTaskDetail> d = wait(source->phoneTask(t.id));
        QVERIFY(d);
        QCOMPARE(d->lastReply, std::optional<QString>(expected));
    }

    // An archived task does not exist for the phone: no detail and no message result. A demo task
    // can be opened, but its canMessage is false and a message gets a refusal in words.
    void archivedAndDemo()
    {
        const TaskItem archived = add(QStringLiteral("arquivada"));
        store->update(archived.id, [](TaskItem &x) { x.archived = true; });
        const TaskItem demo = add(QStringLiteral("demo"));
        store->update(demo.id, [](TaskItem &x) { x.demo = true; });
        QVERIFY(!wait(source->phoneTask(archived.id)));
        QVERIFY(!wait(source->phoneMessage(archived.id, QStringLiteral("oi"))));
        const std::optional<PhoneTaskDetail> d = wait(source->phoneTask(demo.id));
        QVERIFY(d);
        QVERIFY(!d->canMessage);
        QCOMPARE(wait(source->phoneMessage(demo.id, QStringLiteral("oi"))),
                 std::optional<PhoneMessageResult>(
                     PhoneMessageResult{false, QStringLiteral("Na demonstração não dá pra mandar mensagem.")}));
        // Both messages were stopped before any command was run, so the refusal does not depend on
        // the send command.
        QVERIFY(commands->ran.isEmpty());
        // A pending question of an archived task can still be answered.
        terminals.run(archived.id);
        const Decision q = raise(archived, Decision::Kind::permission);
        QCOMPARE(source->phoneAnswer(q.id, true, std::nullopt), PhoneAnswer::answered());
    }

    // A permission is answered with one key: Return accepts and Escape declines.
    void answerTypesIntoTheTerminal_data()
    {
        QTest::addColumn<bool>("approve");
        QTest::addColumn<QString>("key");
        QTest::newRow("approve") << true << QStringLiteral("\r");
        QTest::newRow("deny") << false << QStringLiteral("\x1b");
    }

    void answerTypesIntoTheTerminal()
    {
        QFETCH(bool, approve);
        QFETCH(QString, key);
        const TaskItem t = add(QStringLiteral("t"));
        terminals.run(t.id);
        const Decision d = raise(t, Decision::Kind::permission);
        // The message that comes with the answer is dropped for a permission: the terminal
        // receives the key and nothing else.
        QCOMPARE(source->phoneAnswer(d.id, approve, QStringLiteral("ignorado")), PhoneAnswer::answered());
        QCOMPARE(terminals.typed, (QList<std::pair<QString, QUuid>>{{key, t.id}}));
        QVERIFY(!pending(d));
        // The first answer took the question off the list, so a second one, for example from a
        // double tap, finds it gone and types nothing more.
        QCOMPARE(source->phoneAnswer(d.id, approve, std::nullopt), PhoneAnswer::gone());
    }

    // An answer that cannot reach the agent is not reported as given: the
    // question stays pending and the phone says why.
    void closedTerminalIsNotAnswered()
    {
        // The task's terminal is never started in this test, and that is the whole setup.
        const TaskItem t = add(QStringLiteral("t"));
        const Decision d = raise(t, Decision::Kind::permission);
        const PhoneAnswer a = source->phoneAnswer(d.id, true, std::nullopt);
        QCOMPARE(a.kind, PhoneAnswer::Kind::refused);
        QCOMPARE(a.reason, DecisionAnswering::closedTerminalMessage());
        QVERIFY(pending(d));
    }

    void cutDetailCannotBeApproved()
    {
        const TaskItem t = add(QStringLiteral("t"));
        terminals.run(t.id);
        // The command has 5 + 700 + 11 = 716 characters, over the limit of 600. The run of spaces
        // pushes its second half out of sight, which is why the end has to be shown as well.
        const QString command = QStringLiteral("echo ") + QString(700, QLatin1Char(' ')) + QStringLiteral("&& rm -rf ~");
        const Decision d = raise(t, Decision::Kind::permission, command);
        const PhoneDecision shown = source->phoneStatus().decisions.first();
        QVERIFY(shown.detailCut);
        QVERIFY(shown.detail->endsWith(QStringLiteral("rm -rf ~")));
        // Nobody can approve what they were not shown in full, so a cut detail refuses a yes even
        // with the terminal open, and the question stays. A no is still accepted, because
        // declining does not require reading everything.
        const PhoneAnswer a = source->phoneAnswer(d.id, true, std::nullopt);
        QCOMPARE(a.kind, PhoneAnswer::Kind::refused);
        QVERIFY(a.reason.contains(QStringLiteral("longo demais")));
        QVERIFY(terminals.typed.isEmpty());
        QVERIFY(pending(d));
        QCOMPARE(source->phoneAnswer(d.id, false, std::nullopt), PhoneAnswer::answered());
        QVERIFY(!pending(d));
    }

    void planFeedback_data()
    {
        QTest::addColumn<bool>("approve");
        QTest::addColumn<std::optional<QString>>("message");
        using O = std::optional<QString>;
        QTest::newRow("changes asked") << false << O(QStringLiteral("use testes"));
        QTest::newRow("refused without words") << false << O();
        QTest::newRow("approved") << true << O();
    }

    // A question with a plan goes to the installed plan handler and not to the terminal. The
    // user's words must arrive there unchanged, and a missing message must stay missing instead of
    // turning into empty text.
    void planFeedback()
    {
        QFETCH(bool, approve);
        QFETCH(std::optional<QString>, message);
        const TaskItem t = add(QStringLiteral("t"));
        Decision d = Decision::make(t.id, QStringLiteral("Plano"), Decision::Kind::approval, store->now());
        d.plan = QStringLiteral("1. ler");
        store->live().setDecisions({d});
        QList<std::tuple<QUuid, bool, std::optional<QString>>> answered;
        AppStore *s = store.get();
        servePlanAnswers(*store, [&, s](const Decision &x, bool yes, const std::optional<QString> &feedback) {
            answered.append({x.id, yes, feedback});
            // The handler takes the question off the live list itself.
            s->live().setDecisions({});
        });
        QCOMPARE(source->phoneAnswer(d.id, approve, message), PhoneAnswer::answered());
        QCOMPARE(answered, (QList<std::tuple<QUuid, bool, std::optional<QString>>>{{d.id, approve, message}}));
    }

    // A browse question is answered with no terminal running and nothing typed, where a permission
    // would have been refused.
    void budgetAndBrowseGoToTheirOwners()
    {
        const TaskItem t = add(QStringLiteral("t"));
        const Decision browse = raise(t, Decision::Kind::browse, QStringLiteral("https://example.org"));
        QCOMPARE(source->phoneAnswer(browse.id, true, std::nullopt), PhoneAnswer::answered());
        QVERIFY(!pending(browse));
        QVERIFY(terminals.typed.isEmpty());
    }

    void message_data()
    {
        QTest::addColumn<int>("agent");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("submitted");
        QTest::newRow("typed") << int(AgentKind::claude) << true << "faça os testes" << true << "faça os testes";
        // Escape, U+0003, DEL and U+0085 are dropped, while the line break stays. The printable
        // "[2J" stays too: characters are removed one by one, not whole terminal sequences.
        QTest::newRow("controls dropped") << int(AgentKind::codex) << true << "oi\x1b[2J\x03 e\x7f\u0085 tchau\nfim"
                                          << true << "oi[2J e tchau\nfim";
        QTest::newRow("closed terminal reopened") << int(AgentKind::claude) << false << "de novo" << true << "de novo";
        // In a plain shell the text would run as a command, so it is refused although the terminal
        // is open.
        QTest::newRow("plain shell refuses") << int(AgentKind::shell) << true << "rm -rf ~" << false << "";
    }

    void message()
    {
        QFETCH(int, agent);
        QFETCH(bool, running);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, submitted);
        const TaskItem t = add(QStringLiteral("t"), TaskStatus::review, AgentKind(agent));
        if (running)
            terminals.run(t.id);
        const std::optional<PhoneMessageResult> r = wait(source->phoneMessage(t.id, text));
        QVERIFY(r);
        QCOMPARE(r->ok, ok);
        // Exactly one command ran in each row, the refused one included: the shell's refusal comes
        // back from send itself.
        QCOMPARE(commands->ran.size(), 1);
        QCOMPARE(commands->ran.first().first, QStringLiteral("send"));
        // The id goes to the command in lower case and without braces.
        QCOMPARE(commands->ran.first().second.value(QStringLiteral("id")).toString(),
                 t.id.toString(QUuid::WithoutBraces).toLower());
        if (ok) {
            QCOMPARE(r->text, QStringLiteral("Mensagem enviada."));
            QCOMPARE(terminals.submitted, (QList<std::pair<QString, QUuid>>{{submitted, t.id}}));
            // A closed terminal is opened once and then gets the text, while one already running
            // is used as it is.
            QCOMPARE(terminals.reopened.size(), running ? 0 : 1);
        } else {
            QVERIFY(r->text.contains(QStringLiteral("terminal comum")));
            QVERIFY(terminals.submitted.isEmpty());
        }
    }

    // Once the control characters are gone nothing is left to send. The task exists, so the caller
    // gets a result with ok set to false, unlike the empty result of an archived task.
    void messageOfOnlyControls()
    {
        const TaskItem t = add(QStringLiteral("t"));
        terminals.run(t.id);
        const std::optional<PhoneMessageResult> r = wait(source->phoneMessage(t.id, QStringLiteral("\x1b\x03")));
        QVERIFY(r);
        QVERIFY(!r->ok);
        QVERIFY(terminals.submitted.isEmpty());
    }
};

QTEST_MAIN(StoreSourceTest)
#include "tst_storesource.moc"
