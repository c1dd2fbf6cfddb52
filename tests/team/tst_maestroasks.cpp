// A Maestro's team asking for permission: harmless requests pass at once and
// are recorded, risky ones become numbered asks typed into the Maestro's
// terminal, which only that Maestro can answer, once; asks it cannot take go
// to the user. Runs over a real store, the real channels and request files.

#include "support/BridgeRun.h"
#include "Channels/AgentChannels.h"
#include "Channels/AppCommands.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Team/MaestroAsks.h"
#include "Team/TeamLog.h"
#include "support/FakeAppCommands.h"
#include "support/FakeTeamChannels.h"
#include "support/FakeTerminals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QUuid kSub = QUuid::fromString(QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"));
const QUuid kSub2 = QUuid::fromString(QStringLiteral("22222222-2222-2222-2222-222222222222"));
const QUuid kMaestro = QUuid::fromString(QStringLiteral("11111111-1111-1111-1111-111111111111"));
const QUuid kOtherMaestro = QUuid::fromString(QStringLiteral("33333333-3333-3333-3333-333333333333"));

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

ApprovalRequest bashRequest(const QString &command)
{
    ApprovalRequest r;
    r.tool = QStringLiteral("Bash");
    r.title = QStringLiteral("Quer rodar um comando");
    r.raw = command;
    return r;
}

} // namespace

class TestMaestroAsks : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<AgentChannels> m_channels;
    FakeTerminals m_terminals;
    QDateTime m_now = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    QList<std::pair<QUuid, QString>> m_typed;

    MaestroAsks &asks() { return m_channels->asks(); }
    // In front of the channels: what is typed into the Maestro is kept,
    // and the members' sandbox is the test's to say.
    std::unique_ptr<FakeTeamChannels> m_team;
    std::unique_ptr<FakeAppCommands> m_appCommands;
    QString approvals() const { return m_home.filePath(QStringLiteral("approvals")); }
    QString request(const QUuid &task, int n) const
    {
        return approvals() + QLatin1Char('/') + task.toString(QUuid::WithoutBraces) + QStringLiteral(".100.")
            + QString::number(n);
    }
    QJsonObject answerOf(const QString &request) const
    {
        return QJsonDocument::fromJson(readFile(request + QStringLiteral(".res"))).object();
    }
    QString behavior(const QString &request) const
    {
        return answerOf(request)
            .value("hookSpecificOutput").toObject().value("decision").toObject().value("behavior").toString();
    }
    QList<TeamLog::Entry> log() const { return TeamLog::read(TeamLog::defaultFile()); }

    // A risky request of `task` put through the gate; its code.
    QString askFrom(const QUuid &task, int n)
    {
        const QString req = request(task, n);
        QFile f(req + QStringLiteral(".req"));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        if (!asks().gate(bashRequest(QStringLiteral("git push")), task, req))
            return {};
        for (auto it = asks().open().cbegin(); it != asks().open().cend(); ++it) {
            if (it->request == req)
                return it.key();
        }
        return {};
    }

    QSet<QString> pending() const
    {
        QSet<QString> out;
        for (const QString &name : QDir(approvals()).entryList({QStringLiteral("*.req")}, QDir::Files))
            out.insert(approvals() + QLatin1Char('/') + name.chopped(4));
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("VARNEL_HOME", m_home.path().toUtf8());
    }

    void init()
    {
        QDir(approvals()).removeRecursively();
        QDir().mkpath(approvals());
        QFile::remove(TeamLog::defaultFile());
        m_store = std::make_unique<AppStore>();
        m_store->clock = [this] { return m_now; };
        m_store->settings().setTeamActsAlone(true);
        Project project;
        project.name = QStringLiteral("loja");
        project.path = m_home.filePath(QStringLiteral("loja"));
        m_store->catalog().setProjects({project});
        auto make = [&](const QUuid &id, const QString &title, std::optional<QUuid> parent, bool maestro) {
            TaskItem t;
            t.id = id;
            t.projectID = project.id;
            t.title = title;
            t.worktree = m_home.filePath(title);
            QDir().mkpath(t.worktree);
            t.status = maestro ? TaskStatus::idle : TaskStatus::running;
            t.parentID = parent;
            if (maestro)
                t.maestroFlag = true;
            return t;
        };
        m_store->setTasks({make(kSub, QStringLiteral("carrinho"), kMaestro, false),
                           make(kSub2, QStringLiteral("busca"), kOtherMaestro, false),
                           make(kMaestro, QStringLiteral("maestro"), std::nullopt, true),
                           make(kOtherMaestro, QStringLiteral("outro"), std::nullopt, true)});
        m_channels = std::make_unique<AgentChannels>(*m_store, m_home.filePath(QStringLiteral("rpc")), approvals());
        m_channels->install();
        m_terminals.clear();
        for (const QUuid &id : {kSub, kSub2, kMaestro, kOtherMaestro})
            m_terminals.run(id);
        m_typed.clear();
        m_team = std::make_unique<FakeTeamChannels>(m_channels->teamChannels());
        m_channels->useTeamChannels(m_team.get());
        m_team->onType = [this](const QUuid &maestro, const QString &text) { m_typed.append({maestro, text}); };
        // The members' commands run in their agent's sandbox unless a test says otherwise.
        m_team->onCommands = [](const TaskItem &) { return TeamGate::Commands::sandboxed; };
    }

    void cleanup()
    {
        m_appCommands.reset();
        m_channels.reset();
        m_team.reset();
        m_store.reset();
    }

    void harmlessRequestPassesAndIsRecorded()
    {
        const QString req = request(kSub, 1);
        ApprovalRequest read;
        read.tool = QStringLiteral("Read");
        read.title = QStringLiteral("Quer usar Read");
        read.raw = QStringLiteral("/etc/hosts");
        QVERIFY(asks().gate(read, kSub, req));
        QCOMPARE(behavior(req), QStringLiteral("allow"));
        QVERIFY(m_typed.isEmpty());
        QVERIFY(asks().open().isEmpty());
        const QList<TeamLog::Entry> entries = log();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].task, kSub);
        QCOMPARE(entries[0].kind, QStringLiteral("allowed"));
        QCOMPARE(entries[0].text, QStringLiteral("liberado sem perguntar: quer usar read: /etc/hosts"));
    }

    // The team log keeps a bounded tail of whole lines: past its limit the
    // oldest entries go, the newest stay, and no line is left cut.
    void teamLogKeepsABoundedTail()
    {
        const QString file = TeamLog::defaultFile();
        const qint64 limit = 4096;
        for (int i = 0; i < 200; ++i) {
            QVERIFY(TeamLog::append(file, TeamLog::Entry{QDateTime::currentDateTimeUtc(), kSub, QStringLiteral("allowed"),
                                                         QStringLiteral("liberado sem perguntar: ls %1").arg(i)},
                                    limit));
            QVERIFY(QFileInfo(file).size() <= limit);
        }
        const QList<TeamLog::Entry> entries = TeamLog::read(file);
        QVERIFY(entries.size() > 10);
        QVERIFY(entries.size() < 200);
        QCOMPARE(entries.last().text, QStringLiteral("liberado sem perguntar: ls 199"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.size() - 1, entries.size()); // every line whole and readable
        QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }

    void passThatCannotBeWrittenGoesToTheUser()
    {
        const QString req = m_home.filePath(QStringLiteral("no-such-folder/x"));
        QVERIFY(!asks().gate(bashRequest(QStringLiteral("ls")), kSub, req));
        QVERIFY(log().isEmpty());
    }

    void riskyRequestBecomesAnAsk()
    {
        const QString req = request(kSub, 1);
        ApprovalRequest r = bashRequest(QStringLiteral("npm test &&\n git push origin main"));
        r.title = QStringLiteral("Quer rodar\num comando");
        QVERIFY(asks().gate(r, kSub, req));
        QCOMPARE(asks().open().keys(), QStringList{QStringLiteral("p1")});
        QVERIFY(!QFile::exists(req + QStringLiteral(".res")));
        QCOMPARE(m_store->task(kMaestro)->status, TaskStatus::running);
        QCOMPARE(m_store->live().activity().value(kSub), QStringLiteral("Esperando o maestro liberar"));
        QCOMPARE(m_typed.size(), 1);
        QCOMPARE(m_typed[0].first, kMaestro);
        QCOMPARE(m_typed[0].second,
                 QStringLiteral("[Varnel] Pedido de permissão p1: 0f1e2d \"carrinho\" quer rodar um comando: npm test &&  "
                                "git push origin main (cuidado: manda código pro GitHub). Responda com varnel allow p1 — "
                                "ou varnel deny p1 \"<o que fazer em vez disso>\". Se só o usuário puder decidir, varnel "
                                "escalate p1."));
        QCOMPARE(log().last().kind, QStringLiteral("permission"));
        QCOMPARE(log().last().text, QStringLiteral("pediu permissão (p1): quer rodar um comando — manda código pro GitHub"));
        // Codes count across Maestros.
        QCOMPARE(askFrom(kSub2, 2), QStringLiteral("p2"));
    }

    void messageCutsLongTargets_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("shown");
        QTest::newRow("300 whole") << 300 << QString(300, QLatin1Char('a'));
        QTest::newRow("301 cut") << 301 << QString(299, QLatin1Char('a')) + QStringLiteral("…");
    }

    void messageCutsLongTargets()
    {
        QFETCH(int, length);
        QFETCH(QString, shown);
        MaestroAsks::Ask ask;
        ask.code = QStringLiteral("p7");
        ask.taskID = kSub;
        ask.title = QStringLiteral("Quer rodar um comando");
        ask.detail = QString(length, QLatin1Char('a'));
        QVERIFY(MaestroAsks::message(ask, QStringLiteral("t"), QStringLiteral("r"))
                    .contains(QStringLiteral(": ") + shown + QStringLiteral(" (cuidado: r)")));
    }

    void goesToTheUserWhenNoMaestroCanTakeIt_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("the Maestro itself") << "maestro";
        QTest::newRow("setting off") << "off";
        QTest::newRow("maestro waiting") << "waiting";
        QTest::newRow("maestro has a decision") << "decision";
        QTest::newRow("maestro terminal gone") << "dead";
        QTest::newRow("maestro archived") << "archived";
    }

    void goesToTheUserWhenNoMaestroCanTakeIt()
    {
        QFETCH(QString, situation);
        QUuid asking = kSub;
        if (situation == "maestro")
            asking = kMaestro;
        else if (situation == "off")
            m_store->settings().setTeamActsAlone(false);
        else if (situation == "waiting")
            m_store->update(kMaestro, [](TaskItem &t) { t.status = TaskStatus::waiting; });
        else if (situation == "decision")
            m_store->live().setDecisions({Decision::make(kMaestro, "x", Decision::Kind::approval, m_now)});
        else if (situation == "dead")
            m_terminals.running.remove(kMaestro);
        else if (situation == "archived")
            m_store->update(kMaestro, [](TaskItem &t) { t.archived = true; });
        QVERIFY(!asks().gate(bashRequest(QStringLiteral("git push")), asking, request(asking, 1)));
        QVERIFY(asks().open().isEmpty());
        QVERIFY(m_typed.isEmpty());
    }

    // A member's file tool aimed at its Maestro's request folder (real
    // folders in the data folder): the Maestro never hears of it, and it is
    // not allowed; the person decides.
    void writesIntoTheMaestroFolderGoToThePerson()
    {
        const QString maestroRpc = m_home.filePath(QStringLiteral("maestro/loja-1a2b3c/.rpc"));
        QVERIFY(QDir().mkpath(maestroRpc));
        m_store->update(kMaestro, [&](TaskItem &t) { t.worktree = QFileInfo(maestroRpc).path(); });
        ApprovalRequest write;
        write.tool = QStringLiteral("Write");
        write.title = QStringLiteral("Quer criar um arquivo");
        write.raw = maestroRpc + QStringLiteral("/x.req");
        const QString req = request(kSub, 1);
        QVERIFY(!asks().gate(write, kSub, req));
        QVERIFY(!QFile::exists(req + QStringLiteral(".res")));
        QVERIFY(asks().open().isEmpty());
        QVERIFY(m_typed.isEmpty());
    }

    // Without a sandbox around the member's commands, what could write
    // anywhere is put to the Maestro instead of passing. Code given to an
    // interpreter in the line could run anything, so it is put to the
    // Maestro in the sandbox too; a script of the copy passes there.
    void withoutSandboxInlineCodeIsAsked()
    {
        m_team->onCommands = [](const TaskItem &) { return TeamGate::Commands::unconfined; };
        const QString req = request(kSub, 1);
        QVERIFY(asks().gate(bashRequest(QStringLiteral("python3 -c \"open('x','w')\"")), kSub, req));
        QVERIFY(!QFile::exists(req + QStringLiteral(".res")));
        QCOMPARE(asks().open().size(), 1);
        QCOMPARE(m_typed.size(), 1);
        QVERIFY(m_typed[0].second.contains(QStringLiteral("sem o isolamento de comandos")));

        m_team->onCommands = [](const TaskItem &) { return TeamGate::Commands::sandboxed; };
        const QString inside = request(kSub, 2);
        QVERIFY(asks().gate(bashRequest(QStringLiteral("python3 script.py")), kSub, inside));
        QCOMPARE(behavior(inside), QStringLiteral("allow"));
        const QString inlineCode = request(kSub, 3);
        QVERIFY(asks().gate(bashRequest(QStringLiteral("python3 -c \"open('x','w')\"")), kSub, inlineCode));
        QVERIFY(!QFile::exists(inlineCode + QStringLiteral(".res")));
        QCOMPARE(m_typed.size(), 2);
        QVERIFY(m_typed[1].second.contains(QStringLiteral("não dá pra ler por inteiro")));
    }

    void onlyItsMaestroAnswersAndOnlyOnce()
    {
        const QString code = askFrom(kSub, 1);
        QCOMPARE(code, QStringLiteral("p1"));
        BridgeCommands &commands = m_channels->commands();
        const QJsonObject args{{"id", " P1 "}};
        // The asking subagent, a sibling of another team, another Maestro.
        QCOMPARE(runCommand(commands, "allow", args, kSub).text, QStringLiteral("Só o maestro responde os pedidos de permissão da equipe."));
        QCOMPARE(runCommand(commands, "allow", args, std::nullopt).ok, false);
        const CommandReply other = runCommand(commands, "allow", args, kOtherMaestro);
        QCOMPARE(other.ok, false);
        QCOMPARE(other.text, QStringLiteral("Esse pedido é de outro maestro."));
        QVERIFY(!QFile::exists(request(kSub, 1) + ".res"));
        QVERIFY(asks().open().contains(code));

        const CommandReply allowed = runCommand(commands, "allow", args, kMaestro);
        QCOMPARE(allowed.ok, true);
        QCOMPARE(allowed.text, QStringLiteral("Liberado. 0f1e2d segue."));
        QCOMPARE(behavior(request(kSub, 1)), QStringLiteral("allow"));
        QCOMPARE(m_store->live().activity().value(kSub), QStringLiteral("Liberado pelo maestro"));
        QCOMPARE(log().last().text, QStringLiteral("pedido p1 liberado pelo maestro"));

        const CommandReply again = runCommand(commands, "deny", args, kMaestro);
        QCOMPARE(again.ok, false);
        QCOMPARE(again.text, QStringLiteral("Não achei o pedido \"p1\" (já foi respondido ou o tempo acabou e foi pro usuário)."));
        QCOMPARE(behavior(request(kSub, 1)), QStringLiteral("allow"));
        // Its request file is still there until the hook reads the answer:
        // the next pass must not take it for a new request.
        m_store->pollBridge();
        QVERIFY(asks().open().isEmpty());
        QVERIFY(m_typed.size() == 1);
        QVERIFY(m_store->live().decisions().isEmpty());
    }

    void denyTellsTheAgent_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message");
        QTest::newRow("reason") << "  use o CI  " << "O maestro negou: use o CI";
        QTest::newRow("blank") << "   " << "O maestro negou esse pedido. Siga sem isso.";
        QTest::newRow("none") << QString() << "O maestro negou esse pedido. Siga sem isso.";
    }

    void denyTellsTheAgent()
    {
        QFETCH(QString, reason);
        QFETCH(QString, message);
        askFrom(kSub, 1);
        QJsonObject args{{"id", "p1"}};
        if (!reason.isNull())
            args.insert("reason", reason);
        const CommandReply reply = runCommand(m_channels->commands(), "deny", args, kMaestro);
        QCOMPARE(reply.text, QStringLiteral("Negado. 0f1e2d recebeu o recado e segue sem isso."));
        const QJsonObject decision = answerOf(request(kSub, 1)).value("hookSpecificOutput").toObject().value("decision").toObject();
        QCOMPARE(decision.value("behavior").toString(), QStringLiteral("deny"));
        QCOMPARE(decision.value("message").toString(), message);
        QCOMPARE(m_store->live().avatarMoments().value(kSub).kind, AvatarMoment::Kind::droop);
    }

    void answerThatCannotBeWrittenIsAFailure()
    {
        askFrom(kSub, 1);
        // The approvals folder is gone: nothing can be written there.
        QVERIFY(QDir(approvals()).removeRecursively());
        const CommandReply reply = runCommand(m_channels->commands(), "allow", {{"id", "p1"}}, kMaestro);
        QCOMPARE(reply.ok, false);
        QVERIFY(reply.text.startsWith(QStringLiteral("Não consegui entregar a resposta do pedido p1")));
        QVERIFY(asks().open().contains("p1"));
        QVERIFY(log().last().kind != QStringLiteral("allowed"));
        // Once it can be written, the same command works.
        QDir().mkpath(approvals());
        QCOMPARE(runCommand(m_channels->commands(), "allow", {{"id", "p1"}}, kMaestro).ok, true);
        QCOMPARE(behavior(request(kSub, 1)), QStringLiteral("allow"));
    }

    void unknownCodeListsTheCallersOpenAsks()
    {
        for (int n = 1; n <= 10; ++n)
            askFrom(n == 2 || n == 10 ? kSub : kSub2, n);
        const CommandReply reply = runCommand(m_channels->commands(), "allow", {{"id", "p99"}}, kMaestro);
        QCOMPARE(reply.text, QStringLiteral("Não achei o pedido \"p99\" (já foi respondido ou o tempo acabou e foi pro "
                                            "usuário). Pedidos abertos: p10, p2."));
    }

    void escalateAndTimeOutGoToTheUser()
    {
        askFrom(kSub, 1);
        askFrom(kSub, 2);
        const CommandReply reply = runCommand(m_channels->commands(), "escalate", {{"id", "p1"}}, kMaestro);
        QCOMPARE(reply.text, QStringLiteral("Passei o pedido p1 pro usuário (aparece na ilha do Varnel). 0f1e2d segue "
                                            "depois que ele responder."));
        QCOMPARE(m_store->live().decisions().size(), 1);
        QCOMPARE(*m_store->live().decisions().first().request, request(kSub, 1));
        QCOMPARE(m_store->task(kSub)->status, TaskStatus::waiting);
        QCOMPARE(log().last().text, QStringLiteral("pedido p1 foi pra você decidir"));

        // p2 is 150 s old: still open; a quarter second later it is passed on.
        // (The Maestro is otherwise free: its sub's decision is not its own.)
        m_now = m_now.addMSecs(150000);
        asks().check(pending());
        QVERIFY(asks().open().contains("p2"));
        m_now = m_now.addMSecs(250);
        asks().check(pending());
        QVERIFY(asks().open().isEmpty());
        QCOMPARE(*m_store->live().decisions().first().request, request(kSub, 2));
    }

    void askWhoseHookLeftIsDropped()
    {
        askFrom(kSub, 1);
        QVERIFY(QFile::remove(request(kSub, 1) + ".req"));
        asks().check(pending());
        QVERIFY(asks().open().isEmpty());
        QVERIFY(m_store->live().decisions().isEmpty());
    }

    void approvalsPassReachesTheGate()
    {
        auto write = [&](int n, const QString &command) {
            QFile f(request(kSub, n) + QStringLiteral(".req"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(QJsonObject{{"tool_name", "Bash"}, {"tool_input", QJsonObject{{"command", command}}}})
                        .toJson(QJsonDocument::Compact));
        };
        write(1, QStringLiteral("npm test"));
        write(2, QStringLiteral("npm test; git push origin main"));
        m_store->pollBridge();
        QCOMPARE(behavior(request(kSub, 1)), QStringLiteral("allow"));
        QVERIFY(!QFile::exists(request(kSub, 2) + ".res"));
        QCOMPARE(asks().open().value("p1").request, request(kSub, 2));
        QVERIFY(m_store->live().decisions().isEmpty());
        // The next pass neither asks again nor raises a decision.
        m_store->pollBridge();
        QCOMPARE(asks().open().size(), 1);
        QCOMPARE(m_typed.size(), 1);
        QVERIFY(m_store->live().decisions().isEmpty());
    }

    void messageReachesTheMaestroThroughTheSendPath()
    {
        // The real typing: through the channels' send command.
        m_team->onType = {};
        m_appCommands = std::make_unique<FakeAppCommands>();
        m_appCommands->onRun = [this](QString command, QJsonObject args) {
            return m_channels->handleCommand(std::move(command), std::move(args), std::nullopt);
        };
        m_store->update(kMaestro, [](TaskItem &t) { t.agent = AgentKind::claude; });
        QCOMPARE(askFrom(kSub, 1), QStringLiteral("p1"));
        QVERIFY(QTest::qWaitFor([&] { return !m_terminals.submitted.isEmpty(); }, 20000));
        QCOMPARE(m_terminals.submitted.first().second, kMaestro);
        QVERIFY(m_terminals.submitted.first().first.startsWith(QStringLiteral("[Varnel] Pedido de permissão p1: 0f1e2d")));
    }
};

QTEST_GUILESS_MAIN(TestMaestroAsks)
#include "tst_maestroasks.moc"
