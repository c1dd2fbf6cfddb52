// The models of the flow screens: the recording count's plural, the save
// sheet's default names (never one a stored flow has), start paths, the
// flow it stores and a save that could not be written; the flows menu's
// entries, its tooltip, the run-after-each-step switch stored in the state
// file and a deletion; the results panel's summary and rows. Lists are
// checked with QAbstractItemModelTester while they change.

#include "store/StoreTestEnv.h"
#include "support/FakeBrowserPage.h"

#include "BrowserFlows/FlowResultsModel.h"
#include "BrowserFlows/FlowsMenuModel.h"
#include "BrowserFlows/RecordFlowModel.h"
#include "BrowserFlows/SaveFlowModel.h"

#include "Browser/BrowserFlows.h"
#include "Browser/BrowserTab.h"
#include "BrowserTools/FlowRunState.h"
#include "BrowserTools/FlowStore.h"
#include "Foundation/IdText.h"
#include "Store/Navigation.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace StoreTest;

namespace {

// Makes a flow with a single click step and leaves the check and the start path at their defaults.
// The id is left to BrowserFlow as well: the menu and deletion tests tell two of these flows apart
// by id, so two calls must give different ids.
BrowserFlow flowNamed(const QString &name)
{
    BrowserFlow flow;
    flow.name = name;
    // FlowStep's fields here are the kind, the selector, the typed value, the text of the clicked
    // element and the mark of a password. A click has a text and no value; a typed step has a
    // value and no text.
    flow.steps = {FlowStep{u"click"_s, u"#ir"_s, std::nullopt, u"Ir"_s, false}};
    return flow;
}

// Replays answer at once with the results the test set.
class InstantFlows final : public BrowserFlows
{
public:
    // Installing itself on construction means a test only has to declare one of these before a run
    // is started; neither the models nor FlowRunState are handed it.
    InstantFlows() { install(this); }
    QList<FlowResult> answer;
    // One entry for each call of runFlows, in call order. An empty optional is a run of all the
    // flows, so a list holding one empty optional is not the same as an empty list.
    QList<std::optional<QUuid>> asked;
    // Reads the real flows file, so flows a test saves or deletes are the ones seen here.
    QList<BrowserFlow> flows(const QUuid &project) const override { return FlowStore::load(project); }
    QCoro::Task<QList<FlowResult>> runFlows(QUuid, std::optional<QUuid> only) override
    {
        asked.append(only);
        // There is no co_await in this coroutine, so it runs to its end without waiting for the
        // event loop. The tests still use QTRY macros after a run, since the caller may take up
        // the answer later.
        const QList<FlowResult> out = answer;
        co_return out;
    }
};

} // namespace

// The fixture rebuilds the store, the run state, one project and one running task around each test
// function and each data row, so nothing a test stores in them reaches the next. The models take
// no store in their constructors: they find it, and the run state, through the shared pointers
// init() sets, so a model has to be made after init() and be gone before cleanup(). Being locals
// of the test functions, they are.
class FlowScreenModelsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    std::unique_ptr<FlowRunState> runs;
    Project project;
    TaskItem task;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        // The store is shared before the run state is made and before a test makes its models,
        // which have no other way to reach it.
        AppStore::setShared(store.get());
        runs = std::make_unique<FlowRunState>();
        FlowRunState::setShared(runs.get());
        project = makeProject(u"loja"_s);
        // The project goes in ahead of the task that names it by id; a model given only the task's
        // id gets its project through that task.
        store->catalog().setProjects({project});
        task = makeTask(project.id, u"cupom"_s, TaskStatus::running);
        store->setTasks({task});
    }

    void cleanup()
    {
        // Both shared pointers are cleared before the objects are destroyed, so that nothing
        // running during the teardown can reach a deleted store or run state through them.
        FlowRunState::setShared(nullptr);
        AppStore::setShared(nullptr);
        runs.reset();
        store.reset();
    }

    // Only 1 takes the singular "passo"; 0 takes the plural like 2 and 11, as Portuguese counts
    // are written on this control.
    void countText_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << u"Gravando · 0 passos"_s;
        QTest::newRow("one") << 1 << u"Gravando · 1 passo"_s;
        QTest::newRow("two") << 2 << u"Gravando · 2 passos"_s;
        QTest::newRow("eleven") << 11 << u"Gravando · 11 passos"_s;
    }
    void countText()
    {
        QFETCH(int, steps);
        QFETCH(QString, text);
        QCOMPARE(RecordFlowModel::countText(steps), text);
    }

    // The control follows the tab: no address, no recording; stopping keeps
    // the address where the recording began, not the one at the stop.
    void recordingFollowsTheTab()
    {
        // The engine and the folder are declared before the tab, and the tab before the model.
        // Locals die in reverse order, so the model goes first and the engine outlives the page it
        // made.
        FakeBrowserEngine engine;
        QTemporaryDir shots;
        BrowserTab tab(task.id, shots.path(), engine.makePage(task.id, BrowserDevice::desktop));
        RecordFlowModel model;
        model.setTab(&tab);
        model.setTaskId(IdText::of(task.id));
        // The project is derived from the task's id, not from the tab: makeTask gave the task this
        // project's id in init().
        QCOMPARE(model.projectId(), IdText::of(project.id));
        QVERIFY(!model.canRecord());
        // start() checks the address itself. Calling it without one leaves the model idle, so the
        // rule does not depend on the button being disabled.
        model.start();
        QVERIFY(!model.recording());

        tab.load(QUrl(u"http://localhost:3000/entrar?volta=1"_s));
        // The fake page reports the end of a load when the test says so, with the address and
        // title given here. The cast holds because the page came from FakeBrowserEngine.
        static_cast<FakeBrowserPage *>(tab.page())->finishAt(QUrl(u"http://localhost:3000/entrar?volta=1"_s), u"Loja"_s);
        QVERIFY(model.canRecord());
        // The spy is made after the load, so the signals it counts come from start() on and not
        // from the address arriving.
        QSignalSpy changed(&model, &RecordFlowModel::changed);
        model.start();
        QVERIFY(model.recording());
        QVERIFY(!changed.isEmpty());
        QCOMPARE(model.countText(), u"Gravando · 0 passos"_s);
        // This is the form in which the page reports a user's action: "t" marks it as part of a
        // recording and "kind" becomes the step's kind. The count moves from 0 to 1 within the
        // call, with no wait.
        tab.handleBridgeMessage(QJsonObject{{"t", "rec"}, {"kind", "click"}, {"selector", "#entrar"}, {"text", "Entrar"}});
        QCOMPARE(model.countText(), u"Gravando · 1 passo"_s);
        // A page load in the middle of a recording must not end it or empty it: the next message
        // makes step 2, not step 1.
        static_cast<FakeBrowserPage *>(tab.page())->finishAt(QUrl(u"http://localhost:3000/painel"_s), u"Painel"_s);
        tab.handleBridgeMessage(QJsonObject{{"t", "rec"}, {"kind", "type"}, {"selector", "#busca"}, {"value", "bota"}});
        QCOMPARE(model.countText(), u"Gravando · 2 passos"_s);

        // A pending flow exists only between stop() and clearPending(); until then its id is an
        // empty string, which is how the absence of one is read.
        QVERIFY(model.pendingId().isEmpty());
        model.stop();
        QVERIFY(!model.recording());
        QVERIFY(!model.pendingId().isEmpty());
        QCOMPARE(model.pending()->steps.size(), 2);
        // The page is at /painel by now, so this fails if the start is read at the stop. The query
        // volta=1 is part of what is kept.
        QCOMPARE(model.pending()->start, std::optional<QUrl>(QUrl(u"http://localhost:3000/entrar?volta=1"_s)));
        const QString first = model.pendingId();
        model.clearPending();
        QVERIFY(model.pendingId().isEmpty());
        // Stopping at once still gives a pending flow, with no steps. Its id differs from the
        // first one's, so the two recordings can be told apart, and the two earlier steps are not
        // carried over.
        model.start();
        model.stop();
        QVERIFY(model.pendingId() != first);
        QVERIFY(model.pending()->steps.isEmpty());
    }

    // The number tried first is the count of stored flows plus one, and it goes up while a stored
    // flow has exactly that name. With "Fluxo 3" and "Fluxo 4" stored the count gives 3, which is
    // taken, then 4, taken too, then 5.
    void defaultName_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << QStringList() << u"Fluxo 1"_s;
        QTest::newRow("two") << QStringList{u"Login"_s, u"Carrinho"_s} << u"Fluxo 3"_s;
        // After a deletion the count's name may be a stored flow's.
        QTest::newRow("taken") << QStringList{u"Fluxo 2"_s} << u"Fluxo 3"_s;
        QTest::newRow("several taken") << QStringList{u"Fluxo 3"_s, u"Fluxo 4"_s} << u"Fluxo 5"_s;
        // Numbers below the count plus one are not tried: two flows are stored, so the answer is 3
        // although "Fluxo 2" is free.
        QTest::newRow("lower names are free") << QStringList{u"Fluxo 1"_s, u"Login"_s} << u"Fluxo 3"_s;
        // Names are compared with their case. One stored flow gives "Fluxo 2", and "fluxo 2" does
        // not clash with it.
        QTest::newRow("case counts") << QStringList{u"fluxo 2"_s} << u"Fluxo 2"_s;
    }
    void defaultName()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, name);
        QList<BrowserFlow> flows;
        for (const QString &n : stored)
            flows.append(flowNamed(n));
        QCOMPARE(SaveFlowModel::defaultName(flows), name);
    }

    // What is shown is the path with its query. Scheme, host, port and fragment are dropped, an
    // address with no path becomes "/", and so does a file address whatever its path is.
    void startText_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QString() << u"Começa em /"_s;
        QTest::newRow("host and port only") << u"http://localhost:3000"_s << u"Começa em /"_s;
        // The query's %2F has to stay encoded. Decoded it would read next=/home, which is no
        // longer the address that was recorded.
        QTest::newRow("path, query, fragment") << u"http://localhost:3000/app/login?next=%2Fhome#topo"_s
                                               << u"Começa em /app/login?next=%2Fhome"_s;
        QTest::newRow("file") << u"file:///tmp/site/index.html"_s << u"Começa em /"_s;
        QTest::newRow("encoded path") << u"http://127.0.0.1:8080/caf%C3%A9/a%20b"_s << u"Começa em /caf%C3%A9/a%20b"_s;
    }
    void startText()
    {
        QFETCH(QString, address);
        QFETCH(QString, text);
        PendingFlow pending;
        // An empty address leaves the start unset instead of setting an empty QUrl, so the "none"
        // row covers a recording without a start.
        if (!address.isEmpty())
            pending.start = QUrl(address);
        SaveFlowModel model;
        model.setPending(pending);
        QCOMPARE(model.startText(), text);
    }

    // Each row gives what is typed and what must be stored. Spaces, tabs and line breaks around
    // both texts go. A name that is blank after that falls back to the default one, which is
    // "Fluxo 3" because build() passes two stored flows.
    void build_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expect");
        QTest::addColumn<QString>("savedName");
        QTest::addColumn<QString>("savedExpect");
        QTest::newRow("as typed") << u"Login"_s << u"Bem-vinda"_s << u"Login"_s << u"Bem-vinda"_s;
        QTest::newRow("trimmed") << u"  Login \n"_s << u"\t Bem-vinda  "_s << u"Login"_s << u"Bem-vinda"_s;
        QTest::newRow("blank name") << u"   "_s << QString() << u"Fluxo 3"_s << QString();
        QTest::newRow("blank check") << u"Busca"_s << u" \n "_s << u"Busca"_s << QString();
    }
    void build()
    {
        QFETCH(QString, name);
        QFETCH(QString, expect);
        QFETCH(QString, savedName);
        QFETCH(QString, savedExpect);
        PendingFlow pending;
        pending.steps = {FlowStep{u"type"_s, u"#email"_s, u"ana@exemplo.com"_s, std::nullopt, false}};
        pending.start = QUrl(u"http://localhost:3000/entrar"_s);
        const BrowserFlow flow = SaveFlowModel::build(pending, name, expect, {flowNamed(u"A"_s), flowNamed(u"B"_s)});
        QCOMPARE(flow.name, savedName);
        QCOMPARE(flow.expectText.value_or(QString()), savedExpect);
        // The comparison above reads an unset check and an empty one alike. This one tells them
        // apart: a blank check must be stored as no check at all, not as an empty text to look
        // for.
        QCOMPARE(flow.expectText.has_value(), !savedExpect.isEmpty());
        QCOMPARE(flow.startPath, u"/entrar"_s);
        QCOMPARE(flow.steps, pending.steps);
    }

    // The sheet's model over a project with two flows: its rows, its name,
    // the warning of a typed name a flow has, and the save into the file.
    void sheetModelSaves()
    {
        // The two flows are in the file before the model is given the project, so its first
        // default name already counts them.
        FlowStore::save({flowNamed(u"Login"_s), flowNamed(u"Carrinho"_s)}, project.id);
        SaveFlowModel model;
        // The tester is attached while the model is empty, so it also watches the rows come in
        // when the pending flow is set.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setProjectId(IdText::of(project.id));
        // A project alone is not enough to save; there must be recorded steps too.
        QVERIFY(!model.canSave());
        PendingFlow pending;
        pending.steps = {FlowStep{u"click"_s, u"#entrar"_s, std::nullopt, u"Entrar"_s, false},
                         FlowStep{u"type"_s, u"#senha"_s, std::nullopt, std::nullopt, true}};
        model.setPending(pending);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0).data(SaveFlowModel::NumberRole).toString(), u"1"_s);
        // A click is labelled by the element's text when it has one. The password step below has
        // no text and no value, so its label falls back to the selector and says the password was
        // not recorded.
        QCOMPARE(model.index(0).data(SaveFlowModel::LabelRole).toString(), u"Clicar em \"Entrar\""_s);
        QCOMPARE(model.index(1).data(SaveFlowModel::LabelRole).toString(), u"Digitar (senha não gravada) em #senha"_s);
        QCOMPARE(model.name(), u"Fluxo 3"_s);
        QVERIFY(model.canSave());
        QVERIFY(!model.replaces());
        // The typed name is trimmed before it is compared, as it will be when stored, so spaces
        // around "Login" do not hide the clash. In lower case it is another name and replaces
        // nothing.
        model.setName(u" Login "_s);
        QVERIFY(model.replaces());
        model.setName(u"login"_s);
        QVERIFY(!model.replaces());
        model.setName(u"Entrada"_s);
        model.setExpect(u"Painel"_s);
        // Read just before the save, so the difference of exactly 1 belongs to that save. This
        // number is how others in the app learn that the flows file changed.
        const int version = store->live().flowsVersion();
        QVERIFY(model.save());
        QCOMPARE(store->live().flowsVersion(), version + 1);
        const QList<BrowserFlow> stored = FlowStore::load(project.id);
        QCOMPARE(stored.size(), 3);
        // A flow with a new name goes to the end of the list, after the two that were there.
        QCOMPARE(stored.last().name, u"Entrada"_s);
        QCOMPARE(stored.last().expectText, std::optional<QString>(u"Painel"_s));
        QCOMPARE(stored.last().steps, pending.steps);

        // A new recording starts over: its own default name, no check.
        model.setPending(PendingFlow{});
        // Three flows are stored by now, so the count gives 4. The name "Entrada" and the check
        // "Painel" belonged to the recording before.
        QCOMPARE(model.name(), u"Fluxo 4"_s);
        QVERIFY(model.expect().isEmpty());
        QVERIFY(model.empty());
        QVERIFY(!model.canSave());
        // save() refuses an empty recording by itself, without relying on the caller having asked
        // canSave(), and the file keeps its three flows.
        QVERIFY(!model.save());
        QCOMPARE(FlowStore::load(project.id).size(), 3);
    }

    // A flows file that cannot be written: the save says so and the sheet
    // is told it did not go.
    void aSaveThatCannotBeWrittenSaysSo()
    {
        // A file where the flows folder should be: nothing can be written.
        QFile blocker(FlowStore::folder());
        // Opening for writing creates the file. It works only while the folder does not exist yet,
        // since a directory cannot be opened this way, so nothing may save a flow earlier in this
        // test.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SaveFlowModel model;
        model.setProjectId(IdText::of(project.id));
        PendingFlow pending;
        pending.steps = {FlowStep{u"click"_s, u"#entrar"_s, std::nullopt, u"Entrar"_s, false}};
        model.setPending(pending);
        // With no message before the save, the one found after it must come from the save.
        QVERIFY(!store->navigation().errorMessage());
        QVERIFY(!model.save());
        QVERIFY(store->navigation().errorMessage().has_value());
        QVERIFY2(store->navigation().errorMessage()->startsWith(u"Não consegui gravar os fluxos"_s),
                 qPrintable(*store->navigation().errorMessage()));
        // Loading with the folder blocked gives an empty list, the same as for a project that has
        // no flows.
        QVERIFY(FlowStore::load(project.id).isEmpty());
    }

    // Each entry is flattened to "kind:title" so that one comparison checks kinds, titles and
    // order together. Without flows there are two notes, a separator and the switch, which makes 4
    // rows.
    void menuEntries()
    {
        const QList<FlowsMenuModel::Entry> none = FlowsMenuModel::entriesFor({});
        QStringList kinds;
        for (const FlowsMenuModel::Entry &e : none)
            kinds.append(e.kind + u':' + e.title);
        QCOMPARE(kinds, (QStringList{u"note:Nenhum fluxo gravado ainda"_s, u"note:Grave um pelo botão de gravar"_s,
                                     u"separator:"_s, u"toggle:Rodar a cada passo"_s}));
        const BrowserFlow login = flowNamed(u"Login"_s);
        const BrowserFlow cart = flowNamed(u"Carrinho"_s);
        kinds.clear();
        // The id is added after "@" only where an entry has one, so the expected list also proves
        // that the run entries alone carry a flow. Two flows give 7 entries: two runs, a
        // separator, run all, delete, a separator and the switch.
        for (const FlowsMenuModel::Entry &e : FlowsMenuModel::entriesFor({login, cart}))
            kinds.append(e.kind + u':' + e.title + (e.flowId.isEmpty() ? QString() : u'@' + e.flowId));
        QCOMPARE(kinds, (QStringList{u"run:Rodar Login@"_s + IdText::of(login.id),
                                     u"run:Rodar Carrinho@"_s + IdText::of(cart.id), u"separator:"_s,
                                     u"runAll:Rodar todos"_s, u"delete:Apagar"_s, u"separator:"_s,
                                     u"toggle:Rodar a cada passo"_s}));
    }

    // While flows run the text leaves out the count: the last row has 3 flows and does not show
    // the number.
    void menuHelp_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("help");
        QTest::newRow("none") << 0 << false << u"Fluxos gravados (0)"_s;
        QTest::newRow("three") << 3 << false << u"Fluxos gravados (3)"_s;
        QTest::newRow("running") << 3 << true << u"Rodando os fluxos…"_s;
    }
    void menuHelp()
    {
        QFETCH(int, count);
        QFETCH(bool, running);
        QFETCH(QString, help);
        QCOMPARE(FlowsMenuModel::help(count, running), help);
    }

    // The menu follows the flows file, runs through the shared run state,
    // deletes a flow and stores the switch in the state file.
    void menuModelFollowsTheStore()
    {
        InstantFlows replays;
        replays.answer = {FlowResult{u"Login"_s, true, u"1 passo ok"_s}};
        FlowsMenuModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The list of flows is a model of its own beside the menu's entries, with its own rows to
        // keep right, so it gets its own tester.
        QAbstractItemModelTester flowsTester(model.flows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTaskId(IdText::of(task.id));
        QCOMPARE(model.count(), 0);
        QCOMPARE(model.rowCount(), 4);

        const BrowserFlow login = flowNamed(u"Login"_s);
        const BrowserFlow cart = flowNamed(u"Carrinho"_s);
        // saveFlow() is given the store, unlike the plain save() used to prepare files. The model
        // was told nothing by the test and still has the new count on the next line but one.
        QVERIFY(FlowStore::saveFlow(*store, login, project.id));
        QVERIFY(FlowStore::saveFlow(*store, cart, project.id));
        QCOMPARE(model.count(), 2);
        QCOMPARE(model.rowCount(), 7);
        QCOMPARE(model.help(), u"Fluxos gravados (2)"_s);
        QCOMPARE(model.flows()->index(1).data(FlowListModel::NameRole).toString(), u"Carrinho"_s);

        model.run(IdText::of(cart.id));
        // The run may end only after a turn of the event loop, so its end is waited for before the
        // results are read.
        QTRY_VERIFY(!model.running());
        QCOMPARE(replays.asked, QList<std::optional<QUuid>>{cart.id});
        // Results are kept under the task, not the flow. There is one because the prepared answer
        // has one, whichever flow was asked for.
        QCOMPARE(runs->resultsOf(task.id)->size(), 1);
        model.runAll();
        QTRY_COMPARE(replays.asked.size(), 2);
        QCOMPARE(replays.asked.last(), std::optional<QUuid>());

        model.remove(IdText::of(login.id));
        QCOMPARE(model.count(), 1);
        QCOMPARE(FlowStore::load(project.id).first().name, u"Carrinho"_s);

        QVERIFY(!model.runFlows());
        model.setRunFlows(true);
        QVERIFY(model.runFlows());
        QCOMPARE(store->project(project.id)->runFlows, std::optional<bool>(true));
        // The store writes its state file in the background; reading it without this wait could
        // find the text from before the switch.
        store->waitForWrites();
        QFile state(statePath());
        QVERIFY(state.open(QIODevice::ReadOnly));
        QVERIFY2(state.readAll().contains("\"runFlows\": true"), "the switch is in the state file");
        model.setRunFlows(false);
        // Turning the switch off stores an explicit false; the project's choice does not go back
        // to being unset.
        QCOMPARE(store->project(project.id)->runFlows, std::optional<bool>(false));
    }

    // The verb stays "falhou" for every number above zero here; only zero changes the sentence.
    void summary_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << 0 << u"tudo passou"_s;
        QTest::newRow("one") << 1 << u"1 falhou"_s;
        QTest::newRow("two") << 2 << u"2 falhou"_s;
    }
    void summary()
    {
        QFETCH(int, failures);
        QFETCH(QString, summary);
        QCOMPARE(FlowResultsModel::summary(failures), summary);
    }

    // The panel's rows follow the task's results; another task's do not
    // reach it; closing lets them go.
    void resultsFollowTheRunState()
    {
        InstantFlows replays;
        FlowResultsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTaskId(IdText::of(task.id));
        QVERIFY(!model.shown());
        QCOMPARE(model.rowCount(), 0);

        // setTasks() replaces the whole list, so the first task is given again. The new one is
        // last, which is how the lines below reach it.
        store->setTasks({task, makeTask(project.id, u"outra"_s, TaskStatus::running)});
        replays.answer = {FlowResult{u"Login"_s, true, u"3 passos ok"_s}};
        runs->run(store->tasks().last().id, std::nullopt);
        // Waiting for the other task's results first gives the next check its meaning: the panel
        // stays closed with those results present, not because they have yet to arrive.
        QTRY_VERIFY(runs->resultsOf(store->tasks().last().id).has_value());
        QVERIFY(!model.shown());

        replays.answer = {FlowResult{u"Login"_s, true, u"3 passos ok"_s},
                          FlowResult{u"Carrinho"_s, false, u"Passo 2: não achei \"Pagar\""_s},
                          FlowResult{u"Busca"_s, false, u"Erro no console: x"_s}};
        runs->run(task.id, std::nullopt);
        QTRY_VERIFY(model.shown());
        QCOMPARE(model.rowCount(), 3);
        // One of the three results passed, which leaves 2 failures, and the summary is made from
        // that number.
        QCOMPARE(model.failures(), 2);
        QCOMPARE(model.summary(), u"2 falhou"_s);
        QCOMPARE(model.index(0).data(FlowResultsModel::SymbolRole).toString(), u"checkmark.circle.fill"_s);
        QCOMPARE(model.index(1).data(FlowResultsModel::SymbolRole).toString(), u"xmark.octagon.fill"_s);
        QCOMPARE(model.index(1).data(FlowResultsModel::MessageRole).toString(), u"Passo 2: não achei \"Pagar\""_s);

        // Nothing to run: one failed row that says so.
        replays.answer = {};
        runs->run(task.id, std::nullopt);
        // The row count falls from 3 to 1, so waiting for 1 cannot be met by the results of the
        // run before.
        QTRY_COMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0).data(FlowResultsModel::NameRole).toString(), u"Fluxos"_s);
        QCOMPARE(model.index(0).data(FlowResultsModel::MessageRole).toString(), u"Nenhum fluxo gravado neste projeto."_s);
        // The row that stands for an empty run counts as a failure, so the summary must not say
        // that everything passed.
        QCOMPARE(model.summary(), u"1 falhou"_s);

        // Closing removes this task's results from the shared run state instead of hiding the
        // panel over them. The other task's results stay.
        model.close();
        QVERIFY(!model.shown());
        QVERIFY(!runs->resultsOf(task.id));
        QVERIFY(runs->resultsOf(store->tasks().last().id));
    }
};

// The test class is declared in this source file, so the moc output has to be included at its end;
// without that include the class's meta-object would not be linked.
QTEST_MAIN(FlowScreenModelsTest)
#include "tst_flowscreenmodels.moc"
