// The Maestro's team views without their QML: where the constellation puts
// each subagent, how the lines between the Maestro and its team are kept
// across updates (made once, restyled only on a status or live change, one
// dot per message), and the team pictures following the store.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"

#include "Constellation/ConstellationModel.h"
#include "Constellation/OrchestraLinesModel.h"
#include "Constellation/TeamNodesModel.h"
#include "Mission/TeamTraces.h"
#include "MissionLog/LogSectionModel.h"
#include "TeamBoard/TeamBoardModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// The models under test give ids out as upper-case text without braces. Lookups below compare
// strings exactly, so this form has to match theirs in both respects.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Each call makes a new id, so two calls give two different pulses even for the same date. A test
// that wants the same pulse twice has to pass the same line again.
OrchestraPulse pulseAt(const QDateTime &date, OrchestraPulse::Direction direction)
{
    OrchestraPulse p;
    p.id = QUuid::createUuid();
    p.date = date;
    p.direction = direction;
    return p;
}

// Reads a value by the role's name, as QML would, so the tests don't depend on role numbers.
// QHash::key gives 0 for a name it can't find, which is the display role, so a misspelt name
// doesn't stop here but shows up as a wrong value in the comparison.
QVariant role(const QAbstractItemModel &m, int row, const char *name)
{
    const QHash<int, QByteArray> roles = m.roleNames();
    return m.data(m.index(row, 0), roles.key(name));
}

// Sets just the id, the point and the status. The ends and the pulse keep their defaults, so the
// model has to work the ends out itself unless a test fills them in.
OrchestraLine lineOf(const QUuid &id, QPointF point, TaskStatus status = TaskStatus::idle)
{
    OrchestraLine line;
    line.id = id;
    line.point = point;
    line.status = status;
    return line;
}

TeamNodesModel::Node nodeOf(const QUuid &id, const QString &title)
{
    TeamNodesModel::Node node;
    node.id = id;
    node.title = title;
    return node;
}

// Finds a row by id because row numbers don't follow the order of the list passed in: a new line,
// for example, goes in at row 0 and pushes the older ones down. Returns -1 when no row has the id.
int rowOf(const QAbstractItemModel &m, const QUuid &id, const char *idRole)
{
    for (int r = 0; r < m.rowCount(); ++r) {
        if (role(m, r, idRole).toString() == idText(id))
            return r;
    }
    return -1;
}

} // namespace

// The first tests call the layout, line and node models directly with made-up values. The later
// ones put tasks in a store and check that a model given just the Maestro's id follows every edit
// made afterwards. Each test starts with a new store from init().
class TeamViewsModelsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Recorder rec;
    Project project;
    // The store's clock returns this fixed moment, and the tests that need ages hand it to the
    // line model too. Ages such as 200 ms or 600 s are then exact however slowly the test runs.
    const QDateTime now{QDate(2026, 3, 1), QTime(15, 0, 0), Qt::UTC};

    // Appends the task through the store's own edit call, so models already watching the store see
    // it. The return value is the task as it was passed in: its id stays good for lookups, but its
    // other fields don't follow later edits.
    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }

    // The flag is set before the task is added, so the store never holds this task as an ordinary
    // one.
    TaskItem addMaestro()
    {
        TaskItem m = makeTask(project.id, QStringLiteral("maestro"), TaskStatus::running);
        m.maestroFlag = true;
        return add(m);
    }

    // The parent id is what makes a task part of the team. A task added without it stays outside,
    // as constellationFollowsTheStore() checks.
    TaskItem addMember(const TaskItem &maestro, const QString &title, TaskStatus status)
    {
        TaskItem t = makeTask(project.id, title, status);
        t.parentID = maestro.id;
        return add(t);
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    // The recorder and the clock are in place before the store becomes the shared one. The models
    // take no store in their constructors, so the shared store has to be registered before a test
    // makes one.
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        rec.install(*store);
        store->clock = [this] { return now; };
        AppStore::setShared(store.get());
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
    }

    void cleanup()
    {
        // The shared pointer is cleared first, so it never points at a store that has been
        // destroyed.
        AppStore::setShared(nullptr);
        store.reset();
    }

    // ---- Constellation layout ----

    void layout_data()
    {
        // The points are listed in the order of the subagents, so a row checks who gets which
        // place and not just the set of places.
        QTest::addColumn<int>("count");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QList<QPointF>>("points");

        QTest::newRow("none") << 0 << QSizeF(308, 120) << QList<QPointF>{};
        // A count below zero is treated like an empty team and must give an empty list.
        QTest::newRow("negative") << -2 << QSizeF(308, 120) << QList<QPointF>{};
        // The centre of 308 x 160 is (154, 80). The vertical radius is half the height less 34,
        // here 46, which puts the single point at 80 + 46 = 126.
        QTest::newRow("one sits straight below") << 1 << QSizeF(308, 160)
                                                 << QList<QPointF>{{154, 126}};
        // The horizontal radius is half the width less 42, here 112, so the ends are 154 + 112 =
        // 266 and 154 - 112 = 42. The first subagent takes the right end.
        QTest::newRow("two at the ends of the axis")
            << 2 << QSizeF(308, 160) << QList<QPointF>{{266, 80}, {42, 80}};
        // 236 high: vertical radius 84; at ±30° from the horizontal.
        QTest::newRow("three: upper right, bottom, upper left")
            << 3 << QSizeF(308, 236)
            << QList<QPointF>{{154 + 112 * std::cos(M_PI / 6), 118 - 84 * 0.5},
                              {154, 202},
                              {154 - 112 * std::cos(M_PI / 6), 118 - 84 * 0.5}};
    }
    // In the row for three, the cosine of 30 degrees makes x about 251 and 57, and the half radius
    // makes y 118 - 42 = 76. The order runs clockwise on screen from the upper right.
    void layout()
    {
        QFETCH(int, count);
        QFETCH(QSizeF, size);
        QFETCH(QList<QPointF>, points);
        const QList<QPointF> got = ConstellationModel::layout(count, size);
        // The sizes are compared first because a failed QCOMPARE leaves the function, so the loop
        // never reads past the end of the expected points.
        QCOMPARE(got.size(), points.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            // The cosine leaves rounding errors, so the coordinates are compared with a small
            // absolute tolerance.
            QVERIFY2(std::abs(got[i].x() - points[i].x()) < 1e-9
                         && std::abs(got[i].y() - points[i].y()) < 1e-9,
                     qPrintable(QStringLiteral("point %1: %2,%3").arg(i).arg(got[i].x()).arg(got[i].y())));
        }
    }

    void avatarSize_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("size");
        // Six and seven are the two sides of the step: up to six the avatars are 30, and a seventh
        // brings them down to 24.
        QTest::newRow("six") << 6 << 30;
        QTest::newRow("seven") << 7 << 24;
    }
    void avatarSize()
    {
        QFETCH(int, count);
        QTEST(ConstellationModel::avatarSizeFor(count), "size");
    }

    // ---- Lines ----

    void lineEnds_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QPointF>("start");
        // The start lies 30 from the centre towards the point. The end is taken 6 above the point
        // and then pulled back 22 along the same direction. For the point (100, 200) that gives
        // 100 + 30 = 130 and 200 - 6 - 22 = 172.
        QTest::addColumn<QPointF>("end");
        // Straight below the centre (100, 100).
        QTest::newRow("below") << QPointF(100, 200) << QPointF(100, 130) << QPointF(100, 172);
        // This row separates the two offsets: the 22 shortens x to 178 while the 6 lifts y to 94.
        // The direction is that of the point itself, so the start stays level with the centre at y
        // 100.
        QTest::newRow("right") << QPointF(200, 100) << QPointF(130, 100) << QPointF(178, 94);
        // On the centre: no direction, so from the centre to 6 above it.
        QTest::newRow("on the centre") << QPointF(100, 100) << QPointF(100, 100) << QPointF(100, 94);
    }
    void lineEnds()
    {
        QFETCH(QPointF, point);
        // The centre is fixed at (100, 100), and the expected values in the rows are worked out
        // from it.
        const auto [start, end] = OrchestraLinesModel::endsOf({100, 100}, lineOf(QUuid::createUuid(), point));
        QTEST(start, "start");
        QTEST(end, "end");
    }

    void explicitEndsAreKept()
    {
        OrchestraLine line = lineOf(QUuid::createUuid(), {5, 5});
        // When ends are given they win over both the centre and the point, so neither (100, 100)
        // nor (5, 5) leaves a trace in the result.
        line.ends = {{1, 2}, {3, 4}};
        const auto [start, end] = OrchestraLinesModel::endsOf({100, 100}, line);
        QCOMPARE(start, QPointF(1, 2));
        QCOMPARE(end, QPointF(3, 4));
    }

    void style_data()
    {
        // The status is a raw name that the test turns into a TaskStatus and dereferences without
        // a check, so a new row must use a name taskStatusFromRaw() knows.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("live");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("dashed");
        QTest::addColumn<QString>("motion");
        QTest::newRow("running") << "running" << true << 0.75 << 1.5 << true << "flow";
        QTest::newRow("waiting") << "waiting" << true << 0.75 << 1.5 << false << "pulse";
        QTest::newRow("review") << "review" << true << 0.75 << 1.5 << false << "";
        // Idle is the one status here drawn fainter and thinner. The other three share 0.75 and
        // 1.5 and differ by dash and motion.
        QTest::newRow("idle") << "idle" << true << 0.35 << 1.0 << false << "";
        // Stillness takes away the motion and nothing else: a running line keeps its dashes,
        // opacity and width, so its status can still be read.
        QTest::newRow("running, still") << "running" << false << 0.75 << 1.5 << true << "";
        QTest::newRow("waiting, still") << "waiting" << false << 0.75 << 1.5 << false << "";
    }
    void style()
    {
        QFETCH(QString, status);
        QFETCH(bool, live);
        OrchestraLinesModel lines;
        // The tester follows the model's signals and fails the test when they don't fit its rows,
        // for instance when an insertion is announced wrongly. The tests below attach one for the
        // same reason.
        QAbstractItemModelTester tester(&lines);
        lines.update({0, 0}, {lineOf(QUuid::createUuid(), {50, 50}, *taskStatusFromRaw(status))}, live);
        QTEST(role(lines, 0, "strokeAlpha").toDouble(), "alpha");
        QTEST(role(lines, 0, "lineWidth").toDouble(), "width");
        QTEST(role(lines, 0, "dashed").toBool(), "dashed");
        QTEST(role(lines, 0, "motion").toString(), "motion");
        // A line that is new in an update grows only if that update is live. With live false it
        // has to appear at its full length.
        QCOMPARE(role(lines, 0, "grow").toBool(), live);
    }

    // Lines are made once, moved in place, restyled on a status change and
    // dropped when their subagent goes; a new line lies beneath the others.
    void linesFollowTheirSubagents()
    {
        OrchestraLinesModel lines;
        QAbstractItemModelTester tester(&lines);
        const QUuid a = QUuid::createUuid();
        const QUuid b = QUuid::createUuid();
        // The first line goes in before the spies are attached, so the counts below cover the
        // later updates alone.
        lines.update({0, 0}, {lineOf(a, {0, 100}, TaskStatus::running)}, true);
        QSignalSpy inserted(&lines, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&lines, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(&lines, &QAbstractItemModel::rowsRemoved);

        lines.update({0, 0}, {lineOf(a, {0, 100}, TaskStatus::running), lineOf(b, {100, 0}, TaskStatus::idle)}, true);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(changed.size(), 0); // an unchanged line is left alone
        // The new line b takes row 0 and moves a to row 1, although b comes second in the list
        // passed in.
        QCOMPARE(rowOf(lines, b, "lineId"), 0);

        lines.update({0, 0}, {lineOf(a, {0, 100}, TaskStatus::review), lineOf(b, {100, 0}, TaskStatus::idle)}, true);
        // Only a changed its status, so one dataChanged is expected. A second one would mean that
        // b was restyled for nothing.
        QCOMPARE(changed.size(), 1);
        const int ra = rowOf(lines, a, "lineId");
        QCOMPARE(role(lines, ra, "status").toString(), QStringLiteral("review"));
        QCOMPARE(role(lines, ra, "dashed").toBool(), false);
        // Going from running to review has to clear the dashes and the flow as well as change the
        // status, since the row is kept and not made again.
        QCOMPARE(role(lines, ra, "motion").toString(), QString());

        // A line missing from the list is removed at once. Unlike a node in leavingNodes(), it has
        // no leaving state.
        lines.update({0, 0}, {lineOf(b, {100, 0}, TaskStatus::idle)}, true);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(lines.rowCount(), 1);
        lines.update({0, 0}, {}, true);
        QCOMPARE(lines.rowCount(), 0);
    }

    // Dots: one per pulse, from the Maestro's end for a message to the
    // agent, delayed while a new line grows, never for old pulses or while
    // the lines are still, and not again when the line comes back.
    void dots()
    {
        OrchestraLinesModel lines;
        // The model judges a pulse's age by its own clock, so that clock is set to the same fixed
        // moment the pulses are dated from.
        lines.clock = [this] { return now; };
        QSignalSpy dots(&lines, &OrchestraLinesModel::dot);
        const QUuid a = QUuid::createUuid();
        OrchestraLine line = lineOf(a, {0, 100}, TaskStatus::running);
        // The pulse is already on the line when the line first appears, which is the case where
        // the dot has to wait for the growing line.
        line.pulse = pulseAt(now.addMSecs(-200), OrchestraPulse::Direction::toAgent);

        lines.update({0, 0}, {line}, true);
        QCOMPARE(dots.size(), 1);
        // By the rule checked in lineEnds(), the point (0, 100) seen from (0, 0) gives the ends 30
        // and 100 - 6 - 22 = 72. A message to the agent travels from the first to the second.
        QCOMPARE(dots[0][1].toPointF(), QPointF(0, 30));
        QCOMPARE(dots[0][2].toPointF(), QPointF(0, 72));
        QCOMPARE(dots[0][3].toString(), QStringLiteral("running"));
        // The last argument is the delay: 300 for a line made in this very update, and 0 further
        // down for one that was already there.
        QCOMPARE(dots[0][4].toInt(), 300);

        lines.update({0, 0}, {line}, true); // the same pulse again
        QCOMPARE(dots.size(), 1);

        // A new pulse id on the same line sends a second dot. The other direction swaps its two
        // ends.
        line.pulse = pulseAt(now, OrchestraPulse::Direction::toMaestro);
        lines.update({0, 0}, {line}, true);
        QCOMPARE(dots.size(), 2);
        QCOMPARE(dots[1][1].toPointF(), QPointF(0, 72));
        QCOMPARE(dots[1][2].toPointF(), QPointF(0, 30));
        QCOMPARE(dots[1][4].toInt(), 0);

        // Gone and back with the pulse it showed: nothing replays.
        lines.update({0, 0}, {}, true);
        // The row is made anew here, so what was already shown has to be remembered apart from the
        // rows. Otherwise this pulse, which is of age 0 under the fixed clock, would be sent
        // again.
        lines.update({0, 0}, {line}, true);
        QCOMPARE(dots.size(), 2);

        // This pulse is new to the line but 1500 ms old, and that is too old for a dot, while the
        // 200 ms of the first one was not.
        line.pulse = pulseAt(now.addMSecs(-1500), OrchestraPulse::Direction::toAgent);
        lines.update({0, 0}, {line}, true);
        QCOMPARE(dots.size(), 2);

        // Seen while still: marked, and not sent once the lines move again.
        line.pulse = pulseAt(now, OrchestraPulse::Direction::toAgent);
        // The fixed clock keeps the pulse at age 0 in both updates, so its age can't be what holds
        // the dot back. It must have been marked as seen in the still update.
        lines.update({0, 0}, {line}, false);
        lines.update({0, 0}, {line}, true);
        QCOMPARE(dots.size(), 2);
    }

    // ---- Nodes ----

    // A subagent that leaves stays as a leaving row until dropped.
    void leavingNodes()
    {
        TeamNodesModel nodes;
        QAbstractItemModelTester tester(&nodes);
        const QUuid a = QUuid::createUuid();
        const QUuid b = QUuid::createUuid();
        nodes.setNodes({nodeOf(a, QStringLiteral("a")), nodeOf(b, QStringLiteral("b"))});
        QSignalSpy removed(&nodes, &QAbstractItemModel::rowsRemoved);
        nodes.setNodes({nodeOf(b, QStringLiteral("b"))});
        // The node of a keeps its row, with no removal signalled, so that a view still has
        // something to fade out.
        QCOMPARE(nodes.rowCount(), 2);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(role(nodes, rowOf(nodes, a, "taskId"), "leaving").toBool(), true);
        QCOMPARE(role(nodes, rowOf(nodes, b, "taskId"), "leaving").toBool(), false);
        // Back before it went: it stays.
        nodes.setNodes({nodeOf(a, QStringLiteral("a")), nodeOf(b, QStringLiteral("b"))});
        QCOMPARE(role(nodes, rowOf(nodes, a, "taskId"), "leaving").toBool(), false);
        nodes.setNodes({nodeOf(b, QStringLiteral("b"))});
        // dropLeaving() takes out the rows marked as leaving and no others, so b is the one row
        // left.
        nodes.dropLeaving();
        QCOMPARE(nodes.rowCount(), 1);
        QCOMPARE(role(nodes, 0, "taskId").toString(), idText(b));
    }

    // ---- The constellation over the store ----

    void constellationFollowsTheStore()
    {
        const TaskItem maestro = addMaestro();
        const TaskItem a = addMember(maestro, QStringLiteral("Corrigir login"), TaskStatus::waiting);
        // The archived child has the right parent and the next task has none. Neither may be
        // counted, so the team below is 1.
        TaskItem archived = makeTask(project.id, QStringLiteral("velha"));
        archived.parentID = maestro.id;
        archived.archived = true;
        add(archived);
        add(makeTask(project.id, QStringLiteral("de fora")));

        ConstellationModel model;
        QAbstractItemModelTester nodesTester(model.nodes());
        QAbstractItemModelTester linesTester(model.lines());
        model.setWidth(308);
        model.setHeight(160);
        // The tasks are in the store before the id is set, so the model has to read the existing
        // team at this point and not just listen for later edits.
        model.setMaestroId(idText(maestro.id));

        QCOMPARE(model.teamCount(), 1);
        QCOMPARE(model.maestroTooltip(), QStringLiteral("Maestro · Claude Code"));
        QCOMPARE(model.nodes()->rowCount(), 1);
        QCOMPARE(role(*model.nodes(), 0, "tooltip").toString(),
                 QStringLiteral("Corrigir login\nClaude Code · Precisa de você"));
        // The same place as in the layout row for one subagent in 308 x 160, which ties the node's
        // roles to that calculation.
        QCOMPARE(role(*model.nodes(), 0, "nodeX").toDouble(), 154.0);
        QCOMPARE(role(*model.nodes(), 0, "nodeY").toDouble(), 126.0);
        QCOMPARE(model.lines()->rowCount(), 1);
        QCOMPARE(role(*model.lines(), 0, "status").toString(), QStringLiteral("waiting"));

        // A second subagent: both move to the ends of the axis, one line more.
        const TaskItem b = addMember(maestro, QStringLiteral("Testes"), TaskStatus::running);
        QCOMPARE(model.teamCount(), 2);
        // The first member moves from 154 to 266, the right end of the axis, because the layout
        // depends on how many there are.
        QCOMPARE(role(*model.nodes(), rowOf(*model.nodes(), a.id, "taskId"), "nodeX").toDouble(), 266.0);
        QCOMPARE(model.lines()->rowCount(), 2);

        // A pulse reaches the lines as a dot.
        QSignalSpy dots(model.lines(), &OrchestraLinesModel::dot);
        // Set before the pulse arrives. The pulse is dated from the test's fixed moment, and the
        // line model would otherwise measure its age against another clock.
        model.lines()->clock = [this] { return now; };
        store->live().editOrchestraPulses([&](IdPulseMap &m) {
            // Pulses are kept by the id of the subagent, whichever way the message goes, so b is
            // the key even for one sent to the Maestro.
            m.insert(b.id, pulseAt(now, OrchestraPulse::Direction::toMaestro));
        });
        QCOMPARE(dots.size(), 1);

        // Clicking a node opens its task; the hub opens the Maestro.
        model.open(idText(a.id));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(a.id));
        model.openMaestro();
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(maestro.id));

        // Archived: it leaves.
        store->update(a.id, [](TaskItem &t) { t.archived = true; });
        QCOMPARE(model.teamCount(), 1);
        QCOMPARE(model.lines()->rowCount(), 1);
        QCOMPARE(role(*model.nodes(), rowOf(*model.nodes(), a.id, "taskId"), "leaving").toBool(), true);
    }

    // ---- The board over the store ----

    void roleText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("plan") << "Planejar a API" << "Planeja";
        QTest::newRow("build") << "Corrigir o login" << "Implementa";
        QTest::newRow("test") << "Escrever testes" << "Testa";
        QTest::newRow("review") << "Revisar o PR" << "Revisa";
        // A title that fits none of the roles falls back to the agent name given by the caller.
        QTest::newRow("none: the agent's name") << "Olá" << "Claude Code";
    }
    void roleText()
    {
        QFETCH(QString, title);
        TaskItem t = makeTask(project.id, title);
        QTEST(TeamBoardModel::roleText(t, QStringLiteral("Claude Code")), "text");
    }

    void boardFollowsTheStore()
    {
        const TaskItem maestro = addMaestro();
        TeamBoardModel model;
        QAbstractItemModelTester nodesTester(model.nodes());
        QAbstractItemModelTester linesTester(model.lines());
        model.setWidth(308);
        model.setMaestroId(idText(maestro.id));
        // A Maestro without a team still gets a board, 56 high. The hub sits at half the width and
        // half the height: 154 and 28.
        QCOMPARE(model.boardHeight(), 56.0);
        QCOMPARE(QPointF(model.hubX(), model.hubY()), QPointF(154, 28));

        // These members join after the id is set, so the checks that follow show the board growing
        // with the store.
        const TaskItem a = addMember(maestro, QStringLiteral("Planejar a API"), TaskStatus::running);
        const TaskItem b = addMember(maestro, QStringLiteral("Corrigir o login"), TaskStatus::waiting);
        const TaskItem c = addMember(maestro, QStringLiteral("Olá"), TaskStatus::review);
        // Three cards make the board 208 high, and the hub moves down to the new middle, 104.
        QCOMPARE(model.boardHeight(), 208.0);
        QCOMPARE(QPointF(model.hubX(), model.hubY()), QPointF(154, 104));
        // The rows are looked up after the last member is in, since an insertion can shift them.
        const int ra = rowOf(*model.nodes(), a.id, "taskId");
        const int rc = rowOf(*model.nodes(), c.id, "taskId");
        QCOMPARE(QPointF(role(*model.nodes(), ra, "nodeX").toDouble(), role(*model.nodes(), ra, "nodeY").toDouble()),
                 QPointF(81, 29));
        QCOMPARE(QPointF(role(*model.nodes(), rc, "nodeX").toDouble(), role(*model.nodes(), rc, "nodeY").toDouble()),
                 QPointF(154, 179));
        QCOMPARE(role(*model.nodes(), ra, "roleText").toString(), QStringLiteral("Planeja"));
        QCOMPARE(role(*model.nodes(), rc, "roleText").toString(), QStringLiteral("Claude Code"));

        // The board's lines run from just outside the hub to the card's edge.
        const int lc = rowOf(*model.lines(), c.id, "lineId");
        QCOMPARE(QPointF(role(*model.lines(), lc, "x1").toDouble(), role(*model.lines(), lc, "y1").toDouble()),
                 QPointF(154, 129));
        QCOMPARE(QPointF(role(*model.lines(), lc, "x2").toDouble(), role(*model.lines(), lc, "y2").toDouble()),
                 QPointF(154, 156));

        // The help text: title, agent and status, then what it is doing.
        const int rb = rowOf(*model.nodes(), b.id, "taskId");
        // With no activity recorded, the third line of a waiting task falls back to a fixed text.
        // The edit below replaces that line and leaves the first two alone.
        QCOMPARE(role(*model.nodes(), rb, "tooltip").toString(),
                 QStringLiteral("Corrigir o login\nClaude Code · Precisa de você\nEsperando você"));
        store->live().editActivity([&](IdTextMap &m) { m.insert(b.id, QStringLiteral("Quer rodar npm install")); });
        QCOMPARE(role(*model.nodes(), rb, "tooltip").toString(),
                 QStringLiteral("Corrigir o login\nClaude Code · Precisa de você\nQuer rodar npm install"));

        model.open(idText(b.id));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(b.id));
    }

    // ---- The log section over the store ----

    void emptyLog()
    {
        const TaskItem maestro = addMaestro();
        LogSectionModel log;
        QAbstractItemModelTester tester(log.rows());
        log.setMaestroId(idText(maestro.id));
        // The Maestro itself makes no entry. With nothing to count, the text is empty instead of
        // naming zero events.
        QVERIFY(log.empty());
        QCOMPARE(log.countText(), QString());
        QCOMPARE(log.rows()->rowCount(), 0);
        QVERIFY(!log.hasMore());
    }

    // Three members and three steps of the last: the steps fold into one
    // group on top, the arrivals follow, the line ends at the oldest.
    void groupsAndSingles()
    {
        const TaskItem maestro = addMaestro();
        TaskItem a = makeTask(project.id, QStringLiteral("Planejar"), TaskStatus::running);
        a.parentID = maestro.id;
        // The dates are spread from 600 to 200 seconds ago so that the order is certain: a joins,
        // b joins, then the three steps of b.
        a.createdAt = now.addSecs(-600);
        add(a);
        TaskItem b = makeTask(project.id, QStringLiteral("Testes"), TaskStatus::review);
        b.parentID = maestro.id;
        b.createdAt = now.addSecs(-500);
        Turn t1 = makeTurn(1, 12, 3);
        t1.date = now.addSecs(-400);
        Turn t2 = makeTurn(2, 40, 0);
        t2.date = now.addSecs(-300);
        Turn t3 = makeTurn(3, 0, 0);
        // A step without files is summed up as having no changes, while the first step is expected
        // to report one file.
        t3.files = 0;
        t3.date = now.addSecs(-200);
        b.turns = {t1, t2, t3};
        add(b);

        LogSectionModel log;
        QAbstractItemModelTester tester(log.rows());
        log.setMaestroId(idText(maestro.id));
        // Two arrivals and three steps are 5 events, but the steps fold into one entry, which
        // leaves 3.
        QCOMPARE(log.countText(), QStringLiteral("5 eventos"));
        QCOMPARE(log.entryCount(), 3);
        const QList<LogRowsModel::Row> &rows = log.rows()->rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].rowKind, QStringLiteral("group"));
        QVERIFY(rows[0].first && !rows[0].last);
        QCOMPARE(rows[0].subject, QStringLiteral("Testes"));
        QCOMPARE(rows[0].groupLabel, QStringLiteral("3 passos"));
        // The group adds up its steps: 12 + 40 + 0 = 52 added and 3 + 0 + 0 = 3 deleted.
        QCOMPARE(rows[0].groupAdded, 52);
        QCOMPARE(rows[0].groupDeleted, 3);
        // The group shows the time of its newest step. Going through timeText() keeps the check
        // independent of the time zone.
        QCOMPARE(rows[0].time, LogSectionModel::timeText(t3.date));
        QCOMPARE(rows[0].accessibleName, QStringLiteral("Testes 3 passos"));
        QCOMPARE(rows[0].accessibleValue, QStringLiteral("fechado"));
        QCOMPARE(rows[2].rowKind, QStringLiteral("single"));
        QVERIFY(rows[2].last);
        QCOMPARE(rows[2].subject, QStringLiteral("Planejar"));
        QCOMPARE(rows[2].rest, QStringLiteral("entrou na equipe com Claude Code"));
        QCOMPARE(rows[2].targetId, idText(a.id));
        QCOMPARE(rows[2].tooltip, QStringLiteral("Abrir a tarefa"));

        log.toggle(rows[0].entryId);
        const QList<LogRowsModel::Row> &open = log.rows()->rows();
        // The three closed rows stay and the three steps open beneath their group, newest first,
        // so row 1 is step 3 and row 3 is step 1.
        QCOMPARE(open.size(), 6);
        QCOMPARE(open[0].accessibleValue, QStringLiteral("aberto"));
        QCOMPARE(open[1].rowKind, QStringLiteral("child"));
        QCOMPARE(open[1].stepIndex, 3);
        QCOMPARE(open[1].stepSummary, QStringLiteral("Sem mudanças"));
        QCOMPARE(open[1].stepTooltip, QStringLiteral("Abrir o passo 3"));
        QCOMPARE(open[3].stepIndex, 1);
        QCOMPARE(open[3].stepSummary, QStringLiteral("Mudou 1 arquivo"));
        // The last step of the group isn't the end of the log: the arrivals still follow, so the
        // line runs on through it.
        QVERIFY(open[3].lineThrough);

        log.openStep(open[3].stepTaskId, open[3].stepIndex);
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(b.id));
        QCOMPARE(store->navigation().selectedTurnIndex(), std::optional<int>(1));

        // Archived: its line and its step cards stop opening it.
        store->update(b.id, [](TaskItem &t) { t.archived = true; });
        const QList<LogRowsModel::Row> &gone = log.rows()->rows();
        // An archived task keeps its rows in the log, and its steps are just no longer live.
        QCOMPARE(gone[1].stepLive, false);
        QCOMPARE(gone[1].stepTooltip, QStringLiteral("A tarefa foi arquivada"));
        store->update(a.id, [](TaskItem &t) { t.archived = true; });
        const LogRowsModel::Row last = log.rows()->rows().last();
        // Without a target the row no longer opens anything, so the tooltip gives the full text of
        // the event in place of the invitation to open.
        QCOMPARE(last.targetId, QString());
        QVERIFY(last.tooltip.endsWith(QStringLiteral(" criado com Claude Code: Planejar")));
        log.openTask(idText(a.id));
        // Opening an archived task is ignored, so the selection is still the one openStep() made.
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(b.id));
    }

    // The timeline's narrow time column takes hours and minutes only.
    void timeText()
    {
        // The moment is built in local time because the column shows local time, so the result is
        // 14:05 in any time zone.
        const QDateTime at(QDate(2026, 3, 1), QTime(14, 5, 9), Qt::LocalTime);
        QCOMPARE(LogSectionModel::timeText(at), QStringLiteral("14:05"));
    }

    // A recorded event of the team shows at once.
    void recordedEvents()
    {
        const TaskItem maestro = addMaestro();
        const TaskItem a = addMember(maestro, QStringLiteral("Corrigir"), TaskStatus::waiting);
        LogSectionModel log;
        QAbstractItemModelTester tester(log.rows());
        log.setMaestroId(idText(maestro.id));
        QCOMPARE(log.countText(), QStringLiteral("1 evento"));
        // A single row is both ends of the line at once.
        QVERIFY(log.rows()->rows()[0].first && log.rows()->rows()[0].last);
        // The event is logged under the member's id, while the log was given the Maestro's id. It
        // is the team link that brings it in.
        logMission(*store, a.id, MissionEvent::Kind::permission, QStringLiteral("pediu pra rodar npm test"));
        QCOMPARE(log.countText(), QStringLiteral("2 eventos"));
        const LogRowsModel::Row top = log.rows()->rows().first();
        QCOMPARE(top.eventKind, QStringLiteral("permission"));
        QCOMPARE(top.symbol, QStringLiteral("hand.raised"));
        QCOMPARE(top.rest, QStringLiteral("pediu pra rodar npm test"));
    }

    void showAll_data()
    {
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("button");
        QTest::addColumn<int>("events");
        QTest::newRow("12") << 12 << 12 << false << 12;
        // Twelve rows are shown without a button, and the thirteenth entry is the first to need
        // one.
        QTest::newRow("13") << 13 << 12 << true << 13;
        QTest::newRow("45: the log keeps 40") << 45 << 12 << true << 40;
    }
    void showAll()
    {
        QFETCH(int, members);
        const TaskItem maestro = addMaestro();
        for (int i = 0; i < members; ++i) {
            TaskItem t = makeTask(project.id, QStringLiteral("t%1").arg(i));
            t.parentID = maestro.id;
            // The dates are one second apart and all before the fixed moment, so no two arrivals
            // tie.
            t.createdAt = now.addSecs(-1000 + i);
            add(t);
        }
        LogSectionModel log;
        QAbstractItemModelTester tester(log.rows());
        log.setMaestroId(idText(maestro.id));
        QTEST(log.rows()->rowCount(), "shown");
        QTEST(log.hasMore(), "button");
        QTEST(log.eventCount(), "events");
        if (!log.hasMore())
            return;
        // The number on the button is that of the entries in the log, not of the members: with 45
        // members the log has already dropped the oldest ones.
        QCOMPARE(log.moreText(), QStringLiteral("Mostrar tudo (%1)").arg(log.entryCount()));
        log.toggleShowAll();
        // Showing all means all that the log kept, and the same button then offers the way back.
        QCOMPARE(log.rows()->rowCount(), log.entryCount());
        QCOMPARE(log.moreText(), QStringLiteral("Mostrar menos"));
    }
};

QTEST_MAIN(TeamViewsModelsTest)
#include "tst_teamviewsmodels.moc"
