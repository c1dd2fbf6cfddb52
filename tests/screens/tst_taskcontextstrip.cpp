// The race and pipeline strip as a model: when the task screen shows it,
// the race's rivals and keeping a winner, the pipeline's stages and the
// ways to the previous and next stage's task.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"

#include "TaskExtras/TaskContextStripModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// QUuid prints lower case, so toUpper is needed to match the ids the models hand out: race()
// compares TaskIdRole with this text as an exact string. The same form is given to setTaskId and
// compareWith.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

} // namespace

// Drives the strip's model against a real AppStore and checks what it shows and what its actions
// leave in the store. A case adds tasks, builds a TaskContextStripModel, gives it a task id, reads
// the shown flags and the two chip models, then calls actions and looks at the store's tasks and
// navigation. The model gets no store in its constructor, so init() has to publish one through
// setShared before a case starts. The helpers add() and pipeline() fix the two things the lookups
// depend on: the order of tasks and the identity of a pipeline run.
class TaskContextStripTest : public QObject
{
    Q_OBJECT

private:
    // Built anew in init() and destroyed in cleanup(), so no task or selection passes from one
    // data row to the next. It is null while a _data function runs, because QtTest calls those
    // before init().
    std::unique_ptr<AppStore> store;
    Recorder rec;
    Project project;
    // Profile shown as "Ana"; it runs the first stage in pipeline(). Both profiles get new ids in
    // init(), so an id must not be kept across cases.
    AgentProfile claude;
    AgentProfile codex;

    // Appends at the end, so the order of add() calls is the store's order, which the rivals list
    // and the search for the next stage's task follow. The returned task is a copy: later changes
    // in the store don't reach it, and its fields must be read again through store->task().
    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }

    // Builds a run of three stages whose third profile id is random, so no profile in the catalog
    // matches it and its chip reads "? revisa". The index isn't checked against the stages:
    // stageButtons() passes -1 and 3 on purpose.
    Pipeline pipeline(qint64 index, std::optional<bool> advanced = std::nullopt, QUuid id = QUuid())
    {
        Pipeline p;
        // A null id leaves the pipeline with the id it was constructed with. Tasks that must count
        // as one run need the same explicit id.
        if (!id.isNull())
            p.id = id;
        p.stages = {{claude.id, QStringLiteral("planeja"), {}},
                    {codex.id, QStringLiteral("faz"), {}},
                    {QUuid::createUuid(), QStringLiteral("revisa"), {}}};
        p.index = index;
        // Three states matter here: true, false and unset. The next button treats unset like
        // false.
        p.advanced = advanced;
        return p;
    }

private Q_SLOTS:
    // Runs once, before the first init(), so no store of this class exists yet when the process is
    // isolated.
    void initTestCase() { isolateProcess(); }

    void init()
    {
        // The reset comes before the new store, so the store is built on the reset state and not
        // on what the last case left.
        resetCase();
        store = std::make_unique<AppStore>();
        rec.install(*store);
        // Must happen before a case constructs its model, which has no other way to be given this
        // store.
        AppStore::setShared(store.get());
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
        claude.id = QUuid::createUuid();
        claude.name = QStringLiteral("Ana");
        codex.id = QUuid::createUuid();
        codex.name = QStringLiteral("Bruno");
        store->catalog().setProfiles({claude, codex});
    }

    void cleanup()
    {
        // The shared pointer is cleared first, or it would point at a destroyed store for a
        // moment. Models are locals of the test functions and are already gone when cleanup()
        // runs.
        AppStore::setShared(nullptr);
        store.reset();
    }

    // All four combinations of the two flags; the expected value is their logical or.
    void applies_data()
    {
        QTest::addColumn<bool>("race");
        QTest::addColumn<bool>("pipeline");
        QTest::addColumn<bool>("applies");
        QTest::newRow("neither") << false << false << false;
        QTest::newRow("race") << true << false << true;
        QTest::newRow("pipeline") << false << true << true;
        QTest::newRow("both") << true << true << true;
    }
    void applies()
    {
        // The fetched names hide the members race() and pipeline() inside this function, hence
        // this->pipeline below.
        QFETCH(bool, race);
        QFETCH(bool, pipeline);
        TaskItem task = makeTask(project.id, QStringLiteral("a"));
        if (race)
            task.raceID = QUuid::createUuid();
        if (pipeline)
            task.pipeline = this->pipeline(0);
        // Asked before the task is in the store, so the static check has to decide from the item
        // alone. The instance must give the same answer later from the task it looks up by id.
        QTEST(TaskContextStripModel::applies(task), "applies");
        add(task);
        TaskContextStripModel model;
        model.setTaskId(idText(task.id));
        QTEST(model.appliesNow(), "applies");
        QCOMPARE(model.raceShown(), race);
        QCOMPARE(model.pipelineShown(), pipeline);
    }

    // The rivals are the race's other live tasks in the store's order; a
    // click compares with one; "Ficar com esta" archives them, clears the
    // race and asks for this task's deliver sheet.
    void race()
    {
        // Shared by me, b, gone and c. Of these, b and c should be listed: me is the task itself
        // and gone is archived.
        const QUuid raceID = QUuid::createUuid();
        TaskItem me = makeTask(project.id, QStringLiteral("eu"));
        me.raceID = raceID;
        me.profileID = claude.id;
        TaskItem b = makeTask(project.id, QStringLiteral("b"), TaskStatus::review);
        b.raceID = raceID;
        // With a profile set, the chip is named after the profile, "Bruno", and not after the
        // agent kind.
        b.profileID = codex.id;
        TaskItem gone = makeTask(project.id, QStringLiteral("arquivada"));
        gone.raceID = raceID;
        gone.archived = true;
        TaskItem c = makeTask(project.id, QStringLiteral("c"), TaskStatus::running);
        c.raceID = raceID;
        // No profile is set here, so the chip falls back to the name of the agent kind, "Codex".
        c.agent = AgentKind::codex;
        TaskItem other = makeTask(project.id, QStringLiteral("outra"));
        // A different race id: this task must neither be listed as a rival nor be archived by
        // keepThis().
        other.raceID = QUuid::createUuid();
        // The order is deliberate: b, me, gone, other, c. With me, gone and other left out, b is
        // row 0 and c is row 1.
        add(b);
        add(me);
        add(gone);
        add(other);
        add(c);

        TaskContextStripModel model;
        // Attached before setTaskId, so the tester watches the rows being filled and later
        // emptied, and reports a broken model signal as a test failure.
        QAbstractItemModelTester rivalsTester(model.rivals(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTaskId(idText(me.id));
        RaceChipsModel *rivals = model.rivals();
        QCOMPARE(rivals->rowCount(), 2);
        QCOMPARE(rivals->index(0).data(RaceChipsModel::TaskIdRole).toString(), idText(b.id));
        QCOMPARE(rivals->index(0).data(RaceChipsModel::AgentRole).toString(), QStringLiteral("Bruno"));
        QCOMPARE(rivals->index(0).data(RaceChipsModel::StateRole).toString(), QStringLiteral("Pronto pra revisar"));
        QCOMPARE(rivals->index(0).data(RaceChipsModel::TooltipRole).toString(),
                 QStringLiteral("Comparar com a tarefa de Bruno"));
        QCOMPARE(rivals->index(1).data(RaceChipsModel::AgentRole).toString(), QStringLiteral("Codex"));
        QCOMPARE(rivals->index(1).data(RaceChipsModel::StateRole).toString(), QStringLiteral("Trabalhando"));
        QVERIFY(model.winnerShown());

        // The order of the pair counts: the strip's own task becomes a and the clicked rival
        // becomes b.
        model.compareWith(idText(b.id));
        QVERIFY(store->navigation().comparing());
        QCOMPARE(store->navigation().comparing()->a, me.id);
        QCOMPARE(store->navigation().comparing()->b, b.id);

        // One call changes three places: the rivals in the task list, this task's own race id, and
        // the navigation, where the task is both selected and named in the deliver request.
        model.keepThis();
        QVERIFY(store->task(b.id)->archived);
        QVERIFY(store->task(c.id)->archived);
        QVERIFY(!store->task(other.id)->archived);
        QVERIFY(!store->task(me.id)->raceID);
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(me.id));
        QCOMPARE(store->navigation().deliverRequest(), std::optional<QUuid>(me.id));
        // The race id was this task's only reason for a strip, since it has no pipeline. Clearing
        // it turns both flags off, and the rivals model obtained earlier empties in place.
        QVERIFY(!model.raceShown());
        QVERIFY(!model.appliesNow());
        QCOMPARE(rivals->rowCount(), 0);
    }

    // Rivals all archived: the label alone, no "Ficar com esta".
    void raceWithoutRivals()
    {
        const QUuid raceID = QUuid::createUuid();
        TaskItem me = makeTask(project.id, QStringLiteral("eu"));
        me.raceID = raceID;
        TaskItem b = makeTask(project.id, QStringLiteral("b"));
        b.raceID = raceID;
        add(me);
        add(b);
        TaskContextStripModel model;
        model.setTaskId(idText(me.id));
        QVERIFY(model.winnerShown());
        // Connected after setTaskId, so the signals counted come from the archiving alone. The
        // number isn't fixed, because one store change may be announced more than once.
        QSignalSpy changed(&model, &TaskContextStripModel::changed);
        store->archive(b.id);
        QVERIFY(changed.count() > 0);
        // The label depends on the task's own race id, which is still set. The winner button also
        // needs a live rival, and the last one has just been archived.
        QVERIFY(model.raceShown());
        QVERIFY(!model.winnerShown());
    }

    // Places come from comparing a stage's position with the pipeline's index. With index 1, stage
    // 0 is "earlier", stage 1 is "current" and stage 2 is "later".
    void stages()
    {
        TaskItem me = makeTask(project.id, QStringLiteral("faz"));
        me.pipeline = pipeline(1);
        add(me);
        TaskContextStripModel model;
        QAbstractItemModelTester tester(model.stages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTaskId(idText(me.id));
        StageChipsModel *stages = model.stages();
        QCOMPARE(stages->rowCount(), 3);
        // A label is the profile's name, a space and the stage's own text. The third stage's
        // profile id is unknown to the catalog, so "?" takes the name's place.
        const QStringList labels{QStringLiteral("Ana planeja"), QStringLiteral("Bruno faz"), QStringLiteral("? revisa")};
        const QStringList places{QStringLiteral("earlier"), QStringLiteral("current"), QStringLiteral("later")};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(stages->index(i).data(StageChipsModel::LabelRole).toString(), labels[i]);
            QCOMPARE(stages->index(i).data(StageChipsModel::PlaceRole).toString(), places[i]);
            // The arrow stands before a chip, so the first chip has none.
            QCOMPARE(stages->index(i).data(StageChipsModel::ArrowRole).toBool(), i > 0);
        }
        // A profile renamed: the chip follows in place.
        AgentProfile renamed = claude;
        renamed.name = QStringLiteral("Carla");
        // setProfiles takes the whole list, so codex has to be passed again. The renamed copy
        // keeps its id, which is how the stage finds it.
        store->catalog().setProfiles({renamed, codex});
        QCOMPARE(stages->index(0).data(StageChipsModel::LabelRole).toString(), QStringLiteral("Carla planeja"));
    }

    // Previous needs an index above 0 and a fork source that the store holds. Next needs a stage
    // after this one, advanced set to true and a task of the same run at index + 1. The first row
    // meets all of these and the others break one side at a time.
    void stageButtons_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::addColumn<bool>("forked");
        QTest::addColumn<bool>("forkExists");
        QTest::addColumn<QVariant>("advanced");
        QTest::addColumn<bool>("nextExists");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");

        // An invalid QVariant carries the unset state through the table; stageButtons() turns it
        // back into nullopt with isValid().
        const QVariant unset;
        QTest::newRow("middle stage, moved on") << qint64(1) << true << true << QVariant(true) << true << true << true;
        QTest::newRow("first stage never goes back") << qint64(0) << true << true << QVariant(true) << true << false
                                                     << true;
        // Three stages make index 2 the last. Tasks of the same run do exist at index 3 in this
        // row, so it is the stage count that hides the button.
        QTest::newRow("last stage never goes on") << qint64(2) << true << true << QVariant(true) << true << true
                                                  << false;
        QTest::newRow("not moved on yet") << qint64(1) << true << true << QVariant(false) << true << true << false;
        QTest::newRow("advanced unset") << qint64(1) << true << true << unset << true << true << false;
        QTest::newRow("next task missing") << qint64(1) << true << true << QVariant(true) << false << true << false;
        QTest::newRow("not forked") << qint64(1) << false << false << QVariant(true) << true << false << true;
        QTest::newRow("previous task gone") << qint64(1) << true << false << QVariant(true) << true << false << true;
    }
    void stageButtons()
    {
        QFETCH(qint64, index);
        QFETCH(bool, forked);
        QFETCH(bool, forkExists);
        QFETCH(QVariant, advanced);
        QFETCH(bool, nextExists);

        // Joins before, me, after and later into one run; stranger is built without it.
        const QUuid runID = QUuid::createUuid();
        TaskItem before = makeTask(project.id, QStringLiteral("antes"));
        before.pipeline = pipeline(index - 1, true, runID);
        TaskItem me = makeTask(project.id, QStringLiteral("eu"));
        me.pipeline = pipeline(index, advanced.isValid() ? std::optional<bool>(advanced.toBool()) : std::nullopt, runID);
        // A fork whose source is missing gets a random id, so the task still says it was forked
        // but the lookup finds nothing.
        if (forked)
            me.forkedFrom = ForkInfo{forkExists ? before.id : QUuid::createUuid(), 1};
        // Sits at the right index but in another run. It is added first, so a search by index
        // alone would find it before after and fail the openNext() check.
        TaskItem stranger = makeTask(project.id, QStringLiteral("outro"));
        stranger.pipeline = pipeline(index + 1);
        TaskItem after = makeTask(project.id, QStringLiteral("depois"));
        after.pipeline = pipeline(index + 1, std::nullopt, runID);
        after.archived = true; // archived stage tasks still count
        // A second task at the same stage of the same run. It is added behind after, so openNext()
        // has to take the first match in the store's order.
        TaskItem later = makeTask(project.id, QStringLiteral("depois2"));
        later.pipeline = pipeline(index + 1, std::nullopt, runID);
        add(stranger);
        if (forkExists)
            add(before);
        add(me);
        if (nextExists) {
            add(after);
            add(later);
        }

        TaskContextStripModel model;
        model.setTaskId(idText(me.id));
        QTEST(model.previousShown(), "previous");
        QTEST(model.nextShown(), "next");
        if (model.nextShown()) {
            // Opening moves the selection but not the model's task id, so openPrevious() below
            // still starts from me. In the first row the selection goes to after and then to
            // before.
            model.openNext();
            QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(after.id));
        }
        if (model.previousShown()) {
            model.openPrevious();
            QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(before.id));
        }
    }
};

// Q_OBJECT is used in a source file here, so the generated moc code must be included below the
// class.
QTEST_MAIN(TaskContextStripTest)
#include "tst_taskcontextstrip.moc"
