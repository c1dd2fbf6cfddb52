// The demonstration on screen: the stand-in of a sample task's terminal
// (its model over a fixture store, then the real task screen during the
// story) and the sidebar while the story plays, each drawn dark and light.

#include "demo/SteppedClock.h"
#include "store/StoreTestEnv.h"
#include "support/ScreenTest.h"
#include "support/ShownText.h"

#include "Demo/DemoMode.h"
#include "Demo/DemoScript.h"
#include "Demo/DemoTerminalModel.h"
#include "Task/TaskScreenModel.h"
#include "Store/Navigation.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The sidebar fills the rectangle, so the size given when the text is loaded is the size it is
// drawn at.
const QByteArray sidebarQml = R"(import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.windowBackground
    Sidebar { anchors.fill: parent }
})";

} // namespace

// The demonstration is built for each test but not started, so a test can put real records in the
// store first or do without the story.
class DemoScreensTest : public QObject
{
    Q_OBJECT

    Recorder rec;
    SteppedTime time;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<DemoMode> demo;

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        const QString runtime = scratch().filePath(u"runtime"_qs);
        QDir().mkpath(runtime);
        // The XDG base directory specification asks that only the owner can enter the runtime
        // folder, so the permissions are narrowed before the variable points at it.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        rec = Recorder();
        rec.install(*store);
        time = SteppedTime();
        store->clock = [this] { return time.date(); };
        // The models and pages below take no store as an argument, so this must be set before the
        // first one is made.
        AppStore::setShared(store.get());
        demo = std::make_unique<DemoMode>(*store, [this] { return std::make_unique<SteppedClock>(time); });
    }
    void cleanup()
    {
        // The demonstration goes while its store is alive, and the shared pointer is cleared
        // before the store is destroyed, so it does not outlast what it points to.
        demo.reset();
        AppStore::setShared(nullptr);
        store.reset();
    }

    void modelFollowsTheTask_data()
    {
        QTest::addColumn<bool>("sample");
        QTest::addColumn<QString>("activity");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("line");
        QTest::newRow("sample with a line") << true << u"Editando Cupom.tsx"_qs << true << u"Editando Cupom.tsx"_qs;
        QTest::newRow("sample without a line") << true << QString() << true << QString();
        // The real task has an activity too, which shows that the demo mark decides and not the
        // presence of a line.
        QTest::newRow("real task: nothing") << false << u"lendo"_qs << false << QString();
    }
    void modelFollowsTheTask()
    {
        QFETCH(bool, sample);
        QFETCH(QString, activity);
        QFETCH(bool, shown);
        QFETCH(QString, line);
        Project p = makeProject(u"loja"_qs);
        TaskItem t = makeTask(p.id, u"cupom"_qs, TaskStatus::running);
        if (sample)
            t.demo = true;
        store->catalog().setProjects({p});
        store->setTasks({t});
        DemoTerminalModel model;
        QSignalSpy changed(&model, &DemoTerminalModel::changed);
        // The id is set before there is any activity, so the line must first be empty and then
        // arrive through a change in the store.
        model.setTaskId(idText(t.id));
        QVERIFY(model.line().isEmpty());
        if (!activity.isEmpty())
            store->live().editActivity([&](IdTextMap &m) { m.insert(t.id, activity); });
        QCOMPARE(model.shown(), shown);
        QCOMPARE(model.line(), line);
        // Setting the id accounts for one signal and editing the activity for another. The count
        // is a lower bound, so further signals do no harm. The real task's row also needs two,
        // although its line stays hidden.
        QVERIFY(changed.count() >= (activity.isEmpty() ? 1 : 2));
        QCOMPARE(model.title(), u"Demonstração"_qs);
        QCOMPARE(model.message(),
                 u"Aqui ficaria o terminal do agente. Na demonstração ninguém roda de verdade: acompanhe pela ilha, pela orquestra e pelos passos."_qs);
        // An unknown task shows nothing.
        model.setTaskId(idText(QUuid::createUuid()));
        QVERIFY(!model.shown());
        QVERIFY(model.line().isEmpty());
    }

    void taskScreenShowsTheStandIn()
    {
        demo->startDemo();
        // Falls between 7.7 s, when Claude starts on Checkout.tsx, and 9.3 s, when it searches for
        // aplicarCupom, so the first of these lines must be showing.
        time.advanceTo(7.8);
        const QUuid claude = *demo->script()->claudeID();
        store->open(claude);
        ScreenTest screen;
        // The id is written into the QML text in place of %1, so the page has its task from the
        // moment it is loaded.
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                               "Rectangle { color: Theme.windowBackground\n"
                                               "    TaskPage { anchors.fill: parent; taskId: \"%1\" } }")
                                    .arg(idText(claude)).toUtf8(),
                                {1100, 640}));
        QQuickItem *standIn = screen.item(u"demoTerminal"_qs);
        QVERIFY(standIn);
        QQuickItem *line = screen.item(standIn, u"demoLineText"_qs);
        QVERIFY(line);
        QCOMPARE(line->property("text").toString(), u"Editando Checkout.tsx"_qs);
        // No terminal, and nothing says the screen is missing.
        for (QQuickItem *host : screen.rootObject()->findChildren<QQuickItem *>(u"terminalHost"_qs))
            QVERIFY(!host->isVisible());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"demo"_qs, u"task-terminal"_qs));
        const QStringList texts = shownTexts(standIn);
        QVERIFY2(texts.contains(DemoTerminalModel::message()), qPrintable(texts.join(u" | "_qs)));
        for (const QString &t : shownTexts(qobject_cast<QQuickItem *>(screen.rootObject())))
            QVERIFY2(!t.contains(u"Ainda não disponível"_qs), qPrintable(t));

        // The line follows the story.
        time.advanceTo(9.4);
        // The page was loaded earlier and is not told of the new time; the text has to reach it
        // through the store, so the test waits for it.
        QVERIFY(screen.waitUntil([&] { return line->property("text").toString() == u"Procurando aplicarCupom"_qs; },
                                 u"the next line"_qs));
        // Leaving the demo takes the task, and its stand-in, away.
        demo->stopDemo();
        // The page keeps the id of a task that no longer exists. The item found earlier is
        // expected to be hidden, not destroyed, as its pointer is still read here.
        QVERIFY(screen.waitUntil([&] { return !standIn->isVisible(); }, u"the stand-in gone"_qs));
    }

    void maestroScreenShowsTheStandIn()
    {
        demo->startDemo();
        // Lies between 2.2 s, when the plan is updated, and 3.8 s, when a subagent is made, so the
        // line to expect is the one about the plan.
        time.advanceTo(2.5);
        const QUuid maestro = *demo->script()->maestroID();
        ScreenTest screen;
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                               "Rectangle { color: Theme.windowBackground\n"
                                               "    MaestroPage { anchors.fill: parent; taskId: \"%1\" } }")
                                    .arg(idText(maestro)).toUtf8(),
                                {1200, 700}));
        QQuickItem *standIn = screen.item(u"demoTerminal"_qs);
        QVERIFY(standIn);
        QQuickItem *line = screen.item(standIn, u"demoLineText"_qs);
        QVERIFY(line);
        QCOMPARE(line->property("text").toString(), u"Atualizando o plano"_qs);
        for (QQuickItem *host : screen.rootObject()->findChildren<QQuickItem *>(u"terminalHost"_qs))
            QVERIFY(!host->isVisible());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"demo"_qs, u"maestro"_qs));
    }

    // The sample tasks have steps, but nothing to deliver.
    void sampleTasksOfferNoDelivery()
    {
        demo->startDemo();
        time.runOut();
        TaskScreenModel model;
        model.setTaskId(idText(*demo->script()->claudeID()));
        // Makes sure there are steps, so a refusal to deliver cannot be put down to a task without
        // work.
        QVERIFY(!store->task(*demo->script()->claudeID())->turns.isEmpty());
        QCOMPARE(model.property("canDeliverSheet").toBool(), false);
        QCOMPARE(model.property("canDetach").toBool(), false);
    }

    void sidebarDuringTheStory()
    {
        // A real project and task are there before the story starts, so the sidebar has to list
        // both kinds together.
        Project p = makeProject(u"loja"_qs);
        store->catalog().setProjects({p});
        store->setTasks({makeTask(p.id, u"frete"_qs)});
        demo->startDemo();
        // By 12.0 s both subagents exist, and Claude's question, asked at 10.7 s, is still open,
        // so the sidebar is drawn with a task that waits.
        time.advanceTo(12.0);
        ScreenTest screen;
        QVERIFY(screen.loadText(sidebarQml, {268, 860}));
        // Lets the page draw once before its texts are collected.
        QVERIFY(screen.nextFrame());
        const QStringList texts = shownTexts(qobject_cast<QQuickItem *>(screen.rootObject()));
        for (const QString &want : {u"Demonstração"_qs, u"Cupom no checkout"_qs, u"Testes do carrinho"_qs})
            QVERIFY2(texts.contains(want), qPrintable(texts.join(u" | "_qs)));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"demo"_qs, u"sidebar"_qs));
        demo->stopDemo();
        // The sidebar stays loaded while the records go, so the title has to vanish through an
        // update and not by loading the page again.
        QVERIFY(screen.waitUntil(
            [&] { return !shownTexts(qobject_cast<QQuickItem *>(screen.rootObject())).contains(u"Cupom no checkout"_qs); },
            u"the sample tasks gone"_qs));
    }
};

// Unlike the tests without a window, these load Qt Quick items and so need a GUI application.
QTEST_MAIN(DemoScreensTest)
#include "tst_screens.moc"
