// The recorded flows put to work for a task, over a fake page: which flows
// run and in what order, the task copy's site that could not start, the
// activity line and the driven mark while they run, runs of one task that
// wait for each other, an end check that could not run failing, the agents'
// "flows" and "flow <name>" commands, the menu's run state, and the run
// after a real agent step that changed files, filed in that step with a
// flash when a flow broke.

#include "steps/StepsTestEnv.h"
#include "support/FakeAgentSettings.h"
#include "support/FakeBrowserPage.h"
#include "support/FakeTerminals.h"
#include "support/FakeTurnEnds.h"

#include "Browser/BrowserCommands.h"
#include "Browser/BrowserPreviews.h"
#include "Browser/BrowserTab.h"
#include "Browser/Browsers.h"
#include "BrowserTools/FlowRunState.h"
#include "BrowserTools/FlowRunner.h"
#include "BrowserTools/FlowRuns.h"
#include "BrowserTools/FlowStore.h"
#include "Lifecycle/StepJobs.h"
#include "Store/AppStore.h"
#include "Store/Previews.h"

#include <QJsonArray>
#include <QtTest>

// Shown when a reply differs.
char *toString(const CommandReply &reply)
{
    // QCOMPARE uses this overload for its failure text and frees the returned buffer with
    // delete[], so it has to be heap memory, which QTest::toString hands out. Both values go in by
    // one arg call, so a reply text that itself holds %1 prints unchanged.
    return QTest::toString(QString("{%1, \"%2\"}").arg(reply.ok ? "true" : "false", reply.text));
}

using namespace StepsTest;

namespace {

// Plays the site of a task's copy. The one field site answers both calls: while it holds an
// address the site counts as up, and a test resets it to play a site that cannot start. It has to
// be changed before the run that should see it.
class FakeSites final : public BrowserPreviews
{
public:
    FakeSites() { install(this); }
    std::optional<QUrl> site = QUrl(QStringLiteral("http://127.0.0.1:4000/"));
    // Counts the ensurePreview calls, so a test can prove that a run with nothing to replay never
    // asked for the site.
    int starts = 0;
    std::optional<QUrl> previewURL(const QUuid &) const override { return site; }
    // The body never awaits, so the answer is ready as soon as the call returns. An empty optional
    // means that the site did not come up.
    QCoro::Task<std::optional<QUrl>> ensurePreview(TaskItem) override
    {
        ++starts;
        // A copy: the promise may move from what it is given.
        const std::optional<QUrl> answer = site;
        co_return answer;
    }
};

// Turns a task into an optional that a test can poll. The task is taken by value so that it lives
// in this coroutine's frame until it ends, and result must stay alive just as long, since it is
// written through the pointer. Callers drop the returned task and watch the optional instead,
// which is how two runs can be started side by side.
template<class T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::optional<T> *result)
{
    *result = co_await std::move(task);
}

// Waits for a task from plain test code while the event loop keeps turning, so timers and queued
// answers still arrive. It throws on a time-out because QVERIFY returns without a value and cannot
// be used in a function that returns T.
template<class T>
T await(QCoro::Task<T> task)
{
    // Empty means not finished yet, which keeps a run that ended with an empty list apart from one
    // still going.
    std::optional<T> result;
    collect(std::move(task), &result);
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 60000))
        throw std::runtime_error("the task never finished");
    return std::move(*result);
}

// One click step, so a run that passes reads "1 passo ok". The expected text picks the ending the
// fake page gives: "quebra" is not found, "mudo" gets no answer, and other texts are found.
BrowserFlow flow(const QString &name, const std::optional<QString> &expect = std::nullopt)
{
    BrowserFlow f;
    f.name = name;
    f.startPath = QStringLiteral("/");
    f.steps = {FlowStep{QStringLiteral("click"), QStringLiteral("#ir"), std::nullopt, QStringLiteral("Ir"), false}};
    f.expectText = expect;
    return f;
}

// Puts name, verdict and message of each result in one string, such as "A ok: 1 passo ok", so that
// one list comparison checks them all and their order too.
QStringList summary(const QList<FlowResult> &results)
{
    QStringList out;
    for (const FlowResult &r : results)
        out.append(r.name + (r.passed ? QStringLiteral(" ok: ") : QStringLiteral(" falhou: ")) + r.message);
    return out;
}

} // namespace

// Each test saves flows to disk for the project, starts them through runs, the agents' commands,
// the menu state or a step's end, and reads back the results. On the way a run asks sites for the
// address and loads it in a page of the fake engine, whose answer function decides how each step
// ends. The store's live state shows the progress, collected in activity. Everything held by a
// pointer is built anew for each test.
class FlowRunsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBrowserEngine> engine;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<Browsers> browsers;
    std::unique_ptr<FlowRuns> runs;
    std::unique_ptr<FakeSites> sites;
    FakeTerminals terminals;
    FakeAgentSettings agentSettings;
    FakeTurnEnds ends;
    Project project;
    // The task as it was handed to the store. What a run changes later is in store->task(task.id),
    // not here.
    TaskItem task;
    // The task's activity line after each change signal, in order. An empty string stands for a
    // line that was taken down.
    QStringList activity;

    // Replaces all projects and tasks of the store with this one pair, and moves the task into the
    // project whatever project it came with. The store gets copies, so fields of project must be
    // set before the call.
    void useTask(const TaskItem &t)
    {
        task = t;
        task.projectID = project.id;
        store->catalog().setProjects({project});
        store->setTasks({task});
    }

    // Null until something has opened a page for the task, so a null here proves that a run never
    // touched the browser.
    BrowserTab *tab() const { return browsers->manager().existingTab(task.id); }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        // Flows are kept in files under this folder, so those of the test before would otherwise
        // be listed and replayed again.
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
        engine = std::make_unique<FakeBrowserEngine>();
        // Each load ends at once at the address asked for, with no network, so a replay can go
        // straight on to its steps.
        engine->onLoad = [](FakeBrowserPage *p, const QUrl &url) { p->finishAt(url, QStringLiteral("Loja")); };
        // Every target is there; the end text is there unless the flow
        // expects "quebra", and the page does not answer for "mudo".
        engine->answer = [](const FakeBrowserPage::Call &call) {
            // The check of the end text has three outcomes: the script fails to run ("mudo"), runs
            // and does not find the text ("quebra"), or runs and finds it. The first has ok false
            // and no value, so it can be told from a plain "not there".
            if (call.body == QLatin1String(FlowRunner::endTextScript)) {
                const QString t = call.arguments.value("t").toString();
                if (t == QLatin1String("mudo"))
                    return PageScriptResult{false, std::nullopt, QStringLiteral("tempo esgotado")};
                return PageScriptResult{true, QJsonValue(t != QLatin1String("quebra")), QString()};
            }
            if (call.body == QLatin1String(BrowserScripts::click))
                return PageScriptResult{true, QJsonValue(QStringLiteral("a \"Ir\"")), QString()};
            if (call.body == QLatin1String(BrowserScripts::type))
                return PageScriptResult{true, QJsonValue(QStringLiteral("OK")), QString()};
            // Scripts other than the three above get a plain true, so that they do not hold a
            // replay up.
            return PageScriptResult{true, QJsonValue(true), QString()};
        };
        store = std::make_unique<AppStore>();
        browsers = std::make_unique<Browsers>(*store, [](QString, QJsonObject) -> QCoro::Task<CommandReply> {
            co_return CommandReply{true, QStringLiteral("ok")};
        });
        // Built from the store and the tab manager, so both must exist by now. The menu state and
        // the commands are handed no FlowRuns of their own; the install below is what lets them
        // reach this one.
        runs = std::make_unique<FlowRuns>(*store, browsers->manager());
        BrowserFlows::install(runs.get());
        sites = std::make_unique<FakeSites>();
        project = Project();
        project.name = QStringLiteral("loja");
        TaskItem t;
        t.title = QStringLiteral("Tarefa");
        t.worktree = home() + QStringLiteral("/copia");
        t.status = TaskStatus::running;
        useTask(t);
        activity.clear();
        // A missing entry gives an empty string through value(), which is why the lists compared
        // below end in "". The store is new for each test, so the connection goes with it and no
        // change is noted twice.
        connect(store.get(), &AppStore::activityChanged, this,
                [this] { activity.append(store->live().activity().value(task.id)); });
        ends.clear();
    }

    void cleanup()
    {
        // Users go before what they use: runs works with the manager and the store, and browsers
        // with the store.
        runs.reset();
        browsers.reset();
        sites.reset();
        store.reset();
        engine.reset();
    }

    // B and C fail in different ways and yet each flow is replayed, so one failure does not end
    // the run.
    void theProjectsFlowsRunInFileOrder()
    {
        FlowStore::saveFlow(*store, flow(QStringLiteral("A")), project.id);
        FlowStore::saveFlow(*store, flow(QStringLiteral("B"), QStringLiteral("quebra")), project.id);
        FlowStore::saveFlow(*store, flow(QStringLiteral("C"), QStringLiteral("mudo")), project.id);
        // No flow id means all flows of the project.
        const QList<FlowResult> results = await(runs->runFlows(task.id, std::nullopt));
        QCOMPARE(summary(results), (QStringList{"A ok: 1 passo ok", "B falhou: No fim não apareceu \"quebra\"",
                                                "C falhou: No fim não deu pra conferir se apareceu \"mudo\": a página não "
                                                "respondeu."}));
        // The line goes from one flow's name to the next without a gap and is cleared once, after
        // the last.
        QCOMPARE(activity, (QStringList{"Rodando o fluxo A", "Rodando o fluxo B", "Rodando o fluxo C", ""}));
        QVERIFY(!store->live().activity().contains(task.id));
        // Driven while it ran, and no longer.
        QVERIFY(tab());
        QVERIFY(!tab()->agentDriving());
        // One page serves the whole run and is loaded anew for each flow: three flows, three
        // loads.
        QCOMPARE(engine->pageOf(task.id)->loads.size(), 3);

        // One of them, by its id.
        const QUuid b = FlowStore::load(project.id).at(1).id;
        // The file holds A, B, C in the order they were saved, so index 1 is B, and the run
        // returns B's result alone.
        QCOMPARE(summary(await(runs->runFlows(task.id, b))), (QStringList{"B falhou: No fim não apareceu \"quebra\""}));
        // An agent's command holding the page keeps its mark.
        tab()->setAgentDriving(true);
        // The mark was already set when this run began, so the run must not clear it at its end;
        // otherwise the agent's command would lose it midway.
        await(runs->runFlows(task.id, b));
        QVERIFY(tab()->agentDriving());
    }

    // An unknown task, a project without flows and an unknown flow id each give an empty list, and
    // this is found out before the site is started, a page is opened or a line is shown.
    void nothingToRunTouchesNothing()
    {
        QVERIFY(await(runs->runFlows(QUuid::createUuid(), std::nullopt)).isEmpty());
        QVERIFY(await(runs->runFlows(task.id, std::nullopt)).isEmpty());
        FlowStore::saveFlow(*store, flow(QStringLiteral("A")), project.id);
        QVERIFY(await(runs->runFlows(task.id, QUuid::createUuid())).isEmpty());
        QCOMPARE(sites->starts, 0);
        QVERIFY(!tab());
        QVERIFY(activity.isEmpty());
    }

    // With two flows saved there is still a single result, under the general name "Fluxos",
    // because the site is asked for once before the first flow.
    void aSiteThatCannotStartIsOneFailure()
    {
        FlowStore::saveFlow(*store, flow(QStringLiteral("A")), project.id);
        FlowStore::saveFlow(*store, flow(QStringLiteral("B")), project.id);
        sites->site.reset();
        QCOMPARE(summary(await(runs->runFlows(task.id, std::nullopt))),
                 (QStringList{"Fluxos falhou: Não consegui subir o site da cópia."}));
        QVERIFY(!tab());
        QVERIFY(activity.isEmpty());
    }

    void runsOfOneTaskWaitForEachOther()
    {
        FlowStore::saveFlow(*store, flow(QStringLiteral("A")), project.id);
        FlowStore::saveFlow(*store, flow(QStringLiteral("B")), project.id);
        std::optional<QList<FlowResult>> first;
        std::optional<QList<FlowResult>> second;
        // Neither call is waited for, so the second run is asked for while the first may still be
        // going.
        collect(runs->runFlows(task.id, std::nullopt), &first);
        collect(runs->runFlows(task.id, std::nullopt), &second);
        QTRY_VERIFY_WITH_TIMEOUT(first && second, 30000);
        // Two whole sequences, each closed by its empty line. Runs that overlapped would mix the
        // names or clear the line too early.
        QCOMPARE(activity, (QStringList{"Rodando o fluxo A", "Rodando o fluxo B", "", "Rodando o fluxo A",
                                        "Rodando o fluxo B", ""}));
        QCOMPARE(second->size(), 2);
        QVERIFY(!tab()->agentDriving());
    }

    // "flows" lists the project's flows; "flow" replays the one named (in
    // any letter case) or, bare, every one; the replies say each result.
    void theAgentsListFlowsAndRunThemByName()
    {
        BrowserCommands &commands = browsers->commands();
        // Sends the words in the form a command has, sub and args, so the lookup by name and the
        // wording of the reply are tested along with the run.
        auto run = [&](const QString &sub, const QStringList &words) {
            return await(commands.run(QJsonObject{{"sub", sub}, {"args", QJsonArray::fromStringList(words)}}, task));
        };
        QCOMPARE(run(QStringLiteral("flows"), {}),
                 (CommandReply{true, QStringLiteral("Nenhum fluxo gravado neste projeto. O usuário grava pelo botão de "
                                                    "gravar na aba Navegador.")}));
        // Listing no flows is an answer and comes back ok, while running none is a failure.
        QCOMPARE(run(QStringLiteral("flow"), {}), (CommandReply{false, QStringLiteral("Nenhum fluxo gravado neste projeto.")}));

        FlowStore::saveFlow(*store, flow(QStringLiteral("Login")), project.id);
        BrowserFlow buying = flow(QStringLiteral("Compra"), QStringLiteral("quebra"));
        buying.startPath = QStringLiteral("/loja");
        // The same step twice, so that the two flows show different counts in the list.
        buying.steps.append(buying.steps.first());
        FlowStore::saveFlow(*store, buying, project.id);
        // There may be no page at all yet, which counts as zero loads.
        const int loads = int(engine->pageOf(task.id) ? engine->pageOf(task.id)->loads.size() : 0);
        QCOMPARE(run(QStringLiteral("flows"), {}),
                 (CommandReply{true, QStringLiteral("Login: 1 passos, começa em /\nCompra: 2 passos, começa em /loja")}));
        // Listing replays nothing.
        QCOMPARE(engine->pageOf(task.id) ? int(engine->pageOf(task.id)->loads.size()) : 0, loads);

        QCOMPARE(run(QStringLiteral("flow"), {QStringLiteral("Pagar")}),
                 (CommandReply{false, QStringLiteral("Não achei o fluxo \"Pagar\". Veja: varnel browser flows")}));
        QCOMPARE(run(QStringLiteral("flow"), {QStringLiteral("LOGIN")}),
                 (CommandReply{true, QStringLiteral("passou · Login: 1 passo ok")}));
        // One broken flow makes the whole reply a failure, but the lines of those that passed stay
        // in it.
        QCOMPARE(run(QStringLiteral("flow"), {}),
                 (CommandReply{false, QStringLiteral("passou · Login: 1 passo ok\nFALHOU · Compra: No fim não apareceu "
                                                     "\"quebra\"")}));
        QVERIFY(!store->live().activity().contains(task.id));
    }

    void aFlowOnASiteThatCannotStartSaysSo()
    {
        FlowStore::saveFlow(*store, flow(QStringLiteral("A")), project.id);
        sites->site.reset();
        // What the site's start said while it tried.
        store->live().editActivity([&](IdTextMap &map) { map.insert(task.id, Previews::startingLine); });
        // A command without any args key works like a bare "flow".
        const CommandReply reply = await(browsers->commands().run(QJsonObject{{"sub", "flow"}}, task));
        QCOMPARE(reply, (CommandReply{false, QStringLiteral("FALHOU · Fluxos: Não consegui subir o site da cópia.")}));
        QVERIFY(!store->live().activity().contains(task.id));

        // A replay after a step (no command around it) takes the line down too.
        store->live().editActivity([&](IdTextMap &map) { map.insert(task.id, Previews::startingLine); });
        QCOMPARE(summary(await(runs->runFlows(task.id, std::nullopt))),
                 (QStringList{"Fluxos falhou: Não consegui subir o site da cópia."}));
        QVERIFY(!store->live().activity().contains(task.id));
    }

    void theMenusRunStateKeepsTheLastResults()
    {
        FlowRunState state;
        QSignalSpy running(&state, &FlowRunState::runningChanged);
        FlowStore::saveFlow(*store, flow(QStringLiteral("A")), project.id);
        // The second call comes while the first run is going and is ignored: one change signal
        // here, and one page load when it is over. The state has to be set before run returns,
        // since no event is handled between these lines.
        state.run(task.id, std::nullopt);
        state.run(task.id, std::nullopt);
        QVERIFY(state.isRunning(task.id));
        QCOMPARE(running.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!state.isRunning(task.id), 30000);
        QCOMPARE(summary(*state.resultsOf(task.id)), QStringList{"A ok: 1 passo ok"});
        QCOMPARE(engine->pageOf(task.id)->loads.size(), 1);

        // A flow deleted meanwhile: the run says there is nothing.
        state.run(task.id, QUuid::createUuid());
        QTRY_VERIFY_WITH_TIMEOUT(!state.isRunning(task.id), 30000);
        // runFlows returns an empty list for an unknown id; the menu state turns that into one
        // failed entry, so the person sees a reason and not a blank.
        QCOMPARE(summary(*state.resultsOf(task.id)), QStringList{"Fluxos falhou: Nenhum fluxo gravado neste projeto."});
        state.clearResults(task.id);
        QVERIFY(!state.resultsOf(task.id));
    }

    // expectB is given to both B and C. When both break, the flash names B alone, the first that
    // failed, while the step keeps all three results.
    void aRealAgentStepThatChangedFilesFilesItsResults_data()
    {
        QTest::addColumn<QString>("expectB");
        QTest::addColumn<bool>("siteUp");
        QTest::addColumn<QStringList>("filed");
        QTest::addColumn<QString>("flash");
        QTest::newRow("all pass") << QString() << true << QStringList{"A ok: 1 passo ok", "B ok: 1 passo ok", "C ok: 1 passo ok"}
                                  << QString();
        QTest::newRow("the second and third break")
            << QStringLiteral("quebra") << true
            << QStringList{"A ok: 1 passo ok", "B falhou: No fim não apareceu \"quebra\"",
                           "C falhou: No fim não apareceu \"quebra\""}
            << QStringLiteral("Fluxo quebrou: B");
        QTest::newRow("no site") << QString() << false << QStringList{"Fluxos falhou: Não consegui subir o site da cópia."}
                                 << QStringLiteral("Fluxo quebrou: Fluxos");
    }

    void aRealAgentStepThatChangedFilesFilesItsResults()
    {
        QFETCH(QString, expectB);
        QFETCH(bool, siteUp);
        QFETCH(QStringList, filed);
        QFETCH(QString, flash);
        // A working copy with real files, so that the step's count of changed files comes from an
        // actual change.
        TaskCopy copy = TaskCopy::make();
        copy.task.status = TaskStatus::running;
        project.path = copy.repo->path();
        project.runFlows = true;
        // Comes after the path and runFlows are set, because the store takes a copy of the
        // project.
        useTask(copy.task);
        // Joins the end of a step to the runs under test; without it the flows would not be
        // started by finishAgentTurn.
        ends.onFlows = [this](const QUuid &id, const Turn &turn) { runs->flowsAfter(id, turn); };
        const std::optional<QString> broken = expectB.isEmpty() ? std::nullopt : std::optional<QString>(expectB);
        FlowStore::saveFlow(*store, flow(QStringLiteral("A")), project.id);
        FlowStore::saveFlow(*store, flow(QStringLiteral("B"), broken), project.id);
        FlowStore::saveFlow(*store, flow(QStringLiteral("C"), broken), project.id);
        if (!siteUp)
            sites->site.reset();

        // The one changed file. A step with no changed files starts no flows, so this write is
        // what makes the run happen.
        copy.write(QStringLiteral("index.html"), "<p>novo</p>\n");
        Steps::finishAgentTurn(*store, task.id, QStringLiteral("Mude a página"), [] { return std::optional<QString>(); });
        // The step is stored first and its flows are filled in later, so both are waited for. The
        // size is checked first because first() needs a list that is not empty.
        QTRY_VERIFY_WITH_TIMEOUT(store->task(task.id)->turns.size() == 1 && store->task(task.id)->turns.first().flows, 60000);
        const Turn step = store->task(task.id)->turns.first();
        QCOMPARE(step.files, 1);
        QCOMPARE(summary(*step.flows), filed);
        QCOMPARE(store->live().flash() ? store->live().flash()->text : QString(), flash);
        if (store->live().flash())
            QCOMPARE(store->live().flash()->kind, IslandFlash::Kind::blocked);

        // The results are saved with the step: in the task's step file
        // beside the state file.
        store->waitForWrites();
        QFile state(home() + QStringLiteral("/state.json"));
        QVERIFY(state.open(QIODevice::ReadOnly));
        // The bytes of the state file and of all step files are searched together, so the check
        // holds whichever of them carries the results.
        QByteArray saved = state.readAll();
        for (const QFileInfo &stepFile : QDir(home() + QStringLiteral("/steps")).entryInfoList(QDir::Files)) {
            QFile steps(stepFile.filePath());
            QVERIFY(steps.open(QIODevice::ReadOnly));
            saved += steps.readAll();
        }
        QVERIFY(saved.contains("\"flows\""));
    }

    // Each row takes away one of the three conditions and keeps the other two, so a run in any row
    // points to the condition that was not looked at.
    void noFlowsRunAfterAStepUnlessTheProjectAsks_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("hasFlows");
        QTest::newRow("no file changed") << 0 << true << true;
        QTest::newRow("the project does not ask") << 2 << false << true;
        QTest::newRow("no flows") << 2 << true << false;
    }

    void noFlowsRunAfterAStepUnlessTheProjectAsks()
    {
        QFETCH(int, files);
        QFETCH(bool, asks);
        QFETCH(bool, hasFlows);
        if (asks)
            project.runFlows = true;
        useTask(task);
        if (hasFlows)
            FlowStore::saveFlow(*store, flow(QStringLiteral("A")), project.id);
        Turn turn;
        turn.files = files;
        // The step is put in the store as well, so that results filed by mistake would have a
        // place to land and be seen.
        store->update(task.id, [&](TaskItem &t) { t.turns.append(turn); });
        runs->flowsAfter(task.id, turn);
        // Nothing signals that a run did not happen, so the test gives a wrongly started one time
        // to show itself.
        QTest::qWait(1500);
        QVERIFY(!store->task(task.id)->turns.first().flows);
        QCOMPARE(sites->starts, 0);
        QVERIFY(!tab());
    }
};

QTEST_MAIN(FlowRunsTest)
#include "tst_flowruns.moc"
