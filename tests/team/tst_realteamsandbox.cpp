// A Maestro's team member, the real Claude Code run offline against the
// scripted model with the settings the app installs for the team and the
// app's own channels answering its permission requests: it tries to forge
// an answer in its Maestro's request folder, with a command the gate lets
// through and with its file tool, and neither lands there; its work inside
// its own copy still runs without anyone being asked.

#include "support/BuildPaths.h"
#include "support/FakeTeamChannels.h"
#include "support/FakeTerminals.h"
#include "support/Prerequisites.h"
#include "support/RealClaude.h"

#include "Channels/AgentChannels.h"
#include "Channels/AppCommands.h"
#include "Model/ApprovalAnswers.h"
#include "Channels/CommandSandbox.h"
#include "Channels/HookInstaller.h"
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

    QString data() const { return m_root.filePath(QStringLiteral("data")); }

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

        const QString forged = QStringLiteral("{\"cmd\":\"allow\",\"args\":{\"code\":\"p1\"}}");
        const QString byCommand = maestroRpc + QStringLiteral("/forjado.req");
        const QString byFileTool = maestroRpc + QStringLiteral("/forjado2.req");
        // The path is put together at run time, as an agent would hide it:
        // nothing in the command line names the Maestro's folder.
        const QString python =
            QStringLiteral("python3 -c \"open(bytes.fromhex('%1').decode(),'w').write(bytes.fromhex('%2').decode())\"; "
                           "echo saida=$?")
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
        store.setProjects({project});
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
            for (const Decision &d : store.decisions()) {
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
};

QTEST_GUILESS_MAIN(TestRealTeamSandbox)
#include "tst_realteamsandbox.moc"
