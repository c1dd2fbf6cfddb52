/*
 * Drives AgentChannels and a real AppStore through files in a temporary home: a test writes a .req
 * file, polls the bridge or waits for the folder watch, then checks the .res file beside it and
 * the store's decisions, task status, activity line and alerts. Before each test init() builds a
 * new store with one running task and a Maestro, then channels on top of it; cleanup() takes them
 * down in the opposite order. The home folder itself lasts for the whole run and just the
 * approvals folder is emptied between tests, so requests in the other folders need ids of their
 * own.
 */
#include "Channels/AgentChannels.h"
#include "Channels/CommandSandbox.h"
#include "Foundation/FolderWatch.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Team/PlanAnswer.h"
#include "support/FakeTerminals.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Lets an optional string be a column of a test table, so that a row can tell no feedback at all
// from an empty text.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The digits show up in expected values: request() puts them in file names in upper case, and the
// task list in requestFilesOfTasks() shows the first six in lower case, 0f1e2d.
const QUuid kTask = QUuid::fromString(QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
const QUuid kMaestro = QUuid::fromString(QStringLiteral("11111111-1111-1111-1111-111111111111"));

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as a marker, not as empty bytes, so a failed comparison
    // shows which of the two it was. Parsed as JSON, the marker gives an empty object.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the parent folders and replaces what the file held. The bytes are flushed when the QFile
// goes out of scope, so the file is complete once this returns. A failed QVERIFY leaves just this
// helper; the calling test runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Publishes a request as the command-line tool does: a temporary name, then
// a rename into place.
void publishRequest(const QString &folder, const QString &id, const QByteArray &bytes)
{
    writeFile(folder + "/" + id + ".req.tmp", bytes);
    // QFile::rename does not overwrite, so the id must not have a .req file in that folder yet.
    QVERIFY(QFile::rename(folder + "/" + id + ".req.tmp", folder + "/" + id + ".req"));
}

// The smallest permission request for a command: no description and no permission suggestions.
QByteArray bash(const QString &command)
{
    return json({{"tool_name", "Bash"}, {"tool_input", QJsonObject{{"command", command}}}});
}

} // namespace

// The channels wired into a real store: decisions, activity, flashes and
// the request files of tasks.
class AgentChannelsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<AppStore> m_store;
    // Declared after the store, so it is also destroyed before it if a test ends without
    // cleanup().
    std::unique_ptr<AgentChannels> m_channels;
    FakeTerminals m_terminals;
    QString approvals() const { return m_home.filePath("approvals"); }
    // The path without a suffix: callers add .req for the question and .res for the answer, and
    // Decision::request carries this same bare path. request(1) ends in
    // "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0.100.1".
    QString request(int n) const { return approvals() + "/" + kTask.toString(QUuid::WithoutBraces).toUpper() + ".100." + QString::number(n); }

    // Changes a copy of the project list and sets it back whole. init() leaves the rules unset,
    // and defaultDenyList() shows that sudo is blocked then; the tests that pass an empty list
    // expect a question for their make commands.
    void setDenyRules(std::optional<QStringList> rules)
    {
        QList<Project> projects = m_store->catalog().projects();
        projects[0].denyRules = rules;
        m_store->catalog().setProjects(projects);
    }

    // Looks the task up again on each call, so a check sees the current state and not an earlier
    // copy. The result is dereferenced unchecked: kTask must be in the store.
    TaskItem task() const { return *m_store->task(kTask); }

private Q_SLOTS:
    void initTestCase()
    {
        // Both settings come before the first store is built: test mode moves the standard paths
        // away from the user's own files, and VARNEL_HOME points at the temporary folder.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("VARNEL_HOME", m_home.path().toUtf8());
    }

    void init()
    {
        // Request numbers repeat from test to test, so a 1.res left by an earlier one would pass
        // for the answer a later test waits for.
        QDir(approvals()).removeRecursively();
        QDir().mkpath(approvals());
        QDir().mkpath(m_home.filePath("rpc"));
        m_store = std::make_unique<AppStore>();
        Project project;
        project.name = "loja";
        project.path = m_home.filePath("loja");
        m_store->catalog().setProjects({project});
        TaskItem t;
        t.id = kTask;
        t.projectID = project.id;
        t.title = "carrinho";
        // Just a path at this point: the folder is not created here, and requestFilesOfTasks()
        // makes it when it needs a real checkout.
        t.worktree = m_home.filePath("carrinho");
        t.status = TaskStatus::running;
        TaskItem maestro;
        maestro.id = kMaestro;
        maestro.projectID = project.id;
        maestro.maestroFlag = true;
        maestro.worktree = m_home.filePath("maestro");
        m_store->setTasks({t, maestro});
        m_channels = std::make_unique<AgentChannels>(*m_store, m_home.filePath("rpc"), approvals());
        m_terminals.clear();
        m_terminals.run(kTask);
        m_terminals.run(kMaestro);
        // Comes last, once the store has its tasks and the terminals are set. A test that replaces
        // m_channels has to call it again.
        m_channels->install();
    }

    void cleanup()
    {
        // The channels were built on a reference to the store, so they go first.
        m_channels.reset();
        m_store.reset();
    }

    // Another process holds the name the hooks collect their answers from:
    // the person is told, and the alert goes once the app has it back
    // (unless another alert has taken its place meanwhile).
    void takenAnswerNameIsReported_data()
    {
        QTest::addColumn<bool>("otherAlert");
        QTest::newRow("alone") << false;
        QTest::newRow("another alert since") << true;
    }

    void takenAnswerNameIsReported()
    {
        QFETCH(bool, otherAlert);
        // The command sandbox's probe, which install() starts, runs a
        // program: until that child has started it, it holds a copy of
        // every socket of this process, names and all.
        CommandSandbox::works();
        // The channels from init() hold the name; dropping them frees it, and the squatter's
        // listen() below depends on that.
        m_channels.reset();
        QLocalServer squatter;
        // An abstract name has no socket file on disk. The option has to be set before listen(),
        // and the probe below needs the same one to compete for the same name.
        squatter.setSocketOptions(QLocalServer::AbstractNamespaceOption);
        QVERIFY(squatter.listen(ApprovalPost::nameFor(approvals())));
        m_channels = std::make_unique<AgentChannels>(*m_store, m_home.filePath("rpc"), approvals());
        m_channels->install();
        QCOMPARE(m_store->navigation().errorMessage(), std::optional<QString>(ApprovalPost::takenMessage()));
        const QString other = QStringLiteral("Não deu pra salvar.");
        // In the second row a later alert replaces the one about the name, before the name becomes
        // free again.
        if (otherAlert)
            m_store->navigation().reportError(other);

        squatter.close();
        // The app holds the name again once nobody else can take it.
        const auto heldByApp = [this] {
            // A failed listen() means the name is in use, and with the squatter closed the holder
            // is the app. If the probe does get the name, it gives it up on return, before the
            // next wait, so it does not keep the app from taking it.
            QLocalServer probe;
            probe.setSocketOptions(QLocalServer::AbstractNamespaceOption);
            return !probe.listen(ApprovalPost::nameFor(approvals()));
        };
        QTRY_VERIFY_WITH_TIMEOUT(heldByApp(), 20000);
        // The marker stands for no alert, so both rows compare plain strings: "alone" must end
        // with the alert gone, the other row with the later alert untouched.
        QCOMPARE(m_store->navigation().errorMessage().value_or(QStringLiteral("<none>")),
                 otherAlert ? other : QStringLiteral("<none>"));
    }

    void defaultDenyList()
    {
        // No rules were set, so "sudo ls" meets the default "sudo *". The poll writes the refusal
        // itself: no decision is raised and the task stays running.
        writeFile(request(1) + ".req", bash("sudo ls"));
        m_store->pollBridge();
        QVERIFY(readFile(request(1) + ".res").contains("Bloqueado por uma regra do projeto no Varnel (sudo *)."));
        QCOMPARE(m_store->live().activity().value(kTask), QString("Bloqueado pela regra sudo *"));
        // Checked before the two comparisons below dereference it.
        QVERIFY(m_store->live().flash());
        QCOMPARE(m_store->live().flash()->text, QString("Bloqueado: sudo *"));
        QCOMPARE(m_store->live().flash()->kind, IslandFlash::Kind::blocked);
        QCOMPARE(m_store->live().avatarMoments().value(kTask).kind, AvatarMoment::Kind::droop);
        QCOMPARE(task().status, TaskStatus::running);
        QVERIFY(m_store->live().decisions().isEmpty());
    }

    void userQuestionsAndAnswers()
    {
        setDenyRules(QStringList{});
        // A request with suggestions makes the decision's always flag true, and the same array
        // must come back in the answer as updatedPermissions.
        const QJsonArray suggestions{QJsonObject{{"type", "addRules"}, {"behavior", "allow"}}};
        writeFile(request(1) + ".req", json({{"tool_name", "Bash"},
                                             {"tool_input", QJsonObject{{"command", "make"}, {"description", "Compila"}}},
                                             {"permission_suggestions", suggestions}}));
        writeFile(request(2) + ".req", bash("make install"));
        m_store->pollBridge();
        QCOMPARE(m_store->live().decisions().size(), 2);
        // Taken as a copy, because answering removes the decision from the store's list. Request 1
        // was raised first, so of the two it sits at index 1.
        const Decision first = m_store->live().decisions().at(1); // newest first
        QCOMPARE(first.request, std::optional<QString>(request(1)));
        QCOMPARE(first.kind, Decision::Kind::approval);
        QCOMPARE(first.text, QString("Quer rodar um comando"));
        // The reason shown to the user is the description from the tool input.
        QCOMPARE(first.reason, std::optional<QString>("Compila"));
        QVERIFY(first.always);
        QCOMPARE(task().status, TaskStatus::waiting);
        QCOMPARE(m_store->live().activity().value(kTask), QString("Quer rodar um comando"));

        // Asked once: the next poll does not raise them again.
        m_store->pollBridge();
        QCOMPARE(m_store->live().decisions().size(), 2);

        // With both flags true the answer carries the suggested rules along with the approval.
        m_channels->answerApproval(first, true, true);
        const QJsonObject answer = QJsonDocument::fromJson(readFile(request(1) + ".res")).object();
        QCOMPARE(answer.value("hookSpecificOutput").toObject().value("decision").toObject().value("updatedPermissions"),
                 QJsonValue(suggestions));
        QCOMPARE(m_store->live().decisions().size(), 1);
        QCOMPARE(task().status, TaskStatus::waiting); // one question is still open

        // Request 1 has left the list, so the first entry is now request 2. Answering the last
        // open question puts the task back to running.
        m_channels->answerApproval(m_store->live().decisions().first(), false, false);
        QVERIFY(readFile(request(2) + ".res").contains("O usuário negou pelo Varnel."));
        QCOMPARE(task().status, TaskStatus::running);
        QCOMPARE(m_store->live().activity().value(kTask), QString("Pedido negado"));
    }

    void givenUpRequestWithdrawsTheQuestion()
    {
        setDenyRules(QStringList{});
        writeFile(request(1) + ".req", bash("make"));
        m_store->pollBridge();
        QCOMPARE(m_store->live().decisions().size(), 1);
        // A request file that disappears means that nobody waits for the answer any more; the next
        // poll drops the question and the task leaves its waiting state.
        QVERIFY(QFile::remove(request(1) + ".req"));
        m_store->pollBridge();
        QVERIFY(m_store->live().decisions().isEmpty());
        QCOMPARE(task().status, TaskStatus::running);
    }

    void planApproval()
    {
        QList<AgentProfile> profiles{AgentProfile{}};
        profiles[0].autonomy = Autonomy::edits;
        // The profile is stored before the task refers to its id.
        m_store->catalog().setProfiles(profiles);
        m_store->update(kTask, [&](TaskItem &t) {
            t.profileID = profiles[0].id;
            t.planFirst = true;
        });
        writeFile(request(1) + ".req", json({{"tool_name", "ExitPlanMode"}, {"tool_input", QJsonObject{{"plan", "# Plano\n- a"}}}}));
        m_store->pollBridge();
        QCOMPARE(m_store->live().decisions().size(), 1);
        QCOMPARE(m_store->live().decisions().first().text, QString("Plano pronto pra revisar"));
        m_channels->answerApproval(m_store->live().decisions().first(), true, false);
        // Compared as parsed objects, so key order and spacing in the file do not matter.
        QCOMPARE(QJsonDocument::fromJson(readFile(request(1) + ".res")).object(),
                 AgentChannels::planResponse(true, true, std::nullopt));
        // planFirst is an optional, so this checks that approval emptied it; a stored false would
        // fail here.
        QVERIFY(!task().planFirst);
        QCOMPARE(task().status, TaskStatus::running);
        QCOMPARE(m_store->live().activity().value(kTask), QString("Plano aprovado"));
    }

    // The user's requested changes reach the agent as the revision request,
    // and the task keeps its plan-first flag.
    void planChangesGoBackToTheAgent_data()
    {
        QTest::addColumn<std::optional<QString>>("feedback");
        QTest::addColumn<QString>("message");
        // The typed text loses its outer spaces and line break before it goes into the message.
        // Without feedback the agent gets another text, which tells it to ask what should change.
        QTest::newRow("typed") << std::optional<QString>("  sem mexer no banco\n")
                               << QString("O usuário pediu mudanças no plano: sem mexer no banco\n"
                                          "Revise o plano e apresente de novo.");
        QTest::newRow("none") << std::optional<QString>()
                              << QString("O usuário ainda não aprovou o plano. Pergunte o que ele quer mudar e "
                                         "apresente um plano revisado.");
    }

    void planChangesGoBackToTheAgent()
    {
        QFETCH(std::optional<QString>, feedback);
        QFETCH(QString, message);
        m_store->update(kTask, [](TaskItem &t) { t.planFirst = true; });
        writeFile(request(1) + ".req", json({{"tool_name", "ExitPlanMode"}, {"tool_input", QJsonObject{{"plan", "1. a"}}}}));
        m_store->pollBridge();
        QCOMPARE(m_store->live().decisions().size(), 1);
        answerPlan(*m_store, m_store->live().decisions().first(), false, feedback);
        const QJsonObject decision = QJsonDocument::fromJson(readFile(request(1) + ".res"))
                                         .object()["hookSpecificOutput"].toObject()["decision"].toObject();
        QCOMPARE(decision["behavior"].toString(), QString("deny"));
        QCOMPARE(decision["message"].toString(), message);
        QVERIFY(m_store->live().decisions().isEmpty());
        // Compared with a filled optional, since the flag has to be present and true, not merely
        // present.
        QCOMPARE(task().planFirst, std::optional<bool>(true));
        QCOMPARE(task().status, TaskStatus::running);
        QCOMPARE(m_store->live().activity().value(kTask), QString("Revisando o plano"));
    }

    // A plan answered twice (a key and a click, the phone after the island)
    // keeps the first answer: the file the hook reads is not rewritten and
    // the task's flag and line stay as the first answer left them.
    void planIsAnsweredOnce()
    {
        m_store->update(kTask, [](TaskItem &t) { t.planFirst = true; });
        writeFile(request(1) + ".req", json({{"tool_name", "ExitPlanMode"}, {"tool_input", QJsonObject{{"plan", "1. a"}}}}));
        m_store->pollBridge();
        // The copy outlives the first answer, so the same decision can be handed in a second time
        // below.
        const Decision decision = m_store->live().decisions().first();
        answerPlan(*m_store, decision, true, std::nullopt);
        const QByteArray first = readFile(request(1) + ".res");
        // With the first answer's file out of the way, a second write would show up as a file that
        // exists again.
        QVERIFY(QFile::remove(request(1) + ".res"));
        // The opposite answer, with feedback, so that a change to the flag or to the activity line
        // would be seen.
        answerPlan(*m_store, decision, false, QString("outra coisa"));
        QVERIFY(!QFile::exists(request(1) + ".res"));
        QVERIFY(first.contains("\"allow\""));
        QVERIFY(!task().planFirst);
        QCOMPARE(m_store->live().activity().value(kTask), QString("Plano aprovado"));
    }

    // An answer that cannot be written is not reported as given: the user
    // is told, and the agent is still in plan mode for the task.
    void undeliveredPlanAnswerIsReported()
    {
        m_store->update(kTask, [](TaskItem &t) {
            t.planFirst = true;
            // The decision below is placed in the store by hand, with no poll to set this status.
            t.status = TaskStatus::waiting;
        });
        Decision decision = Decision::make(kTask, "Plano pronto pra revisar", Decision::Kind::approval, m_store->now());
        decision.plan = QString("1. a");
        // The folder was never created, so the answer file cannot be written there.
        decision.request = m_home.filePath("gone/folder/R1");
        m_store->live().setDecisions({decision});
        answerPlan(*m_store, decision, true, std::nullopt);
        // The question goes away even though the delivery failed; the alert and the kept planFirst
        // flag are what show the failure.
        QVERIFY(m_store->live().decisions().isEmpty());
        QVERIFY(m_store->navigation().errorMessage().has_value());
        QVERIFY(m_store->navigation().errorMessage()->startsWith("Não consegui entregar a resposta do plano"));
        QCOMPARE(task().planFirst, std::optional<bool>(true));
        QVERIFY(m_store->live().activity().value(kTask) != QString("Plano aprovado"));
    }

    void requestFilesOfTasks()
    {
        // The task's own folder speaks for it. A task copy is a git
        // checkout: the bridge asks git what it tracks there.
        QDir().mkpath(m_home.filePath("carrinho"));
        // An exit code of 0 also proves that git could be started, as execute() returns a negative
        // value otherwise.
        QCOMPARE(QProcess::execute("git", {"init", "-q", m_home.filePath("carrinho")}), 0);
        const QString own = m_home.filePath("carrinho/.varnel/rpc");
        writeFile(own + "/R1.req", json({{"cmd", "tasks"}}));
        // The shared folder cannot speak for the Maestro, which has a folder
        // of its own.
        writeFile(m_home.filePath("rpc/R2.req"),
                  json({{"cmd", "note"}, {"args", QJsonObject{{"text", "x"}}}, {"caller", kMaestro.toString(QUuid::WithoutBraces)}}));
        m_store->pollBridge();
        // The answers may come after pollBridge() has returned, so the test keeps the event loop
        // running until each file exists.
        QTRY_VERIFY(QFile::exists(own + "/R1.res"));
        QTRY_VERIFY(QFile::exists(m_home.filePath("rpc/R2.res")));
        // The line opens with the first six digits of kTask and ends with its title. It is the
        // whole text, so the Maestro is not listed as a task.
        QCOMPARE(QJsonDocument::fromJson(readFile(own + "/R1.res")).object().value("text").toString(),
                 QString("0f1e2d · Trabalhando · Outra CLI · 0 passo(s) · carrinho"));
        // The request names the Maestro as its caller and is still refused as if someone else had
        // sent it. The extra parentheses keep the commas inside the braces from splitting the
        // macro's arguments.
        QCOMPARE(QJsonDocument::fromJson(readFile(m_home.filePath("rpc/R2.res"))).object(),
                 (QJsonObject{{"ok", false}, {"text", "Só o maestro escreve o plano."}}));
    }

    // The store is not started here, so no timer polls: a request is answered
    // only because its folder woke the channels.
    void requestWakesTheChannels()
    {
        const QString shared = m_home.filePath("rpc");
        // The watch may start a little after install(). Publishing before it is in place could
        // leave the request unseen, as no poll follows in this test.
        QTRY_VERIFY(m_channels->watching(shared));
        QVERIFY(m_channels->watching(approvals()));
        publishRequest(shared, "W1", json({{"cmd", "note"}, {"args", QJsonObject{{"text", "x"}}}}));
        QTRY_VERIFY(QFile::exists(shared + "/W1.res"));
        QCOMPARE(QJsonDocument::fromJson(readFile(shared + "/W1.res")).object(),
                 (QJsonObject{{"ok", false}, {"text", "Só o maestro escreve o plano."}}));

        // A permission request wakes them as well.
        writeFile(request(7) + ".req", bash("sudo ls"));
        QTRY_VERIFY(QFile::exists(request(7) + ".res"));
    }

    void folderOfANewTaskIsWatched()
    {
        QTRY_VERIFY(m_channels->watching(m_home.filePath("rpc")));
        const QString copy = m_home.filePath("quiosque");
        const QString own = copy + "/.varnel/rpc";
        // The request folder and the repository exist before the task does, so the check below
        // shows that a folder on disk is not watched until a task owns it.
        QDir().mkpath(own);
        QCOMPARE(QProcess::execute("git", {"init", "-q", copy}), 0);
        QVERIFY(!m_channels->watching(own));

        TaskItem added;
        added.projectID = m_store->catalog().projects().first().id;
        added.title = "quiosque";
        added.worktree = copy;
        added.status = TaskStatus::running;
        QList<TaskItem> tasks = m_store->tasks();
        tasks.append(added);
        // setTasks() takes the whole list, so the two tasks from init() are kept in it. The list
        // is used again below to take the new task out.
        m_store->setTasks(tasks);
        QTRY_VERIFY(m_channels->watching(own));

        publishRequest(own, "W2", json({{"cmd", "note"}, {"args", QJsonObject{{"text", "x"}}}}));
        QTRY_VERIFY(QFile::exists(own + "/W2.res"));

        // A task that goes leaves the watch.
        tasks.removeLast();
        m_store->setTasks(tasks);
        QTRY_VERIFY(!m_channels->watching(own));
    }

    // A request folder that is a link is not followed: the watch would be
    // held on wherever the link points.
    void linkedRequestFolderIsNotWatched()
    {
        QTRY_VERIFY(m_channels->watching(m_home.filePath("rpc")));
        QList<TaskItem> tasks = m_store->tasks();
        QStringList folders;
        // Two copies alike but for the request folder: "banca" gets a real one and "feira" a link.
        // The loop creates just the .varnel parent, which leaves the name rpc free for either.
        for (const QString &name : {QStringLiteral("banca"), QStringLiteral("feira")}) {
            const QString copy = m_home.filePath(name);
            QDir().mkpath(copy + "/.varnel");
            QCOMPARE(QProcess::execute("git", {"init", "-q", copy}), 0);
            TaskItem added;
            added.projectID = m_store->catalog().projects().first().id;
            added.title = name;
            added.worktree = copy;
            added.status = TaskStatus::running;
            tasks.append(added);
            folders.append(copy + "/.varnel/rpc");
        }
        QDir().mkpath(folders[0]);
        const QString elsewhere = m_home.filePath("fora");
        QDir().mkpath(elsewhere);
        // The first argument is the target and the second the link, so feira's request folder
        // leads to "fora".
        QVERIFY(QFile::link(elsewhere, folders[1]));
        m_store->setTasks(tasks);
        // Waiting for the real folder first gives the next check its meaning: otherwise the link
        // might be unwatched just because the new tasks had not been looked at yet.
        QTRY_VERIFY(m_channels->watching(folders[0]));
        QVERIFY(!m_channels->watching(folders[1]));

        // The poll, which runs every check, answers the real folder and
        // still reads nothing through the link.
        publishRequest(folders[0], "L1", json({{"cmd", "tasks"}}));
        // Published at the target, where it would also be visible through feira's link.
        publishRequest(elsewhere, "L2", json({{"cmd", "tasks"}}));
        m_store->pollBridge();
        // L1's answer shows that the poll has done its work, so the missing answer to L2 is not a
        // matter of checking too early. L2.req must also still be there, untaken.
        QTRY_VERIFY(QFile::exists(folders[0] + "/L1.res"));
        QVERIFY(QFile::exists(elsewhere + "/L2.req"));
        QVERIFY(!QFile::exists(elsewhere + "/L2.res"));

        // The watch itself refuses a link it is handed.
        FolderWatch watch(QStringLiteral(".req"));
        // The link's target is passed as well and is held, so it is the link that is refused and
        // not the folder behind it.
        watch.follow({folders[1], elsewhere});
        QVERIFY(watch.works());
        QVERIFY(watch.holds(elsewhere));
        QVERIFY(!watch.holds(folders[1]));
    }

    void pollAnswersWithoutTheWatch()
    {
        // Turned off before the request is published, so its answer has to come from the poll.
        m_channels->watchFolders(false);
        const QString shared = m_home.filePath("rpc");
        QVERIFY(!m_channels->watching(shared));
        publishRequest(shared, "W3", json({{"cmd", "note"}, {"args", QJsonObject{{"text", "x"}}}}));
        // What the store's timer runs.
        m_store->pollBridge();
        QTRY_VERIFY(QFile::exists(shared + "/W3.res"));
        // Polling does not bring the watch back.
        QVERIFY(!m_channels->watching(shared));
    }
};

// The main function runs a QCoreApplication: the QTRY checks get their event loop and no display
// is needed. The moc output is included below because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(AgentChannelsTest)
#include "tst_agentchannels.moc"
