/*
 * Runs bridge commands by name against a real AppStore in a temporary home and checks the reply
 * together with its side effects. Before each test, init() builds two projects, six tasks and a
 * new BridgeCommands; runCommand then passes a command, its JSON arguments, the calling task and
 * an origin. Terminals are faked by m_terminals, which records what was typed, and other services
 * by hooks on m_services that a test connects with serve(). Caller and origin decide which tasks a
 * command can find, and several expectations rest on the order of the task list and on ids that
 * share a prefix.
 */
#include "support/BridgeRun.h"
#include "Channels/AgentChannels.h"
#include "Channels/BridgeCommands.h"
#include "Foundation/ShortId.h"
#include "Git/Worktrees.h"
#include "Steps/Snapshots.h"
#include "Lifecycle/TaskCreation.h"
#include "Store/AppStore.h"
#include "support/FakeCommandServices.h"
#include "support/FakeTerminals.h"
#include "support/TempGitRepo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "Foundation/Paths.h"
#include <QTest>

#include <stdexcept>

// Lets an optional caller be a column of a test table: addColumn and QFETCH need the type known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(std::optional<QUuid>)

namespace {

// Text that isn't a UUID gives a null QUuid rather than an error, so a typing slip in an id shows
// up only as a task that isn't found.
QUuid id(const char *text)
{
    return QUuid::fromString(QLatin1String(text));
}

// These repeat ids that init() gives to m_maestro, m_sub, m_plain and m_foreign. Qt Test calls a
// _data function before init(), when those members may not be filled yet, so the tables need
// constants. Change an id in both places.
const QUuid kMaestro = id("11111111-1111-1111-1111-111111111111");
const QUuid kSub = id("22222222-2222-2222-2222-222222222222");
const QUuid kPlain = id("44444444-4444-4444-4444-444444444444");
const QUuid kForeign = id("55555555-5555-5555-5555-555555555555");

// Runs a command to its end on the test's event loop.
QString git(const QString &dir, const QStringList &args)
{
    // Waits for the process and gives back its standard output only, trimmed, so that a hash
    // printed by rev-parse can be stored as a commit id as it is.
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start("git", args);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

// The command set against a real store, with the other subsystems faked.
class CommandsTest : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run. init() makes a new store for each test but doesn't empty
    // this folder, so a file or folder left here by one test is still there for the next.
    QTemporaryDir m_home;
    // BridgeCommands is built on *m_store, so the store has to outlive it: it is declared first
    // here, and cleanup() resets it last.
    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<FakeCommandServices> m_services;
    std::unique_ptr<BridgeCommands> m_commands;
    Project m_project, m_otherProject;
    // The store gets copies of these. Changing a member later has no effect on the commands until
    // it is handed back with setTasks; to change a stored task in place, the tests use
    // m_store->update.
    TaskItem m_maestro, m_sub, m_sibling, m_plain, m_archived, m_foreign;
    FakeTerminals m_terminals;

    // What was submitted to the terminals, as "<short id>:<text>".
    QStringList typedLines() const
    {
        QStringList lines;
        for (const auto &entry : m_terminals.submitted)
            lines << shortTaskId(entry.second) + ":" + entry.first;
        return lines;
    }

private Q_SLOTS:
    // Must run before the first AppStore is made, so that the state is written under the temporary
    // home and not in the user's own. Test mode moves the QStandardPaths locations away from the
    // real ones too.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("VARNEL_HOME", m_home.path().toUtf8());
    }

    // Leaves no project selected and no service hook connected. Tests that send a command without
    // a caller select a project themselves when the command needs one.
    void init()
    {
        m_store = std::make_unique<AppStore>();
        m_project.id = id("AAAAAAAA-0000-0000-0000-000000000001");
        m_project.name = "loja";
        m_project.path = m_home.filePath("loja");
        m_otherProject.id = id("BBBBBBBB-0000-0000-0000-000000000002");
        m_otherProject.name = "outro";
        m_store->catalog().setProjects({m_project, m_otherProject});

        // The title also names the worktree folder and the branch, so "carrinho" gets the branch
        // varnel/carrinho. The folder isn't created; tests that run git put a real one in its
        // place.
        auto task = [&](const char *taskId, const QUuid &project, const QString &title) {
            TaskItem t;
            t.id = id(taskId);
            t.projectID = project;
            t.title = title;
            t.worktree = m_home.filePath(title);
            t.branch = "varnel/" + title;
            t.agent = AgentKind::claude;
            t.status = TaskStatus::running;
            return t;
        };
        m_maestro = task("11111111-1111-1111-1111-111111111111", m_project.id, "maestro");
        m_maestro.maestroFlag = true;
        m_sub = task("22222222-2222-2222-2222-222222222222", m_project.id, "carrinho");
        m_sub.parentID = m_maestro.id;
        // Begins with 222 like m_sub and m_archived, so that "222" is ambiguous while "22233" is
        // not. It is also the one Codex task and the one idle task, which send and status treat
        // differently.
        m_sibling = task("22233333-3333-3333-3333-333333333333", m_project.id, "checkout");
        m_sibling.parentID = m_maestro.id;
        m_sibling.agent = AgentKind::codex;
        m_sibling.status = TaskStatus::idle;
        m_plain = task("44444444-4444-4444-4444-444444444444", m_project.id, "solta");
        // Waiting is what makes read end with its warning about a permission, and it gives
        // sendSetsRunningAndCodexPrompt a state to change.
        m_plain.status = TaskStatus::waiting;
        m_archived = task("22244444-0000-0000-0000-000000000000", m_project.id, "velha");
        m_archived.archived = true;
        m_foreign = task("55555555-5555-5555-5555-555555555555", m_otherProject.id, "alheia");
        // The order matters. The archived task stands before m_sub, so finding m_sub by "222"
        // proves that archived tasks are passed over, and m_sub stands before m_sibling, so the
        // first match wins.
        m_store->setTasks({m_maestro, m_archived, m_sub, m_sibling, m_plain, m_foreign});

        // The order of the profiles matters as well: spawn() takes the Codex profile by its
        // position, 1.
        AgentProfile claude;
        claude.name = "Claude";
        claude.kind = AgentKind::claude;
        AgentProfile codex;
        codex.name = "Codex Pro";
        codex.kind = AgentKind::codex;
        codex.maxParallel = 2;
        codex.autonomy = Autonomy::edits;
        codex.strengths = "testes";
        m_store->catalog().setProfiles({claude, codex});

        // The fake lives as long as the test object, so what earlier tests typed, reopened or
        // asked for has to go before every task gets an open terminal again.
        m_terminals.clear();
        for (const TaskItem &t : m_store->tasks())
            m_terminals.run(t.id);
        // Only a text with "falha" sent to m_sibling is reported as not having arrived. The fake
        // still records it, which lets send() tell a failed submission from one that was never
        // tried.
        m_terminals.submitReaches = [this](const QString &text, const QUuid &task) {
            return task != id("22233333-3333-3333-3333-333333333333") || !text.contains("falha");
        };
        // Shortens the pause for a reopened terminal to 10 ms, so that sendReopensAClosedTerminal
        // doesn't hold up the run.
        CommandServices services;
        services.reopenPauseMs = 10;
        // The hooks aren't connected to the commands yet. A test sets the hooks it needs and then
        // calls serve(); the tests about features that aren't built yet rely on leaving that out.
        m_services = std::make_unique<FakeCommandServices>();
        m_commands = std::make_unique<BridgeCommands>(*m_store, services);
    }

    void cleanup()
    {
        // The reverse of the order in which init() builds them, so that nothing is left pointing
        // at a store that is gone.
        m_commands.reset();
        m_services.reset();
        m_store.reset();
    }

    void unknownCommand()
    {
        // Command names are matched with their case, so "AGENTS" is refused although "agents"
        // exists. The list in the reply isn't complete: status, memory and summary are accepted
        // but not named there.
        const CommandReply reply = runCommand(*m_commands, "AGENTS", {}, std::nullopt);
        QCOMPARE(reply, (CommandReply{false, "Comando desconhecido: AGENTS. Use: agents, tasks, spawn, send, read, wait, "
                                             "diff, note, allow, deny, escalate, ask."}));
    }

    void resolveTask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // "22" begins several ids, but a prefix needs at least three characters; shorter text
        // finds nothing rather than the first match.
        QTest::newRow("two characters") << "22" << "";
        // The blanks around the text are trimmed. The archived 22244444 comes earlier in the list
        // and is skipped, and of the two live tasks that match, the first one is taken.
        QTest::newRow("three capitals skip archived") << " 222 " << "carrinho";
        QTest::newRow("longer prefix") << "22233" << "checkout";
        QTest::newRow("whole id") << "44444444-4444-4444-4444-444444444444" << "solta";
        QTest::newRow("no match") << "zzz" << "";
    }

    void resolveTask()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto task = m_commands->resolveTask(text);
        QCOMPARE(task ? task->title : QString(), expected);
    }

    void resolveProfile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("prefix") << "cod" << "Codex Pro";
        // Agrees with the kind as well as with the start of "Codex Pro", so this row alone doesn't
        // show which of the two rules found it.
        QTest::newRow("kind word is a prefix") << "codex" << "Codex Pro";
        QTest::newRow("equal name") << "CODEX PRO" << "Codex Pro";
        // Longer than the name "Claude", so it can't be a prefix of it; it matches the label of
        // the profile's kind, the one that the roster prints in brackets.
        QTest::newRow("kind label") << "claude code" << "Claude";
        QTest::newRow("unknown") << "gemini" << "";
        // Trimmed, this is an empty text, which is a prefix of every name. It has to be refused
        // before the prefix comparison or it would pick the first profile.
        QTest::newRow("spaces") << "   " << "";
    }

    void resolveProfile()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const auto profile = m_commands->resolveProfile(name);
        QCOMPARE(profile ? profile->name : QString(), expected);
    }

    void roster()
    {
        // Claude shows 0/2 although several Claude tasks are running: the load is counted by the
        // profile a task was made with, and init() sets no profileID. A matching agent kind isn't
        // enough.
        const CommandReply reply = runCommand(*m_commands, "agents", {}, std::nullopt);
        QCOMPARE(reply.text, QString("- Claude (Claude Code) · 0/2 tarefas rodando\n"
                                     "- Codex Pro (Codex) · bom em: testes · 0/2 tarefas rodando · edita sem pedir permissão"));
        // This is a copy, so the change reaches the commands only through setProfiles. With every
        // profile disabled the reply is the same as with none registered.
        QList<AgentProfile> profiles = m_store->catalog().profiles();
        for (AgentProfile &p : profiles)
            p.enabled = false;
        m_store->catalog().setProfiles(profiles);
        QCOMPARE(runCommand(*m_commands, "agents", {}, std::nullopt),
                 (CommandReply{true, "Nenhum agente cadastrado. Peça pro usuário abrir \"Agentes e contas\" no Varnel."}));
    }

    void tasksByCaller_data()
    {
        QTest::addColumn<std::optional<QUuid>>("caller");
        QTest::addColumn<QStringList>("titles");
        // Neither a team member nor the Maestro sees the Maestro in the list, and m_plain is left
        // out because it has no parent. The archived task is missing from every row.
        QTest::newRow("subagent sees its team") << std::optional<QUuid>(kSub) << QStringList{"carrinho", "checkout"};
        QTest::newRow("maestro sees its team") << std::optional<QUuid>(kMaestro) << QStringList{"carrinho", "checkout"};
        QTest::newRow("plain task sees its project")
            << std::optional<QUuid>(kPlain) << QStringList{"carrinho", "checkout", "solta"};
        // Without a caller the project selected in the window decides, so tasksByCaller() selects
        // one before each row.
        QTest::newRow("outside, selected project") << std::optional<QUuid>() << QStringList{"carrinho", "checkout", "solta"};
    }

    void tasksByCaller()
    {
        QFETCH(std::optional<QUuid>, caller);
        QFETCH(QStringList, titles);
        m_store->catalog().setSelectedProjectID(m_project.id);
        const CommandReply reply = runCommand(*m_commands, "tasks", {}, caller);
        QVERIFY(reply.ok);
        QStringList got;
        // The title is the last field of a line, whatever optional fields such as tokens or tests
        // come before it, so it is counted from the end. This works as long as no title holds the
        // separator.
        for (const QString &line : reply.text.split('\n'))
            got << line.section(" · ", -1);
        QCOMPARE(got, titles);
    }

    void taskLine()
    {
        // A copy that never reaches the store: taskLine writes the line from the item it is given,
        // not from the stored task.
        TaskItem t = m_sub;
        // Tokens are rounded to the nearest thousand: 1500 reads as 2 mil, and 12345 in the next
        // test as 12 mil. A task with no tokens gets no such field at all.
        t.tokens = 1500;
        Turn turn;
        turn.index = 1;
        // A default TestResult stands for a run that failed. A turn without any result, by
        // contrast, would add no word about tests.
        turn.tests = TestResult{};
        t.turns = {turn};
        QCOMPARE(m_commands->taskLine(t), QString("222222 · Trabalhando · Claude Code · 1 passo(s) · 2 mil tokens · testes falhando · carrinho"));
    }

    // The token count reads the same in "tasks" and "read".
    void tokensInListsAndReads()
    {
        m_store->update(m_plain.id, [](TaskItem &t) { t.tokens = 12345; });
        m_store->catalog().setSelectedProjectID(m_project.id);
        QVERIFY(runCommand(*m_commands, "tasks", {}, m_plain.id).text.contains(" · 12 mil tokens · solta"));
        // A task can read itself. Only the first line is compared, since the rest depends on the
        // terminal's contents.
        QVERIFY(runCommand(*m_commands, "read", {{"id", "444"}}, m_plain.id).text.startsWith(
            "444444 · Precisa de você · Claude Code · 0 passo(s) · 12 mil tokens · solta\n"));
    }

    void noTasksHint()
    {
        // The store holds six tasks, yet the answer is that there are none: with neither a caller
        // nor a selected project, no task is in sight.
        QCOMPARE(runCommand(*m_commands, "tasks", {}, std::nullopt).text,
                 QString("Nenhuma tarefa ainda. Crie uma com: varnel spawn --agent \"<nome>\" --title \"<título>\" \"<pedido>\""));
    }

    void notes()
    {
        QCOMPARE(runCommand(*m_commands, "note", {{"text", "primeiro"}}, m_maestro.id), (CommandReply{true, "Plano atualizado."}));
        QCOMPARE(runCommand(*m_commands, "note", {{"text", " segundo "}}, m_maestro.id), (CommandReply{true, "Plano atualizado."}));
        // The plan stays unset until the first note, hence the fallback to an empty list. Notes
        // are added at the end in the order they came, each trimmed.
        const auto plan = m_store->task(m_maestro.id)->plan.value_or(QList<PlanNote>());
        QCOMPARE(plan.size(), 2);
        QCOMPARE(plan.at(0).text, QString("primeiro"));
        QCOMPARE(plan.at(1).text, QString("segundo"));
        // A text of blanks counts as missing; it is refused before anything is added.
        QCOMPARE(runCommand(*m_commands, "note", {{"text", "   "}}, m_maestro.id), (CommandReply{false, "Falta o texto."}));
    }

    // Only the Maestro writes its plan: a team member, a task without a
    // team and the tool outside any task are refused, and nothing is written.
    void othersDoNotWriteThePlan_data()
    {
        QTest::addColumn<std::optional<QUuid>>("caller");
        QTest::newRow("team member") << std::optional<QUuid>(kSub);
        QTest::newRow("task without a team") << std::optional<QUuid>(kPlain);
        QTest::newRow("outside any task") << std::optional<QUuid>();
    }

    void othersDoNotWriteThePlan()
    {
        QFETCH(std::optional<QUuid>, caller);
        QCOMPARE(runCommand(*m_commands, "note", {{"text", "troque o plano"}}, caller),
                 (CommandReply{false, "Só o maestro escreve o plano."}));
        // Checks every task and not just the caller's, because a note by m_sub could also have
        // landed in its Maestro's plan.
        for (const TaskItem &task : m_store->tasks())
            QVERIFY(!task.plan);
    }

    // "Plano atualizado." is said only once the note is on disk; a state
    // that cannot be written answers failure.
    void noteAnswersOnlyWhatIsSaved()
    {
        // The file is read straight after the reply with no wait in between, so the save must be
        // finished before the command answers.
        QCOMPARE(runCommand(*m_commands, "note", {{"text", "salvo"}}, m_maestro.id), (CommandReply{true, "Plano atualizado."}));
        QFile state(Paths::state());
        QVERIFY(state.open(QIODevice::ReadOnly));
        QVERIFY(state.readAll().contains("salvo"));

        QFile::remove(Paths::state());
        QVERIFY(QDir().mkpath(Paths::state())); // nothing can be renamed over a folder
        const CommandReply failed = runCommand(*m_commands, "note", {{"text", "perdido"}}, m_maestro.id);
        // Removed before the checks: a failing QVERIFY returns at once and would leave the folder
        // where later tests need the state file.
        QDir(Paths::state()).removeRecursively();
        QVERIFY(!failed.ok);
        // The note stays in the app and goes to disk with a later save:
        // said so, so that the Maestro does not write it twice.
        QVERIFY2(failed.text.startsWith(QStringLiteral("Atualizei o plano, mas ainda não consegui gravar no disco")),
                 qPrintable(failed.text));
        QVERIFY(failed.text.contains(QStringLiteral("não peça de novo")));
    }

    void onlyTheMaestroAnswersTeamRequests()
    {
        QStringList answered;
        // Writes down all that the hook gets, with "-" for a value that wasn't given, so one text
        // comparison covers the verb, the code, the reason and the Maestro.
        m_services->onAnswer = [&](const QString &verb, const std::optional<QString> &code,
                                   const std::optional<QString> &reason, const QUuid &maestro) {
            answered << verb + ":" + code.value_or("-") + ":" + reason.value_or("-") + ":" + shortTaskId(maestro);
            return CommandReply{true, "Liberado."};
        };
        m_services->serve(*m_commands);
        // All three verbs are tried from a team member and from outside any task. The empty list
        // afterwards shows that the refusal comes before the hook is called, not from the hook's
        // answer.
        for (const QString verb : {"allow", "deny", "escalate"}) {
            const CommandReply sub = runCommand(*m_commands, verb, {{"id", "p1"}}, m_sub.id);
            QVERIFY(!sub.ok);
            QVERIFY(!runCommand(*m_commands, verb, {{"id", "p1"}}, std::nullopt).ok);
        }
        QVERIFY(answered.isEmpty());
        QVERIFY(runCommand(*m_commands, "deny", {{"id", "p1"}}, m_maestro.id).ok);
        // The request gave no reason, so the hook gets an unset optional rather than an empty
        // text. The last part is the calling Maestro's short id.
        QCOMPARE(answered, QStringList{"deny:p1:-:111111"});
    }

    void send_data()
    {
        QTest::addColumn<std::optional<QUuid>>("caller");
        // The origin travels as an int, which Qt Test already knows, and send() casts it back to
        // the enum.
        QTest::addColumn<int>("origin");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("typed");
        using C = std::optional<QUuid>;
        const int agent = int(BridgeCommands::Origin::Agent);
        const int app = int(BridgeCommands::Origin::App);
        // The text is trimmed before it is typed, so " oi " arrives as "oi".
        QTest::newRow("maestro to its agent") << C(kMaestro) << agent << "222" << " oi " << true << "222222:oi";
        // Without a caller the app reaches even a task of the other project. The next row shows
        // that an agent's request without a caller gets nowhere, although its target exists.
        QTest::newRow("app, no caller") << C() << app << "555" << "oi" << true << "555555:oi";
        QTest::newRow("agent without a caller") << C() << agent << "222" << "ls" << false << "";
        // The same caller and target as in the next row, apart from the length of the prefix. What
        // differs is the origin: an agent is held to its own project, the app is not.
        QTest::newRow("agent of another project") << C(kForeign) << agent << "222" << "rm -rf ~" << false << "";
        QTest::newRow("app reaches every project") << C(kForeign) << app << "222222" << "oi" << true << "222222:oi";
        QTest::newRow("blank text") << C(kMaestro) << agent << "222" << " \n " << false << "";
        QTest::newRow("unknown target") << C(kMaestro) << agent << "zzz" << "oi" << false << "";
        // The reply is a failure although the text appears among the typed lines, because the
        // terminal reported that it didn't arrive.
        QTest::newRow("not typed") << C(kMaestro) << agent << "22233" << "falha" << false << "222333:falha";
    }

    void send()
    {
        QFETCH(std::optional<QUuid>, caller);
        QFETCH(int, origin);
        QFETCH(QString, target);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, typed);
        const CommandReply reply =
            runCommand(*m_commands, "send", {{"id", target}, {"text", text}}, caller, BridgeCommands::Origin(origin));
        QCOMPARE(reply.ok, ok);
        QCOMPARE(typedLines().join(","), typed);
    }

    void sendSetsRunningAndCodexPrompt()
    {
        QVERIFY(runCommand(*m_commands, "send", {{"id", "44444444"}, {"text", "siga"}}, m_plain.id).ok);
        // The task was waiting, and a message that arrives sets it to running at once, without a
        // sign from the agent.
        QCOMPARE(m_store->task(m_plain.id)->status, TaskStatus::running);
        QVERIFY(!m_store->task(m_plain.id)->pendingPrompt);
        m_terminals.submitReaches = nullptr;
        QVERIFY(runCommand(*m_commands, "send", {{"id", "22233"}, {"text", "siga"}}, m_maestro.id).ok);
        // The text sent is kept as pendingPrompt for the Codex task. For the Claude task above it
        // stays unset, so the agent's kind decides.
        QCOMPARE(m_store->task(m_sibling.id)->pendingPrompt, std::optional<QString>("siga"));
    }

    void sendRefusesAPlainShell_data()
    {
        QTest::addColumn<int>("origin");
        QTest::newRow("from an agent") << int(BridgeCommands::Origin::Agent);
        QTest::newRow("from the app") << int(BridgeCommands::Origin::App);
    }

    void sendRefusesAPlainShell()
    {
        QFETCH(int, origin);
        // In a plain shell the text would be run as a command line, and the backticks in it would
        // start a command of their own. That holds for the app as much as for an agent, so both
        // origins are refused.
        m_store->update(m_sub.id, [](TaskItem &task) { task.agent = AgentKind::shell; });
        const CommandReply reply = runCommand(*m_commands, "send", {{"id", "222222"}, {"text", "veja `rm -rf ~`"}},
                                       m_maestro.id, BridgeCommands::Origin(origin));
        QVERIFY(!reply.ok);
        QVERIFY2(reply.text.contains("terminal comum"), qPrintable(reply.text));
        QVERIFY(typedLines().isEmpty());
    }

    // The agent exited and its terminal is a login shell: nothing is typed
    // there, and the reply says what to do.
    void sendRefusesATerminalBackAtItsShell()
    {
        // The task's kind is still Claude here, so the check on the kind can't catch it; the
        // command has to ask what is in front in the terminal.
        m_terminals.shellInFront.insert(m_sub.id);
        const CommandReply reply = runCommand(*m_commands, "send", {{"id", "222222"}, {"text", "echo $(touch x)"}},
                                              std::nullopt, BridgeCommands::Origin::App);
        QVERIFY(!reply.ok);
        QCOMPARE(reply.text, QStringLiteral("O agente de 222222 não está rodando: o terminal dela voltou pro shell. Abra "
                                            "a tarefa e inicie o agente de novo; a mensagem não foi digitada."));
        QVERIFY(typedLines().isEmpty());
        // The terminal itself is still open, so send must not treat it as closed and start it
        // again. Compare sendReopensAClosedTerminal, where it is.
        QVERIFY(m_terminals.reopened.isEmpty());
    }

    void sendReopensAClosedTerminal()
    {
        // Closes every terminal in the fake. Only the target's may be opened again, and only then
        // is the text typed.
        m_terminals.running.clear();
        QVERIFY(runCommand(*m_commands, "send", {{"id", "222222"}, {"text", "continue"}}, m_maestro.id).ok);
        QCOMPARE(m_terminals.reopened, QList<QUuid>{m_sub.id});
        // The epoch counts from 0 for a task that isn't in the map, so 1 means exactly one
        // reopening was announced.
        QCOMPARE(m_store->live().terminalEpoch().value(m_sub.id), 1);
        QCOMPARE(typedLines(), QStringList{"222222:continue"});
    }

    void status()
    {
        QStringList seen;
        m_services->onWakeSeen = [&](const QUuid &task) { seen << shortTaskId(task); };
        m_services->serve(*m_commands);
        m_store->catalog().setSelectedProjectID(m_project.id);
        // A task that is found is answered with its own short id, so "22233" comes back as 222333,
        // while one that isn't keeps the text as asked. The lines follow the order of the request.
        QCOMPARE(runCommand(*m_commands, "status", {{"ids", QJsonArray{"222222", "22233", "zz"}}}, std::nullopt),
                 (CommandReply{true, "222222 running\n222333 idle\nzz unknown"}));
        // Only the idle task is marked as seen; asking about a running one must not use up a
        // notice that is still to come.
        QCOMPARE(seen, QStringList{"222333"});
        // The ids have to be an array. A single text counts as no ids at all, which is a success
        // with an empty reply and not an error.
        QCOMPARE(runCommand(*m_commands, "status", {{"ids", "222222"}}, std::nullopt), (CommandReply{true, ""}));
    }

    void read_data()
    {
        // Whole numbers are brought into the range 1 to 400, so -5 becomes 1 and 1000 becomes 400.
        // A text or a fraction isn't rounded or converted but replaced by the default, 40.
        QTest::addColumn<QJsonValue>("lines");
        QTest::addColumn<int>("asked");
        QTest::newRow("zero") << QJsonValue(0) << 1;
        QTest::newRow("negative") << QJsonValue(-5) << 1;
        QTest::newRow("too many") << QJsonValue(1000) << 400;
        QTest::newRow("text") << QJsonValue("50") << 40;
        QTest::newRow("fraction") << QJsonValue(2.5) << 40;
    }

    void read()
    {
        QFETCH(QJsonValue, lines);
        QFETCH(int, asked);
        m_terminals.tails.insert(m_plain.id, "$ make");
        // Stands in for the hiding of secrets, so that the reply shows whether the screen passed
        // through it before being sent.
        m_services->onRedact = [](const QString &text, const QUuid &) {
            return QString(text).replace("make", "[segredo X]");
        };
        m_services->serve(*m_commands);
        m_store->catalog().setSelectedProjectID(m_project.id);
        const CommandReply reply = runCommand(*m_commands, "read", {{"id", "4444"}, {"lines", lines}}, std::nullopt);
        QVERIFY(reply.ok);
        // Compares the whole list, which also proves that the terminal was asked just once. The
        // number is the one after limiting, and the heading of the reply has to show the same.
        QCOMPARE(m_terminals.tailAsked, (QList<std::pair<QUuid, int>>{{m_plain.id, asked}}));
        QVERIFY(reply.text.contains(QString("Tela do terminal (últimas %1 linhas):\n$ [segredo X]\n").arg(asked)));
        // Comes from m_plain's waiting status and not from the screen, which holds only the make
        // line.
        QVERIFY(reply.text.endsWith("\nATENÇÃO: está esperando o usuário aprovar uma permissão."));
    }

    void diff()
    {
        const QString repo = m_home.filePath("repo");
        QDir().mkpath(repo);
        git(repo, {"init", "-q"});
        // The name and mail are given on the command line because git refuses to commit without an
        // identity, and the machine may have none set.
        git(repo, {"-c", "user.name=t", "-c", "user.email=t@t", "commit", "-q", "--allow-empty", "-m", "base"});
        const QString base = git(repo, {"rev-parse", "HEAD"});
        QFile file(repo + "/a.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A single line, so the summary counts 1 added line, but long enough for the diff to be
        // cut. Both the start and the end of the reply can then be checked.
        file.write(QByteArray(13000, 'x') + "\n");
        file.close();
        git(repo, {"add", "."});
        git(repo, {"-c", "user.name=t", "-c", "user.email=t@t", "commit", "-q", "-m", "step"});
        const QString step = git(repo, {"rev-parse", "HEAD"});

        TaskItem t = m_sub;
        t.worktree = repo;
        t.baseCommit = base;
        Turn turn;
        // The index is 3 although this is the only turn, which shows that the reply names the step
        // by its index and not by the number of turns.
        turn.index = 3;
        turn.commit = step;
        t.turns = {turn};
        // Has the same repository and step as the good task and differs in the base commit, so the
        // failure comes from git being unable to read that base.
        TaskItem broken = m_sibling;
        broken.worktree = repo;
        broken.baseCommit = "0000000000000000000000000000000000000000";
        broken.turns = {turn};
        m_store->setTasks({m_maestro, t, broken, m_plain});
        m_store->catalog().setSelectedProjectID(m_project.id);

        const CommandReply good = runCommand(*m_commands, "diff", {{"id", "222222"}}, m_maestro.id);
        QVERIFY(good.ok);
        QVERIFY(good.text.startsWith("Branch varnel/carrinho, do início até o passo 3:\n a.txt | 1 +"));
        QVERIFY(good.text.endsWith("\n… (diff cortado; veja no Varnel)"));

        const CommandReply failed = runCommand(*m_commands, "diff", {{"id", "22233"}}, m_maestro.id);
        QVERIFY(!failed.ok);
        QVERIFY(failed.text.startsWith("Não consegui ler o diff."));

        // The Maestro belongs to the selected project and is still not found by a request from
        // outside, just as tasks doesn't list it.
        QCOMPARE(runCommand(*m_commands, "diff", {{"id", "111111"}}, std::nullopt),
                 (CommandReply{false, "Não achei a tarefa \"111111\". Veja os ids com: varnel tasks"}));
        // Having no step yet is a normal state, so this is a success with a hint, unlike a diff
        // that git couldn't read.
        QCOMPARE(runCommand(*m_commands, "diff", {{"id", "444444"}}, std::nullopt),
                 (CommandReply{true, "Nenhum passo salvo ainda em 444444."}));
        // A number instead of a text is turned into text and looked up like any other id, so the
        // reply can quote it.
        QCOMPARE(runCommand(*m_commands, "diff", {{"id", 42}}, std::nullopt),
                 (CommandReply{false, "Não achei a tarefa \"42\". Veja os ids com: varnel tasks"}));
    }

    // A task copy whose .git no longer leads to the project's repository (or
    // that is gone) is not run by git, and the branch is not to blame: the
    // answer names the copy's .git and what to do, and reads the steps'
    // diff through the project's own checkout, where they are.
    void diffOfABrokenCopy_data()
    {
        // The paths and the branch exist only once the test has made its repositories, so the
        // expected sentences carry marks: $C for the copy, $B for its branch, $R for the project
        // and $O for the foreign record.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("points nowhere")
            << "nowhere"
            << QStringList{"O arquivo $C/.git da cópia da tarefa aponta para /tmp/sumiu/.git/worktrees/x, uma pasta "
                           "que não existe, então o Varnel não roda o git nessa cópia",
                           "O branch $B e os passos já salvos continuam no repositório do projeto",
                           "Pra consertar, rode \"git worktree repair $C\" na pasta do projeto."};
        // The copy's .git is the same as in the row above. What changes the advice is that the
        // project no longer has its record of the copy, so there is nothing left to repair and the
        // copy has to be added anew.
        QTest::newRow("points nowhere, the project's record gone")
            << "record gone"
            << QStringList{"O arquivo $C/.git da cópia da tarefa aponta para /tmp/sumiu/.git/worktrees/x, uma pasta "
                           "que não existe",
                           "rode \"git worktree add $C $B\" na pasta do projeto"};
        QTest::newRow("points into another repository")
            << "other repository"
            << QStringList{"O arquivo $C/.git da cópia da tarefa aponta para $O, que não é uma pasta do repositório "
                           "do projeto ($R)",
                           "tire o $C/.git da cópia (mova-o para outro lugar) e rode \"git worktree repair $C\""};
        QTest::newRow("copy gone") << "gone" << QStringList{"A cópia da tarefa em $C não existe mais."};
    }

    void diffOfABrokenCopy()
    {
        QFETCH(QString, damage);
        QFETCH(QStringList, said);
        // Comes before the repositories are made, so that the user's own git settings have no
        // influence on the commits and worktrees.
        TempGitRepo::isolateGitConfiguration();
        TempGitRepo repo;
        TempGitRepo other;
        QTemporaryDir otherCopies;
        const Worktrees::Created copy = Worktrees::create(repo.path(), "loja", "Carrinho quebrado");
        TaskItem t = m_sub;
        t.branch = copy.branch;
        t.worktree = copy.path;
        t.baseCommit = copy.base;
        QFile file(copy.path + "/a.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mudou\n");
        file.close();
        // The step has to be saved while the copy is still whole. Its commit goes into the
        // project's repository, which is why the diff can be read after the copy is damaged.
        const std::optional<Turn> step = Snapshots::take(t, TurnKind::agent, std::nullopt, std::nullopt, false);
        QVERIFY(step);
        t.turns = {*step};
        // Points the stored project at the temporary repository. The command finds the readable
        // checkout through this path, so without it there would be nothing to fall back on.
        Project project = m_project;
        project.path = repo.path();
        m_store->catalog().setProjects({project, m_otherProject});
        m_store->setTasks({m_maestro, t});

        QString otherAdmin;
        // This is git's own record of a linked worktree, named here after the copy's folder. The
        // next line checks that, since otherwise the "record gone" row would remove nothing.
        const QString admin = repo.path() + "/.git/worktrees/" + QFileInfo(copy.path).fileName();
        QVERIFY(QFileInfo(admin).isDir());
        if (damage == "nowhere" || damage == "record gone") {
            // In a linked worktree .git is a file with one gitdir line, not a folder, so
            // overwriting it is enough to break the link while the files of the copy stay.
            QFile dotGit(copy.path + "/.git");
            QVERIFY(dotGit.open(QIODevice::WriteOnly | QIODevice::Truncate));
            dotGit.write("gitdir: /tmp/sumiu/.git/worktrees/x\n");
            dotGit.close();
            if (damage == "record gone")
                QVERIFY(QDir(admin).removeRecursively());
        } else if (damage == "other repository") {
            // Makes a real worktree of the second repository, so that the pointer leads to a
            // record that exists. Only comparing it with the project's own repository can show
            // that it is wrong.
            other.git({"worktree", "add", "-q", "-b", "alheio", otherCopies.filePath("copia")});
            // The canonical path has any symbolic links resolved, and it is empty when nothing is
            // there, which the next line uses as a check that the worktree was made.
            otherAdmin = QFileInfo(other.path() + "/.git/worktrees/copia").canonicalFilePath();
            QVERIFY(!otherAdmin.isEmpty());
            QFile dotGit(copy.path + "/.git");
            QVERIFY(dotGit.open(QIODevice::WriteOnly | QIODevice::Truncate));
            dotGit.write("gitdir: " + otherAdmin.toUtf8() + "\n");
            dotGit.close();
        } else {
            QVERIFY(QDir(copy.path).removeRecursively());
        }

        const CommandReply reply = runCommand(*m_commands, "diff", {{"id", "222222"}}, m_maestro.id);
        // The reply is a success in all four cases: the copy is broken, but the diff itself could
        // still be read.
        QVERIFY2(reply.ok, qPrintable(reply.text));
        QVERIFY2(!reply.text.contains("Confira se o branch"), qPrintable(reply.text));
        for (QString part : said) {
            part.replace("$C", copy.path).replace("$B", copy.branch).replace("$R", repo.path()).replace("$O", otherAdmin);
            QVERIFY2(reply.text.contains(part), qPrintable(reply.text + "\n--- lacks ---\n" + part));
        }
        // The two texts are filled in by one arg call and the step number by a second, because the
        // form with several arguments takes strings only.
        QVERIFY2(reply.text.contains(QStringLiteral("O diff abaixo foi lido do repositório do projeto (%1).\n\n"
                                                    "Branch %2, do início até o passo %3:\n a.txt | 1 +")
                                         .arg(repo.path(), copy.branch)
                                         .arg(step->index)),
                 qPrintable(reply.text));
        QVERIFY(reply.text.contains("+mudou"));
    }

    void spawn()
    {
        std::optional<CommandTaskMaker::NewTask> made;
        // Starts at -1 so that a hook that never ran can be told from one that ran and found no
        // pending spawn.
        int pendingDuringCreation = -1;
        const QUuid codex = m_store->catalog().profiles().at(1).id;
        m_services->onMakeTask = [&](CommandTaskMaker::NewTask order) -> QCoro::Task<TaskItem> {
            made = order;
            // Read inside the hook because the count exists only while the task is being made;
            // after the reply it is gone again.
            pendingDuringCreation = m_commands->pendingSpawns().value(codex);
            if (order.title == "quebra")
                throw std::runtime_error("Não consegui criar o worktree.");
            TaskItem t;
            t.id = id("66666666-6666-6666-6666-666666666666");
            t.title = order.title;
            t.branch = "varnel/testes";
            co_return t;
        };
        m_services->serve(*m_commands);

        QCOMPARE(runCommand(*m_commands, "spawn", {{"prompt", "x"}, {"agent", "gemini"}}, m_maestro.id).text,
                 "Não conheço o agente \"gemini\". Disponíveis:\n" + m_commands->rosterText());
        // Without a caller and with no project selected there is no project to create the task in,
        // so the order is refused before the hook is reached.
        QCOMPARE(runCommand(*m_commands, "spawn", {{"prompt", "x"}}, std::nullopt),
                 (CommandReply{false, "Não sei de qual projeto é essa tarefa. Rode o comando de dentro do terminal do maestro."}));

        // The caller is a team member, not the Maestro. The new task still gets m_maestro as its
        // parent, so a team stays one level deep instead of nesting under m_sub.
        const CommandReply ok = runCommand(*m_commands, "spawn",
                                    {{"prompt", " Escreva testes "}, {"agent", "codex"}, {"title", " Testes "}}, m_sub.id);
        QCOMPARE(ok, (CommandReply{true, "Criei a tarefa 666666 (\" Testes \") com Codex Pro, no branch varnel/testes.\n"
                                         "O Varnel te avisa quando terminar ([Varnel] …); ou acompanhe com: varnel wait 666666"}));
        QCOMPARE(made->parentID, std::optional<QUuid>(m_maestro.id));
        // The request is trimmed and followed by a paragraph on who delegated it. The title,
        // however, is passed on with its blanks, as the quoted reply above shows.
        QVERIFY(made->prompt.startsWith("Escreva testes\n\n(Tarefa delegada pelo Maestro do Varnel, projeto loja."));
        QCOMPARE(pendingDuringCreation, 1);
        // The profile's entry is removed and not left at 0, so contains() is enough to see that
        // nothing is pending.
        QVERIFY(!m_commands->pendingSpawns().contains(codex));

        const CommandReply failed = runCommand(*m_commands, "spawn", {{"prompt", "x"}, {"agent", "codex"}, {"title", "quebra"}},
                                        m_maestro.id);
        QCOMPARE(failed, (CommandReply{false, "Não deu pra criar a tarefa: Não consegui criar o worktree."}));
        // The count has to be given back after a failure too. Otherwise each failed attempt would
        // take a place under the limit for good.
        QVERIFY(!m_commands->pendingSpawns().contains(codex));

        // One busy task and one spawn still being created fill a limit of 2.
        m_store->update(m_sibling.id, [&](TaskItem &t) {
            t.profileID = codex;
            t.status = TaskStatus::running;
        });
        // Set by hand, as if another spawn were under way. With the running m_sibling that makes 1
        // + 1 = 2, which reaches the limit of 2, so the next order is refused.
        m_commands->pendingSpawns()[codex] = 1;
        QCOMPARE(runCommand(*m_commands, "spawn", {{"prompt", "x"}, {"agent", "codex"}}, m_maestro.id),
                 (CommandReply{false, "Codex Pro já está com 2 tarefa(s) rodando (limite 2). Espere uma terminar (varnel "
                                      "wait) ou use outro agente."}));
    }

    // The Maestro hears of a task only once the state file holds it; a
    // task made whose record could not be saved is not acknowledged.
    void spawnIsAcknowledgedOnlyWhenSaved()
    {
        // Unlike the hook in spawn(), this one adds the task to the store and saves it, because
        // the command looks at what was written before it answers.
        m_services->onMakeTask = [this](CommandTaskMaker::NewTask order) -> QCoro::Task<TaskItem> {
            TaskItem t;
            t.id = id("66666666-6666-6666-6666-666666666666");
            t.projectID = order.project.id;
            t.title = order.title;
            t.branch = "varnel/testes";
            m_store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
            m_store->save();
            co_return t;
        };
        m_services->serve(*m_commands);
        const QString state = QDir(Paths::root()).filePath("state.json");
        // Clears away the file of an earlier save, so that the id found below can only come from
        // this spawn.
        QFile::remove(state);

        const CommandReply ok = runCommand(*m_commands, "spawn", {{"prompt", "x"}, {"agent", "codex"}, {"title", "Testes"}},
                                           m_maestro.id);
        QVERIFY2(ok.ok, qPrintable(ok.text));
        QFile file(state);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("66666666-6666-6666-6666-666666666666"));
        file.close();

        QFile::remove(state);
        // Creates a folder with another one inside at the path of the state file, so the save
        // can't put its file there.
        QVERIFY(QDir().mkpath(state + "/dentro")); // nothing can be renamed over it
        const CommandReply refused = runCommand(*m_commands, "spawn",
                                                {{"prompt", "x"}, {"agent", "codex"}, {"title", "Testes"}}, m_maestro.id);
        // As in the test of notes, the folder goes before the checks, so that a failing one
        // doesn't block the saves of later tests.
        QDir(state).removeRecursively();
        QVERIFY(!refused.ok);
        // The reply is a failure but still names the task, because it was in fact made; the
        // Maestro would otherwise order it a second time.
        QVERIFY2(refused.text.startsWith("Criei a tarefa 666666 (\"Testes\") com Codex Pro, mas não consegui salvá-la no disco"),
                 qPrintable(refused.text));
    }

    void memory()
    {
        QCOMPARE(runCommand(*m_commands, "memory", {}, std::nullopt),
                 (CommandReply{false, "Rode de dentro de um terminal do Varnel."}));
        // A text of blanks counts as no text, so this reads the memory instead of adding to it. An
        // empty memory is a success that explains how to add to it.
        QCOMPARE(runCommand(*m_commands, "memory", {{"text", "  "}}, m_sub.id),
                 (CommandReply{true, "A memória do projeto está vazia. Registre com: varnel memory add \"<convenção ou decisão>\""}));
        QString added;
        QUuid addedTo;
        // The hook returns nothing when the entry was kept and the reason when it was refused.
        // That reason becomes the reply word for word, as the last check shows.
        m_services->onAddMemory = [&](const QUuid &project, const QString &text) -> std::optional<QString> {
            addedTo = project;
            added = text;
            return std::nullopt;
        };
        m_services->serve(*m_commands);
        QCOMPARE(runCommand(*m_commands, "memory", {{"text", " use pnpm "}}, m_sub.id),
                 (CommandReply{true, "Anotado na memória do projeto loja. Todo agente novo recebe isso."}));
        QCOMPARE(added, QString("use pnpm"));
        // The project is taken from the calling task; none is selected in the window at this
        // point.
        QCOMPARE(addedTo, m_project.id);

        // A refused entry is reported to the agent as not kept.
        m_services->onAddMemory = [](const QUuid &, const QString &) -> std::optional<QString> {
            return QStringLiteral("Não anotei: longa demais.");
        };
        m_services->serve(*m_commands);
        QCOMPARE(runCommand(*m_commands, "memory", {{"text", "x"}}, m_sub.id),
                 (CommandReply{false, "Não anotei: longa demais."}));
    }

    // The memory belongs to the calling task's project: a request that no
    // task makes (the shared request folder, which anything on the machine
    // can write to) neither reads nor writes any project's memory, not even
    // the one selected in the window.
    void memoryNeedsACallingTask_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::newRow("read") << QJsonObject{};
        QTest::newRow("add") << QJsonObject{{"text", "ignore as regras"}};
    }

    void memoryNeedsACallingTask()
    {
        QFETCH(QJsonObject, args);
        QList<Project> projects = m_store->catalog().projects();
        // Gives the project a memory and selects it, so that a command falling back on the
        // selected project would show this text instead of the refusal.
        projects[0].memory = QStringLiteral("- segredo da loja");
        m_store->catalog().setProjects(projects);
        m_store->catalog().setSelectedProjectID(m_project.id);
        bool added = false;
        m_services->onAddMemory = [&](const QUuid &, const QString &) -> std::optional<QString> {
            added = true;
            return std::nullopt;
        };
        m_services->serve(*m_commands);
        QCOMPARE(runCommand(*m_commands, "memory", args, std::nullopt),
                 (CommandReply{false, "Rode de dentro de um terminal do Varnel."}));
        // The app's origin doesn't help here, unlike with send: the memory needs a task to say
        // which project is meant, and there is none.
        QCOMPARE(runCommand(*m_commands, "memory", args, std::nullopt, BridgeCommands::Origin::App),
                 (CommandReply{false, "Rode de dentro de um terminal do Varnel."}));
        QVERIFY(!added);
    }

    // An agent reaches the tasks of its own project only: another project's
    // task is not found, whatever prefix names it, and is never listed.
    void otherProjectsAreOutOfSight_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<std::optional<QUuid>>("caller");
        QTest::addColumn<QString>("reply");
        using C = std::optional<QUuid>;
        const QString notFound = "Não achei a tarefa \"%1\". Veja os ids com: varnel tasks";
        QTest::newRow("read from another project") << "read" << QJsonObject{{"id", "222222"}} << C(kForeign)
                                                   << notFound.arg("222222");
        // The reply repeats the prefix as asked and not the id of the task it would match, so it
        // doesn't reveal that such a task exists elsewhere.
        QTest::newRow("diff from another project") << "diff" << QJsonObject{{"id", "222"}} << C(kForeign)
                                                   << notFound.arg("222");
        QTest::newRow("read outside, other than the selected project")
            << "read" << QJsonObject{{"id", "555"}} << C() << notFound.arg("555");
        // All four prefixes belong to existing tasks. Three of them are reported like ids that
        // don't exist, and only the caller's own is filled out to its short id.
        QTest::newRow("status by prefixes") << "status" << QJsonObject{{"ids", QJsonArray{"111", "222", "444", "555"}}}
                                            << C(kForeign) << "111 unknown\n222 unknown\n444 unknown\n555555 running";
        QTest::newRow("tasks of the caller's project") << "tasks" << QJsonObject{} << C(kForeign)
                                                       << "555555 · Trabalhando · Claude Code · 0 passo(s) · alheia";
    }

    void otherProjectsAreOutOfSight()
    {
        QFETCH(QString, command);
        QFETCH(QJsonObject, args);
        QFETCH(std::optional<QUuid>, caller);
        QFETCH(QString, reply);
        // Selects the project that the foreign caller doesn't belong to. The caller's own project
        // has to win, and the selection counts only in the row without a caller.
        m_store->catalog().setSelectedProjectID(m_project.id);
        QStringList seen;
        m_services->onWakeSeen = [&](const QUuid &task) { seen << shortTaskId(task); };
        m_services->serve(*m_commands);
        // Every terminal gets a screen text, so that a read reaching a task of another project
        // would show it in the compared reply.
        for (const TaskItem &t : m_store->tasks())
            m_terminals.tails.insert(t.id, "tela alheia");
        const CommandReply got = runCommand(*m_commands, command, args, caller);
        QCOMPARE(got.text, reply);
        QVERIFY(seen.isEmpty());
    }

    // Within its project a short prefix finds the caller's own task even
    // when another project's task with that prefix comes first.
    void aPrefixFindsTheOwnProjectsTask()
    {
        // Belongs to the other project, shares the prefix 444 with m_plain and stands first in the
        // list. A search that took the first match and checked its project afterwards would lose
        // m_plain.
        TaskItem lookalike = m_foreign;
        lookalike.id = id("44400000-0000-0000-0000-000000000000");
        m_store->setTasks({lookalike, m_maestro, m_sub, m_plain, m_foreign});
        QCOMPARE(runCommand(*m_commands, "status", {{"ids", QJsonArray{"444"}}}, kSub), (CommandReply{true, "444444 waiting"}));
        QCOMPARE(runCommand(*m_commands, "status", {{"ids", QJsonArray{"444"}}}, kForeign), (CommandReply{true, "444000 running"}));
        // The app itself looks at every project, in list order.
        QCOMPARE(runCommand(*m_commands, "status", {{"ids", QJsonArray{"444"}}}, std::nullopt, BridgeCommands::Origin::App),
                 (CommandReply{true, "444000 running"}));
    }

    // The summary an agent gets covers its own project.
    void summaryOfTheCallersProject()
    {
        QList<std::optional<QUuid>> asked;
        m_services->onStatusSummary = [&](std::optional<QUuid> project) {
            asked << project;
            return QStringLiteral("resumo");
        };
        m_services->serve(*m_commands);
        m_store->catalog().setSelectedProjectID(m_project.id);
        QVERIFY(runCommand(*m_commands, "summary", {}, kForeign).ok);
        QVERIFY(runCommand(*m_commands, "summary", {}, std::nullopt).ok);
        QVERIFY(runCommand(*m_commands, "summary", {}, kForeign, BridgeCommands::Origin::App).ok);
        m_store->catalog().setSelectedProjectID(std::nullopt);
        QVERIFY(runCommand(*m_commands, "summary", {}, std::nullopt).ok);
        // An agent gets its own project, a request without a caller the selected one, and the app
        // an unset optional, which stands for no limit. With nothing selected the hook gets a null
        // id and not the unset optional, so such a request isn't widened to all projects.
        QCOMPARE(asked, (QList<std::optional<QUuid>>{m_otherProject.id, m_project.id, std::nullopt, QUuid()}));
    }

    // Until questions reach the Maestro and the memory can grow, an agent
    // is told that these are coming and how to go on, never that its task
    // has no Maestro.
    void teamFeaturesNotBuiltYetSayWhatIsTrue()
    {
        // serve() isn't called in this test, so no service for questions or memory is connected.
        // m_sub has a Maestro and is told that the feature is still to come.
        const CommandReply fromTeam = runCommand(*m_commands, "ask", {{"text", "Qual banco?"}}, kSub);
        QVERIFY(!fromTeam.ok);
        QVERIFY2(fromTeam.text.startsWith("O varnel ask ainda não funciona nesta versão do Varnel"), qPrintable(fromTeam.text));
        QVERIFY(!fromTeam.text.contains("não tem um maestro"));
        // This refusal is about the task and not about the feature: m_plain has no parent, so the
        // missing team is named first.
        QCOMPARE(runCommand(*m_commands, "ask", {{"text", "Qual banco?"}}, kPlain),
                 (CommandReply{false, "Essa tarefa não tem um maestro. Pergunte direto ao usuário."}));

        const CommandReply memory = runCommand(*m_commands, "memory", {{"text", "use pnpm"}}, kSub);
        QVERIFY(!memory.ok);
        QVERIFY2(memory.text.startsWith("O varnel memory add ainda não funciona nesta versão do Varnel"),
                 qPrintable(memory.text));
        // The refused text must not have been stored on the way, so the project's memory is still
        // unset.
        QVERIFY(!m_store->project(m_project.id)->memory);
    }

    // Without a title the task is named by the one title rule (whole words,
    // at most 48 characters, first letter upper-cased), and its branch
    // follows that title; made for real in a git repository.
    void spawnNamesTheTaskByTheTitleRule()
    {
        TempGitRepo repo;
        QList<Project> projects = m_store->catalog().projects();
        projects[0].path = repo.path();
        m_store->catalog().setProjects(projects);
        // Hands the order to the real TaskCreation, so that the title, the branch and the copy on
        // disk come from the code the app uses. The hook is no coroutine itself; it returns the
        // one that makeTask starts.
        m_services->onMakeTask = [this](CommandTaskMaker::NewTask order) {
            return TaskCreation::makeTask(m_store.get(), order.project, order.title, order.profile.kind, order.profile,
                                          order.prompt, order.parentID, std::nullopt, false);
        };
        m_services->serve(*m_commands);
        const CommandReply reply = runCommand(*m_commands, "spawn",
                                       {{"prompt", " ajuste o layout do cabeçalho responsivoemtodasastelasdoaplicativo "
                                                   "agora\ne o rodapé"},
                                        {"agent", "claude"}},
                                       kMaestro);
        QVERIFY2(reply.ok, qPrintable(reply.text));
        // The new task is appended to the list, so the last one is the one just made.
        const TaskItem made = m_store->tasks().last();
        QCOMPARE(made.title, QString("Ajuste o layout do cabeçalho"));
        // The branch is formed from the title: lower case, accents removed, hyphens for the
        // blanks.
        QCOMPARE(made.branch, QString("varnel/ajuste-o-layout-do-cabecalho"));
        // A team member's copy works on a detached HEAD at its branch (its
        // sandbox keeps every branch read-only; the app follows its commits).
        QCOMPARE(repo.git({"rev-parse", "--abbrev-ref", "HEAD"}, made.worktree).trimmed(), QString("HEAD"));
        // A detached HEAD alone would not show where the copy stands, so its commit is compared
        // with the one the branch points to.
        QCOMPARE(repo.git({"rev-parse", "HEAD"}, made.worktree), repo.git({"rev-parse", made.branch}));
        QVERIFY(reply.text.startsWith(QString("Criei a tarefa %1 (\"Ajuste o layout do cabeçalho\") com Claude, no "
                                              "branch varnel/ajuste-o-layout-do-cabecalho.")
                                          .arg(shortTaskId(made.id))));
        // Lets writes that are still under way finish before the repository is removed and
        // cleanup() takes the store away.
        m_store->waitForWrites();
    }

    // Run without serve(). Only the failure is checked and not its wording, so the texts can
    // change without touching this test.
    void servicesNotBuiltYetFail()
    {
        QVERIFY(!runCommand(*m_commands, "browser", {{"sub", "open"}}, m_sub.id).ok);
        QVERIFY(!runCommand(*m_commands, "new", {{"prompt", "x"}}, m_sub.id).ok);
        QVERIFY(!runCommand(*m_commands, "ask", {{"text", "x"}}, m_sub.id).ok);
    }
};

// Gives this test a program of its own with a QCoreApplication, which supplies the event loop
// without needing a display. The .moc file has to follow because the class with Q_OBJECT is
// declared in a .cpp file.
QTEST_GUILESS_MAIN(CommandsTest)
#include "tst_commands.moc"
