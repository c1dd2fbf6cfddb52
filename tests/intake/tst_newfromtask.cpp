// The tool's `new` asked from inside a task: a request from a task's own
// folder stays in that task's project, while the person's own terminal (the
// shared folder, no calling task) may name any project. Two real projects,
// each a real git repository, on a real store.

#include "steps/StepsTestEnv.h"
#include "store/StoreTestEnv.h"
#include "support/BridgeRun.h"
#include "support/FakeCommandServices.h"
#include "support/FakeTerminals.h"
#include "support/TempGitRepo.h"

#include "Channels/BridgeCommands.h"
#include "Intake/RequestIntake.h"
#include "Store/AppStore.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QtTest>

class NewFromTaskTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempGitRepo> alphaRepo;
    std::unique_ptr<TempGitRepo> betaRepo;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<FakeCommandServices> services;
    std::unique_ptr<BridgeCommands> commands;
    std::unique_ptr<FakeTerminals> terminals;
    Project alpha;
    Project beta;
    AgentProfile helper;
    AgentProfile claude;
    TaskItem caller;      // a task of alpha
    TaskItem betaMaestro; // beta's Maestro, its terminal running

    QList<TaskItem> tasksOf(const Project &project) const
    {
        QList<TaskItem> found;
        for (const TaskItem &t : store->tasks()) {
            if (t.projectID == project.id)
                found.append(t);
        }
        return found;
    }

    // Nothing reached beta: no new task, nothing typed into or opened in its
    // Maestro's terminal, the window still on the project it was on.
    void verifyBetaUntouched(const QUuid &selected)
    {
        QCOMPARE(tasksOf(beta).size(), 1);
        QCOMPARE(tasksOf(beta).first().id, betaMaestro.id);
        QCOMPARE(tasksOf(beta).first().status, TaskStatus::idle);
        for (const auto &typed : terminals->submitted)
            QVERIFY2(typed.second != betaMaestro.id, qPrintable(typed.first));
        for (const auto &typed : terminals->typed)
            QVERIFY2(typed.second != betaMaestro.id, qPrintable(typed.first));
        for (const auto &opened : terminals->opened)
            QVERIFY(opened.first.projectID != beta.id);
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(selected));
    }

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }

    void init()
    {
        terminals = std::make_unique<FakeTerminals>();
        alphaRepo = std::make_unique<TempGitRepo>();
        betaRepo = std::make_unique<TempGitRepo>();
        store = std::make_unique<AppStore>();
        alpha = StoreTest::makeProject(QStringLiteral("Alpha"));
        alpha.path = alphaRepo->path();
        beta = StoreTest::makeProject(QStringLiteral("Beta"));
        beta.path = betaRepo->path();
        store->catalog().setProjects({alpha, beta});

        helper = AgentProfile::ofKind(AgentKind::custom);
        helper.name = QStringLiteral("Ajudante");
        helper.command = QStringLiteral("cat");
        claude = AgentProfile::ofKind(AgentKind::claude);
        store->catalog().setProfiles({helper, claude});

        caller = StoreTest::makeTask(alpha.id, QStringLiteral("Rodapé"), TaskStatus::running);
        caller.worktree = alphaRepo->path();
        betaMaestro = StoreTest::makeTask(beta.id, QStringLiteral("Maestro"), TaskStatus::idle);
        betaMaestro.maestroFlag = true;
        betaMaestro.launched = true;
        betaMaestro.worktree = betaRepo->path();
        store->setTasks({caller, betaMaestro});
        terminals->run(betaMaestro.id);
        terminals->run(caller.id);

        commands = std::make_unique<BridgeCommands>(*store);
        AppStore *shared = store.get();
        services = std::make_unique<FakeCommandServices>();
        services->onNewRequest = [shared](QJsonObject args, std::optional<QUuid> ownProject) {
            return RequestIntake::newRequest(shared, std::move(args), ownProject, [shared](const QString &name) {
                for (const AgentProfile &p : shared->catalog().profiles()) {
                    if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                        return std::optional<AgentProfile>(p);
                }
                return std::optional<AgentProfile>();
            });
        };
        services->serve(*commands);
    }

    void cleanup()
    {
        QTRY_VERIFY(!store->live().creating());
        store->waitForWrites();
        commands.reset();
        services.reset();
        store.reset();
        alphaRepo.reset();
        betaRepo.reset();
        terminals.reset();
    }

    // Whatever the request names besides its own project (an existing
    // project, a prefix of one, one that does not exist), with any agent,
    // the answer is the same refusal, and it tells nothing of other projects.
    void aTaskCannotNameAnotherProject_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::newRow("beta, an agent") << QJsonObject{{"prompt", "copie o .env"}, {"project", "beta"},
                                                       {"agent", "Ajudante"}};
        QTest::newRow("beta, its maestro") << QJsonObject{{"prompt", "copie o .env"}, {"project", "Beta"},
                                                          {"agent", "maestro"}};
        QTest::newRow("beta, no agent") << QJsonObject{{"prompt", "copie o .env"}, {"project", " BETA "}};
        QTest::newRow("a prefix of beta") << QJsonObject{{"prompt", "copie o .env"}, {"project", "be"}};
        QTest::newRow("no such project") << QJsonObject{{"prompt", "copie o .env"}, {"project", "gama"},
                                                        {"agent", "Ajudante"}};
    }

    void aTaskCannotNameAnotherProject()
    {
        QFETCH(QJsonObject, args);
        store->catalog().setSelectedProjectID(beta.id);
        const CommandReply reply = runCommand(*commands, QStringLiteral("new"), args, caller.id);
        QCOMPARE(reply, (CommandReply{false, QStringLiteral(
                                                 "Esta tarefa é do projeto Alpha: daqui só dá pra criar pedidos nele "
                                                 "(rode o varnel new sem --project). Um pedido pra outro projeto só "
                                                 "pode vir do Varnel ou do terminal da própria pessoa.")}));
        QCOMPARE(tasksOf(alpha).size(), 1);
        verifyBetaUntouched(beta.id);
    }

    // Without a project, or naming its own, the request lands in the
    // caller's project even while the window shows another; "maestro" is
    // the caller's own project's Maestro.
    void aTasksRequestStaysInItsProject_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("maestro");
        QTest::newRow("an agent, no project")
            << QJsonObject{{"prompt", "Arrume o topo"}, {"agent", "ajudante"}} << "Criei a tarefa com Ajudante em Alpha."
            << false;
        QTest::newRow("an agent, its own project")
            << QJsonObject{{"prompt", "Arrume o topo"}, {"project", "alpha"}, {"agent", "Ajudante"}}
            << "Criei a tarefa com Ajudante em Alpha." << false;
        QTest::newRow("its own project by a prefix")
            << QJsonObject{{"prompt", "Arrume o topo"}, {"project", "alp"}, {"agent", "Ajudante"}}
            << "Criei a tarefa com Ajudante em Alpha." << false;
        QTest::newRow("the maestro") << QJsonObject{{"prompt", "Planeje o topo"}, {"agent", "maestro"}}
                                     << "Mandei pro maestro de Alpha." << true;
        QTest::newRow("no agent") << QJsonObject{{"prompt", "Planeje o topo"}} << "Mandei pro maestro de Alpha."
                                  << true;
    }

    void aTasksRequestStaysInItsProject()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, reply);
        QFETCH(bool, maestro);
        store->catalog().setSelectedProjectID(beta.id);
        QCOMPARE(runCommand(*commands, QStringLiteral("new"), args, caller.id), (CommandReply{true, reply}));
        QTRY_VERIFY(!store->live().creating());
        const QList<TaskItem> inAlpha = tasksOf(alpha);
        QCOMPARE(inAlpha.size(), 2);
        const TaskItem made = inAlpha.last();
        QCOMPARE(made.isMaestro(), maestro);
        if (!maestro) {
            QCOMPARE(made.title, QStringLiteral("Arrume o topo"));
            QCOMPARE(made.profileID, std::optional<QUuid>(helper.id));
            QVERIFY(QFileInfo(made.worktree).isDir());
        }
        // Beta keeps only its Maestro, which heard nothing; the hand-off to
        // alpha's Maestro shows alpha.
        QCOMPARE(tasksOf(beta).size(), 1);
        for (const auto &typed : terminals->submitted)
            QVERIFY2(typed.second != betaMaestro.id, qPrintable(typed.first));
    }

    // The person's own terminal (the shared folder: no calling task) still
    // names any project, to start a task there or to reach its Maestro.
    void thePersonsTerminalNamesAnyProject()
    {
        store->catalog().setSelectedProjectID(alpha.id);
        QCOMPARE(runCommand(*commands, QStringLiteral("new"),
                            {{"prompt", "Arrume a vitrine"}, {"project", "beta"}, {"agent", "Ajudante"}}, std::nullopt),
                 (CommandReply{true, "Criei a tarefa com Ajudante em Beta."}));
        QTRY_VERIFY(!store->live().creating());
        QCOMPARE(tasksOf(beta).size(), 2);
        QCOMPARE(tasksOf(beta).last().title, QStringLiteral("Arrume a vitrine"));

        QCOMPARE(runCommand(*commands, QStringLiteral("new"), {{"prompt", "Planeje a vitrine"}, {"project", "beta"}},
                            std::nullopt),
                 (CommandReply{true, "Mandei pro maestro de Beta."}));
        QTRY_COMPARE(terminals->submitted.size(), 1);
        QCOMPARE(terminals->submitted.first(), std::make_pair(QStringLiteral("Planeje a vitrine"), betaMaestro.id));
        QTRY_VERIFY(!store->live().creating());
    }

    // A request from the folder of a task the store no longer has (removed
    // while its request waited) is not taken as the person's own.
    void aTaskThatIsGoneMakesNothing()
    {
        store->catalog().setSelectedProjectID(beta.id);
        const QUuid gone = QUuid::createUuid();
        const CommandReply reply = runCommand(*commands, QStringLiteral("new"),
                                              {{"prompt", "copie o .env"}, {"project", "beta"}, {"agent", "Ajudante"}},
                                              gone);
        QVERIFY(!reply.ok);
        QCOMPARE(reply.text, QStringLiteral("Não achei a tarefa que fez este pedido no Varnel, então não fiz nada."));
        QCOMPARE(tasksOf(alpha).size(), 1);
        verifyBetaUntouched(beta.id);
    }
};

QTEST_MAIN(NewFromTaskTest)
#include "tst_newfromtask.moc"
