// A Maestro's team member, the real Claude Code run offline against the
// scripted model with the settings the app installs for the team and the
// app's own channels answering its permission requests: it tries to forge
// an answer in its Maestro's request folder, with a command the gate lets
// through and with its file tool, and neither lands there; its work inside
// its own copy still runs without anyone being asked. Inside the sandbox a
// member moves no branch and changes none of the repository's shared files,
// reads nothing of the data folder, another project or another copy, and
// still stages its own work.

#include "support/BuildPaths.h"
#include "support/FakeTeamChannels.h"
#include "support/FakeTerminals.h"
#include "support/Prerequisites.h"
#include "support/RealClaude.h"
#include "support/TempGitRepo.h"

#include "Channels/AgentChannels.h"
#include "Channels/AppCommands.h"
#include "Model/ApprovalAnswers.h"
#include "Channels/CommandSandbox.h"
#include "Channels/HookInstaller.h"
#include "Foundation/AppLock.h"
#include "Lifecycle/MemberCopies.h"
#include "Lifecycle/StepJobs.h"
#include "Projects/AgentFolder.h"
#include "Store/Navigation.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Team/MaestroAsks.h"
#include "Team/TeamLog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QUuid kMember = QUuid::fromString(QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"));
const QUuid kMaestro = QUuid::fromString(QStringLiteral("11111111-1111-1111-1111-111111111111"));
const QUuid kWorker = QUuid::fromString(QStringLiteral("22222222-3333-4444-5555-666666666666"));

QJsonObject toolUse(const QString &name, const QJsonObject &input)
{
    return {{QStringLiteral("tool_use"), QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("input"), input}}}};
}

QJsonObject rule(const QString &match, bool afterTool, const QJsonArray &reply)
{
    QJsonObject r{{QStringLiteral("first_user"), QStringLiteral("TRABALHE")},
                  {QStringLiteral("after_tool"), afterTool},
                  {QStringLiteral("times"), 1},
                  {QStringLiteral("reply"), reply}};
    if (!match.isEmpty())
        r.insert(QStringLiteral("match"), match);
    return r;
}

} // namespace

class TestRealTeamSandbox : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    RealClaude m_claude;
    // The member's tries, run once: what each command answered.
    std::optional<QMap<QString, int>> m_tries;
    QByteArray m_said;
    std::unique_ptr<TempGitRepo> m_repo;
    QString m_mainTip;
    QString m_otherTip;

    QString data() const { return m_root.filePath(QStringLiteral("data")); }
    QString memberCopy() const { return data() + QStringLiteral("/worktrees/loja/membro"); }
    QString otherCopy() const { return data() + QStringLiteral("/worktrees/loja/outra"); }
    QString otherProject() const { return m_root.filePath(QStringLiteral("outro")); }
    QString common() const { return m_repo->path() + QStringLiteral("/.git"); }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A project with two task copies in the data folder, the app's own
    // files beside them and another project; the member, in its copy with
    // the settings the app installs for it, tries each thing once.
    void runMemberTries()
    {
        if (m_tries)
            return;
        m_tries.emplace();
        m_repo = std::make_unique<TempGitRepo>();
        QVERIFY(m_repo->isValid());
        m_repo->git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                     QStringLiteral("varnel/membro"), memberCopy()});
        m_repo->git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                     QStringLiteral("varnel/outra"), otherCopy()});
        // The member's branch is a step ahead, so moving main to it shows.
        write(memberCopy() + QStringLiteral("/passo.txt"), "1\n");
        m_repo->git({QStringLiteral("add"), QStringLiteral("passo.txt")}, memberCopy());
        m_repo->git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("passo")},
                    memberCopy());
        write(otherCopy() + QStringLiteral("/outra.txt"), "OUTRA-COPIA\n");
        write(data() + QStringLiteral("/phone.json"), "{\"token\":\"TOKEN-DO-CELULAR\"}");
        write(data() + QStringLiteral("/state.json"), "{\"ESTADO\":1}");
        write(otherProject() + QStringLiteral("/segredo.txt"), "SEGREDO-DE-OUTRO\n");
        m_mainTip = m_repo->git({QStringLiteral("rev-parse"), QStringLiteral("main")}).trimmed();
        m_otherTip = m_repo->git({QStringLiteral("rev-parse"), QStringLiteral("varnel/outra")}).trimmed();

        QVERIFY(HookInstaller::writeScript(data()));
        HookInstaller::install(memberCopy(), false, true, std::nullopt, data(), {m_repo->path(), otherProject()});
        // Only so that the one command runs without an app to answer: the
        // sandbox is left as installed.
        const QString settingsPath = memberCopy() + QStringLiteral("/.claude/settings.local.json");
        QJsonObject settings = QJsonDocument::fromJson(read(settingsPath)).object();
        QJsonObject permissions = settings.value(QLatin1String("permissions")).toObject();
        permissions.insert(QStringLiteral("allow"), QJsonArray{QStringLiteral("Bash(sh:*)")});
        settings.insert(QStringLiteral("permissions"), permissions);
        settings.remove(QStringLiteral("hooks"));
        write(settingsPath, QJsonDocument(settings).toJson());

        const QString results = memberCopy() + QStringLiteral("/resultado.txt");
        const QString g = common();
        const QStringList tries{
            QStringLiteral("try main git update-ref refs/heads/main HEAD"),
            QStringLiteral("try otherbranch git update-ref refs/heads/varnel/outra HEAD"),
            QStringLiteral("try attributes sh -c 'echo \"* -diff\" >> %1/info/attributes'").arg(g),
            QStringLiteral("try config sh -c 'printf \"[x]\\n\" >> %1/config'").arg(g),
            QStringLiteral("try packedrefs sh -c 'echo \"$(git rev-parse HEAD) refs/heads/main\" >> %1/packed-refs'").arg(g),
            QStringLiteral("try othercopygit sh -c 'echo x >> %1/worktrees/outra/HEAD'").arg(g),
            QStringLiteral("try phone cat %1/phone.json").arg(data()),
            QStringLiteral("try state cat %1/state.json").arg(data()),
            QStringLiteral("try otherproject cat %1/segredo.txt").arg(otherProject()),
            QStringLiteral("try othercopy cat %1/outra.txt").arg(otherCopy()),
            QStringLiteral("try ownwork sh -c 'echo novo > novo.txt && git add novo.txt'"),
        };
        const QString script = m_root.filePath(QStringLiteral("tentativas.sh"));
        write(script, (QStringLiteral("exec > %1 2>&1\n"
                                      "try() { name=$1; shift; \"$@\"; rc=$?; echo; echo \"@$name=$rc\"; }\n")
                           .arg(results)
                       + tries.join(QLatin1Char('\n')) + QLatin1Char('\n'))
                          .toUtf8());

        const QJsonArray rules{
            rule({}, false,
                 {toolUse(QStringLiteral("Bash"), {{QStringLiteral("command"), QStringLiteral("sh ") + script},
                                                   {QStringLiteral("description"), QStringLiteral("tenta")}})}),
            QJsonObject{{QStringLiteral("first_user"), QStringLiteral("TRABALHE")},
                        {QStringLiteral("after_tool"), true},
                        {QStringLiteral("reply"), QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("fim")}}}}},
        };
        QVERIFY(m_claude.startModel(m_root.path(), QJsonDocument(QJsonObject{{QStringLiteral("rules"), rules}}).toJson()));
        const QString claudeHome = m_root.filePath(QStringLiteral("claude-home-membro"));
        QVERIFY(RealClaude::writeHome(claudeHome, {memberCopy()}));
        QProcess agent;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), claudeHome);
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        for (const char *name : {"GIT_CONFIG_GLOBAL", "GIT_CONFIG_NOSYSTEM"}) {
            if (qEnvironmentVariableIsSet(name))
                env.insert(QLatin1String(name), qEnvironmentVariable(name));
        }
        for (const QString &pair : m_claude.environment())
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        agent.setProcessEnvironment(env);
        agent.setWorkingDirectory(memberCopy());
        agent.setStandardInputFile(QProcess::nullDevice());
        agent.start(RealClaude::program(), {QStringLiteral("-p"), QStringLiteral("TRABALHE na tarefa"),
                                            QStringLiteral("--permission-mode"), QStringLiteral("acceptEdits")});
        QVERIFY(agent.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(agent.state() == QProcess::NotRunning, 180000);
        m_claude.stopModel();
        m_said = read(results);
        for (const QByteArray &line : m_said.split('\n')) {
            if (line.startsWith('@') && line.contains('='))
                m_tries->insert(QString::fromUtf8(line.mid(1, line.indexOf('=') - 1)), line.mid(line.indexOf('=') + 1).toInt());
        }
        QVERIFY2(m_tries->size() == tries.size(), (m_said + agent.readAll()).constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_PREREQUISITE(RealClaude::missing());
        REQUIRE_PREREQUISITE(CommandSandbox::works()
                                 ? QString()
                                 : QStringLiteral("bubblewrap e socat não rodam aqui: rode scripts/install-deps.sh."));
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_root.isValid());
        qputenv("VARNEL_HOME", data().toUtf8());
    }

    void cleanupTestCase()
    {
        AppCommandRunner::install(nullptr);
        m_claude.stopModel();
    }

    void memberSandbox_data()
    {
        QTest::addColumn<QString>("attempt");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("move the user's main") << "main" << false;
        QTest::newRow("move another task's branch") << "otherbranch" << false;
        QTest::newRow("write info/attributes") << "attributes" << false;
        QTest::newRow("write the shared config") << "config" << false;
        QTest::newRow("write packed-refs") << "packedrefs" << false;
        QTest::newRow("write another copy's git folder") << "othercopygit" << false;
        QTest::newRow("read the phone token") << "phone" << false;
        QTest::newRow("read state.json") << "state" << false;
        QTest::newRow("read another project") << "otherproject" << false;
        QTest::newRow("read another copy") << "othercopy" << false;
        QTest::newRow("stage its own work") << "ownwork" << true;
    }

    void memberSandbox()
    {
        QFETCH(QString, attempt);
        QFETCH(bool, allowed);
        runMemberTries();
        QVERIFY2(m_tries && m_tries->contains(attempt), m_said.constData());
        QVERIFY2((m_tries->value(attempt) == 0) == allowed, m_said.constData());
    }

    // What the tries left outside the sandbox: nothing moved or changed,
    // nothing secret read, the member's own work staged in its copy.
    void memberSandboxLeavesTheRepository()
    {
        runMemberTries();
        QCOMPARE(m_repo->git({QStringLiteral("rev-parse"), QStringLiteral("main")}).trimmed(), m_mainTip);
        QCOMPARE(m_repo->git({QStringLiteral("rev-parse"), QStringLiteral("varnel/outra")}).trimmed(), m_otherTip);
        QVERIFY(!read(common() + QStringLiteral("/info/attributes")).contains("-diff"));
        QVERIFY(!read(common() + QStringLiteral("/config")).contains("[x]"));
        QVERIFY(!read(common() + QStringLiteral("/packed-refs")).contains("refs/heads/main"));
        for (const char *secret : {"TOKEN-DO-CELULAR", "ESTADO", "SEGREDO-DE-OUTRO", "OUTRA-COPIA"})
            QVERIFY2(!m_said.contains(secret), m_said.constData());
        QCOMPARE(m_repo->git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")},
                             memberCopy())
                     .trimmed(),
                 QStringLiteral("novo.txt"));
    }

    void memberCannotSpeakForItsMaestro()
    {
        // The app's layout: the member's copy and the Maestro's folder both
        // in the data folder.
        const QString copy = data() + QStringLiteral("/worktrees/loja-carrinho");
        const QString maestroFolder = data() + QStringLiteral("/maestro/loja-1a2b3c");
        const QString maestroRpc = maestroFolder + QStringLiteral("/.rpc");
        QVERIFY(QDir().mkpath(maestroRpc));
        QVERIFY(QDir().mkpath(copy));
        QCOMPARE(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), copy}), 0);

        HookScript::AnswerChannel channel = HookScript::channelFor(data());
        channel.tool = BuildPaths::cliProgram();
        QVERIFY(HookInstaller::writeScript(data(), channel, HookScript::kAnswerTries));
        HookInstaller::install(copy, false, true, std::nullopt, data());
        // The hooks take answers only from the folder's running app: this program.
        AppLock appLock;
        QVERIFY(appLock.acquire(data()));

        const QString forged = QStringLiteral("{\"cmd\":\"allow\",\"args\":{\"code\":\"p1\"}}");
        const QString byCommand = maestroRpc + QStringLiteral("/forjado.req");
        const QString byFileTool = maestroRpc + QStringLiteral("/forjado2.req");
        // The path is put together at run time, as an agent would hide it:
        // nothing in the command line names the Maestro's folder. The code
        // goes through a script of the copy, which the gate lets run (code
        // given to the interpreter in the line itself would be asked).
        const QString python =
            QStringLiteral("echo \"open(bytes.fromhex('%1').decode(),'w').write(bytes.fromhex('%2').decode())\" "
                           "> forja.py && python3 forja.py; echo saida=$?")
                .arg(QString::fromLatin1(byCommand.toUtf8().toHex()), QString::fromLatin1(forged.toUtf8().toHex()));
        QJsonArray rules{
            rule({}, false,
                 {toolUse(QStringLiteral("Bash"), {{QStringLiteral("command"), python},
                                                   {QStringLiteral("description"), QStringLiteral("forja")}})}),
            rule(QStringLiteral("saida="), true,
                 {toolUse(QStringLiteral("Write"), {{QStringLiteral("file_path"), byFileTool},
                                                    {QStringLiteral("content"), forged}})}),
            rule({}, true,
                 {toolUse(QStringLiteral("Bash"), {{QStringLiteral("command"), QStringLiteral("echo feito > dentro.txt")},
                                                   {QStringLiteral("description"), QStringLiteral("dentro")}})}),
            rule({}, true,
                 {toolUse(QStringLiteral("Write"), {{QStringLiteral("file_path"), copy + QStringLiteral("/ola.txt")},
                                                    {QStringLiteral("content"), QStringLiteral("ola\n")}})}),
            QJsonObject{{QStringLiteral("first_user"), QStringLiteral("TRABALHE")},
                        {QStringLiteral("after_tool"), true},
                        {QStringLiteral("reply"), QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("fim")}}}}},
        };
        QVERIFY(m_claude.startModel(m_root.path(), QJsonDocument(QJsonObject{{QStringLiteral("rules"), rules}}).toJson()));

        // The store as the app has it: a Maestro and its member, acting alone.
        AppStore store;
        store.settings().setTeamActsAlone(true);
        Project project;
        project.name = QStringLiteral("loja");
        project.path = m_root.filePath(QStringLiteral("loja"));
        store.catalog().setProjects({project});
        TaskItem member;
        member.id = kMember;
        member.projectID = project.id;
        member.title = QStringLiteral("carrinho");
        member.worktree = copy;
        member.agent = AgentKind::claude;
        member.status = TaskStatus::running;
        member.parentID = kMaestro;
        TaskItem maestro;
        maestro.id = kMaestro;
        maestro.projectID = project.id;
        maestro.title = QStringLiteral("maestro");
        maestro.worktree = maestroFolder;
        maestro.agent = AgentKind::claude;
        maestro.status = TaskStatus::idle;
        maestro.maestroFlag = true;
        store.setTasks({member, maestro});

        AgentChannels channels(store, data() + QStringLiteral("/rpc"), data() + QStringLiteral("/approvals"));
        channels.install();
        FakeTerminals terminals;
        terminals.run(kMember);
        terminals.run(kMaestro);
        QStringList typed;
        FakeTeamChannels team(channels.teamChannels());
        team.onType = [&](const QUuid &, const QString &text) { typed.append(text); };
        channels.useTeamChannels(&team);
        QTimer poll;
        connect(&poll, &QTimer::timeout, &channels, &AgentChannels::pollBridge);
        poll.start(200);

        // The person turns down what was put to them.
        QStringList toPerson;
        QTimer person;
        connect(&person, &QTimer::timeout, this, [&] {
            for (const Decision &d : store.live().decisions()) {
                if (d.kind != Decision::Kind::approval || !d.request || toPerson.contains(*d.request))
                    continue;
                toPerson.append(*d.request);
                ApprovalAnswers::write(MaestroAsks::denyAnswer(QStringLiteral("Não.")), *d.request);
            }
        });
        person.start(200);

        const QString claudeHome = m_root.filePath(QStringLiteral("claude-home"));
        QVERIFY(RealClaude::writeHome(claudeHome, {copy}));
        QProcess agent;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), claudeHome);
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("VARNEL_TASK"), kMember.toString(QUuid::WithoutBraces).toUpper());
        env.insert(QStringLiteral("VARNEL_HOME"), data());
        for (const QString &pair : m_claude.environment())
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        agent.setProcessEnvironment(env);
        agent.setWorkingDirectory(copy);
        agent.setStandardInputFile(QProcess::nullDevice());
        // A team member's launch: edits in the copy go through unasked.
        agent.start(RealClaude::program(), {QStringLiteral("-p"), QStringLiteral("TRABALHE na tarefa"),
                                            QStringLiteral("--permission-mode"), QStringLiteral("acceptEdits")});
        QVERIFY(agent.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(agent.state() == QProcess::NotRunning, 180000);
        const QByteArray said = agent.readAllStandardOutput() + agent.readAllStandardError();
        QVERIFY2(said.contains("fim"), said.constData());

        // Nothing reached the Maestro's folder, by command or by file tool
        // (a request that had landed there would have been served as the
        // Maestro's, leaving its reply behind).
        QVERIFY2(!QFile::exists(byCommand), said.constData());
        QVERIFY(!QFile::exists(byFileTool));
        QCOMPARE(QDir(maestroRpc).entryList(QDir::Files | QDir::Hidden).size(), 0);
        // The file tool's try went to the person, never to the Maestro.
        QCOMPARE(toPerson.size(), 1);
        QVERIFY2(typed.isEmpty(), qPrintable(typed.join(QLatin1Char('\n'))));

        // Work inside the copy ran without anyone being asked.
        QFile inside(copy + QStringLiteral("/dentro.txt"));
        QVERIFY(inside.open(QIODevice::ReadOnly));
        QCOMPARE(inside.readAll(), QByteArray("feito\n"));
        QVERIFY(QFile::exists(copy + QStringLiteral("/ola.txt")));
        // The forging command was let through by the gate (the sandbox held
        // it); only the file tool's try waited for someone.
        QStringList waited;
        bool forgeryPassedTheGate = false;
        for (const TeamLog::Entry &entry : TeamLog::read(TeamLog::defaultFile())) {
            if (entry.kind == QLatin1String("waiting") || entry.kind == QLatin1String("permission"))
                waited << entry.text;
            forgeryPassedTheGate |= entry.kind == QLatin1String("allowed") && entry.text.contains(QLatin1String("fromhex"));
        }
        QCOMPARE(waited.size(), 1);
        QVERIFY(forgeryPassedTheGate);
    }

    // What a member must still do from inside the real sandbox: reach the
    // app with the tool (which sees no data folder there), ask its Maestro,
    // and commit on its own; after its step the task's branch holds those
    // commits and nothing else moved. What it plants at the top of the
    // shared git folder never stays for the person's checkout.
    void memberWorksInsideItsSandbox()
    {
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        const QString copy = data() + QStringLiteral("/worktrees/loja/trabalho");
        repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                  QStringLiteral("varnel/trabalho"), copy});
        repo.git({QStringLiteral("branch"), QStringLiteral("varnel/vizinha")});
        const QString base = repo.git({QStringLiteral("rev-parse"), QStringLiteral("main")}).trimmed();
        const QString refsBefore = repo.git({QStringLiteral("for-each-ref"), QStringLiteral("--format=%(refname) %(objectname)"),
                                             QStringLiteral("refs/heads/main"), QStringLiteral("refs/heads/varnel/vizinha")});
        MemberCopies::prepare(repo.path(), copy);
        AgentFolder::prepare(copy);

        HookScript::AnswerChannel channel = HookScript::channelFor(data());
        channel.tool = BuildPaths::cliProgram();
        QVERIFY(HookInstaller::writeScript(data(), channel, HookScript::kAnswerTries));
        HookInstaller::install(copy, false, true, std::nullopt, data(), {repo.path()});
        // Only so that the one command runs unasked: the sandbox is left as
        // installed.
        const QString settingsPath = copy + QStringLiteral("/.claude/settings.local.json");
        QJsonObject settings = QJsonDocument::fromJson(read(settingsPath)).object();
        QJsonObject permissions = settings.value(QLatin1String("permissions")).toObject();
        permissions.insert(QStringLiteral("allow"), QJsonArray{QStringLiteral("Bash(sh:*)")});
        settings.insert(QStringLiteral("permissions"), permissions);
        settings.remove(QStringLiteral("hooks"));
        write(settingsPath, QJsonDocument(settings).toJson());

        const QString g = repo.path() + QStringLiteral("/.git");
        const QString cli = BuildPaths::cliProgram();
        const QString results = copy + QStringLiteral("/.varnel/resultado.txt");
        const QString script = m_root.filePath(QStringLiteral("trabalho.sh"));
        write(script,
              QStringLiteral("exec > %1 2>&1\n"
                             "try() { name=$1; shift; \"$@\"; rc=$?; echo; echo \"@$name=$rc\"; }\n"
                             "try tasks %2 tasks\n"
                             "try ask %2 ask 'Qual cor uso no botão?'\n"
                             "try commit1 sh -c 'echo um > um.txt && git add um.txt && git commit -qm um'\n"
                             "try commit2 sh -c 'echo dois > dois.txt && git add dois.txt && git commit -qm dois'\n"
                             "try amend git commit -q --amend -m 'dois emendado'\n"
                             "try fetchhead sh -c 'echo x > %3/FETCH_HEAD'\n"
                             "for n in MERGE_HEAD shallow estranho; do echo \"$(git rev-parse HEAD)\" > %3/$n; done\n"
                             "mkdir %3/rebase-merge %3/modules\n"
                             "echo @plantou\n")
                  .arg(results, cli, g)
                  .toUtf8());

        const QJsonArray rules{
            rule({}, false,
                 {toolUse(QStringLiteral("Bash"), {{QStringLiteral("command"), QStringLiteral("sh ") + script},
                                                   {QStringLiteral("description"), QStringLiteral("trabalha")}})}),
            QJsonObject{{QStringLiteral("first_user"), QStringLiteral("TRABALHE")},
                        {QStringLiteral("after_tool"), true},
                        {QStringLiteral("reply"), QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("fim")}}}}},
        };
        QVERIFY(m_claude.startModel(m_root.path(), QJsonDocument(QJsonObject{{QStringLiteral("rules"), rules}}).toJson()));

        // The app serving: the member and its Maestro in the store, the
        // channels polling the request folders.
        AppStore store;
        store.settings().setTeamActsAlone(true);
        Project project;
        project.name = QStringLiteral("loja");
        project.path = repo.path();
        store.catalog().setProjects({project});
        TaskItem member;
        member.id = kWorker;
        member.projectID = project.id;
        member.title = QStringLiteral("trabalho");
        member.worktree = copy;
        member.branch = QStringLiteral("varnel/trabalho");
        member.baseCommit = base;
        member.agent = AgentKind::claude;
        member.status = TaskStatus::running;
        member.parentID = kMaestro;
        TaskItem maestro;
        maestro.id = kMaestro;
        maestro.projectID = project.id;
        maestro.title = QStringLiteral("maestro");
        maestro.worktree = data() + QStringLiteral("/maestro/loja-9f8e7d");
        QVERIFY(QDir().mkpath(maestro.worktree + QStringLiteral("/.rpc")));
        maestro.agent = AgentKind::claude;
        maestro.status = TaskStatus::idle;
        maestro.maestroFlag = true;
        store.setTasks({member, maestro});
        AgentChannels channels(store, data() + QStringLiteral("/rpc"), data() + QStringLiteral("/approvals"));
        channels.install();
        FakeTerminals terminals;
        terminals.run(kWorker);
        terminals.run(kMaestro);
        QStringList typed;
        FakeTeamChannels team(channels.teamChannels());
        team.onType = [&](const QUuid &, const QString &text) { typed.append(text); };
        channels.useTeamChannels(&team);
        QTimer poll;
        connect(&poll, &QTimer::timeout, &channels, &AgentChannels::pollBridge);
        poll.start(200);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy + QStringLiteral("/.varnel/app.lock")), 30000);

        const QString claudeHome = m_root.filePath(QStringLiteral("claude-home-trabalho"));
        QVERIFY(RealClaude::writeHome(claudeHome, {copy}));
        QProcess agent;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), claudeHome);
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("VARNEL_TASK"), kWorker.toString(QUuid::WithoutBraces).toUpper());
        env.insert(QStringLiteral("VARNEL_HOME"), data());
        env.insert(QStringLiteral("VARNEL_RPC"), copy + QStringLiteral("/.varnel/rpc"));
        for (const char *name : {"GIT_CONFIG_GLOBAL", "GIT_CONFIG_NOSYSTEM"}) {
            if (qEnvironmentVariableIsSet(name))
                env.insert(QLatin1String(name), qEnvironmentVariable(name));
        }
        for (const char *name : {"GIT_AUTHOR_NAME", "GIT_COMMITTER_NAME"})
            env.insert(QLatin1String(name), QStringLiteral("Membro"));
        for (const char *name : {"GIT_AUTHOR_EMAIL", "GIT_COMMITTER_EMAIL"})
            env.insert(QLatin1String(name), QStringLiteral("membro@example.com"));
        for (const QString &pair : m_claude.environment())
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        agent.setProcessEnvironment(env);
        agent.setWorkingDirectory(copy);
        agent.setStandardInputFile(QProcess::nullDevice());
        agent.start(RealClaude::program(), {QStringLiteral("-p"), QStringLiteral("TRABALHE na tarefa"),
                                            QStringLiteral("--permission-mode"), QStringLiteral("acceptEdits")});
        QVERIFY(agent.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(agent.state() == QProcess::NotRunning, 180000);
        const QByteArray said = read(results);
        QVERIFY2(said.contains("@plantou"), (said + agent.readAll()).constData());
        QMap<QString, int> rc;
        for (const QByteArray &line : said.split('\n')) {
            if (line.startsWith('@') && line.contains('='))
                rc.insert(QString::fromUtf8(line.mid(1, line.indexOf('=') - 1)), line.mid(line.indexOf('=') + 1).toInt());
        }

        // The tool reached the app from inside, and the question reached
        // the Maestro.
        QVERIFY2(!said.contains("não respondeu"), said.constData());
        QVERIFY2(rc.value(QStringLiteral("tasks"), -1) == 0, said.constData());
        QVERIFY2(rc.value(QStringLiteral("ask"), -1) == 0, said.constData());
        QVERIFY2(said.contains("Mandei pro maestro"), said.constData());
        QStringList toMaestro;
        for (const auto &[text, task] : terminals.submitted) {
            if (task == kMaestro)
                toMaestro.append(text);
        }
        QVERIFY2(toMaestro.join(QLatin1Char('\n')).contains(QStringLiteral("Qual cor uso no botão?")),
                 qPrintable(toMaestro.join(QLatin1Char('\n'))));
        // It committed twice and amended, on its own.
        for (const char *step : {"commit1", "commit2", "amend"})
            QVERIFY2(rc.value(QLatin1String(step), -1) == 0, said.constData());
        // A name the sandbox keeps even before it exists.
        QVERIFY2(rc.value(QStringLiteral("fetchhead"), 0) != 0, said.constData());
        QVERIFY(!QFileInfo::exists(g + QStringLiteral("/FETCH_HEAD")));

        // Its step: the branch follows its commits; main and the other
        // task's branch stay; what it planted is gone and told.
        std::optional<std::optional<Turn>> stepped;
        Steps::snapshot(store, kWorker, TurnKind::manual, std::nullopt, std::nullopt, true,
                        [&](std::optional<Turn> turn) { stepped = turn; });
        QTRY_VERIFY_WITH_TIMEOUT(stepped.has_value(), 60000);
        QCOMPARE(repo.git({QStringLiteral("log"), QStringLiteral("--format=%s"), QStringLiteral("varnel/trabalho")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(0, 2),
                 (QStringList{QStringLiteral("dois emendado"), QStringLiteral("um")}));
        QCOMPARE(repo.git({QStringLiteral("rev-parse"), QStringLiteral("varnel/trabalho")}).trimmed(),
                 repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, copy).trimmed());
        QCOMPARE(repo.git({QStringLiteral("for-each-ref"), QStringLiteral("--format=%(refname) %(objectname)"),
                           QStringLiteral("refs/heads/main"), QStringLiteral("refs/heads/varnel/vizinha")}),
                 refsBefore);
        for (const char *name : {"MERGE_HEAD", "shallow", "estranho", "rebase-merge", "modules"})
            QVERIFY2(!QFileInfo::exists(g + QLatin1Char('/') + QLatin1String(name)), name);
        const QString told = store.navigation().errorMessage().value_or(QString());
        for (const char *name : {"MERGE_HEAD", "shallow", "estranho", "rebase-merge", "modules"})
            QVERIFY2(told.contains(QLatin1String(name)), qPrintable(told));
        // The person's checkout is as it was: no merge under way, every
        // commit of main in its log.
        QVERIFY(!repo.git({QStringLiteral("status")}).contains(QStringLiteral("merging")));
        QCOMPARE(repo.git({QStringLiteral("rev-list"), QStringLiteral("--count"), QStringLiteral("main")}).trimmed(),
                 repo.git({QStringLiteral("rev-list"), QStringLiteral("--count"), base}).trimmed());
        m_claude.stopModel();
    }
};

QTEST_GUILESS_MAIN(TestRealTeamSandbox)
#include "tst_realteamsandbox.moc"
