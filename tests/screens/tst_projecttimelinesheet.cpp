// The project history sheet over a fixture store in Berlin, on the Tuesday
// after the spring clock change: the range, agent and archived filters, the
// rows' texts and tags, the empty states, opening a step, the filters
// starting over on each opening, and the real sheet: clicks on the filters,
// "Ver tudo", a row, Escape, and pictures dark and light.

#include "store/StoreTestEnv.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "ProjectTimeline/ProjectTimelineSheetModel.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>

using namespace Qt::StringLiterals;
using Rows = TimelineEntriesModel;

namespace {

// The year is fixed, and the zone is whatever the system zone is at the call. The tests call it
// after initTestCase() has set Berlin, so the hours are Berlin's wall clock on either side of the
// clock change.
QDateTime local(int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), QTimeZone::systemTimeZone());
}

// The index is written into the title, so step 2 becomes "Passo 2" and a row can be traced to its
// turn. With the defaults a step has no changed file, and tests, flows and review stay unset.
Turn step(qint64 index, const QDateTime &date, qint64 added = 0, qint64 deleted = 0, qint64 files = 0)
{
    Turn t;
    t.index = index;
    t.date = date;
    t.added = added;
    t.deleted = deleted;
    t.files = files;
    t.aiTitle = u"Passo %1"_s.arg(index);
    return t;
}

QList<QQuickItem *> visibleNamed(ScreenTest &screen, const QString &name)
{
    QList<QQuickItem *> found;
    // The height check drops items that are collapsed to nothing but still report themselves
    // visible; counts of rows and day headers would otherwise include them.
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
        if (item->objectName() == name && item->isVisible() && item->height() > 0)
            found.append(item);
    std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    return found;
}

QQuickItem *segment(ScreenTest &screen, const QString &title)
{
    // Segments are told apart by the title in their model data. An item without that property
    // yields an empty map and an empty string, so it cannot match a real title. Null means there
    // is no such segment.
    for (QQuickItem *item : ItemTree::descendants(screen.item(u"timelineRange"_s)))
        if (item->property("modelData").toMap().value(u"title"_s).toString() == title)
            return item;
    return nullptr;
}

// A role without a value comes back as an empty string, which is why the tests compare missing
// tags with QString().
QString rowText(const Rows *rows, int row, int role)
{
    return rows->data(rows->index(row), role).toString();
}

} // namespace

// Each test gets a fresh store with a fixed clock and the project's history already open in
// navigation. The C++ tests hand that store to a model themselves; the sheet tests create the
// model in QML, where it has to find the shared one.
class ProjectTimelineSheetTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    Project project;
    AgentProfile claude, codex;
    // Six tasks, of which login and docs make up the normal list. The others each have one reason
    // to be left out: archived, demo, maestro, or belonging to another project.
    TaskItem login, docs, old, demo, maestro, elsewhere;

    // Takes the project's id as it is now, so the project must be set up before any task is built.
    // The profile gives both its id and its kind.
    TaskItem task(const QString &title, QList<Turn> turns, const AgentProfile &profile)
    {
        TaskItem t;
        t.projectID = project.id;
        t.title = title;
        t.turns = std::move(turns);
        t.profileID = profile.id;
        t.agent = profile.kind;
        return t;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Berlin moved its clocks forward on Sunday 29 March 2026.
        qputenv("TZ", "Europe/Berlin");
        // The C library reads TZ again here. This comes before the first use of the system time
        // zone, and the comparison below stops the run if Berlin did not take effect, since the
        // expected days and hours rest on it.
        tzset();
        StoreTest::isolateProcess();
        QCOMPARE(QTimeZone::systemTimeZone().id(), QByteArrayLiteral("Europe/Berlin"));
    }

    void init()
    {
        StoreTest::resetCase();
        store = std::make_unique<AppStore>();
        // Built anew for each test, because one of them sets the demo flag on this member and the
        // flag would carry over to the next.
        project = Project();
        project.name = u"loja"_s;
        project.path = StoreTest::home();
        store->catalog().setProjects({project});
        claude = AgentProfile::ofKind(AgentKind::claude);
        claude.name = u"Claude"_s;
        codex = AgentProfile::ofKind(AgentKind::codex);
        codex.name = u"Codex"_s;
        store->catalog().setProfiles({claude, codex});
        // Now is always Tuesday 31 March 2026, 15:00. "Hoje" is therefore the 31st, "Ontem" the
        // 30th, and the week reaches back to the 25th.
        store->clock = [] { return local(3, 31, 15); };

        Turn first = step(1, local(3, 31, 9), 12, 3, 2);
        first.tests = TestResult{};
        first.tests->passed = true;
        Turn second = step(2, local(3, 31, 11, 30), 5, 1, 1);
        // A test result left at its defaults has not passed, so this step must read "failed". A
        // step with no result at all must show no tag.
        second.tests = TestResult{};
        // Three flows passed and one failed, which gives "fluxos 3/4" and the failed mark.
        second.flows = QList<FlowResult>{{u"a"_s, true, {}}, {u"b"_s, true, {}}, {u"c"_s, true, {}},
                                         {u"d"_s, false, {}}};
        second.review = StepReview{u"Codex"_s, u"ok"_s, local(3, 31, 12)};
        login = task(u"Consertar o login"_s, {first, second}, claude);
        // The sixth day back starts at midnight in winter time; the second
        // before it is out of the week.
        Turn sixth = step(2, local(3, 25, 0), 7, 0, 1);
        sixth.flows = QList<FlowResult>{{u"a"_s, true, {}}, {u"b"_s, true, {}}};
        // The week has to be counted in calendar days, not hours. Midnight on the 31st less 144
        // hours is 23:00 on the 24th, as the 29th had only 23 hours, and the step at 23:59:59
        // would slip in. Six calendar days back is midnight on the 25th, which keeps the 25th's
        // step and leaves that one out.
        docs = task(u"Atualizar a documentação"_s,
                    {step(3, local(3, 30, 18)), sixth, step(1, local(3, 24, 23, 59, 59), 1, 1, 1)}, codex);
        old = task(u"Tarefa velha"_s, {step(1, local(3, 31, 8), 2, 2, 1)}, claude);
        old.archived = true;
        demo = task(u"Demonstração"_s, {step(1, local(3, 31, 7))}, claude);
        demo.demo = true;
        maestro = task(u"Maestro"_s, {step(1, local(3, 31, 6))}, claude);
        maestro.maestroFlag = true;
        // Its project id is random and in no catalog. The test that opens a step selects it first,
        // to have a different project to move away from.
        elsewhere = task(u"Outro projeto"_s, {step(1, local(3, 31, 5))}, claude);
        elsewhere.projectID = QUuid::createUuid();
        store->setTasks({login, docs, old, demo, maestro, elsewhere});
        // The id in navigation is what makes the sheet count as open, so models created in the
        // tests are shown from the start.
        store->navigation().setTimelineProjectID(project.id);
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        // Withdrawn first, so nothing can reach the store through the shared pointer once it is
        // destroyed.
        AppStore::setShared(nullptr);
        store.reset();
    }

    void theWeekByDay()
    {
        ProjectTimelineSheetModel model(store.get());
        Rows *rows = model.rows();
        // Qt's model tester checks the rows' structure and the model's signals, and reports any
        // breach as a failure of this test.
        QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(model.shown());
        QCOMPARE(model.range(), u"week"_s);
        QCOMPARE(model.agentLabel(), u"Todos os agentes"_s);
        // Two steps from login and two from docs. The third step of docs, on the 24th, is a second
        // too early for the week.
        QCOMPARE(model.subtitle(), u"loja · 4 passos"_s);
        QCOMPARE(rows->rowCount(), 4);
        // Newest first across tasks: 11:30 and 09:00 today, 18:00 yesterday, then midnight on the
        // 25th. The checks by row number below depend on this order.
        QCOMPARE(rowText(rows, 0, Rows::DayTitleRole), u"Hoje"_s);
        QCOMPARE(rowText(rows, 1, Rows::DayTitleRole), u"Hoje"_s);
        QCOMPARE(rowText(rows, 2, Rows::DayTitleRole), u"Ontem"_s);
        QCOMPARE(rowText(rows, 3, Rows::DayTitleRole), u"Quarta-feira, 25 de mar."_s);
        // Today's totals add up login's two steps: 12 + 5 added and 3 + 1 deleted. The minus is
        // the typographic sign U+2212, not a hyphen, so a plain "-4" would not match.
        QCOMPARE(model.dayDetail(u"Hoje"_s), u"2 passos · +17 \u22124"_s);
        QCOMPARE(model.dayDetail(u"Ontem"_s), u"1 passo · +0 \u22120"_s);
        QCOMPARE(model.agents(), (QStringList{u"Claude"_s, u"Codex"_s}));

        // The newest step, with all its tags.
        QCOMPARE(rowText(rows, 0, Rows::TitleRole), u"Passo 2"_s);
        QCOMPARE(rowText(rows, 0, Rows::TimeRole), u"11:30"_s);
        QCOMPARE(rowText(rows, 0, Rows::SubtitleRole), u"Consertar o login · passo 2"_s);
        QCOMPARE(rowText(rows, 0, Rows::HelpRole), u"Abrir Consertar o login no passo 2"_s);
        QCOMPARE(rowText(rows, 0, Rows::TestsRole), u"failed"_s);
        QCOMPARE(rowText(rows, 0, Rows::FlowsRole), u"fluxos 3/4"_s);
        QVERIFY(rows->data(rows->index(0), Rows::FlowsFailedRole).toBool());
        QVERIFY(rows->data(rows->index(0), Rows::ReviewedRole).toBool());
        QCOMPARE(rowText(rows, 0, Rows::DeletedRole), u"\u22121"_s);
        QCOMPARE(rowText(rows, 1, Rows::TestsRole), u"ok"_s);
        // No flows were recorded for this step, which must give an empty tag, not "0/0".
        QCOMPARE(rowText(rows, 1, Rows::FlowsRole), QString());
        QVERIFY(!rows->data(rows->index(1), Rows::ReviewedRole).toBool());
        // No test run, no changed file.
        QCOMPARE(rowText(rows, 2, Rows::TestsRole), QString());
        QVERIFY(!rows->data(rows->index(2), Rows::ChangedRole).toBool());
        QCOMPARE(rowText(rows, 3, Rows::FlowsRole), u"fluxos 2/2"_s);
        QVERIFY(!rows->data(rows->index(3), Rows::FlowsFailedRole).toBool());
        QCOMPARE(rowText(rows, 3, Rows::AgentNameRole), u"Codex"_s);
    }

    void theFilters()
    {
        ProjectTimelineSheetModel model(store.get());
        Rows *rows = model.rows();
        model.setRange(u"today"_s);
        // Login's two steps. The archived task also has one today, but archived steps are hidden
        // by default.
        QCOMPARE(rows->rowCount(), 2);
        model.setRange(u"month"_s); // not a range: nothing changes
        QCOMPARE(model.range(), u"today"_s);
        model.setRange(u"all"_s);
        // The range no longer cuts anything: two steps of login and three of docs, with the one
        // from the 24th now included.
        QCOMPARE(model.subtitle(), u"loja · 5 passos"_s);

        // Codex today: nothing in the period, "Ver tudo" keeps the agent.
        model.setRange(u"today"_s);
        model.setAgent(u"Codex"_s);
        QVERIFY(model.empty());
        QCOMPARE(model.emptyText(), u"Nenhum passo nesse período."_s);
        // The button is offered because a wider range would find steps for this agent: docs has
        // three on earlier days.
        QVERIFY(model.seeAllShown());
        QCOMPARE(model.subtitle(), u"loja · 0 passos"_s);
        model.setRange(u"all"_s);
        QCOMPARE(model.agent(), u"Codex"_s);
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(model.subtitle(), u"loja · 3 passos"_s);

        // An agent with no steps under "Tudo": no button.
        model.setAgent(u"Gemini"_s);
        // Unlike an unknown range, an unknown agent name is accepted. It becomes the label and
        // matches no step.
        QVERIFY(model.empty());
        QVERIFY(!model.seeAllShown());
        QCOMPARE(model.agentLabel(), u"Gemini"_s);
        // An empty name stands for all agents.
        model.setAgent(QString());
        QCOMPARE(model.agentLabel(), u"Todos os agentes"_s);

        // Archived steps show, read as archived, and open nothing.
        model.setShowArchived(true);
        // The five steps of the full range plus the one archived step.
        QCOMPARE(rows->rowCount(), 6);
        // Stays -1 if no row is archived, which the check after the loop turns into a failure
        // before the row is read.
        int archivedRow = -1;
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->data(rows->index(row), Rows::ArchivedRole).toBool())
                archivedRow = row;
        QVERIFY(archivedRow >= 0);
        QCOMPARE(rowText(rows, archivedRow, Rows::SubtitleRole), u"Tarefa velha · passo 1 · arquivada"_s);
        QCOMPARE(rowText(rows, archivedRow, Rows::HelpRole), u"Tarefa arquivada"_s);
        QSignalSpy dismissed(&model, &ProjectTimelineSheetModel::dismissRequested);
        // Opening goes by entry id, so the model must look up the task behind the id and refuse it
        // when archived: no request to close and no task selected.
        model.open(rowText(rows, archivedRow, Rows::EntryIdRole));
        QCOMPARE(dismissed.size(), 0);
        QCOMPARE(store->navigation().selectedTaskID(), std::nullopt);
        // The earlier filter on Gemini must not have added that name to the list of agents.
        QCOMPARE(model.agents(), (QStringList{u"Claude"_s, u"Codex"_s}));
    }

    void emptyProjectsAndDemoTasks()
    {
        // Only archived steps, archived hidden: no steps at all.
        store->setTasks({old});
        ProjectTimelineSheetModel model(store.get());
        QVERIFY(model.empty());
        // A different text from the one for an empty period: with no step in any range, widening
        // it would not help, so the button stays away too.
        QCOMPARE(model.emptyText(), u"Nenhum passo ainda neste projeto."_s);
        QVERIFY(!model.seeAllShown());
        QCOMPARE(model.subtitle(), u"loja · 0 passos"_s);

        // A demo project lists its demo tasks.
        store->setTasks({demo});
        // Still empty, because the project itself is not a demo yet and the demo task is left out.
        QVERIFY(model.empty());
        project.demo = true;
        // The store has its own copy, so the changed flag counts only once the project is set
        // again. The model made above must pick it up without being rebuilt.
        store->catalog().setProjects({project});
        QCOMPARE(model.rows()->rowCount(), 1);
        QCOMPARE(model.subtitle(), u"loja · 1 passo"_s);

        // The project gone: "Projeto", and demo steps left out again.
        store->catalog().setProjects({});
        QVERIFY(model.empty());
        // Tasks are matched by project id, so login's two steps still show although the catalog no
        // longer has the project. What is lost is its name, hence "Projeto".
        store->setTasks({login});
        QCOMPARE(model.subtitle(), u"Projeto · 2 passos"_s);
    }

    void openingAStep()
    {
        // Another project is selected beforehand, so the later check proves that opening a step
        // switches to the step's own project.
        store->catalog().setSelectedProjectID(elsewhere.projectID);
        ProjectTimelineSheetModel model(store.get());
        QSignalSpy dismissed(&model, &ProjectTimelineSheetModel::dismissRequested);
        const QString id = rowText(model.rows(), 0, Rows::EntryIdRole);
        // An entry id is the task's id in capitals without braces, a dash, and the step's index:
        // the newest row is login's step 2.
        QCOMPARE(id, login.id.toString(QUuid::WithoutBraces).toUpper() + u"-2"_s);
        model.open(id);
        QCOMPARE(dismissed.size(), 1);
        QCOMPARE(store->catalog().selectedProjectID(), std::optional(project.id));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional(login.id));
        // This is the step's own index, not its place in the list: step 2 is the second of login's
        // turns, at position 1.
        QCOMPARE(store->navigation().selectedTurnIndex(), std::optional(2));
        QCOMPARE(store->navigation().tab(), PanelTab::changes);

        // A task removed meanwhile: nothing.
        const QString docsStep = rowText(model.rows(), 2, Rows::EntryIdRole);
        // The id was taken while docs still existed, and this model too is created before the task
        // goes. Opening must therefore cope with an id whose task has since disappeared.
        ProjectTimelineSheetModel stale(store.get());
        store->editTasks([&](QList<TaskItem> &tasks) {
            tasks.removeIf([&](const TaskItem &t) { return t.id == docs.id; });
        });
        QSignalSpy staleDismissed(&stale, &ProjectTimelineSheetModel::dismissRequested);
        stale.open(docsStep);
        QCOMPARE(staleDismissed.size(), 0);
    }

    void theFiltersStartOverOnEachOpening()
    {
        ProjectTimelineSheetModel model(store.get());
        model.setRange(u"all"_s);
        model.setAgent(u"Codex"_s);
        model.setShowArchived(true);
        // A new step while open shows at once.
        store->update(docs.id, [](TaskItem &t) { t.turns.append(step(4, local(3, 31, 14))); });
        // The three steps of docs and the new one. The archived task adds nothing here, since it
        // belongs to Claude and the filter is on Codex.
        QCOMPARE(model.rows()->rowCount(), 4);
        // Closing clears the project id in navigation, and that is what makes the model no longer
        // shown. Setting the same id again counts as a new opening and resets the three filters.
        model.closed();
        QVERIFY(!store->navigation().timelineProjectID());
        QVERIFY(!model.shown());
        store->navigation().setTimelineProjectID(project.id);
        QVERIFY(model.shown());
        QCOMPARE(model.range(), u"week"_s);
        QCOMPARE(model.agent(), QString());
        QVERIFY(!model.showArchived());
    }

    void theSheet()
    {
        ScreenTest screen;
        // The model is created without a store and so works on the shared one. The close request
        // has to be wired to closed() here, or clicking a row and Escape would leave the project
        // id set.
        QVERIFY(screen.loadText(QByteArrayLiteral(
            "import QtQuick\nimport Varnel.Screens\n"
            "ProjectTimelinePane { model: ProjectTimelineSheetModel {}\n"
            "  onCloseRequested: model.closed() }\n"), {680, 620}));
        QVERIFY(screen.waitUntil([&] { return visibleNamed(screen, u"timelineEntry"_s).size() == 4; },
                                 u"four steps"_s));
        QCOMPARE(screen.item(u"timelineSubtitle"_s)->property("text").toString(), u"loja · 4 passos"_s);
        // One header per day, over its first step.
        const QList<QQuickItem *> days = visibleNamed(screen, u"timelineDay"_s);
        // Four steps but three headers: today's two steps share one.
        QCOMPARE(days.size(), 3);
        QCOMPARE(days[2]->property("heading").toString(), u"Quarta-feira, 25 de mar."_s);
        QCOMPARE(days[0]->property("detail").toString(), u"2 passos · +17 \u22124"_s);
        QVERIFY(visibleNamed(screen, u"timelinePinnedDay"_s).isEmpty()); // nothing scrolled under it
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"projecttimeline"_s, u"week"_s));

        // Archived steps in, then the agent menu.
        QVERIFY(screen.click(u"timelineArchived"_s));
        // The week's four steps and the archived one from today at 08:00.
        QVERIFY(screen.waitUntil([&] { return visibleNamed(screen, u"timelineEntry"_s).size() == 5; },
                                 u"the archived step"_s));
        QVERIFY(screen.choose(u"timelineAgent"_s, u"timelineAgent_Claude"_s));
        // Login's two steps and the archived one, all Claude's; the two from docs drop out.
        QVERIFY(screen.waitUntil([&] { return visibleNamed(screen, u"timelineEntry"_s).size() == 3; },
                                 u"Claude's steps"_s));
        QCOMPARE(screen.item(u"timelineAgent"_s)->property("text").toString(), u"Claude"_s);
        QVERIFY(screen.render(u"projecttimeline"_s, u"claude-archived"_s));

        // Codex today: empty, and "Ver tudo" widens the range.
        QVERIFY(screen.choose(u"timelineAgent"_s, u"timelineAllAgents"_s));
        QVERIFY(screen.click(segment(screen, u"Hoje"_s)));
        // Archived steps are still switched on, so today has login's two and the archived one. The
        // next click switches them off and leaves two.
        QVERIFY(screen.waitUntil([&] { return visibleNamed(screen, u"timelineEntry"_s).size() == 3; },
                                 u"today's steps"_s));
        QVERIFY(screen.click(u"timelineArchived"_s));
        QVERIFY(screen.waitUntil([&] { return visibleNamed(screen, u"timelineEntry"_s).size() == 2; },
                                 u"today's own steps"_s));
        // With all agents chosen, today becomes empty by removing login from the store while the
        // sheet is open. Docs still has older steps, so the button to widen the range must appear.
        store->editTasks([&](QList<TaskItem> &tasks) {
            tasks.removeIf([&](const TaskItem &t) { return t.id == login.id; });
        });
        QVERIFY(screen.waitUntil([&] { return !visibleNamed(screen, u"timelineSeeAll"_s).isEmpty(); },
                                 u"Ver tudo"_s));
        QCOMPARE(screen.item(u"timelineEmptyText"_s)->property("text").toString(),
                 u"Nenhum passo nesse período."_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"projecttimeline"_s, u"empty-period"_s));
        QVERIFY(screen.click(u"timelineSeeAll"_s));
        QVERIFY(screen.waitUntil([&] { return visibleNamed(screen, u"timelineEntry"_s).size() == 3; },
                                 u"every step of docs"_s));
        QCOMPARE(screen.item(u"timelineRange"_s)->property("selection").toString(), u"all"_s);

        // A row opens its task at its step and asks to close.
        QVERIFY(screen.click(visibleNamed(screen, u"timelineEntry"_s).first()));
        QVERIFY(screen.waitUntil([&] { return store->navigation().selectedTaskID() == docs.id; },
                                 u"the task to open"_s));
        // The top row is the newest step of docs, from the 30th, and its index is 3.
        QCOMPARE(store->navigation().selectedTurnIndex(), std::optional(3));
        QCOMPARE(store->navigation().tab(), PanelTab::changes);

        // Escape closes it.
        store->navigation().setTimelineProjectID(project.id);
        // Clicking the row had already asked the sheet to close, so the project id was set again
        // above to give Escape something to clear.
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().timelineProjectID(); }, u"Escape"_s));
    }

    void theDayAtTheTopStaysPinned()
    {
        // Six steps a day over four days: more than the list shows.
        QList<Turn> turns;
        // Indexes run from 1 to 24: day 2, hour 0 gives step 13, on the 30th at 08:00. The days
        // are 28 to 31 March, all within the week, and the last step at 13:00 is still before the
        // fixed 15:00.
        for (int day = 0; day < 4; ++day)
            for (int hour = 0; hour < 6; ++hour)
                turns.append(step(day * 6 + hour + 1, local(3, 28 + day, 8 + hour), 1, 1, 1));
        store->setTasks({task(u"Longa"_s, turns, claude)});
        ScreenTest screen;
        QVERIFY(screen.loadText(QByteArrayLiteral(
            "import QtQuick\nimport Varnel.Screens\n"
            "ProjectTimelinePane { model: ProjectTimelineSheetModel {} }\n"), {680, 620}));
        QVERIFY(screen.waitUntil([&] { return !visibleNamed(screen, u"timelineEntry"_s).isEmpty(); }, u"steps"_s));
        QQuickItem *list = screen.item(u"timelineList"_s);
        QVERIFY(list);
        // Scrolled into the second day (Ontem, the 30th): its header stays on top.
        list->setProperty("contentY", 420);
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.nextFrame());
        const QList<QQuickItem *> pinned = visibleNamed(screen, u"timelinePinnedDay"_s);
        QCOMPARE(pinned.size(), 1);
        QCOMPARE(pinned[0]->property("heading").toString(), u"Ontem"_s);
        // The totals are those of the whole day, six steps with one line added and one deleted in
        // each, even though some of its rows have scrolled away.
        QCOMPARE(pinned[0]->property("detail").toString(), u"6 passos · +6 \u22126"_s);
        QVERIFY(screen.render(u"projecttimeline"_s, u"pinned"_s));
    }

    void aProjectWithoutSteps()
    {
        store->setTasks({});
        ScreenTest screen;
        QVERIFY(screen.loadText(QByteArrayLiteral(
            "import QtQuick\nimport Varnel.Screens\n"
            "ProjectTimelinePane { model: ProjectTimelineSheetModel {} }\n"), {680, 620}));
        // Waits for the text itself, because an empty list of entries would also be true before
        // the sheet had loaded.
        QVERIFY(screen.waitUntil([&] { return !visibleNamed(screen, u"timelineEmptyText"_s).isEmpty(); },
                                 u"the empty state"_s));
        QCOMPARE(screen.item(u"timelineEmptyText"_s)->property("text").toString(),
                 u"Nenhum passo ainda neste projeto."_s);
        // There is nothing to widen to, so the button must be missing although the range is still
        // the week.
        QVERIFY(visibleNamed(screen, u"timelineSeeAll"_s).isEmpty());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"projecttimeline"_s, u"no-steps"_s));
    }
};

QTEST_MAIN(ProjectTimelineSheetTest)
#include "tst_projecttimelinesheet.moc"
