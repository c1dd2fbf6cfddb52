// The main panel's choices over a real store: which screen shows for the
// navigation fields, the identity that rebuilds a screen, the toast inset,
// the notch glow and the notch that follows the island.

#include "store/StoreTestEnv.h"

#include "Panel/PanelModel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

class MainPanelTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project project;
    TaskItem task, maestro, other;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        project = makeProject(QStringLiteral("loja"));
        task = makeTask(project.id, QStringLiteral("login"), TaskStatus::running);
        maestro = makeTask(project.id, QStringLiteral("maestro"), TaskStatus::idle);
        maestro.maestroFlag = true;
        other = makeTask(project.id, QStringLiteral("outra"), TaskStatus::review);
        store->setProjects({project});
        store->setTasks({task, maestro, other});
    }

    void cleanup() { store.reset(); }

    void screenFollowsTheNavigationFields_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("inset");

        QTest::newRow("nothing selected") << "" << "home" << 18;
        QTest::newRow("a task") << "task" << "task" << 116;
        QTest::newRow("a task on its browser tab") << "task,browserTab" << "task" << 82;
        QTest::newRow("a maestro on the browser tab") << "maestro,browserTab" << "maestro" << 82;
        QTest::newRow("browser wins over agents") << "task,browser,agents" << "browser" << 18;
        QTest::newRow("agents") << "task,agents" << "agents" << 18;
        QTest::newRow("a comparison") << "task,compare" << "compare" << 18;
        QTest::newRow("a comparison of a forgotten task") << "task,compareGone" << "task" << 18;
        QTest::newRow("a selected id of no task") << "missing" << "home" << 18;
    }

    void screenFollowsTheNavigationFields()
    {
        QFETCH(QString, setup);
        QFETCH(QString, screen);
        QFETCH(int, inset);

        PanelModel model(store.get());
        const QStringList steps = setup.split(u',', Qt::SkipEmptyParts);
        for (const QString &step : steps) {
            if (step == u"task")
                store->setSelectedTaskID(task.id);
            else if (step == u"maestro")
                store->setSelectedTaskID(maestro.id);
            else if (step == u"missing")
                store->setSelectedTaskID(QUuid::createUuid());
            else if (step == u"browserTab")
                store->setTab(PanelTab::browser);
            else if (step == u"browser")
                store->setShowingBrowser(true);
            else if (step == u"agents")
                store->setShowingAgents(true);
            else if (step == u"compare")
                store->setComparing(ComparePair{task.id, other.id});
            else if (step == u"compareGone")
                store->setComparing(ComparePair{task.id, QUuid::createUuid()});
        }
        QCOMPARE(model.screen(), screen);
        QCOMPARE(model.toastInset(), inset);
        if (screen == u"compare")
            QCOMPARE(model.screenKey(), StoreQml::idText(task.id) + u'-' + StoreQml::idText(other.id));
        if (screen == u"task")
            QCOMPARE(model.taskId(), StoreQml::idText(task.id));
    }

    // Another task rebuilds the screen; a tab change does not.
    void onlyAnotherRecordChangesTheScreenIdentity()
    {
        store->setSelectedTaskID(task.id);
        PanelModel model(store.get());
        QSignalSpy screen(&model, &PanelModel::screenChanged);
        store->setTab(PanelTab::changes);
        store->update(task.id, [](TaskItem &t) { t.title = QStringLiteral("novo"); });
        QCOMPARE(screen.count(), 0);
        store->setSelectedTaskID(other.id);
        QCOMPARE(screen.count(), 1);
        QCOMPARE(model.screenKey(), StoreQml::idText(other.id));
    }

    void glowFollowsDecisionsFlashesAndTheIslandTask_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("color");

        QTest::newRow("nothing selected, one running") << "" << "working" << "coral";
        QTest::newRow("nothing busy") << "stopAll" << "none" << "";
        QTest::newRow("running claude") << "select" << "working" << "coral";
        QTest::newRow("running codex") << "select,codex" << "working" << "text2";
        QTest::newRow("running gemini") << "select,gemini" << "working" << "blue";
        QTest::newRow("running shell") << "select,shell" << "working" << "text3";
        QTest::newRow("running maestro of codex") << "select,codex,maestro" << "working" << "coral";
        QTest::newRow("waiting") << "select,waiting" << "attention" << "";
        QTest::newRow("review") << "selectReview" << "none" << "";
        QTest::newRow("done flash") << "select,donePronto" << "done" << "";
        QTest::newRow("done flash not Pronto") << "select,doneOther" << "working" << "coral";
        QTest::newRow("decision beats a done flash") << "select,donePronto,decision" << "attention" << "";
        QTest::newRow("merged flash") << "select,merged" << "done" << "";
        QTest::newRow("blocked flash") << "select,blocked" << "working" << "coral";
    }

    void glowFollowsDecisionsFlashesAndTheIslandTask()
    {
        QFETCH(QString, setup);
        QFETCH(QString, mode);
        QFETCH(QString, color);

        PanelModel model(store.get());
        const QDateTime now(QDate(2026, 12, 16), QTime(2, 36, 12), Qt::UTC);
        std::optional<IslandFlash> flash;
        for (const QString &step : setup.split(u',', Qt::SkipEmptyParts)) {
            if (step == u"select") {
                store->setSelectedTaskID(task.id);
            } else if (step == u"selectReview") {
                store->setSelectedTaskID(other.id);
            } else if (step == u"stopAll") {
                store->setTasks({other});
            } else if (step == u"codex" || step == u"gemini" || step == u"shell") {
                const AgentKind kind = *agentKindFromRaw(step);
                store->update(task.id, [kind](TaskItem &t) { t.agent = kind; });
            } else if (step == u"maestro") {
                store->update(task.id, [](TaskItem &t) { t.maestroFlag = true; });
            } else if (step == u"waiting") {
                store->update(task.id, [](TaskItem &t) { t.status = TaskStatus::waiting; });
            } else if (step == u"review") {
                store->update(task.id, [](TaskItem &t) { t.status = TaskStatus::review; });
            } else if (step == u"donePronto") {
                flash = IslandFlash::make(task.id, QStringLiteral("Pronto: login"), IslandFlash::Kind::done, now);
            } else if (step == u"doneOther") {
                flash = IslandFlash::make(task.id, QStringLiteral("Parou"), IslandFlash::Kind::done, now);
            } else if (step == u"merged") {
                flash = IslandFlash::make(task.id, QStringLiteral("Juntou"), IslandFlash::Kind::merged, now);
            } else if (step == u"blocked") {
                flash = IslandFlash::make(task.id, QStringLiteral("Falhou"), IslandFlash::Kind::blocked, now);
            } else if (step == u"decision") {
                Decision d;
                d.id = QUuid::createUuid();
                d.taskID = task.id;
                d.text = QStringLiteral("Rodar npm test?");
                store->setDecisions({d});
            }
        }
        if (flash)
            store->setFlash(flash);
        QCOMPARE(model.glowMode(), mode);
        QCOMPARE(model.glowColor(), color);
        QCOMPARE(model.glowFlashId().isEmpty(), mode != u"done");
    }

    void notchFollowsTheIsland_data()
    {
        QTest::addColumn<QSizeF>("report");
        QTest::addColumn<QSizeF>("notch");

        QTest::newRow("narrower than a point") << QSizeF(0.5, 30) << QSizeF(0, 0);
        QTest::newRow("small island") << QSizeF(180, 30) << QSizeF(220, 40);
        QTest::newRow("grows by 0.4") << QSizeF(300.4, 44) << QSizeF(300, 44);
        QTest::newRow("grows by 0.6") << QSizeF(300.6, 44) << QSizeF(300.6, 44);
        QTest::newRow("tall") << QSizeF(360, 120) << QSizeF(360, 120);
    }

    void notchFollowsTheIsland()
    {
        QFETCH(QSizeF, report);
        QFETCH(QSizeF, notch);
        PanelModel model(store.get());
        QCOMPARE(model.notch(), QSizeF(300, 44));
        model.islandResized(report.width(), report.height());
        QCOMPARE(model.notch(), notch);
    }
};

QTEST_GUILESS_MAIN(MainPanelTest)
#include "tst_mainpanel.moc"
