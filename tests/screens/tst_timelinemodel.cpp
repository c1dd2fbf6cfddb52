// The step timeline's model over a fixture store: one row per step with
// what its mark and bar show, the dock's words and which actions apply, the
// hover rule, forks and inherited steps, rewinds, and that a new step is one
// inserted row that leaves the other rows alone.

#include "store/StoreTestEnv.h"

#include "Foundation/IdText.h"
#include "Store/Navigation.h"
#include "Timeline/TimelineModel.h"
#include "Timeline/TimelineRows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// Every step date is an offset from this instant. It is fixed in UTC, so differences such as the
// 4m in the summary don't depend on the machine's clock or time zone. Where a clock time is
// expected, the tests convert the date with toLocalTime first.
QDateTime base() { return QDateTime(QDate(2026, 3, 1), QTime(14, 0, 0), Qt::UTC); }

// Replaces the date, kind and summary that makeTurn gave, so that a test controls a step's place
// in time and its colour rule. The index is the step number starting at 1, while model rows start
// at 0: step 3 is row 2.
Turn stepAt(qint64 index, int secondsFromBase, TurnKind kind = TurnKind::agent)
{
    Turn t = makeTurn(index, index * 10, index);
    t.date = base().addSecs(secondsFromBase);
    t.kind = kind;
    t.summary = QStringLiteral("Resposta %1").arg(index);
    return t;
}

// A QVariant without a value converts to false, 0 or an empty string, so a check that a role is
// off says little unless the row is known to exist. The tests therefore count the steps they add
// and stay within those rows.
QVariant role(const TimelineStepsModel &m, int row, TimelineStepsModel::Role r)
{
    return m.data(m.index(row), r);
}

} // namespace

// Qt Test runs init and cleanup around each test function and around each row of its data table,
// so no test sees another's store. A slot ending in _data only fills the table for the slot of the
// same name. The helpers above the slots section are plain methods and are not run as tests.
class TimelineModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    Recorder recorder;
    // The project and task are copies of what init put in the store. Edits through store->update
    // don't reach the task member, so tests use it for its id and read the steps back with
    // store->task(task.id).
    Project project;
    TaskItem task;
    // The store's clock reads this member on each call, so a test moves time by assigning to it.
    // Nothing is signalled when it changes.
    QDateTime now;

    // Adds steps 1 to count in a single update, two minutes apart: addSteps(3) dates them 14:00,
    // 14:02 and 14:04 UTC. Numbering restarts at 1 on each call, so call it once per task or the
    // indexes repeat.
    void addSteps(int count)
    {
        store->update(task.id, [&](TaskItem &t) {
            for (int i = 1; i <= count; ++i)
                t.turns.append(stepAt(i, (i - 1) * 120));
        });
    }

    // The fork is a separate task that names this one and the step it left from; the original task
    // isn't edited. The model has to find its fork points by looking at the other tasks. createdAt
    // is set before the task enters the store because it decides whether the mark is fresh.
    TaskItem addFork(qint64 at, const QDateTime &createdAt)
    {
        TaskItem f = makeTask(project.id, QStringLiteral("fork"));
        f.forkedFrom = ForkInfo{task.id, at};
        f.createdAt = createdAt;
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(f); });
        return f;
    }

private Q_SLOTS:
    // Runs once, before the first init, so the process is isolated before any store is created.
    void initTestCase() { isolateProcess(); }

    // The order matters: the case is reset before the store is built, and the recorder and clock
    // are in place before anything is put in it. The models are built without being handed a
    // store, so the shared one must be set before a test creates a model.
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        recorder = Recorder();
        recorder.install(*store);
        // One hour after the first step, well past the last one in these tests. Durations taken
        // from the step dates therefore can't be confused with time measured up to now.
        now = base().addSecs(3600);
        store->clock = [this] { return now; };
        AppStore::setShared(store.get());
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
        task = makeTask(project.id, QStringLiteral("cupom"), TaskStatus::review);
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
    }

    // The shared pointer is cleared before the store is destroyed, so it never points at a dead
    // object. The models are locals of the test functions and are already gone by then.
    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
    }

    void rowsPassTheTesterAndShowTheSteps()
    {
        TimelineModel model;
        // The testers are attached while the model is empty, so they also watch the change of task
        // and the insertion of the rows. In QtTest mode a broken model rule fails the test instead
        // of only being logged.
        QAbstractItemModelTester tester(model.steps(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester ticks(model.ticks(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTaskId(IdText::of(task.id));
        addSteps(3);
        QCOMPARE(model.stepCount(), 3);
        const TimelineStepsModel &m = *model.steps();
        QCOMPARE(role(m, 0, TimelineStepsModel::StepIndexRole).toLongLong(), 1);
        QCOMPARE(role(m, 2, TimelineStepsModel::IsLastRole).toBool(), true);
        QCOMPARE(role(m, 1, TimelineStepsModel::AccessibleNameRole).toString(),
                 QStringLiteral("Passo 2: ") + store->task(task.id)->turns[1].title());
        // The three short steps leave most of the track free: the first
        // bar, too narrow for its title, widened into it and the next
        // follows 4 after it.
        const double first = role(m, 0, TimelineStepsModel::BarWidthRole).toDouble();
        QVERIFY2(first > 84.0, qPrintable(QString::number(first)));
        // The second bar begins exactly one gap after the first bar's width, which also means that
        // the first one begins at 0.
        QCOMPARE(role(m, 1, TimelineStepsModel::BarXRole).toDouble(), first + 4);
        QCOMPARE(model.ticks()->rowCount(), 3);
        // The 4m is the span from the first step at 14:00 to the last at 14:04. With no step
        // chosen, the label below falls back to the last step.
        QCOMPARE(model.summary(), QStringLiteral("3 passos \u00B7 4m"));
        QCOMPARE(model.currentLabel(), QStringLiteral("3 \u00B7 ") + store->task(task.id)->turns[2].title());
    }

    // With no steps the model counts as being at the latest, which keeps going back disabled, and
    // there is nothing to fork. The texts still have to be well formed, so the step number falls
    // back to 0 and the missing row to -1.
    void noSteps()
    {
        TimelineModel model;
        model.setTaskId(IdText::of(task.id));
        QCOMPARE(model.stepCount(), 0);
        QVERIFY(!model.hasCurrent());
        QVERIFY(model.atLatest());
        QVERIFY(!model.canRestore());
        QVERIFY(!model.canFork());
        QCOMPARE(model.summary(), QStringLiteral("0 passos"));
        QCOMPARE(model.confirmTitle(), QStringLiteral("Voltar os arquivos pro passo 0?"));
        QCOMPARE(model.panelWidth(), 360.0);
        QCOMPARE(model.focusRow(), -1);
    }

    // The latest step can be forked but not restored, since the files are already at it. Nothing
    // was selected here: the only step is current because the last one is the default.
    void oneStepIsCurrentAndLatest()
    {
        TimelineModel model;
        model.setTaskId(IdText::of(task.id));
        addSteps(1);
        QVERIFY(model.atLatest());
        QVERIFY(!model.canRestore());
        QVERIFY(model.canFork());
        QCOMPARE(model.restoreHelp(), QStringLiteral("Escolha um passo anterior na linha"));
        QCOMPARE(model.summary(), QStringLiteral("1 passo"));
        QCOMPARE(model.panelWidth(), 360.0);
        // The current step is drawn as the track's selected bar.
        QVERIFY(role(*model.steps(), 0, TimelineStepsModel::CurrentRole).toBool());
    }

    // On the agent tab with no step chosen no mark is selected; the changes
    // tab selects the step shown; choosing an earlier step enables going
    // back to it.
    void selectionFollowsTheStore()
    {
        TimelineModel model;
        model.setTaskId(IdText::of(task.id));
        addSteps(3);
        // The marks' selection depends on the store's navigation, so the model's task must also be
        // the selected task there, not just the one given to setTaskId.
        store->navigation().setSelectedTaskID(task.id);
        store->navigation().setTab(PanelTab::agent);
        const TimelineStepsModel &m = *model.steps();
        for (int r = 0; r < 3; ++r)
            QVERIFY(!role(m, r, TimelineStepsModel::SelectedRole).toBool());
        store->navigation().setTab(PanelTab::changes);
        QVERIFY(role(m, 2, TimelineStepsModel::SelectedRole).toBool());

        // select takes the step number, not the row: step 2 lights row 1 and puts out row 2, which
        // was selected only as the default.
        model.select(2);
        QCOMPARE(store->navigation().selectedTurnIndex(), std::optional<int>(2));
        QCOMPARE(store->navigation().tab(), PanelTab::changes);
        QVERIFY(role(m, 1, TimelineStepsModel::SelectedRole).toBool());
        QVERIFY(!role(m, 2, TimelineStepsModel::SelectedRole).toBool());
        QCOMPARE(model.currentIndex(), 2);
        QVERIFY(!model.atLatest());
        QVERIFY(model.canRestore());
        QCOMPARE(model.restoreHelp(), QStringLiteral("Deixa os arquivos como estavam neste passo"));
        QCOMPARE(model.confirmTitle(), QStringLiteral("Voltar os arquivos pro passo 2?"));
        QCOMPARE(model.confirmAction(), QStringLiteral("Voltar pro passo 2"));
    }

    // A mark of another task's screen: clicking selects that task too.
    void selectingPicksTheTask()
    {
        // The model shows one task while navigation points at another. Checking task and step
        // together after select shows that the switch of task doesn't lose the chosen step.
        TaskItem other = makeTask(project.id, QStringLiteral("frete"));
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(other); });
        store->navigation().setSelectedTaskID(other.id);
        TimelineModel model;
        model.setTaskId(IdText::of(task.id));
        addSteps(2);
        model.select(1);
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(task.id));
        QCOMPARE(store->navigation().selectedTurnIndex(), std::optional<int>(1));
    }

    // The enums travel as int columns and are cast back in the test. The rows pin down which
    // condition wins when several hold.
    void dotRule_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("isLast");
        QTest::addColumn<bool>("forkPoint");
        QTest::addColumn<bool>("inherited");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("dot");
        const int agent = int(TurnKind::agent), restore = int(TurnKind::restore);
        const int running = int(TaskStatus::running), waiting = int(TaskStatus::waiting);
        const int review = int(TaskStatus::review), idle = int(TaskStatus::idle);
        QTest::newRow("last of a running task") << false << true << false << false << agent << running << "status";
        // This row turns on selected, last, fork point and restore together, and the running or
        // waiting status of the last step still wins. Further down, selected beats fork point, and
        // fork point beats restore.
        QTest::newRow("selected last of a waiting task") << true << true << true << false << restore << waiting << "status";
        QTest::newRow("selected") << true << false << false << false << agent << idle << "white";
        QTest::newRow("selected fork point") << true << false << true << false << agent << idle << "white";
        QTest::newRow("fork point that is a restore") << false << false << true << false << restore << idle << "blue";
        QTest::newRow("restore") << false << false << false << false << restore << idle << "amber";
        QTest::newRow("inherited") << false << false << false << true << agent << idle << "ink18";
        QTest::newRow("own earlier step") << false << false << false << false << agent << idle << "ink35";
        // Being last also beats being inherited: in review the mark is green, not ink18.
        QTest::newRow("last in review") << false << true << false << true << agent << review << "green";
        QTest::newRow("last idle") << false << true << false << false << agent << idle << "text2";
    }

    void dotRule()
    {
        QFETCH(bool, selected);
        QFETCH(bool, isLast);
        QFETCH(bool, forkPoint);
        QFETCH(bool, inherited);
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, dot);
        QCOMPARE(TimelineRows::dotOf(selected, isLast, forkPoint, inherited, TurnKind(kind), TaskStatus(status)), dot);
    }

    // In a task forked at step 4, steps 1 to 4 are inherited.
    void forkedTaskInheritsUpToItsForkPoint()
    {
        // The parent id is random and matches no task in the store, so inheritance has to come
        // from the fork's step number alone. Row 3 is step 4 and still inherited; row 4 is step 5
        // and the task's own.
        store->update(task.id, [&](TaskItem &t) { t.forkedFrom = ForkInfo{QUuid::createUuid(), 4}; });
        TimelineModel model;
        model.setTaskId(IdText::of(task.id));
        addSteps(6);
        for (int r = 0; r < 6; ++r)
            QCOMPARE(role(*model.steps(), r, TimelineStepsModel::InheritedRole).toBool(), r < 4);
    }

    // A fork made a moment ago marks its step as fresh, and a little later
    // as a plain fork point; two forks of one step mark it once.
    void forkPointsAndFreshForks()
    {
        TimelineModel model;
        model.setTaskId(IdText::of(task.id));
        addSteps(3);
        // One fork is a second old and the other a minute old. The step counts as fresh because
        // one of its forks is, whatever the age of the other.
        addFork(2, now.addMSecs(-1000));
        addFork(2, now.addSecs(-60));
        const TimelineStepsModel &m = *model.steps();
        QVERIFY(role(m, 1, TimelineStepsModel::IsForkPointRole).toBool());
        QVERIFY(role(m, 1, TimelineStepsModel::FreshForkRole).toBool());
        QCOMPARE(role(m, 1, TimelineStepsModel::DotRole).toString(), QStringLiteral("blue"));
        QVERIFY(!role(m, 0, TimelineStepsModel::IsForkPointRole).toBool());
        // The newer fork is now three seconds old, so the fresh period must end somewhere between
        // one and three seconds. Changing now sends no signal, so the model has to drop the mark
        // by itself; QTRY_VERIFY keeps the event loop running until it does.
        now = now.addSecs(2);
        QTRY_VERIFY(!role(m, 1, TimelineStepsModel::FreshForkRole).toBool());
        QVERIFY(role(m, 1, TimelineStepsModel::IsForkPointRole).toBool());
    }

    // Leaving a mark clears only its own hover, in whichever order the
    // leave and the neighbour's enter arrive.
    void hoverHandsOver_data()
    {
        QTest::addColumn<bool>("leaveFirst");
        QTest::newRow("leave, then enter") << true;
        QTest::newRow("enter, then leave") << false;
    }

    // hover takes a step number and whether the pointer entered or left, and -1 means none. Since
    // hovered holds a step number and hoveredRow a row, step 2 gives 2 and 1.
    void hoverHandsOver()
    {
        QFETCH(bool, leaveFirst);
        TimelineModel model;
        model.setTaskId(IdText::of(task.id));
        addSteps(3);
        QCOMPARE(model.hovered(), -1);
        model.hover(1, true);
        QCOMPARE(model.hovered(), 1);
        if (leaveFirst) {
            model.hover(1, false);
            model.hover(2, true);
        } else {
            // Step 2 is already the hovered one when step 1's leave arrives. That leave names a
            // step that isn't hovered, so it must be ignored, or the card would vanish while the
            // pointer is on step 2.
            model.hover(2, true);
            model.hover(1, false);
        }
        QCOMPARE(model.hovered(), 2);
        QCOMPARE(model.hoveredRow(), 1);
        model.hover(2, false);
        QCOMPARE(model.hovered(), -1);
        QCOMPARE(model.cardBadge(), QString());
    }

    // The bar depends on the number of files, not of lines: 0 files with 5 added and 5 deleted
    // shows none, while 1 file with no lines shows it.
    void hoverCardTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("files");
        QTest::addColumn<qint64>("added");
        QTest::addColumn<qint64>("deleted");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("bar");
        QTest::newRow("an agent step") << int(TurnKind::agent) << qint64(2) << qint64(12) << qint64(3) << false << true;
        QTest::newRow("a restore") << int(TurnKind::restore) << qint64(1) << qint64(0) << qint64(4) << true << true;
        QTest::newRow("no file changed") << int(TurnKind::manual) << qint64(0) << qint64(5) << qint64(5) << false << false;
        QTest::newRow("files, no lines") << int(TurnKind::agent) << qint64(1) << qint64(0) << qint64(0) << false << true;
    }

    void hoverCardTexts()
    {
        QFETCH(int, kind);
        QFETCH(qint64, files);
        QFETCH(qint64, added);
        QFETCH(qint64, deleted);
        QFETCH(bool, restore);
        QFETCH(bool, bar);
        Turn t = stepAt(1, 0, TurnKind(kind));
        t.files = files;
        t.added = added;
        t.deleted = deleted;
        store->update(task.id, [&](TaskItem &task) { task.turns.append(t); });
        TimelineModel model;
        model.setTaskId(IdText::of(task.id));
        QSignalSpy hovered(&model, &TimelineModel::hoveredChanged);
        model.hover(1, true);
        QCOMPARE(hovered.count(), 1);
        QCOMPARE(model.cardBadge(), QStringLiteral("Passo 1"));
        QCOMPARE(model.cardRestore(), restore);
        QCOMPARE(model.cardAdded(), QStringLiteral("+") + QString::number(added));
        // The deleted count carries the real minus sign U+2212, not a hyphen. Zero counts keep
        // their sign too, as in the restore row's +0.
        QCOMPARE(model.cardDeleted(), QStringLiteral("\u2212") + QString::number(deleted));
        QCOMPARE(model.cardShowsBar(), bar);
        QCOMPARE(model.cardTitle(), t.title());
        QCOMPARE(model.cardTime(), QLocale().toString(t.date.toLocalTime().time(), QLocale::ShortFormat));
        QCOMPARE(model.cardBarLabel(), QString::number(added) + QStringLiteral(" linhas adicionadas, ")
                                           + QString::number(deleted) + QStringLiteral(" removidas"));
        // An index without a step gives no card.
        model.hover(7, true);
        QCOMPARE(model.hoveredRow(), -1);
        QCOMPARE(model.cardTitle(), QString());
    }

    // The lines come in a fixed order: request, summary, the title only when both are missing,
    // then the test result. A test result doesn't stand in for the title, as the failed row shows.
    // The text <title> is a marker that the test swaps for the step's real title.
    void tooltips_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("tests"); // 0 none, 1 passed, 2 failed
        QTest::addColumn<QStringList>("after"); // the lines after the first
        const QString longText = QString(300, QLatin1Char('x'));
        QTest::newRow("neither: the title") << "" << "" << 0 << QStringList{"<title>"};
        QTest::newRow("both, no title") << "Fazer o cupom" << "Feito." << 0
                                        << QStringList{"Pedido: Fazer o cupom", "Feito."};
        QTest::newRow("tests passed") << "" << "Feito." << 1 << QStringList{"Feito.", "Testes passaram"};
        QTest::newRow("tests failed") << "" << "" << 2 << QStringList{"<title>", "Testes falharam"};
        // The limit counts the prompt alone: of 300 characters 240 remain, and the 8 of the prefix
        // come on top.
        QTest::newRow("cut at 240") << longText << "" << 0
                                    << QStringList{QStringLiteral("Pedido: ") + QString(240, QLatin1Char('x'))};
    }

    void tooltips()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, summary);
        QFETCH(int, tests);
        QFETCH(QStringList, after);
        Turn t = stepAt(1, 0, TurnKind::manual);
        // An empty column means the value is absent, not present and empty, so the missing prompt
        // and summary are tested as unset optionals.
        t.prompt = prompt.isEmpty() ? std::nullopt : std::optional<QString>(prompt);
        t.summary = summary.isEmpty() ? std::nullopt : std::optional<QString>(summary);
        if (tests) {
            TestResult r;
            r.passed = tests == 1;
            t.tests = r;
        }
        // The 60 passed here comes out as the 1m that ends the first line. tooltipOf gets all it
        // needs as arguments, so no model is built.
        const QString text = TimelineRows::tooltipOf(t, 60, QLocale());
        QStringList lines = text.split(QLatin1Char('\n'));
        // The first step always counts as a minute.
        QCOMPARE(lines.takeFirst(), QStringLiteral("Passo 1 \u00B7 ")
                                        + QLocale().toString(t.date.toLocalTime().time(), QLocale::ShortFormat)
                                        + QStringLiteral(" \u00B7 1m"));
        for (QString &line : after) {
            if (line == QLatin1String("<title>"))
                line = t.title();
        }
        // Comparing the whole list also catches an extra or misplaced line.
        QCOMPARE(lines, after);
    }

    // A cut never splits a character made of several code points.
    void cutKeepsWholeCharacters()
    {
        // One visible flag is two code points and four UTF-16 units. Cutting the string to 2 units
        // would leave half a flag, while 2 characters must keep 8 units, which is two whole flags.
        const QString flag = QStringLiteral("\U0001F1E7\U0001F1F7");
        QCOMPARE(TimelineRows::firstCharacters(flag + flag + flag, 2), flag + flag);
        QCOMPARE(TimelineRows::firstCharacters(QStringLiteral("ab"), 240), QStringLiteral("ab"));
    }

    // The panel stays 360 wide until the content passes 328, then grows with
    // it up to 760.
    void panelWidth_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("width");
        QTest::newRow("three") << 3 << 360.0;  // content 256
        // The panel is the content plus 32, held between 360 and 760: 348 gives 380, while 256
        // would give 288 and is raised to 360.
        QTest::newRow("four") << 4 << 380.0;   // content 348
        QTest::newRow("twenty") << 20 << 760.0;
    }

    void panelWidth()
    {
        QFETCH(int, steps);
        QFETCH(double, width);
        TimelineModel model;
        model.setTaskId(IdText::of(task.id));
        addSteps(steps);
        QCOMPARE(model.panelWidth(), width);
    }

    // A new step is one inserted row; of the others only the former last
    // step changes, and only in what being the last means for it.
    void newStepIsOneRow()
    {
        TimelineModel model;
        model.setTaskId(IdText::of(task.id));
        addSteps(4);
        // The spies are created after the first four steps, so they count only what the fifth one
        // causes.
        QSignalSpy inserted(model.steps(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(model.steps(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model.steps(), &QAbstractItemModel::modelReset);
        store->update(task.id, [&](TaskItem &t) { t.turns.append(stepAt(5, 600)); });
        QCOMPARE(inserted.count(), 1);
        // Argument 1 of rowsInserted is the first new row: step 5 lands in row 4. In dataChanged,
        // argument 0 is the first changed index and argument 2 the list of roles.
        QCOMPARE(inserted[0][1].toInt(), 4);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].value<QModelIndex>().row(), 3);
        // An empty role list would mean that everything may have changed, so the model has to name
        // its roles. The title and position of the former last step must not be among them, or
        // views would update more than they need.
        const QList<int> roles = changed[0][2].value<QList<int>>();
        QVERIFY(roles.contains(TimelineStepsModel::IsLastRole));
        QVERIFY(!roles.contains(TimelineStepsModel::TitleRole));
        QVERIFY(!roles.contains(TimelineStepsModel::BarXRole));

        // A change elsewhere in the store (another task's activity) touches no row.
        changed.clear();
        // Both edits are to the timeline's own task, its activity text and its token count.
        // Neither is shown in a row, so the model must compare the rows and stay silent rather
        // than refresh on each store change.
        store->live().editActivity([&](IdTextMap &m) { m.insert(task.id, QStringLiteral("lendo")); });
        store->update(task.id, [](TaskItem &t) { t.tokens = 1200; });
        QCOMPARE(changed.count(), 0);
    }

    // Going back records the rewind at once; the sweep runs from the last
    // step's row to the target's. When there is no copy to bring back the
    // restore says why and takes the rewind back.
    void rewindAndItsFailure()
    {
        TimelineModel model;
        model.setTaskId(IdText::of(task.id));
        addSteps(3);
        model.select(1);
        QSignalSpy rewound(&model, &TimelineModel::rewindChanged);
        // The rewind is checked straight after the call, without running the event loop, so
        // restore has to record it before any file work finishes. The age is exactly 0 because the
        // test clock stands still.
        model.restore();
        QCOMPARE(rewound.count(), 1);
        QVERIFY(!model.rewindId().isEmpty());
        QCOMPARE(model.rewindFromRow(), 2);
        QCOMPARE(model.rewindToRow(), 0);
        QCOMPARE(model.rewindAge(), 0.0);
        // The failure comes later, from work that needs the event loop, hence the long wait. The
        // rewind's removal is waited for separately, so the test doesn't rely on it coming
        // together with the message.
        QTRY_VERIFY_WITH_TIMEOUT(store->navigation().errorMessage().has_value(), 20000);
        QVERIFY(store->navigation().errorMessage()->startsWith(QStringLiteral("Não deu pra voltar pro passo 1")));
        QTRY_COMPARE(model.rewindId(), QString());
    }

    // A rewind whose starting step has no mark starts at the rightmost one.
    void rewindFromAMissingStep()
    {
        TimelineModel model;
        model.setTaskId(IdText::of(task.id));
        addSteps(3);
        RewindEvent e;
        // Only steps 1 to 3 exist. The missing start falls back to the last row, 2, but a missing
        // target has no substitute: with to set to 8 the row is -1.
        e.from = 9;
        e.to = 2;
        e.id = QUuid::createUuid();
        e.date = now;
        store->live().editRewinds([&](IdRewindMap &m) { m.insert(task.id, e); });
        QCOMPARE(model.rewindFromRow(), 2);
        QCOMPARE(model.rewindToRow(), 1);
        e.to = 8;
        // A new id makes this a different rewind for the same task, not a repeat of the first.
        e.id = QUuid::createUuid();
        store->live().editRewinds([&](IdRewindMap &m) { m.insert(task.id, e); });
        QCOMPARE(model.rewindToRow(), -1);
    }

    // Restoring to the last step or with no step does nothing at once.
    void restoreAppliesOnlyToAnEarlierStep()
    {
        TimelineModel model;
        model.setTaskId(IdText::of(task.id));
        // Both calls must cope with a task that has no steps. After two steps are added with none
        // chosen, the current step is the last one, so restore again has no earlier step to go to.
        model.restore();
        model.fork();
        addSteps(2);
        model.restore();
        // A restore that applies records its rewind during the call, so an empty map right away is
        // enough proof and no waiting is needed.
        QVERIFY(store->live().rewinds().isEmpty());
    }

    // A Maestro or demo task saves no step.
    void snapshotSkipsMaestroAndDemo_data()
    {
        QTest::addColumn<bool>("maestro");
        QTest::addColumn<bool>("demo");
        QTest::newRow("maestro") << true << false;
        QTest::newRow("demo") << false << true;
    }

    void snapshotSkipsMaestroAndDemo()
    {
        QFETCH(bool, maestro);
        QFETCH(bool, demo);
        store->update(task.id, [&](TaskItem &t) {
            t.maestroFlag = maestro;
            t.demo = demo;
        });
        TimelineModel model;
        model.setTaskId(IdText::of(task.id));
        model.snapshot();
        // Gives the event loop time to run anything snapshot may have started, so that the checks
        // below don't pass merely because the work had not begun.
        QTest::qWait(50);
        QVERIFY(store->live().busy().isEmpty());
        QVERIFY(!store->navigation().errorMessage().has_value());
    }
};

// Supplies main with the application object that the waiting checks need for their event loop. The
// moc include after it is required because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TimelineModelTest)
#include "tst_timelinemodel.moc"
