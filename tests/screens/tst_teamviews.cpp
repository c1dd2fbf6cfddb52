// The Maestro's team views on screen over a Maestro with a team of three:
// the constellation with its lines, the team board and the mission log with
// its step cards; a click on a node, card, row or step card opens it, and
// every control has a name.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "Design/Motion.h"
#include "Mission/TeamTraces.h"
#include "support/ScreenTest.h"

#include <QQuickItem>
#include <algorithm>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;

namespace {

QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

Turn stepAt(qint64 index, qint64 added, qint64 deleted, qint64 files, const QDateTime &date)
{
    Turn t = makeTurn(index, added, deleted);
    t.files = files;
    t.date = date;
    return t;
}

void collectNamed(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            out.append(child);
        collectNamed(child, name, out);
    }
}

// The visible items named `name` under `root`, from the top of the window
// down (a list's rows are its children in the order they were made).
QList<QQuickItem *> visibleNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    collectNamed(root, name, out);
    std::stable_sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    return out;
}

// The rows a list holds right now, those on their way out included.
QList<QQuickItem *> rowsOf(QQuickItem *list)
{
    QList<QQuickItem *> out;
    auto *content = list->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *child : content->childItems()) {
        if (child->property("entryId").isValid())
            out.append(child);
    }
    return out;
}

// Every row fully shown, and the list exactly as tall as its rows.
bool settled(QQuickItem *list, qsizetype count)
{
    const QList<QQuickItem *> rows = rowsOf(list);
    if (rows.size() != count)
        return false;
    for (QQuickItem *row : rows) {
        if (row->opacity() != 1.0)
            return false;
    }
    return list->height() == list->property("contentHeight").toReal();
}

// The endless animations under `item` that are running (each keeps the
// window's render loop ticking, drawn or not).
int runningLoops(QQuickItem *item)
{
    int running = 0;
    for (QObject *child : item->children()) {
        if (child->inherits("QQuickAbstractAnimation") && child->property("loops").toInt() < 0
            && child->property("running").toBool())
            ++running;
    }
    for (QQuickItem *child : item->childItems())
        running += runningLoops(child);
    return running;
}

} // namespace

class TeamViewsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Recorder rec;
    Project project;
    TaskItem maestro;
    TaskItem planner;
    TaskItem fixer;
    TaskItem tester;
    const QDateTime start{QDate(2026, 3, 1), QTime(14, 0, 0), Qt::UTC};

    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }

    // A Maestro and its team of three: one planning, one waiting for the
    // user, one ready for review with three steps.
    void addTeam()
    {
        maestro = makeTask(project.id, QStringLiteral("Maestro"), TaskStatus::running);
        maestro.maestroFlag = true;
        maestro.createdAt = start;
        add(maestro);

        planner = makeTask(project.id, QStringLiteral("Planejar a API de pedidos"), TaskStatus::running);
        planner.agent = AgentKind::codex;
        planner.parentID = maestro.id;
        planner.createdAt = start.addSecs(60);
        add(planner);

        fixer = makeTask(project.id, QStringLiteral("Corrigir o login"), TaskStatus::waiting);
        fixer.parentID = maestro.id;
        fixer.createdAt = start.addSecs(120);
        add(fixer);

        tester = makeTask(project.id, QStringLiteral("Escrever testes do carrinho"), TaskStatus::review);
        tester.parentID = maestro.id;
        tester.createdAt = start.addSecs(180);
        tester.turns = {stepAt(1, 12, 3, 2, start.addSecs(300)), stepAt(2, 40, 0, 3, start.addSecs(360)),
                        stepAt(3, 0, 0, 0, start.addSecs(420))};
        add(tester);
    }

    QByteArray page(const QString &view) const
    {
        return QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                              "Rectangle {\n color: Theme.raised\n"
                              " %1 { x: 16; y: 16; width: parent.width - 32; maestroId: \"%2\" }\n}\n")
            .arg(view, idText(maestro.id))
            .toUtf8();
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        rec.install(*store);
        store->clock = [this] { return start.addSecs(600); };
        AppStore::setShared(store.get());
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
        addTeam();
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
    }

    void constellation()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(page(QStringLiteral("Constellation")), {340, 268}));
        QQuickItem *picture = screen.item(QStringLiteral("constellation"));
        QVERIFY(picture);
        QCOMPARE(picture->height(), 236.0);
        QVERIFY(screen.item(QStringLiteral("teamNode_") + idText(fixer.id)));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("teamviews"), QStringLiteral("constellation")));

        // A status change moves nothing: every node stays.
        {
            DelegateWatch nodes(picture);
            store->update(planner.id, [](TaskItem &t) { t.status = TaskStatus::review; });
            QVERIFY(screen.nextFrame());
            QCOMPARE(nodes.lost(), 0);
            QCOMPARE(nodes.created(), 0);
        }

        QVERIFY(screen.click(QStringLiteral("teamNode_") + idText(fixer.id)));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(fixer.id));
        QVERIFY(screen.click(QStringLiteral("constellationMaestro")));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(maestro.id));
    }

    void board()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(page(QStringLiteral("TeamBoard")), {340, 240}));
        QQuickItem *board = screen.item(QStringLiteral("teamBoard"));
        QVERIFY(board);
        QCOMPARE(board->height(), 208.0);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("teamviews"), QStringLiteral("board")));

        QVERIFY(screen.click(QStringLiteral("boardCard_") + idText(tester.id)));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(tester.id));
        QVERIFY(screen.click(QStringLiteral("boardMaestro")));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(maestro.id));
    }

    // The Maestro's page keeps both pictures and hides the one not chosen:
    // the hidden one's crawling and breathing lines stand still, and move
    // again once it is shown.
    void hiddenPictureStill_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("constellation") << QStringLiteral("Constellation");
        QTest::newRow("board") << QStringLiteral("TeamBoard");
    }

    void hiddenPictureStill()
    {
        QFETCH(QString, view);
        ScreenTest screen;
        const QByteArray text = QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                               "Rectangle {\n color: Theme.raised\n"
                                               " Item { objectName: \"frame\"; anchors.fill: parent\n"
                                               "  %1 { x: 16; y: 16; width: parent.width - 32; maestroId: \"%2\" }\n }\n}\n")
                                    .arg(view, idText(maestro.id))
                                    .toUtf8();
        QVERIFY(screen.loadText(text, {340, 280}));
        QQuickItem *frame = screen.item(QStringLiteral("frame"));
        QVERIFY(frame);
        // The planner's line crawls and the fixer's breathes.
        QTRY_VERIFY(runningLoops(frame) > 0);
        frame->setVisible(false);
        QTRY_COMPARE(runningLoops(frame), 0);
        frame->setVisible(true);
        QTRY_VERIFY(runningLoops(frame) > 0);
    }

    void log()
    {
        logMission(*store, fixer.id, MissionEvent::Kind::permission, QStringLiteral("pediu pra rodar npm install"));
        logMission(*store, fixer.id, MissionEvent::Kind::waiting, QStringLiteral("espera a sua resposta"));
        logMission(*store, planner.id, MissionEvent::Kind::question, QStringLiteral("perguntou qual banco usar"));
        ScreenTest screen;
        QVERIFY(screen.loadText(page(QStringLiteral("LogSection")), {340, 520}));
        QObject *section = screen.item(QStringLiteral("logSection"));
        QVERIFY(section);
        QCOMPARE(section->property("countText").toString(), QStringLiteral("9 eventos"));
        QVERIFY(screen.allControlsNamed());

        // A new event adds its row on top and keeps the others.
        {
            DelegateWatch rows(screen.item(QStringLiteral("logRows")));
            logMission(*store, fixer.id, MissionEvent::Kind::allowed, QStringLiteral("foi liberado"));
            QVERIFY(screen.nextFrame());
            QCOMPARE(rows.lost(), 0);
            QCOMPARE(rows.created(), 1);
            QCOMPARE(section->property("countText").toString(), QStringLiteral("10 eventos"));
        }

        // The three steps fold into one group; unfolded, each has its card.
        QVERIFY(screen.click(QStringLiteral("logGroup")));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("teamviews"), QStringLiteral("log")));

        const QList<QQuickItem *> cards = visibleNamed(screen.window()->contentItem(), QStringLiteral("stepCard"));
        QCOMPARE(cards.size(), 3);
        QVERIFY(screen.click(cards.last()));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(tester.id));
        QCOMPARE(store->navigation().selectedTurnIndex(), std::optional<int>(1));

        // A row's sentence opens its task.
        store->navigation().setSelectedTaskID(std::nullopt);
        const QList<QQuickItem *> lines = visibleNamed(screen.window()->contentItem(), QStringLiteral("logLine"));
        QVERIFY(!lines.isEmpty());
        QVERIFY(screen.click(lines.last()));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(planner.id));
    }

    // "Mostrar tudo" and "Mostrar menos", and folding a group, bring rows in
    // and take them out with a motion (the short ease under reduce motion);
    // once it has run, the rows and the list's height are those of the log.
    void logRowsMove_data()
    {
        QTest::addColumn<bool>("reduce");
        QTest::newRow("motion") << false;
        QTest::newRow("reduce motion") << true;
    }

    void logRowsMove()
    {
        QFETCH(bool, reduce);
        const bool before = Motion::instance()->reduceMotion();
        Motion::instance()->setReduceMotion(reduce);
        auto restore = qScopeGuard([before] { Motion::instance()->setReduceMotion(before); });
        // Questions taking turns between two subagents: one row each.
        for (int i = 0; i < 12; ++i) {
            logMission(*store, i % 2 ? fixer.id : planner.id, MissionEvent::Kind::question,
                       QStringLiteral("perguntou %1").arg(i));
        }
        ScreenTest screen;
        QVERIFY(screen.loadText(page(QStringLiteral("LogSection")), {340, 1400}));
        QQuickItem *list = screen.item(QStringLiteral("logRows"));
        QQuickItem *more = screen.item(QStringLiteral("logShowAll"));
        QVERIFY(list && more);
        QCOMPARE(more->property("text").toString(), QStringLiteral("Mostrar tudo (16)"));
        QVERIFY(screen.waitUntil([&] { return settled(list, 12); }, QStringLiteral("12 rows")));

        QVERIFY(screen.click(more));
        // The new rows are there at once, on their way in.
        QVERIFY(screen.nextFrame());
        QCOMPARE(rowsOf(list).size(), 16);
        QVERIFY(screen.waitUntil([&] { return settled(list, 16); }, QStringLiteral("all 16 rows shown")));
        QVERIFY(screen.render(QStringLiteral("teamviews"), QStringLiteral("log-all")));
        QCOMPARE(more->property("text").toString(), QStringLiteral("Mostrar menos"));

        // The three steps' group unfolds its events and folds them away.
        QQuickItem *group = nullptr;
        QVERIFY(screen.waitUntil([&] {
            const QList<QQuickItem *> groups = visibleNamed(list, QStringLiteral("logGroup"));
            group = groups.isEmpty() ? nullptr : groups.first();
            return group != nullptr;
        }, QStringLiteral("the group row")));
        QVERIFY(screen.click(group));
        QVERIFY(screen.waitUntil([&] { return settled(list, 19); }, QStringLiteral("the group unfolded")));
        QCOMPARE(visibleNamed(list, QStringLiteral("stepCard")).size(), 3);
        QVERIFY(screen.click(group));
        QVERIFY(screen.waitUntil([&] { return settled(list, 16); }, QStringLiteral("the group folded")));
        QCOMPARE(visibleNamed(list, QStringLiteral("stepCard")).size(), 0);

        QVERIFY(screen.click(more));
        QVERIFY(screen.waitUntil([&] { return settled(list, 12); }, QStringLiteral("back to 12 rows")));
        QCOMPARE(more->property("text").toString(), QStringLiteral("Mostrar tudo (16)"));
    }

    // A demonstration task's stand-in for its terminal.
    void demoTerminal()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                "Rectangle { color: Theme.panel\n DemoTerminal { anchors.fill: parent } }\n",
                                {520, 360}));
        QQuickItem *title = screen.item(QStringLiteral("emptyHintTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Demonstração"));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("teamviews"), QStringLiteral("demo-terminal")));
    }
};

QTEST_MAIN(TeamViewsTest)
#include "tst_teamviews.moc"
