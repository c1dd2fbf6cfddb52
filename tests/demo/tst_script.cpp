// The demonstration's story on a real store, on a clock the test moves:
// what the store holds after each step, the two questions answered, denied
// or left alone, the profiles the sample tasks take, and that stopping at
// any pause leaves nothing behind and changes nothing afterwards.

#include "demo/SteppedClock.h"
#include "store/StoreTestEnv.h"
#include "support/FakeTerminals.h"

#include "Attention/DecisionAnswering.h"
#include "Channels/AgentChannels.h"
#include "Demo/DemoMode.h"
#include "Demo/DemoScript.h"
#include "Store/Navigation.h"

#include <QtTest>

using namespace StoreTest;

namespace {

// Plays the story on a store of its own in each test and compares what the store holds at chosen
// seconds. A test calls fresh, adds records of its own if it needs them, starts the demonstration
// and moves the time; steps happen only when the time is moved. Questions are answered through the
// app's own answer path, and the script notices an answer at its next poll. Because each pause
// follows the one before it, an early answer brings every later step forward. The script exists
// only while the demonstration is on, so ids needed after stopping are read before it.
QString statusWord(TaskStatus s)
{
    return rawText(s);
}

// One line per sample task (M, C, X: Maestro, Claude, Codex) and the
// number of pending decisions.
QString describe(const AppStore &store, const DemoScript &script)
{
    QStringList parts;
    // A task not yet made and a task no longer in the store both read as a dash, so the early rows
    // need no special case.
    auto one = [&](const char *name, const std::optional<QUuid> &id) {
        if (!id || !store.task(*id)) {
            parts << QString::fromLatin1(name) + QStringLiteral(" -");
            return;
        }
        const TaskItem t = *store.task(*id);
        QString line = QString::fromLatin1(name) + QLatin1Char(' ') + statusWord(t.status);
        // The quoted part is left out when the store has no activity for the task. "C review 3/4
        // steps 1" therefore also states that the activity was removed when the turn ended.
        if (store.live().activity().contains(t.id))
            line += QStringLiteral(" '") + store.live().activity().value(t.id) + QLatin1Char('\'');
        if (t.todos)
            line += QStringLiteral(" %1/%2").arg(t.todos->done).arg(t.todos->total);
        if (!t.turns.isEmpty())
            line += QStringLiteral(" steps %1").arg(t.turns.size());
        parts << line;
    };
    one("M", script.maestroID());
    one("C", script.claudeID());
    one("X", script.codexID());
    // Counts every pending question in the store, whoever asked it; the table's rows run without
    // real tasks, so it is the sample count there.
    parts << QStringLiteral("q=%1").arg(store.live().decisions().size());
    return parts.join(QStringLiteral("; "));
}

// Adds one for each sample task and each sample project. A story with all its tasks gives 3 + 1 =
// 4, and a stopped one must give 0.
int sampleRecords(const AppStore &store)
{
    int n = 0;
    for (const TaskItem &t : store.tasks())
        n += t.isDemo();
    for (const Project &p : store.catalog().projects())
        n += p.isDemo();
    return n;
}

} // namespace

class DemoScriptTest : public QObject
{
    Q_OBJECT

    Recorder rec;
    FakeTerminals terminals;
    SteppedTime time;
    std::unique_ptr<AppStore> store;
    // Built on a reference to the store, so it has to be destroyed before the store is replaced or
    // released.
    std::unique_ptr<AgentChannels> channels;
    std::unique_ptr<DemoMode> demo;

    // Builds everything a story needs but does not start it, so a test can still add projects,
    // tasks and questions that belong to the user. The demonstration and the channels are released
    // first, because both refer to the store that is replaced next.
    void fresh(const QList<AgentProfile> &profiles = {})
    {
        demo.reset();
        channels.reset();
        store = std::make_unique<AppStore>();
        // The app's own answer path for the questions (no request file:
        // the question goes, the task runs again, a denial droops).
        channels = std::make_unique<AgentChannels>(*store, QDir(home()).filePath(u"rpc"_qs),
                                                   QDir(home()).filePath(u"approvals"_qs));
        ApprovalOwner::install(channels.get());
        rec = Recorder();
        rec.install(*store);
        terminals.clear();
        time = SteppedTime();
        // Ties the store's dates to the stepped time, which lets a test compare the date of an
        // avatar moment to the millisecond.
        store->clock = [this] { return time.date(); };
        // The profiles are in place before any story starts, since the sample tasks take theirs
        // from this list.
        store->catalog().setProfiles(profiles);
        demo = std::make_unique<DemoMode>(*store, [this] { return std::make_unique<SteppedClock>(time); });
    }
    // Valid only between startDemo and stopDemo; after stopping, the demonstration has no script
    // to dereference.
    const DemoScript &script() const { return *demo->script(); }

    // Returns the first pending question of the task, or nothing when there is none. Callers that
    // dereference it directly do so at a second when the question is known to be open.
    std::optional<Decision> questionOf(const QUuid &task) const
    {
        for (const Decision &d : store->live().decisions())
            if (d.taskID == task)
                return d;
        return std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        // A runtime folder of the test's own, as the session gives the app.
        const QString runtime = scratch().filePath(u"runtime"_qs);
        QDir().mkpath(runtime);
        // The runtime folder is open to its owner alone, as the XDG base directory specification
        // requires.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    // Only resets the case. The store is built by fresh instead, because some tests pass profiles
    // to it.
    void init() { resetCase(); }
    // The approval owner is uninstalled before the channels it points to are destroyed, and the
    // store goes last, as the others refer to it.
    void cleanup()
    {
        demo.reset();
        ApprovalOwner::install(nullptr);
        channels.reset();
        store.reset();
    }

    // Each row gives the second at which a step happens and the whole state right after it, so an
    // unwanted change to another task fails the row as well. Every row plays its own story from
    // the start.
    void storyGoesStepByStep_data()
    {
        QTest::addColumn<double>("at");
        QTest::addColumn<QString>("expected");
        QTest::newRow("reads the project") << 0.0 << u"M running 'Lendo o projeto'; C -; X -; q=0"_qs;
        QTest::newRow("plans") << 2.2 << u"M running 'Atualizando o plano'; C -; X -; q=0"_qs;
        QTest::newRow("makes a subagent") << 3.8 << u"M running 'Criando um subagente'; C -; X -; q=0"_qs;
        QTest::newRow("claude reads")
            << 5.0 << u"M running 'Criando um subagente'; C running 'Lendo Checkout.tsx'; X -; q=0"_qs;
        // The Maestro's line and running state are gone as soon as both subagents work, and
        // Claude's list appears with 0 of 4 done.
        QTest::newRow("codex starts, claude edits")
            << 5.9 << u"M idle; C running 'Editando Cupom.tsx' 0/4; X running 'Trabalhando no terminal'; q=0"_qs;
        QTest::newRow("checkout")
            << 7.7 << u"M idle; C running 'Editando Checkout.tsx' 1/4; X running 'Trabalhando no terminal'; q=0"_qs;
        QTest::newRow("the note reaches codex")
            << 9.3 << u"M idle; C running 'Procurando aplicarCupom' 2/4; X running 'Lendo o recado do maestro'; q=0"_qs;
        // Asking changes the status and the number of questions but leaves the last activity line
        // in place.
        QTest::newRow("claude asks")
            << 10.7 << u"M idle; C waiting 'Procurando aplicarCupom' 2/4; X running 'Lendo o recado do maestro'; q=1"_qs;
        QTest::newRow("still asking after 8.8 s")
            << 19.5 << u"M idle; C waiting 'Procurando aplicarCupom' 2/4; X running 'Lendo o recado do maestro'; q=1"_qs;
        // Nobody answers the question asked at 10.7 s, so the story goes on 9 s later, at 19.7 s.
        // The row before it, at 19.5 s, shows the question still open.
        QTest::newRow("given up after 9 s")
            << 19.7
            << u"M idle; C running 'Rodando pnpm test --filter carrinho' 3/4; X running 'Lendo o recado do maestro'; q=0"_qs;
        // Saving the step ends the turn: the activity goes, the status becomes review and one step
        // is counted. The list stays at 3 of 4.
        QTest::newRow("claude's step")
            << 22.1 << u"M idle; C review 3/4 steps 1; X running 'Lendo o recado do maestro'; q=0"_qs;
        QTest::newRow("codex asks")
            << 26.7 << u"M idle; C review 3/4 steps 1; X waiting 'Lendo o recado do maestro'; q=1"_qs;
        // Codex asked at 26.7 s and is left alone for 7 s, which gives 33.7 s. The question is
        // gone and the task runs again.
        QTest::newRow("denied after 7 s")
            << 33.7 << u"M idle; C review 3/4 steps 1; X running 'Rodando os testes de novo'; q=0"_qs;
        QTest::newRow("codex's step") << 36.3 << u"M idle; C review 3/4 steps 1; X review steps 1; q=0"_qs;
        QTest::newRow("review")
            << 40.9 << u"M running 'Revisando as mudanças'; C review 3/4 steps 1; X review steps 1; q=0"_qs;
        QTest::newRow("report") << 43.5 << u"M idle; C review 3/4 steps 1; X review steps 1; q=0"_qs;
        // The merge moves Claude from review to idle and keeps its step; Codex stays in review.
        QTest::newRow("merged") << 44.7 << u"M idle; C idle 3/4 steps 1; X review steps 1; q=0"_qs;
    }
    void storyGoesStepByStep()
    {
        QFETCH(double, at);
        QFETCH(QString, expected);
        fresh();
        demo->startDemo();
        // Goes 10 ms past the step, so that rounding in the sum of the pauses cannot leave it just
        // ahead of the clock.
        time.advanceTo(at + 0.01);
        QCOMPARE(describe(*store, script()), expected);
    }

    void unansweredStoryLasts44_7Seconds()
    {
        fresh();
        demo->startDemo();
        const double end = time.runOut();
        // The end is a sum of many decimal pauses held as doubles, so it is compared with a small
        // tolerance and not for equality.
        QVERIFY2(std::abs(end - 44.7) < 1e-6, qPrintable(QString::number(end)));
        QVERIFY(script().ended());
        // The demonstration stays on, its records too.
        QVERIFY(store->live().demoRunning());
        // Three tasks and one project: reaching the end removes nothing, only stopping does.
        QCOMPARE(sampleRecords(*store), 4);
        QVERIFY(store->live().flash());
        QCOMPARE(store->live().flash()->text, u"Juntado em main"_qs);
        QCOMPARE(store->live().flash()->kind, IslandFlash::Kind::merged);
        QCOMPARE(store->live().flash()->taskID, *script().claudeID());
        const TaskItem maestro = *store->task(*script().maestroID());
        QCOMPARE(maestro.lastMessage.value_or(QString()),
                 u"Cupom e testes prontos. Revise os branches varnel/cupom-no-checkout e varnel/testes-do-carrinho."_qs);
        // Both parts of the plan are held in a single entry, so the size is 1 although the text
        // numbers two jobs.
        QCOMPARE(maestro.plan->size(), 1);
        QCOMPARE(maestro.plan->first().text,
                 u"1) Claude faz o cupom no checkout  2) Codex escreve os testes do carrinho"_qs);
        // The merge of a sample task claims no first merge of the day.
        QVERIFY(rec.firstMerge);
    }

    // Each saved step celebrates, as for any task; the second question,
    // left alone, is denied and the Codex avatar droops.
    void stepsAndTheDenialShowOnTheIslandAndAvatars_data()
    {
        QTest::addColumn<double>("at");
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("expected");
        QTest::newRow("claude's step") << 22.11 << u"claude"_qs << u"celebrate"_qs;
        QTest::newRow("codex denied") << 33.71 << u"codex"_qs << u"droop"_qs;
        QTest::newRow("codex's step") << 36.31 << u"codex"_qs << u"celebrate"_qs;
    }
    void stepsAndTheDenialShowOnTheIslandAndAvatars()
    {
        QFETCH(double, at);
        QFETCH(QString, who);
        QFETCH(QString, expected);
        fresh();
        demo->startDemo();
        time.advanceTo(at);
        const QUuid id = who == u"claude"_qs ? *script().claudeID() : *script().codexID();
        QVERIFY(store->live().avatarMoments().contains(id));
        const AvatarMoment moment = store->live().avatarMoments().value(id);
        QCOMPARE(moment.kind == AvatarMoment::Kind::droop ? u"droop"_qs : u"celebrate"_qs, expected);
        // The clock stands 10 ms past the step, so taking 10 ms off gives the time of the step:
        // 22.11 s becomes 22.10 s. The moment must carry the story's time and not the real one.
        QCOMPARE(moment.date, time.date().addMSecs(-10));
    }

    void answeringAtOnceShortensTheStory()
    {
        fresh();
        demo->startDemo();
        // The question came at 10.7 s and is polled every 0.2 s, at 10.9 and then at 11.1 s. An
        // answer at 11.0 s is therefore noticed at 11.1 s, which is why nothing has moved at 11.05
        // s but it has at 11.11 s.
        time.advanceTo(11.0);
        const std::optional<Decision> first = questionOf(*script().claudeID());
        QVERIFY(first);
        // The first flag is the answer itself: true allows the command, and the test below passes
        // false to deny it.
        DecisionAnswering::answer(*store, *first, true, false);
        // The next poll, 0.2 s after the last, goes on.
        time.advanceTo(11.05);
        QVERIFY(!store->live().activity().value(*script().claudeID()).startsWith(u"Rodando"_qs));
        time.advanceTo(11.11);
        QCOMPARE(store->live().activity().value(*script().claudeID()), u"Rodando pnpm test --filter carrinho"_qs);
        // Going on at 11.1 s instead of 19.7 s brings the rest forward by 8.6 s, so Codex asks at
        // 18.1 s instead of 26.7 s.
        time.advanceTo(18.2);
        const std::optional<Decision> second = questionOf(*script().codexID());
        QVERIFY(second);
        QCOMPARE(second->detail.value_or(QString()), u"rm -rf dist node_modules/.cache"_qs);
        QVERIFY(!second->reason);
        DecisionAnswering::answer(*store, *second, true, false);
        const double end = time.runOut();
        // Answered at 18.2 s, the second question is noticed at 18.3 s and not at 25.1 s, which
        // saves another 6.8 s. The end moves from 44.7 to 44.7 - 8.6 - 6.8 = 29.3 s, inside these
        // bounds.
        QVERIFY2(end > 28.8 && end < 29.35, qPrintable(QString::number(end)));
        // Codex may have no moment left or one from its saved step; only a droop would mean that
        // the allowed command was treated as denied.
        QVERIFY(!store->live().avatarMoments().contains(*script().codexID())
                || store->live().avatarMoments().value(*script().codexID()).kind != AvatarMoment::Kind::droop);
    }

    void denyingTheFirstQuestionByHandChangesNothingElse()
    {
        fresh();
        demo->startDemo();
        time.advanceTo(12.0);
        // At 12.0 s the question has been open for 1.3 s, so it can be dereferenced. The next
        // polls fall at 12.1 s, just before the check below.
        DecisionAnswering::answer(*store, *questionOf(*script().claudeID()), false, false);
        time.advanceTo(12.11);
        // The same line follows an allowed, a denied and an abandoned first question, so the
        // answer does not split the story into branches.
        QCOMPARE(store->live().activity().value(*script().claudeID()), u"Rodando pnpm test --filter carrinho"_qs);
        // The droop belongs to the task that was denied, and the other avatar must not get one.
        QCOMPARE(store->live().avatarMoments().value(*script().claudeID()).kind, AvatarMoment::Kind::droop);
        QVERIFY(!store->live().avatarMoments().contains(*script().codexID()));
    }

    void firstQuestionAsAsked()
    {
        fresh();
        demo->startDemo();
        // Taken 10 ms after the question appears at 10.7 s, before any poll could change it.
        time.advanceTo(10.71);
        const Decision d = *questionOf(*script().claudeID());
        QCOMPARE(d.text, u"Quer rodar um comando"_qs);
        QCOMPARE(d.kind, Decision::Kind::approval);
        QCOMPARE(d.detail.value_or(QString()), u"pnpm test --filter carrinho"_qs);
        QCOMPARE(d.reason.value_or(QString()), u"Roda os testes do carrinho"_qs);
        // The question has no request behind it, no lasting permission to offer and no plan
        // attached, so it is a plain approval for this one command.
        QVERIFY(!d.request && !d.always && !d.plan);
    }

    void sampleRecordsAsMade()
    {
        fresh();
        demo->startDemo();
        time.runOut();
        const Project project = *store->project(*script().projectID());
        QCOMPARE(project.name, u"Demonstração"_qs);
        QCOMPARE(project.path, demo->folder());
        QVERIFY(project.isDemo());
        // With no tests to run and no test command, the sample project gives the app nothing to
        // execute.
        QVERIFY(!project.runTests && !project.testCommand);
        QCOMPARE(store->catalog().selectedProjectID(), script().projectID());

        const TaskItem maestro = *store->task(*script().maestroID());
        const TaskItem claude = *store->task(*script().claudeID());
        const TaskItem codex = *store->task(*script().codexID());
        for (const TaskItem &t : {maestro, claude, codex}) {
            QVERIFY(t.isDemo());
            QCOMPARE(t.projectID, project.id);
            // All three tasks share the one sample folder; no worktree is made for any of them.
            QCOMPARE(t.worktree, demo->folder());
        }
        QVERIFY(maestro.isMaestro());
        // The Maestro has neither a branch nor a base commit nor a parent, while both subagents
        // have a branch of their own and name the Maestro as parent.
        QVERIFY(maestro.branch.isEmpty() && maestro.baseCommit.isEmpty() && !maestro.parentID);
        QCOMPARE(claude.branch, u"varnel/cupom-no-checkout"_qs);
        QCOMPARE(codex.branch, u"varnel/testes-do-carrinho"_qs);
        QCOMPARE(claude.baseCommit, u"demo"_qs);
        QCOMPARE(claude.parentID, maestro.id);
        QCOMPARE(codex.parentID, maestro.id);
        QVERIFY(!claude.isMaestro() && !claude.plan);

        // Holds a reference to the task, not a copy. That is fine here because both tasks are
        // locals that outlive the loop.
        struct Step { const TaskItem &task; qint64 added, deleted, files; const char *title; };
        for (const Step &s : {Step{claude, 48, 6, 3, "Adiciona cupom no checkout"},
                              Step{codex, 112, 0, 2, "Cria testes do carrinho"}}) {
            QCOMPARE(s.task.turns.size(), 1);
            const Turn &turn = s.task.turns.first();
            QCOMPARE(turn.index, 1);
            // The commits are the plain names "demo" and "demo1", not hashes. The step's parent
            // equals the task's base commit, as it would for a real first step.
            QCOMPARE(turn.commit, u"demo1"_qs);
            QCOMPARE(turn.parent, u"demo"_qs);
            QCOMPARE(turn.kind, TurnKind::agent);
            QCOMPARE(turn.prompt.value_or(QString()), s.task.title);
            // The step's summary and the task's last message are the same text, so changing one in
            // the story means changing the other.
            QCOMPARE(turn.summary, s.task.lastMessage);
            QCOMPARE(turn.added, s.added);
            QCOMPARE(turn.deleted, s.deleted);
            QCOMPARE(turn.files, s.files);
            QCOMPARE(turn.aiTitle.value_or(QString()), QString::fromUtf8(s.title));
        }
        // Saving the two steps flashes nothing on the island; the single flash of the whole story
        // is the merge.
        QCOMPARE(rec.flashed.size(), 1);
        QCOMPARE(rec.flashed.last().kind, IslandFlash::Kind::merged);
    }

    // Rows list the kinds in the store's order and expect the agent and the profile index for each
    // subagent. A dash means that the task was made without a profile.
    void profilesOfTheSampleTasks_data()
    {
        QTest::addColumn<QStringList>("kinds");  // the store's profiles, in order
        QTest::addColumn<QString>("expected");   // agent/profile index of claude, codex
        QTest::newRow("no profile") << QStringList{} << u"claude/- codex/-"_qs;
        // Claude takes the profile of its own kind although it comes second. There is none for
        // Codex, so the second subagent takes the Gemini profile and its agent changes with it.
        QTest::newRow("gemini then claude") << QStringList{u"gemini"_qs, u"claude"_qs} << u"claude/1 gemini/0"_qs;
        // A profile of the same kind wins over an earlier one of another kind: Codex takes index 2
        // and not Gemini at index 1.
        QTest::newRow("claude, gemini, codex")
            << QStringList{u"claude"_qs, u"gemini"_qs, u"codex"_qs} << u"claude/0 codex/2"_qs;
        // Claude's profile is already taken by the first subagent and is not shared, so the second
        // stays Codex without a profile.
        QTest::newRow("only claude") << QStringList{u"claude"_qs} << u"claude/0 codex/-"_qs;
    }
    void profilesOfTheSampleTasks()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QString, expected);
        QList<AgentProfile> profiles;
        for (const QString &k : kinds) {
            AgentProfile p;
            p.kind = *agentKindFromRaw(k);
            p.name = k;
            profiles << p;
        }
        fresh(profiles);
        demo->startDemo();
        // Both subagents exist from 5.9 s on, so their ids can be read at 6.0 s.
        time.advanceTo(6.0);
        auto of = [&](const QUuid &id) {
            const TaskItem t = *store->task(id);
            QString index = u"-"_qs;
            for (int i = 0; i < profiles.size(); ++i)
                if (t.profileID == profiles[i].id)
                    index = QString::number(i);
            return rawText(t.agent) + QLatin1Char('/') + index;
        };
        QCOMPARE(of(*script().claudeID()) + QLatin1Char(' ') + of(*script().codexID()), expected);
        // The Maestro is a Claude agent in every row, even in the one without any profile.
        QCOMPARE(store->task(*script().maestroID())->agent, AgentKind::claude);
    }

    void stoppingAtAnyPauseLeavesNothing_data()
    {
        QTest::addColumn<double>("at");
        // Chosen to cover the different pauses: 10.8 and 15.0 s fall in the first question, 27.0
        // and 30.0 s in the second, and 50.0 s lies after the end at 44.7 s.
        for (double at : {0.0, 1.0, 2.5, 4.0, 5.5, 6.5, 8.0, 10.0, 10.8, 15.0, 20.0, 23.0, 27.0, 30.0, 35.0, 38.0,
                          41.0, 42.0, 44.0, 50.0})
            QTest::newRow(qPrintable(QString::number(at))) << at;
    }
    void stoppingAtAnyPauseLeavesNothing()
    {
        QFETCH(double, at);
        fresh();
        // Records of the user's own go in before the story: a project, a waiting task with an open
        // question, and an activity line. Each of them must come out of the demonstration
        // untouched.
        Project real = makeProject(u"loja"_qs);
        TaskItem mine = makeTask(real.id, u"frete"_qs, TaskStatus::waiting);
        store->catalog().setProjects({real});
        store->setTasks({mine});
        Decision realQuestion;
        realQuestion.id = QUuid::createUuid();
        realQuestion.taskID = mine.id;
        realQuestion.text = u"Posso?"_qs;
        store->live().setDecisions({realQuestion});
        store->live().editActivity([&](IdTextMap &m) { m.insert(mine.id, u"lendo"_qs); });

        demo->startDemo();
        // Kept before stopping, as the path is needed afterwards to check that the folder is gone.
        const QString folder = demo->folder();
        QVERIFY(QFileInfo(folder).isDir());
        time.advanceTo(at);
        const bool wasEnded = script().ended();
        demo->stopDemo();

        QCOMPARE(sampleRecords(*store), 0);
        QVERIFY(!store->live().demoRunning());
        QVERIFY(!demo->script());
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(store->tasks().size(), 1);
        QCOMPARE(store->catalog().projects().size(), 1);
        QCOMPARE(store->live().decisions().size(), 1);
        QCOMPARE(store->live().decisions().first().id, realQuestion.id);
        // An exact comparison: it fails if a sample line stays behind and also if stopping clears
        // the real one.
        QCOMPARE(store->live().activity().keys(), QList<QUuid>{mine.id});
        for (const QUuid &id : store->live().runningSince().keys())
            QCOMPARE(id, mine.id);
        // No flash at all is fine, but one about a sample task would point to a task that is gone.
        QVERIFY(!store->live().flash() || store->live().flash()->taskID == mine.id);
        // Starting the demonstration selects its own project, so stopping has to hand the
        // selection back to a real one.
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(real.id));
        QVERIFY(!store->navigation().selectedTaskID());
        // Nothing more happens, however long one waits.
        QVERIFY(!time.pending());
        const int changes = store->tasks().size() + store->live().decisions().size();
        // Longer than the whole story of 44.7 s, so any step still scheduled would come due here
        // and change the counts.
        time.advance(60);
        QCOMPARE(store->tasks().size() + store->live().decisions().size(), changes);
        Q_UNUSED(wasEnded);
    }

    // The columns say how many real projects exist and whether the user has moved to a real task.
    // With no real project there is nothing to fall back to, so the selection must end up empty.
    void stoppingRepairsTheSelection_data()
    {
        QTest::addColumn<int>("realProjects");
        QTest::addColumn<bool>("realTaskSelected");
        QTest::newRow("sample selected, two real projects") << 2 << false;
        QTest::newRow("sample selected, no real project") << 0 << false;
        QTest::newRow("a real task selected stays") << 1 << true;
    }
    void stoppingRepairsTheSelection()
    {
        QFETCH(int, realProjects);
        QFETCH(bool, realTaskSelected);
        fresh();
        QList<Project> projects;
        for (int i = 0; i < realProjects; ++i)
            projects << makeProject(QStringLiteral("p%1").arg(i));
        store->catalog().setProjects(projects);
        TaskItem mine;
        if (realProjects) {
            mine = makeTask(projects.first().id, u"frete"_qs);
            store->setTasks({mine});
        }
        demo->startDemo();
        time.advanceTo(6.0);
        // Establishes that a sample task is selected before stopping; without this the rows that
        // expect an empty selection would prove nothing.
        QCOMPARE(store->navigation().selectedTaskID(), script().maestroID());
        if (realTaskSelected)
            store->open(mine.id);
        demo->stopDemo();
        if (realTaskSelected)
            QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(mine.id));
        else
            QVERIFY(!store->navigation().selectedTaskID());
        // With two projects the selection falls to the first in the list; the second would fail.
        if (realProjects)
            QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(projects.first().id));
        else
            QVERIFY(!store->catalog().selectedProjectID());
    }

    void stopWithoutDemoChangesNothing()
    {
        fresh();
        Project real = makeProject(u"loja"_qs);
        store->catalog().setProjects({real});
        store->catalog().setSelectedProjectID(real.id);
        // The spies are attached after the project is set and selected, so they count only what
        // stopDemo emits.
        QSignalSpy tasks(store.get(), &AppStore::tasksChanged);
        QSignalSpy projects(store.get(), &AppStore::projectsChanged);
        demo->stopDemo();
        QCOMPARE(tasks.count(), 0);
        QCOMPARE(projects.count(), 0);
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(real.id));
        QVERIFY(!store->live().demoRunning());
    }

    void startingTwiceLeavesOneStory()
    {
        fresh();
        demo->startDemo();
        // At 20.0 s the first story is halfway, with steps still to come when the second start
        // replaces it.
        time.advanceTo(20.0);
        const QString first = demo->folder();
        demo->startDemo();
        QVERIFY(!QFileInfo::exists(first));
        // The new story gets a folder of its own, so nothing from the first one can be taken for
        // its files.
        QVERIFY(demo->folder() != first);
        time.runOut();
        int projects = 0, tasks = 0;
        for (const Project &p : store->catalog().projects())
            projects += p.isDemo();
        for (const TaskItem &t : store->tasks())
            tasks += t.isDemo();
        // One project and three tasks: had the first story kept running beside the second, its
        // records would be counted here as well.
        QCOMPARE(projects, 1);
        QCOMPARE(tasks, 3);
        QVERIFY(script().ended());
    }

    void sampleTasksHaveNoTerminal()
    {
        fresh();
        demo->startDemo();
        time.runOut();
        // The story opens no terminal; stopping closes whatever a sample
        // task may have had.
        QVERIFY(terminals.opened.isEmpty());
        QVERIFY(terminals.reopened.isEmpty());
        // The ids are copied before stopping, because the script that holds them goes with the
        // demonstration.
        const QList<QUuid> ids{*script().maestroID(), *script().claudeID(), *script().codexID()};
        demo->stopDemo();
        // A close is expected for each sample task although none was opened, so stopping does not
        // depend on knowing which terminals exist.
        for (const QUuid &id : ids)
            QVERIFY(terminals.calls.contains(u"close "_qs + id.toString()));
    }
};

QTEST_GUILESS_MAIN(DemoScriptTest)
#include "tst_script.moc"
