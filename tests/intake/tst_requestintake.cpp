// Requests handed in from outside the window (the tool's `new`) on a real
// repository, and the status text (the tool's `summary`).

#include "steps/StepsTestEnv.h"
#include "store/StoreTestEnv.h"

#include "Foundation/Paths.h"
#include "Intake/RequestIntake.h"
#include "Store/AppStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class RequestIntakeTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    std::unique_ptr<TempGitRepo> repo;
    Project loja;
    Project lojas;
    AgentProfile helper;

    std::optional<AgentProfile> byName(const QString &name) const
    {
        for (const AgentProfile &p : store->catalog().profiles()) {
            if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                return p;
        }
        return std::nullopt;
    }

    // Runs the request to its reply on the test's event loop; with
    // `ownProject`, as a task of that project asks.
    CommandReply ask(const QJsonObject &args, std::optional<QUuid> ownProject = std::nullopt)
    {
        std::optional<CommandReply> reply;
        auto job = [&]() -> QCoro::Task<> {
            reply = co_await RequestIntake::newRequest(store.get(), args, ownProject,
                                                       [this](const QString &name) { return byName(name); });
        };
        job();
        (void)QTest::qWaitFor([&] { return reply.has_value(); }, 60000);
        return reply.value_or(CommandReply{false, "<no reply>"});
    }

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }

    void init()
    {
        repo = std::make_unique<TempGitRepo>();
        store = std::make_unique<AppStore>();
        // "Lojas" comes first, so an exact name must win over a prefix.
        lojas = StoreTest::makeProject(QStringLiteral("Lojas"));
        lojas.path = repo->path();
        loja = StoreTest::makeProject(QStringLiteral("Loja"));
        loja.path = repo->path();
        store->catalog().setProjects({lojas, loja});
        helper = AgentProfile::ofKind(AgentKind::custom);
        helper.name = QStringLiteral("Ajudante");
        helper.command = QStringLiteral("cat");
        store->catalog().setProfiles({helper});
    }

    void cleanup()
    {
        store->waitForWrites();
        store.reset();
        repo.reset();
    }

    void refusals_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("reply");
        QTest::newRow("no prompt") << QJsonObject{} << "Falta o pedido.";
        QTest::newRow("blank prompt") << QJsonObject{{"prompt", " \n "}} << "Falta o pedido.";
        QTest::newRow("prompt not a text") << QJsonObject{{"prompt", 3}} << "Falta o pedido.";
        QTest::newRow("unknown project") << QJsonObject{{"prompt", "faz"}, {"project", " Mercado "}}
                                         << "Não achei o projeto \"mercado\".";
        QTest::newRow("unknown agent") << QJsonObject{{"prompt", "faz"}, {"agent", " Ninguém "}}
                                       << "Não conheço o agente \"Ninguém\".";
    }

    void refusals()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, reply);
        QCOMPARE(ask(args), (CommandReply{false, reply}));
        QVERIFY(store->tasks().isEmpty());
        QVERIFY(!store->live().creating());
    }

    // A task whose project left the app makes nothing anywhere, even with
    // a project named.
    void aTasksProjectThatIsGone()
    {
        const CommandReply r = ask({{"prompt", "faz"}, {"project", "loja"}, {"agent", "Ajudante"}}, QUuid::createUuid());
        QCOMPARE(r, (CommandReply{false, "O projeto desta tarefa não está mais no Varnel, então não criei nada."}));
        QVERIFY(store->tasks().isEmpty());
    }

    void noProjectAtAll()
    {
        store->catalog().setProjects({});
        QCOMPARE(ask({{"prompt", "faz"}, {"agent", "Ajudante"}}), (CommandReply{false, "Não achei o projeto \"\"."}));
    }

    // The named project (exact name before a prefix), else the selected
    // one, else the first that is not the demonstration's.
    void projectChoice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("selectLoja");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("exact name") << "LOJA" << false << "Loja";
        QTest::newRow("prefix") << "loj" << false << "Lojas";
        QTest::newRow("selected") << "" << true << "Loja";
        QTest::newRow("first real") << "" << false << "Lojas";
    }

    void projectChoice()
    {
        QFETCH(QString, name);
        QFETCH(bool, selectLoja);
        QFETCH(QString, chosen);
        if (selectLoja)
            store->catalog().setSelectedProjectID(loja.id);
        const CommandReply r = ask({{"prompt", "Arrume o rodapé\ne o topo"}, {"project", name}, {"agent", "ajudante"}});
        QCOMPARE(r, (CommandReply{true, QStringLiteral("Criei a tarefa com Ajudante em ") + chosen + "."}));
        // The reply comes once the task exists.
        QCOMPARE(store->tasks().size(), 1);
        const TaskItem t = store->tasks().first();
        QCOMPARE(t.projectID, chosen == QLatin1String("Loja") ? loja.id : lojas.id);
        QCOMPARE(t.title, QStringLiteral("Arrume o rodapé"));
        QCOMPARE(t.profileID, std::optional<QUuid>(helper.id));
        QVERIFY(QFileInfo(t.worktree).isDir());
        QTRY_VERIFY(!store->live().creating());
    }

    // A project that is not a git repository gets no task: the reply says
    // so, with git's reason, instead of claiming the task was made.
    void aTaskThatCannotBeMadeIsAFailure()
    {
        QTemporaryDir plain;
        QList<Project> projects = store->catalog().projects();
        projects[1].path = plain.path();
        store->catalog().setProjects(projects);
        const CommandReply r = ask({{"prompt", "Arrume o rodapé"}, {"project", "loja"}, {"agent", "ajudante"}});
        QVERIFY(!r.ok);
        QVERIFY2(r.text.startsWith(QStringLiteral("Não deu pra criar a tarefa em Loja: ")), qPrintable(r.text));
        QVERIFY(r.text.size() > QStringLiteral("Não deu pra criar a tarefa em Loja: ").size());
        QVERIFY(store->tasks().isEmpty());
        QVERIFY(!store->live().creating());
    }

    // The reply comes only once the state file on disk holds the task: an
    // app killed right after answering still has it on its next start.
    void aTaskIsOnDiskWhenAnswered()
    {
        const QString state = QDir(Paths::root()).filePath(QStringLiteral("state.json"));
        QFile::remove(state);
        const CommandReply r = ask({{"prompt", "Arrume o rodapé"}, {"project", "loja"}, {"agent", "ajudante"}});
        QCOMPARE(r, (CommandReply{true, "Criei a tarefa com Ajudante em Loja."}));
        QCOMPARE(store->tasks().size(), 1);
        QFile file(state);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QVERIFY2(saved.contains(store->tasks().first().id.toString(QUuid::WithoutBraces).toUpper().toUtf8()),
                 saved.constData());
        QTRY_VERIFY(!store->live().creating());
    }

    // A task whose record cannot reach the disk is not acknowledged: the
    // reply says it runs but is not saved, so nobody asks for it again.
    void aTaskThatCannotBeSavedIsNotAcknowledged()
    {
        const QString state = QDir(Paths::root()).filePath(QStringLiteral("state.json"));
        QFile::remove(state);
        QVERIFY(QDir().mkpath(state + QStringLiteral("/dentro"))); // nothing can be renamed over it
        const CommandReply r = ask({{"prompt", "Arrume o rodapé"}, {"project", "loja"}, {"agent", "ajudante"}});
        QDir(state).removeRecursively();
        QVERIFY(!r.ok);
        QVERIFY2(r.text.startsWith(QStringLiteral("Criei a tarefa com Ajudante em Loja, mas não consegui salvá-la no disco")),
                 qPrintable(r.text));
        QCOMPARE(store->tasks().size(), 1);
        QTRY_VERIFY(!store->live().creating());
    }

    // Without an agent able to be the Maestro the request is not sent, and
    // the reply says what to do.
    void aMaestroThatCannotBeMadeIsAFailure()
    {
        const CommandReply r = ask({{"prompt", "planeje a loja"}, {"project", "loja"}});
        QCOMPARE(r, (CommandReply{false, "Não deu pra mandar pro maestro de Loja: Escolha quem vai ser o maestro em "
                                         "Agentes e contas."}));
        QVERIFY(store->tasks().isEmpty());
    }

    void noAgentGoesToTheMaestro()
    {
        AgentProfile claude = AgentProfile::ofKind(AgentKind::claude);
        store->catalog().setProfiles({helper, claude});
        const CommandReply r = ask({{"prompt", "planeje a loja"}, {"project", "loja"}, {"agent", " MAESTRO "}});
        QCOMPARE(r, (CommandReply{true, "Mandei pro maestro de Loja."}));
        QCOMPARE(ask({{"prompt", "e mais isto"}, {"project", "loja"}}), (CommandReply{true, "Mandei pro maestro de Loja."}));
        QCOMPARE(store->tasks().size(), 1);
        QVERIFY(store->tasks().first().isMaestro());
        QTRY_VERIFY(!store->live().creating());
    }

    void summaryLines()
    {
        QList<TaskItem> tasks;
        auto add = [&](const QString &title, TaskStatus status) -> TaskItem & {
            tasks.append(StoreTest::makeTask(loja.id, title, status));
            tasks.last().profileID = helper.id;
            return tasks.last();
        };
        add(QStringLiteral("Rodapé"), TaskStatus::running);
        add(QStringLiteral("Topo"), TaskStatus::running).profileID.reset();
        add(QStringLiteral("Login"), TaskStatus::waiting);
        add(QStringLiteral("Busca"), TaskStatus::waiting);
        add(QStringLiteral("Cupom"), TaskStatus::review);
        add(QStringLiteral("Arquivada"), TaskStatus::running).archived = true;
        add(QStringLiteral("Demonstração"), TaskStatus::review).demo = true;
        add(QStringLiteral("Parada"), TaskStatus::idle);
        store->setTasks(tasks);
        store->live().editActivity([&](IdTextMap &m) { m.insert(tasks[0].id, QStringLiteral("Lendo app.ts")); });
        Decision d = Decision::make(tasks[2].id, QStringLiteral("Rodar npm test?"), Decision::Kind::approval,
                                    QDateTime::currentDateTimeUtc());
        store->live().setDecisions({d});

        QCOMPARE(RequestIntake::statusSummary(*store),
                 QStringLiteral("2 trabalhando \u00B7 2 precisa de você \u00B7 1 pronta pra revisar\n"
                                "\u23F8 Login (Ajudante): Rodar npm test?\n"
                                "\u23F8 Busca (Ajudante): esperando você\n"
                                "\u25B6 Rodapé (Ajudante): Lendo app.ts\n"
                                "\u25B6 Topo (Claude Code)\n"
                                "\u2713 Cupom (Ajudante)"));

        // Of one project only: the other project's tasks are left out.
        TaskItem elsewhere = StoreTest::makeTask(lojas.id, QStringLiteral("Vitrine"), TaskStatus::running);
        elsewhere.profileID = helper.id;
        store->editTasks([&](QList<TaskItem> &all) { all.append(elsewhere); });
        QCOMPARE(RequestIntake::statusSummary(*store, lojas.id),
                 QStringLiteral("1 trabalhando \u00B7 0 precisa de você \u00B7 0 prontas pra revisar\n"
                                "\u25B6 Vitrine (Ajudante)"));
        QVERIFY(RequestIntake::statusSummary(*store, loja.id).startsWith(QStringLiteral("2 trabalhando \u00B7 2 precisa")));
        QVERIFY(!RequestIntake::statusSummary(*store, loja.id).contains(QStringLiteral("Vitrine")));

        store->setTasks({});
        QCOMPARE(RequestIntake::statusSummary(*store),
                 QStringLiteral("0 trabalhando \u00B7 0 precisa de você \u00B7 0 prontas pra revisar"));
    }
};

QTEST_MAIN(RequestIntakeTest)
#include "tst_requestintake.moc"
