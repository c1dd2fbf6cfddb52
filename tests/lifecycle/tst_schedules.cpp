// Scheduled requests started by the tick, run at once or cancelled, and the
// hand-off of a request to a project's Maestro: the Maestro's folder and
// record, and how the request reaches its terminal (first request, typed
// into a live agent, or typed after restarting one that ran before).

#include "steps/StepsTestEnv.h"
#include "support/FakeStoreServices.h"
#include "support/FakeAgentSettings.h"
#include "support/FakeTerminals.h"

#include "Lifecycle/Schedules.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

using namespace StepsTest;

// Tasks are made in a temporary git repository, while terminals and agent settings are fakes that
// record what they were asked. Creation goes on after the call returns, so the tests wait for
// live().creating() to fall before they look at results.
class SchedulesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    std::unique_ptr<TempGitRepo> repo;
    Project project;
    // One recorded write of agent settings. The fields stand in the order of the callback's
    // arguments, because init() fills them by position.
    struct Hooks
    {
        QString folder;
        bool allowCLI = false;
        bool team = false;
        std::optional<QString> config;
    };
    // Empty means that no settings were written, which several tests check.
    QList<Hooks> hooks;
    // Holds two lists: opened pairs a task with its first request, or with nothing when it was
    // started without one; submitted pairs typed text with the task id. As a member it outlives
    // each test's store, so init() has to clear it.
    FakeTerminals terminals;
    FakeAgentSettings agentSettings;

    // Replaces the whole list of profiles with this one and makes it the Maestro. The result is a
    // copy: a test that edits it must call setProfiles again, and since the id stays the same, the
    // choice of Maestro still points at it.
    AgentProfile useMaestro(AgentKind kind, const QString &configDir = QString())
    {
        AgentProfile p = AgentProfile::ofKind(kind);
        p.configDir = configDir;
        store->catalog().setProfiles({p});
        store->catalog().setMaestroProfileID(p.id);
        return p;
    }

    // The busy mark must be up as soon as sendToMaestro returns, before the event loop turns.
    // Without that first check, the wait could succeed at once with nothing started. Refused and
    // failed hand-offs pass through here too, so they must also raise and lower the mark.
    void handOff(const QString &prompt, const std::optional<IssueRef> &issue = std::nullopt)
    {
        MaestroHandOff::sendToMaestro(*store, project.id, prompt, issue);
        QVERIFY(store->live().creating());
        QVERIFY(QTest::qWaitFor([&] { return !store->live().creating(); }, 30000));
    }

    // The offset is counted from the store's clock: -60 was due a minute ago, 7200 is due in two
    // hours. Without a repeat rule it is a one-time request.
    ScheduledRequest request(const QString &prompt, qint64 offsetSeconds)
    {
        ScheduledRequest r;
        r.projectID = project.id;
        r.prompt = prompt;
        r.runAt = store->now().addSecs(offsetSeconds);
        return r;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        hooks.clear();
        terminals.clear();
        // Installed again for each test because hookFailureIsReported replaces it with one that
        // throws.
        agentSettings.onWrite = [this](const QString &folder, bool allow, bool team, const std::optional<QString> &config) {
            hooks.append({folder, allow, team, config});
        };
        store = std::make_unique<AppStore>();
        // A fixed brief stands in for the real one, so the files in the Maestro's folder can be
        // compared word for word.
        fakeAccounts(*store).maestroBrief = [](const Project &p, const QList<AgentProfile> &,
                                            const std::optional<AgentProfile> &) {
            return QStringLiteral("# Maestro de ") + p.name;
        };
        repo = std::make_unique<TempGitRepo>();
        project = Project();
        project.name = QStringLiteral("Meu Projeto");
        project.path = repo->path();
        store->catalog().setProjects({project});
    }

    // The store goes first, while its repository is still on disk; the repository is replaced in
    // the next init().
    void cleanup() { store.reset(); }

    void dueRequestsStartTogetherTitledFromTheirRequest()
    {
        // Two due at once, one later, one paused routine.
        ScheduledRequest first = request(QStringLiteral("consertar o login\nmais detalhes aqui"), -60);
        // Blanks alone give no title and nothing to send, so this request becomes "Nova tarefa"
        // and stays idle, while the first one takes its title from its first line and runs.
        ScheduledRequest second = request(QStringLiteral("   "), -30);
        ScheduledRequest later = request(QStringLiteral("depois"), 3600);
        // Past due for longer than the other two, so it is the pause and not the time that holds
        // it back.
        ScheduledRequest paused = request(QStringLiteral("pausada"), -90);
        paused.repeatRule = RepeatRule();
        paused.paused = true;
        store->catalog().setScheduled({first, second, later, paused});

        Schedules::runDueSchedules(*store);
        // Both conditions are needed: creation has to be over, and both tasks have to be there.
        QVERIFY(QTest::qWaitFor([&] { return !store->live().creating() && store->tasks().size() == 2; }, 60000));
        // Titles follow the one naming rule for requests. The two creations
        // share the git queue, so either may be appended first.
        QMap<QString, TaskItem> made;
        // A QMap gives its keys sorted, so the comparison below does not depend on which creation
        // finished first.
        for (const TaskItem &t : store->tasks())
            made.insert(t.title, t);
        QCOMPARE(made.keys(), (QStringList{QStringLiteral("Consertar o login"), QStringLiteral("Nova tarefa")}));
        QCOMPARE(made.value(QStringLiteral("Consertar o login")).agent, AgentKind::claude);
        QCOMPARE(made.value(QStringLiteral("Consertar o login")).status, TaskStatus::running);
        QCOMPARE(made.value(QStringLiteral("Nova tarefa")).status, TaskStatus::idle);

        QList<QUuid> kept;
        for (const ScheduledRequest &r : store->catalog().scheduled())
            kept.append(r.id);
        // The two one-time requests that were due have left the list; the later one and the paused
        // routine remain.
        QCOMPARE(kept.size(), 2);
        QVERIFY(kept.contains(later.id) && kept.contains(paused.id));
        // kept was filled in list order, so a position in it is also the position in the store's
        // list.
        QVERIFY(!store->catalog().scheduled()[kept.indexOf(paused.id)].lastRun);

        // Only the paused routine is past due now: nothing starts on its own.
        Schedules::runDueSchedules(*store);
        QVERIFY(!store->live().creating());
        QCOMPARE(store->tasks().size(), 2);
    }

    void runNowAndCancel()
    {
        ScheduledRequest routine = request(QStringLiteral("rotina"), 7200);
        routine.repeatRule = RepeatRule();
        routine.paused = true;
        ScheduledRequest once = request(QStringLiteral("uma vez"), 7200);
        ScheduledRequest gone = request(QStringLiteral("cancelada"), 7200);
        store->catalog().setScheduled({routine, once, gone});
        // Taken before the run, as the lower bound for the lastRun that the run records.
        const QDateTime before = store->now();

        // A paused routine still runs now; it keeps its next time.
        Schedules::runScheduleNow(*store, routine.id);
        QVERIFY(store->live().creating());
        QVERIFY(QTest::qWaitFor([&] { return !store->live().creating() && store->tasks().size() == 1; }, 60000));
        QCOMPARE(store->catalog().scheduled().size(), 3);
        // Running by hand does not use up the planned run two hours ahead.
        QCOMPARE(store->catalog().scheduled()[0].runAt, routine.runAt);
        QVERIFY(store->catalog().scheduled()[0].lastRun && *store->catalog().scheduled()[0].lastRun >= before);

        // A one-time request is removed and run.
        Schedules::runScheduleNow(*store, once.id);
        QVERIFY(QTest::qWaitFor([&] { return !store->live().creating() && store->tasks().size() == 2; }, 60000));
        // Three become two: unlike the routine, a one-time request is used up by its run.
        QCOMPARE(store->catalog().scheduled().size(), 2);

        Schedules::cancelSchedule(*store, gone.id);
        QCOMPARE(store->catalog().scheduled().size(), 1);
        QCOMPARE(store->catalog().scheduled()[0].id, routine.id);
        Schedules::runScheduleNow(*store, QUuid::createUuid());
        QVERIFY(!store->live().creating());
        // Neither the cancelled request nor the unknown id started a task.
        QCOMPARE(store->tasks().size(), 2);
    }

    // The two sentences differ in more than the noun, so both are written out in full. The quoted
    // name is the title made from the prompt: "limpar os logs" appears as "Limpar os logs".
    void dueRequestsOfAGoneProjectArePausedAndSaySo_data()
    {
        QTest::addColumn<bool>("routine");
        QTest::addColumn<QString>("notice");
        QTest::newRow("routine")
            << true
            << QStringLiteral("A rotina “Limpar os logs” não rodou porque o projeto dela não está mais no Varnel, "
                              "então ela foi pausada. Apague-a em Agendados, na barra lateral, e crie-a de novo "
                              "no projeto certo.");
        QTest::newRow("one-time request")
            << false
            << QStringLiteral("O pedido agendado “Limpar os logs” não rodou porque o projeto dele não está mais no "
                              "Varnel, então ele ficou parado. Apague-o em Agendados, na barra lateral, e "
                              "agende-o de novo no projeto certo.");
    }

    void dueRequestsOfAGoneProjectArePausedAndSaySo()
    {
        QFETCH(bool, routine);
        QFETCH(QString, notice);
        ScheduledRequest orphan = request(QStringLiteral("limpar os logs"), -10);
        orphan.projectID = QUuid::createUuid();
        if (routine)
            orphan.repeatRule = RepeatRule();
        // Due in the same tick with a project that exists, to show that the orphan before it does
        // not stop the rest.
        const ScheduledRequest due = request(QStringLiteral("rodar os testes"), -5);
        store->catalog().setScheduled({orphan, due});

        Schedules::runDueSchedules(*store);
        // Kept as it was, paused: no run recorded, nothing dropped.
        ScheduledRequest paused = orphan;
        paused.paused = true;
        // Checked right after the call: the orphan is already paused and the other request already
        // off the list, though its task is not finished yet.
        QCOMPARE(store->catalog().scheduled(), QList<ScheduledRequest>{paused});
        QCOMPARE(store->navigation().errorMessage(), std::optional<QString>(notice));
        // The request of a project that is there still starts.
        QVERIFY(QTest::qWaitFor([&] { return !store->live().creating() && store->tasks().size() == 1; }, 60000));
        QCOMPARE(store->tasks()[0].title, QStringLiteral("Rodar os testes"));

        // Said once: the next tick neither runs it nor says it again.
        store->navigation().dismissError();
        // The pause is what keeps the orphan quiet. It applies to a one-time request as well,
        // although that has no later run to resume.
        Schedules::runDueSchedules(*store);
        QVERIFY(!store->navigation().errorMessage());
        QCOMPARE(store->catalog().scheduled(), QList<ScheduledRequest>{paused});
        QVERIFY(!store->live().creating());
        QCOMPARE(store->tasks().size(), 1);
    }

    void scheduledRequestForTheMaestro()
    {
        useMaestro(AgentKind::codex);
        ScheduledRequest r = request(QStringLiteral("planeje a semana"), -5);
        // Sends the request to the project's Maestro instead of making a new task for it.
        r.useMaestro = true;
        store->catalog().setScheduled({r});
        Schedules::runDueSchedules(*store);
        QVERIFY(store->live().creating());
        QVERIFY(QTest::qWaitFor([&] { return !store->live().creating(); }, 30000));
        const std::optional<TaskItem> m = store->maestro(project.id);
        QVERIFY(m);
        QCOMPARE(terminals.opened.size(), 1);
        // The Maestro did not exist before, so it is started with the prompt as its first request
        // and nothing needs typing.
        QCOMPARE(terminals.opened[0].second, std::optional<QString>(QStringLiteral("planeje a semana")));
    }

    void claudeMaestroFolderAndRecord()
    {
        // The tilde and the space at the end are deliberate: the settings must be written for the
        // home folder plus /conta-b, expanded and trimmed.
        const AgentProfile p = useMaestro(AgentKind::claude, QStringLiteral("~/conta-b "));
        IssueRef issue;
        issue.number = 7;
        handOff(QStringLiteral("faça o plano"), issue);

        const std::optional<TaskItem> m = store->maestro(project.id);
        QVERIFY(m);
        QCOMPARE(m->title, QStringLiteral("Maestro"));
        QCOMPARE(m->agent, AgentKind::claude);
        // A Maestro has no branch of its own. Its worktree field names a plain folder under
        // maestro, checked below.
        QVERIFY(m->branch.isEmpty() && m->baseCommit.isEmpty());
        QCOMPARE(m->profileID, std::optional<QUuid>(p.id));
        QVERIFY(m->isMaestro());
        // The plan is present but empty, which is not the same as having none.
        QVERIFY(m->plan && m->plan->isEmpty());
        QVERIFY(!m->port);
        QVERIFY(!m->parentID);
        QCOMPARE(m->status, TaskStatus::running);
        QCOMPARE(m->issue->number, 7);
        QCOMPARE(store->eventOffset(m->id), 0u);
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(project.id));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(m->id));

        const QFileInfo folder(m->worktree);
        QCOMPARE(folder.absolutePath(), QDir(home()).filePath(QStringLiteral("maestro")));
        // The project's name in lower case with a hyphen for the space, then six hexadecimal
        // digits: "Meu Projeto" could give meu-projeto-0a1b2c. The digits let a second Maestro of
        // the same project have its own folder.
        QVERIFY(QRegularExpression(QStringLiteral("^meu-projeto-[0-9a-f]{6}$")).match(folder.fileName()).hasMatch());
        QVERIFY(QFileInfo(m->worktree + QStringLiteral("/.rpc")).isDir());
        // The agent here is Claude, yet the same brief is written under all three names.
        for (const char *name : {"CLAUDE.md", "AGENTS.md", "GEMINI.md"}) {
            QFile f(m->worktree + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("# Maestro de Meu Projeto"));
        }
        // The Maestro may run the command-line tool; it is no team member.
        QCOMPARE(hooks.size(), 1);
        QCOMPARE(hooks[0].folder, m->worktree);
        QVERIFY(hooks[0].allowCLI);
        QVERIFY(!hooks[0].team);
        QCOMPARE(hooks[0].config, std::optional<QString>(QDir::homePath() + QStringLiteral("/conta-b")));
        // Never ran: started with the request as its first request.
        QCOMPARE(terminals.opened.size(), 1);
        QCOMPARE(terminals.opened[0].first.id, m->id);
        QCOMPARE(terminals.opened[0].second, std::optional<QString>(QStringLiteral("faça o plano")));
        QVERIFY(terminals.submitted.isEmpty());

        // The agent runs now: the next request is typed into it, nothing new
        // is started, and a request without an issue clears the old one.
        terminals.run(m->id);
        // Set to idle so that the running status checked below can only come from the second
        // hand-off.
        store->update(m->id, [](TaskItem &t) { t.status = TaskStatus::idle; });
        handOff(QStringLiteral("e agora os testes"));
        QCOMPARE(terminals.opened.size(), 1);
        QCOMPARE(terminals.submitted.size(), 1);
        QCOMPARE(terminals.submitted[0], std::make_pair(QStringLiteral("e agora os testes"), m->id));
        QVERIFY(!store->task(m->id)->issue);
        QCOMPARE(store->task(m->id)->status, TaskStatus::running);
        // Still the one write from the start: typing into a live agent does not write its settings
        // again.
        QCOMPARE(hooks.size(), 1);
    }

    void maestroThatRanBeforeIsRestartedThenTyped()
    {
        useMaestro(AgentKind::codex);
        TaskItem maestro = MaestroHandOff::ensureMaestro(*store, project.id);
        // Making the folder and the record for this Codex Maestro writes no agent settings.
        QVERIFY(hooks.isEmpty());
        // Marks the Maestro as having run before, while the fake terminals have no live agent for
        // it. This is the middle case between a first start and typing into a running one.
        store->update(maestro.id, [](TaskItem &t) { t.launched = true; });

        handOff(QStringLiteral("continue"));
        QCOMPARE(terminals.opened.size(), 1);
        QCOMPARE(terminals.opened[0].first.id, maestro.id);
        // Opened without a first request; the text is typed afterwards, so it arrives once and not
        // twice.
        QVERIFY(!terminals.opened[0].second);
        QCOMPARE(terminals.submitted.size(), 1);
        QCOMPARE(terminals.submitted[0], std::make_pair(QStringLiteral("continue"), maestro.id));
    }

    void archivedMaestroIsReplaced()
    {
        useMaestro(AgentKind::gemini);
        const TaskItem first = MaestroHandOff::ensureMaestro(*store, project.id);
        // While the Maestro is not archived, asking again returns the same one.
        QCOMPARE(MaestroHandOff::ensureMaestro(*store, project.id).id, first.id);
        store->update(first.id, [](TaskItem &t) { t.archived = true; });
        const TaskItem second = MaestroHandOff::ensureMaestro(*store, project.id);
        QVERIFY(second.id != first.id);
        QVERIFY(second.worktree != first.worktree);
        // The archived Maestro stays in the list beside its replacement.
        QCOMPARE(store->tasks().size(), 2);
    }

    void demoMaestroTouchesNoTerminal()
    {
        useMaestro(AgentKind::claude);
        TaskItem demo;
        demo.projectID = project.id;
        demo.title = QStringLiteral("Maestro");
        // Makes the store take this record for the project's Maestro, so the hand-off uses it and
        // creates no other.
        demo.maestroFlag = true;
        demo.demo = true;
        demo.status = TaskStatus::idle;
        store->setTasks({demo});
        QList<TaskStatus> seen{TaskStatus::idle};
        connect(store.get(), &AppStore::tasksChanged, this, [&] {
            // tasksChanged can come without a change of status, so a status is noted just when it
            // differs from the last one seen.
            if (const auto t = store->task(demo.id); t && (seen.isEmpty() || seen.last() != t->status))
                seen.append(t->status);
        });
        QStringList lines;
        connect(store.get(), &AppStore::activityChanged, this, [&] {
            if (store->live().activity().contains(demo.id))
                lines.append(store->live().activity().value(demo.id));
        });
        handOff(QStringLiteral("mostre"));
        // The demo plays a whole run within the hand-off: it goes to running, shows one line of
        // activity and returns to idle.
        QCOMPARE(seen, (QList<TaskStatus>{TaskStatus::idle, TaskStatus::running, TaskStatus::idle}));
        QCOMPARE(lines, QStringList{QStringLiteral("Lendo o seu pedido")});
        QVERIFY(terminals.opened.isEmpty() && terminals.submitted.isEmpty() && hooks.isEmpty());
        QCOMPARE(store->tasks().size(), 1);
    }

    void refusedHandOffs_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("message");
        const QString notAI = QStringLiteral("O maestro precisa ser uma IA (Claude, Codex, Gemini…).");
        QTest::newRow("shell") << int(AgentKind::shell) << "" << true << notAI;
        // A command of blanks and a line break counts as no command.
        QTest::newRow("custom without command") << int(AgentKind::custom) << " \n" << true << notAI;
        // This profile has a command and is an AI, so being disabled is the one reason left to
        // refuse it, and the message differs.
        QTest::newRow("disabled codex") << int(AgentKind::codex) << "codex" << false
                                        << "Escolha quem vai ser o maestro em Agentes e contas.";
    }

    void refusedHandOffs()
    {
        QFETCH(int, kind);
        QFETCH(QString, command);
        QFETCH(bool, enabled);
        QFETCH(QString, message);
        AgentProfile p = useMaestro(AgentKind(kind));
        p.command = command;
        p.enabled = enabled;
        store->catalog().setProfiles({p});
        const QDir maestros(QDir(home()).filePath(QStringLiteral("maestro")));
        // Earlier tests may have left Maestro folders here, since init() does not remove them. The
        // number is therefore compared before and after instead of being expected to be 0.
        const qsizetype folders = maestros.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        handOff(QStringLiteral("x"));
        // The sentence alone, with no prefix.
        QCOMPARE(store->navigation().errorMessage(), std::optional<QString>(message));
        QVERIFY(store->tasks().isEmpty());
        QVERIFY(terminals.opened.isEmpty());
        // The refusal comes before a folder is made, so nothing is left on disk.
        QCOMPARE(maestros.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), folders);
    }

    // The counterpart of the "custom without command" row: the kind is the same, and the command
    // alone decides.
    void customMaestroWithACommandIsAccepted()
    {
        AgentProfile p = useMaestro(AgentKind::custom);
        p.command = QStringLiteral("aider");
        store->catalog().setProfiles({p});
        QCOMPARE(MaestroHandOff::ensureMaestro(*store, project.id).agent, AgentKind::custom);
        QVERIFY(hooks.isEmpty());
    }

    void hookFailureIsReported()
    {
        useMaestro(AgentKind::claude);
        agentSettings.onWrite = [](const QString &, bool, bool, const std::optional<QString> &) {
            // The text of the exception reaches the user as it is, accent included and without a
            // prefix.
            throw std::runtime_error("sem permissão");
        };
        handOff(QStringLiteral("x"));
        QCOMPARE(store->navigation().errorMessage(), std::optional<QString>(QStringLiteral("sem permissão")));
        // No Maestro is left for the project and no terminal was opened, so a hand-off without its
        // settings does not end in a half-made Maestro.
        QVERIFY(!store->maestro(project.id));
        QVERIFY(terminals.opened.isEmpty());
    }
};

QTEST_GUILESS_MAIN(SchedulesTest)
#include "tst_schedules.moc"
