// The Maestro screen's models: the words and rules of its top bar, dock,
// team section and island gap, the subagent cards, the mission header and
// the plan section, each over a fixture store with a Maestro and its team.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "support/FakeTerminals.h"

#include "Design/Choreo.h"
#include "Maestro/IslandFollow.h"
#include "Maestro/MaestroScreenModel.h"
#include "Maestro/MaestroTexts.h"
#include "Maestro/MissionHeaderModel.h"
#include "Chat/MarkdownBlocksModel.h"
#include "Maestro/PlanSectionModel.h"
#include "Maestro/SubagentCardsModel.h"

#include <QAbstractItemModelTester>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// Ids in capitals without braces, the form these cases pass to the models and expect back in
// TaskIdRole and terminalIdentity. QUuid::toString gives lower case, so without toUpper the exact
// comparisons would fail.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The fixture's zero hour, in UTC so that ages don't depend on the machine's time zone. Tasks and
// notes are dated from it and the store's clock is set relative to it.
const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0, 0), Qt::UTC);

// A plan note dated by its distance from noon: note(text, 10) is stamped 12:10, 600 seconds on.
// The distance puts the notes of one plan in a known order.
PlanNote note(const QString &text, int minutesAfterNoon)
{
    PlanNote n;
    n.text = text;
    n.date = noon.addSecs(minutesAfterNoon * 60);
    return n;
}

} // namespace

// Runs each model against a fresh store holding one project, one agent and one Maestro without a
// team. The models take no store in their constructors, so init() must have set the shared one
// before a case makes a model. Cases then change the store and read the models again, which also
// checks that the models follow the store without being given their id a second time.
class MaestroModelsTest : public QObject
{
    Q_OBJECT

private:
    FakeTerminals terminals;
    // Owned here and rebuilt for each case; AppStore::setShared gets only the raw pointer, so it
    // has to be cleared before this is reset.
    std::unique_ptr<AppStore> store;
    Recorder rec;
    Project project;
    AgentProfile claude;
    // A copy taken when the task was added. Later store updates don't reach it, so cases use its
    // id and ask the store for the current state.
    TaskItem maestro;

    // Appends through editTasks and hands back a copy. The copy is good for its id; its other
    // fields go stale once the store's task is updated.
    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }

    // The parentID is what makes a task part of the Maestro's team; a task of the same project
    // without it stays out. Created at noon, it reads as one hour old under the fixture's clock.
    TaskItem child(const QString &title, TaskStatus status)
    {
        TaskItem t = makeTask(project.id, title, status);
        t.parentID = maestro.id;
        t.profileID = claude.id;
        t.createdAt = noon;
        return add(t);
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        rec.install(*store);
        AppStore::setShared(store.get());
        // The clock stands at 13:00, so whatever is dated noon shows the age "1h" however long the
        // test takes. Cases that need time to pass replace this function.
        store->clock = [] { return noon.addSecs(3600); };
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
        claude.id = QUuid::createUuid();
        claude.name = QStringLiteral("Ana");
        claude.kind = AgentKind::claude;
        store->catalog().setProfiles({claude});
        maestro = makeTask(project.id, QStringLiteral("maestro"), TaskStatus::running);
        // The flag marks the task as a Maestro. It has no parentID, so it isn't counted in its own
        // team, which starts out empty.
        maestro.maestroFlag = true;
        maestro.profileID = claude.id;
        maestro.createdAt = noon;
        add(maestro);
    }

    void cleanup()
    {
        // The shared pointer goes first, so that it never points at a destroyed store. The models
        // are locals of the case and are already gone by now.
        AppStore::setShared(nullptr);
        store.reset();
    }

    // ---- Words and rules ----

    void teamSize_data()
    {
        // The ready label is singular for exactly one and plural for zero as well. The height goes
        // in steps: 120 for nobody, 160 for one or two, 236 for three, which topBarAndDock also
        // expects for five.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("ready");
        QTest::addColumn<int>("height");
        QTest::newRow("none") << 0 << "nenhum subagente ainda" << "prontas" << 120;
        QTest::newRow("one") << 1 << "1 subagente" << "pronta" << 160;
        QTest::newRow("two") << 2 << "2 subagentes" << "prontas" << 160;
        QTest::newRow("three") << 3 << "3 subagentes" << "prontas" << 236;
    }
    void teamSize()
    {
        QFETCH(int, count);
        QTEST(MaestroTexts::teamSize(count), "size");
        QTEST(MaestroTexts::readyLabel(count), "ready");
        QTEST(MaestroTexts::constellationHeight(count), "height");
    }

    void islandGap_data()
    {
        // The rows fit a gap of the overhang plus 10, rounded, once the overhang is more than 4:
        // 131.6 gives 141.6, shown as 142. At exactly 4 or below there is no gap. The 4.5 row pins
        // the rounding: 14.5 must become 15, where rounding half to even would give 14.
        QTest::addColumn<double>("overhang");
        QTest::addColumn<double>("gap");
        QTest::newRow("exactly 4: none") << 4.0 << 0.0;
        QTest::newRow("4.2") << 4.2 << 14.0;
        QTest::newRow("4.5: half away from zero") << 4.5 << 15.0;
        QTest::newRow("island above the bar") << -58.0 << 0.0;
        QTest::newRow("a decision's island") << 131.6 << 142.0;
    }
    void islandGap()
    {
        QFETCH(double, overhang);
        QTEST(MaestroTexts::islandGap(overhang), "gap");
    }

    void gapChanges()
    {
        // A difference of one point, up or down, is not worth moving for; 1.5 is. This tolerance
        // keeps the layout from twitching when the island's measured size wavers.
        QVERIFY(!MaestroTexts::gapChanges(14, 15));
        QVERIFY(!MaestroTexts::gapChanges(14, 13));
        QVERIFY(MaestroTexts::gapChanges(14, 15.5));
        QVERIFY(MaestroTexts::gapChanges(14, 0));
    }

    void summary_data()
    {
        // A part with nothing to say is left out: no age, an empty team, nobody working. "pronta"
        // agrees with the total, not with the number done, so 1 of 2 reads "1 de 2 prontas". The
        // waiting text is kept apart from the parts and therefore brings its own separator; with
        // nobody waiting it is empty, separator included.
        QTest::addColumn<bool>("hasAge");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("working");
        QTest::addColumn<int>("waiting");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("amber");
        QTest::newRow("empty team, no plan") << false << 0 << 0 << 0 << 0 << QStringList() << "";
        QTest::newRow("empty team, a plan") << true << 0 << 0 << 0 << 0 << QStringList{"3m"} << "";
        QTest::newRow("1 of 1") << true << 1 << 1 << 0 << 0 << QStringList{"3m", "1 de 1 pronta"} << "";
        QTest::newRow("1 of 2, one waits") << true << 1 << 2 << 0 << 1
                                           << QStringList{"3m", "1 de 2 prontas"} << " · 1 precisa de você";
        QTest::newRow("two work, two wait") << true << 0 << 4 << 2 << 2
                                            << QStringList{"3m", "0 de 4 prontas", "2 trabalhando"}
                                            << " · 2 precisam de você";
    }
    void summary()
    {
        QFETCH(bool, hasAge);
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(int, working);
        QFETCH(int, waiting);
        // The data table carries a bool because the age is optional: nullopt means there is no age
        // to show, which is different from an empty string.
        const std::optional<QString> age = hasAge ? std::optional<QString>(QStringLiteral("3m")) : std::nullopt;
        QTEST(MaestroTexts::summaryParts(age, done, total, working), "parts");
        QTEST(MaestroTexts::waitingText(waiting), "amber");
    }

    void percent_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        // An empty team counts as 0 per cent, not as a division by zero. Two thirds shows that the
        // number is rounded and not cut off: 66.67 reads 67.
        QTest::newRow("none") << 0 << 0 << "0 por cento";
        QTest::newRow("a third") << 1 << 3 << "33 por cento";
        QTest::newRow("two thirds") << 2 << 3 << "67 por cento";
        QTest::newRow("a half") << 1 << 2 << "50 por cento";
        QTest::newRow("all") << 3 << 3 << "100 por cento";
    }
    void percent()
    {
        QFETCH(int, done);
        QFETCH(int, total);
        QTEST(MaestroTexts::percentText(MaestroTexts::fraction(done, total)), "text");
    }

    void cardTexts()
    {
        QCOMPARE(MaestroTexts::cardTooltip(QStringLiteral("login"), QStringLiteral("Ana"), TaskStatus::waiting),
                 QStringLiteral("login\nAna · Precisa de você · abrir a tarefa"));
        // The accessible name leaves out the agent and the "abrir a tarefa" hint that the tooltip
        // carries.
        QCOMPARE(MaestroTexts::cardAccessibleName(QStringLiteral("login"), TaskStatus::review),
                 QStringLiteral("login, Pronto pra revisar"));
    }

    // ---- The screen's own model ----

    void topBarAndDock()
    {
        MaestroScreenModel model;
        model.setTaskId(idText(maestro.id));
        QVERIFY(model.exists());
        QCOMPARE(model.metaParts(), (QVariantList{QStringLiteral("Ana"), QStringLiteral("loja"),
                                                  QStringLiteral("nenhum subagente ainda")}));
        QCOMPARE(model.workingText(), QStringLiteral("0 trabalhando"));
        QCOMPARE(model.waitingText(), QStringLiteral("0 precisa de você"));
        QCOMPARE(model.readyText(), QStringLiteral("0 prontas"));
        QCOMPARE(model.constellationHeight(), 120);

        // Spied on only after the empty team was checked, so that what is counted comes from the
        // five children added below.
        QSignalSpy changed(&model, &MaestroScreenModel::changed);
        child(QStringLiteral("a"), TaskStatus::running);
        child(QStringLiteral("b"), TaskStatus::waiting);
        child(QStringLiteral("c"), TaskStatus::waiting);
        const TaskItem ready = child(QStringLiteral("d"), TaskStatus::review);
        // An idle subagent belongs to the team but to none of the dock's three counts: 1 working,
        // 2 waiting and 1 ready make 4 of the 5.
        child(QStringLiteral("e"), TaskStatus::idle);
        // At least one signal for each child. The count is a lower bound, since one edit of the
        // store may be announced more than once.
        QVERIFY(changed.count() >= 5);
        QCOMPARE(model.teamCount(), 5);
        QCOMPARE(model.metaParts().last().toString(), QStringLiteral("5 subagentes"));
        QCOMPARE(model.workingText(), QStringLiteral("1 trabalhando"));
        // The dock keeps the singular verb for two, unlike MaestroTexts::waitingText, which says
        // "precisam" in the mission summary.
        QCOMPARE(model.waitingText(), QStringLiteral("2 precisa de você"));
        QCOMPARE(model.readyText(), QStringLiteral("1 pronta"));
        QCOMPARE(model.constellationHeight(), 236);

        // An archived subagent leaves the team; a missing project drops its part.
        store->update(ready.id, [](TaskItem &t) { t.archived = true; });
        QCOMPARE(model.readyText(), QStringLiteral("0 prontas"));
        store->catalog().setProjects({});
        // The project's place in the list stays, holding an empty text. Were the entry removed,
        // at(1) would read the team size instead.
        QCOMPARE(model.metaParts().at(1).toString(), QString());
    }

    void terminalIdentity()
    {
        MaestroScreenModel model;
        model.setTaskId(idText(maestro.id));
        // The identity is the task's id and a number that goes up with a restart, so the same task
        // gets a new identity when its agent is restarted. The model picks this up without another
        // setTaskId.
        QCOMPARE(model.terminalIdentity(), idText(maestro.id) + QStringLiteral("-0"));
        store->restartAgent(maestro.id);
        QCOMPARE(model.terminalIdentity(), idText(maestro.id) + QStringLiteral("-1"));
    }

    // The team view choice is one setting for every Maestro screen.
    void boardChoice()
    {
        MaestroScreenModel first, second;
        QVERIFY(!first.board());
        // Listens on the model that isn't touched: the choice has to travel from the first to the
        // second through what they share.
        QSignalSpy secondHeard(&second, &MaestroScreenModel::boardChanged);
        first.chooseBoard(true);
        QVERIFY(second.board());
        QCOMPARE(secondHeard.count(), 1);
        QCOMPARE(QSettings().value(QStringLiteral("varnel.maestro.equipeQuadro")).toBool(), true);
        first.chooseBoard(true); // already chosen
        // Choosing what is already chosen must stay silent, so the count is still 1.
        QCOMPARE(secondHeard.count(), 1);
    }

    void menuActions()
    {
        MaestroScreenModel model;
        model.setTaskId(idText(maestro.id));
        QVERIFY(model.autoWake());
        model.setAutoWake(false);
        QVERIFY(!store->settings().autoWake());
        QCOMPARE(QSettings().value(QStringLiteral("varnel.maestro.autowake")).toBool(), false);
        model.showAgents();
        QVERIFY(store->navigation().showingAgents());
        // Selected first, so that the last check means something: archiving the task on screen
        // must also clear the selection.
        store->navigation().setSelectedTaskID(maestro.id);
        model.archive();
        QVERIFY(store->task(maestro.id)->archived);
        QVERIFY(!store->navigation().selectedTaskID());
    }

    // ---- Subagent cards ----

    void cardsFollowTheTeam()
    {
        SubagentCardsModel cards;
        // Watches the model from before its first row and fails the case if the signals and the
        // row counts ever disagree.
        QAbstractItemModelTester tester(&cards, QAbstractItemModelTester::FailureReportingMode::QtTest);
        cards.setMaestroId(idText(maestro.id));
        QCOMPARE(cards.rowCount(), 0);
        const TaskItem a = child(QStringLiteral("a"), TaskStatus::running);
        const TaskItem b = child(QStringLiteral("b"), TaskStatus::waiting);
        add(makeTask(project.id, QStringLiteral("not in the team")));
        QCOMPARE(cards.rowCount(), 2);
        QSignalSpy removed(&cards, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&cards, &QAbstractItemModel::modelReset);
        store->update(a.id, [](TaskItem &t) { t.archived = true; });
        QCOMPARE(cards.rowCount(), 1);
        QCOMPARE(removed.count(), 1);
        // Archiving must take out the one row. A reset would also end with the right count, but
        // views would rebuild all the cards for it.
        QCOMPARE(reset.count(), 0);
        // With the first card gone, b has moved up from row 1 to row 0, and open(0) below must act
        // on the new order.
        QCOMPARE(cards.data(cards.index(0), SubagentCardsModel::TaskIdRole).toString(), idText(b.id));

        cards.open(0);
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(b.id));
    }

    void card_data()
    {
        // Of these rows only the idle task that was delivered and has steps is dimmed. One ready
        // for review keeps full contrast even with steps, and so does an idle one with neither.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<bool>("steps");
        QTest::addColumn<bool>("dimmed");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<QString>("tooltipEnd");
        QTest::newRow("running") << int(TaskStatus::running) << false << false << false << false << "Trabalhando · abrir a tarefa";
        QTest::newRow("waiting") << int(TaskStatus::waiting) << false << false << false << true << "Precisa de você · abrir a tarefa";
        QTest::newRow("review keeps contrast") << int(TaskStatus::review) << false << true << false << false << "Pronto pra revisar · abrir a tarefa";
        QTest::newRow("delivered idle is dimmed") << int(TaskStatus::idle) << true << true << true << false << "Parado · abrir a tarefa";
        QTest::newRow("idle without steps") << int(TaskStatus::idle) << false << false << false << false << "Parado · abrir a tarefa";
    }
    void card()
    {
        QFETCH(int, status);
        QFETCH(bool, delivered);
        QFETCH(bool, steps);
        TaskItem t = makeTask(project.id, QStringLiteral("Ajustar o layout"), TaskStatus(status));
        t.parentID = maestro.id;
        t.profileID = claude.id;
        if (delivered)
            t.deliveredAt = noon;
        if (steps)
            t.turns = {makeTurn(1, 12, 3), makeTurn(2, 5, 0)};
        // Here the task is in the store before the model gets its id, so the rows come from the
        // first load and not from a later change, as they do in cardsFollowTheTeam.
        add(t);
        SubagentCardsModel cards;
        cards.setMaestroId(idText(maestro.id));
        QCOMPARE(cards.rowCount(), 1);
        const QModelIndex row = cards.index(0);
        QTEST(cards.data(row, SubagentCardsModel::DimmedRole).toBool(), "dimmed");
        QTEST(cards.data(row, SubagentCardsModel::WaitingRole).toBool(), "waiting");
        QFETCH(QString, tooltipEnd);
        // Only the end is compared, since the tooltip starts with the title and the agent's name,
        // the same in every row.
        QVERIFY2(cards.data(row, SubagentCardsModel::TooltipRole).toString().endsWith(tooltipEnd),
                 qPrintable(cards.data(row, SubagentCardsModel::TooltipRole).toString()));
        // The changed lines are summed over the turns: 12 + 5 = 17 added and 3 + 0 = 3 deleted. A
        // task without turns shows 0 and 0.
        QCOMPARE(cards.data(row, SubagentCardsModel::AddedRole).toInt(), steps ? 17 : 0);
        QCOMPARE(cards.data(row, SubagentCardsModel::DeletedRole).toInt(), steps ? 3 : 0);
    }

    void roleChip_data()
    {
        // The role is read from the title's words, and not just from the first: "Escrever testes
        // do carrinho" is a testing task. A title that gives no role falls back to the name passed
        // in.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("chip");
        QTest::newRow("plans") << "Planejar a migração" << "Planeja";
        QTest::newRow("builds") << "Corrigir o login" << "Implementa";
        QTest::newRow("tests") << "Escrever testes do carrinho" << "Testa";
        QTest::newRow("reviews") << "Revisão do PR" << "Revisa";
        QTest::newRow("no role: the agent's name") << "Login" << "Ana";
    }
    void roleChip()
    {
        QFETCH(QString, title);
        TaskItem t = makeTask(project.id, title, TaskStatus::running);
        t.profileID = claude.id;
        QTEST(SubagentCardsModel::roleText(t, QStringLiteral("Ana")), "chip");
    }

    // Activity, todo progress and the running time; the tick renews only the
    // running time, without rebuilding a row.
    void cardLines()
    {
        TaskItem t = child(QStringLiteral("login"), TaskStatus::running);
        SubagentCardsModel cards;
        QAbstractItemModelTester tester(&cards, QAbstractItemModelTester::FailureReportingMode::QtTest);
        cards.setMaestroId(idText(maestro.id));
        // A plain index, not a persistent one. It can be used to the end because the updates below
        // change row 0 in place.
        const QModelIndex row = cards.index(0);
        // With no activity reported, the line falls back to the status in words.
        QCOMPARE(cards.data(row, SubagentCardsModel::DoingRole).toString(), QStringLiteral("Trabalhando"));
        QCOMPARE(cards.data(row, SubagentCardsModel::MetaPartsRole).toList(), (QVariantList{QStringLiteral("1h")}));
        store->live().setActivity({{t.id, QStringLiteral("Editando login.ts")}});
        QCOMPARE(cards.data(row, SubagentCardsModel::DoingRole).toString(), QStringLiteral("Editando login.ts"));
        store->update(t.id, [](TaskItem &task) { task.todos = TodoProgress{2, 5}; });
        QCOMPARE(cards.data(row, SubagentCardsModel::MetaPartsRole).toList(),
                 (QVariantList{QStringLiteral("2 de 5 itens"), QStringLiteral("1h")}));

        // The spies start after the updates above, so they hear the tick alone.
        QSignalSpy changed(&cards, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&cards, &QAbstractItemModel::rowsInserted);
        cards.tick();
        QCOMPARE(changed.count(), 1);
        // The third argument of dataChanged lists the changed roles. An empty list would tell
        // views that everything changed and make them renew the whole card.
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{SubagentCardsModel::MetaPartsRole});
        QCOMPARE(inserted.count(), 0);
    }

    // ---- Mission header ----

    void header()
    {
        MissionHeaderModel header;
        header.setMaestroId(idText(maestro.id));
        QVERIFY(!header.hasTitle());
        QCOMPARE(header.title(), QStringLiteral("Missão"));
        QVERIFY(!header.hasTeam());
        // The Maestro has a creation date, yet no age is shown: that part appears only once there
        // is a plan.
        QCOMPARE(header.summaryParts(), QVariantList());

        // The plan's heading becomes the title, in place of the general "Missão".
        store->update(maestro.id, [](TaskItem &t) { t.plan = QList<PlanNote>{note(QStringLiteral("# Nova vitrine\n1. a"), 0)}; });
        QVERIFY(header.hasTitle());
        QCOMPARE(header.title(), QStringLiteral("Nova vitrine"));
        QCOMPARE(header.summaryParts(), (QVariantList{QStringLiteral("1h")}));

        child(QStringLiteral("a"), TaskStatus::review);
        child(QStringLiteral("b"), TaskStatus::waiting);
        child(QStringLiteral("c"), TaskStatus::running);
        QVERIFY(header.hasTeam());
        // A task in review counts as ready, so one of three is done, which is also the 33 per cent
        // below. The waiting one is missing from these parts because waitingText carries it.
        QCOMPARE(header.summaryParts(), (QVariantList{QStringLiteral("1h"), QStringLiteral("1 de 3 prontas"),
                                                      QStringLiteral("1 trabalhando")}));
        QCOMPARE(header.waitingText(), QStringLiteral(" · 1 precisa de você"));
        QCOMPARE(header.percentText(), QStringLiteral("33 por cento"));

        // The age moves on with the tick alone.
        QSignalSpy summary(&header, &MissionHeaderModel::summaryChanged);
        // Replacing the clock announces nothing by itself; the tick makes the header look again.
        // From 12:00 to 15:00 gives "3h".
        store->clock = [] { return noon.addSecs(3 * 3600); };
        header.tick();
        QCOMPARE(summary.count(), 1);
        QCOMPARE(header.summaryParts().first().toString(), QStringLiteral("3h"));
    }

    // ---- Plan section ----

    void planSection()
    {
        PlanSectionModel plan;
        QAbstractItemModelTester tester(plan.older(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        plan.setTaskId(idText(maestro.id));
        QVERIFY(!plan.hasNotes());
        QCOMPARE(plan.updatedParts(), QVariantList());
        QVERIFY(!plan.hasOlder());
        QVERIFY(plan.emptyHtml().contains(QStringLiteral("varnel note")));
        // The command's backticks must have been turned into markup, not shown as they are.
        QVERIFY(!plan.emptyHtml().contains(QLatin1Char('`')));

        // One note: shown, no toggle even when it was opened before.
        plan.toggleOlder();
        store->update(maestro.id, [](TaskItem &t) { t.plan = QList<PlanNote>{note(QStringLiteral("1. ler 2. mudar"), 0)}; });
        QVERIFY(plan.hasNotes());
        // Steps written in one line are split, one to a line, before the text is shown.
        QCOMPARE(plan.currentText(), QStringLiteral("1. ler\n2. mudar"));
        QCOMPARE(plan.updatedParts().size(), 2);
        QVERIFY(plan.updatedParts().first().toString().startsWith(QStringLiteral("atualizado ")));
        QCOMPARE(plan.updatedParts().last().toString(), QStringLiteral("1h"));
        QVERIFY(!plan.hasOlder());
        QVERIFY(!plan.olderShown());

        // Three notes: two earlier versions, newest first.
        store->update(maestro.id, [](TaskItem &t) {
            // plan is an optional, and the arrow is valid here only because the update above gave
            // it a value.
            t.plan->append(note(QStringLiteral("segundo"), 10));
            t.plan->append(note(QStringLiteral("terceiro"), 20));
        });
        QCOMPARE(plan.currentText(), QStringLiteral("terceiro"));
        QCOMPARE(plan.olderText(), QStringLiteral("Versões anteriores (2)"));
        // The toggle made while there was nothing to show was remembered: it takes effect as soon
        // as there are older versions, without another press.
        QVERIFY(plan.olderShown());
        QCOMPARE(plan.older()->rowCount(), 2);
        QCOMPARE(plan.older()->data(plan.older()->index(0), OlderPlansModel::TextRole).toString(),
                 QStringLiteral("segundo"));
        // Older versions go through the same splitting into lines as the current one.
        QCOMPARE(plan.older()->data(plan.older()->index(1), OlderPlansModel::TextRole).toString(),
                 QStringLiteral("1. ler\n2. mudar"));
        plan.toggleOlder();
        QVERIFY(!plan.olderShown());
    }

    void planBlocks()
    {
        MarkdownBlocksModel blocks;
        QAbstractItemModelTester tester(&blocks, QAbstractItemModelTester::FailureReportingMode::QtTest);
        blocks.setText(QStringLiteral("## Passos\n1. ler <b>x</b>\n2. mudar"));
        // One heading and two numbered steps make three blocks; each step is a block of its own,
        // with its number as the marker.
        QCOMPARE(blocks.rowCount(), 3);
        QCOMPARE(blocks.data(blocks.index(0), MarkdownBlocksModel::BlockKindRole).toString(), QStringLiteral("heading"));
        QCOMPARE(blocks.data(blocks.index(1), MarkdownBlocksModel::MarkerRole).toString(), QStringLiteral("1."));
        // The agent's text never reaches the rich text as markup.
        QVERIFY(!blocks.data(blocks.index(1), MarkdownBlocksModel::HtmlRole).toString().contains(QStringLiteral("<b>")));
        // A link to a local file is refused, and the return value says so.
        QVERIFY(!blocks.openLink(QStringLiteral("file:///etc/passwd")));
    }

    // ---- Island gap ----

    void islandFollow()
    {
        // Choreo is one object for the whole process, so frames recorded elsewhere would still be
        // there. It is emptied here and again at the end.
        Choreo::shared()->reset();
        IslandFollow follow;
        follow.measure(); // no island recorded: no gap
        QCOMPARE(follow.inset(), 0.0);
        // The bottom edge is at 162.2. The bar's 58 and the top of 100 make 158, which leaves an
        // overhang of 4.2 and so a gap of 14.
        Choreo::shared()->setFrame(QStringLiteral("island"), QRectF(400, 0, 300, 58 + 100 + 4.2));
        follow.setTop(100);
        QTRY_COMPARE(follow.inset(), 14.0);
        // A decision answered: the island shrinks back into the bar.
        Choreo::shared()->setFrame(QStringLiteral("island"), QRectF(400, 0, 300, 40));
        // The island now ends at 40, well above 158, so there is no overhang. The new decision id
        // is what makes the follower measure again; the result may come a little later, hence the
        // waiting comparison.
        follow.setDecisionId(QStringLiteral("X"));
        QTRY_COMPARE(follow.inset(), 0.0);
        // Within a point of the gap shown: left as it is.
        Choreo::shared()->setFrame(QStringLiteral("island"), QRectF(400, 0, 300, 158 + 20));
        follow.measure();
        // An overhang of 20 gives 30. The explicit measure() has its result ready at once, so
        // nothing is waited for.
        QCOMPARE(follow.inset(), 30.0);
        Choreo::shared()->setFrame(QStringLiteral("island"), QRectF(400, 0, 300, 158 + 20.6));
        follow.measure();
        // 20.6 would give 31, one point from the 30 shown, which gapChanges doesn't count as a
        // change.
        QCOMPARE(follow.inset(), 30.0);
        Choreo::shared()->reset();
    }
};

QTEST_MAIN(MaestroModelsTest)
#include "tst_maestromodels.moc"
