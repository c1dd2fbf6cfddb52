// The deliver sheet on screen over real repositories: pictures of the
// merge and pull-request forms, of the sheet while it loads, of a failure
// and of the conflict state; a merge run with a click, Escape closing the
// form (in the window too), and the conflict view leading into the resolver and back.

#include "screens/DeliverFixture.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include <QQuickItem>
#include <QSettings>
#include <QQuickWindow>
#include <QSemaphore>
#include <QtTest>

using namespace DeliverFixture;
using namespace Qt::StringLiterals;

namespace {

const QByteArray sheetQml = "import QtQuick\nimport Varnel.Screens\n"
                            "Item {\n  DeliverSheetHost { id: host }\n"
                            "  DeliverPane { id: pane; objectName: \"pane\"; focus: true; taskId: host.taskId\n"
                            "    onCloseRequested: host.close() }\n}\n";

struct QueueHold
{
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>(0);
    explicit QueueHold(AppStore &store)
    {
        auto wait = [gate = gate] { gate->acquire(); };
        store.runGit(std::move(wait));
    }
    void release() { gate->release(); }
};

// The one visible item with this name, or none; never fails the test.
QQuickItem *find(ScreenTest &screen, const QString &name)
{
    QQuickItem *found = nullptr;
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
        if (item->objectName() == name && item->isVisible()) {
            if (found)
                return nullptr;
            found = item;
        }
    }
    return found;
}

QString textOf(ScreenTest &screen, const QString &name)
{
    QQuickItem *item = find(screen, name);
    return item ? item->property("text").toString() : QString();
}

} // namespace

class DeliverSheetTest : public QObject
{
    Q_OBJECT

private:
    Env env;

    bool open(ScreenTest &screen, const TaskCopy &c, bool wait = true)
    {
        env.store->navigation().setDeliverRequest(c.task.id);
        if (!screen.loadText(sheetQml, {760, 640}))
            return false;
        return !wait || screen.waitUntil([&] { return find(screen, u"deliverStat"_s) != nullptr; }, u"the checks"_s, 60000);
    }

    bool loadedAll(ScreenTest &screen)
    {
        settle(*env.store);
        return screen.nextFrame();
    }

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }
    void init() { env.init(); }
    void cleanup() { env.cleanup(); }

    void mergeFormAndRun()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"src/login.ts"_s, "export const entrar = () => true;\n");
        ScreenTest screen;
        QVERIFY(open(screen, c));
        QVERIFY(loadedAll(screen));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliversheet"_s, u"merge"_s));
        QCOMPARE(textOf(screen, u"deliverExplanation"_s),
                 u"O passo atual vira um commit no branch da tarefa e é juntado em main."_s);
        // No origin: the pull-request card cannot be chosen.
        QVERIFY(!screen.item(u"deliverModePullRequest"_s)->isEnabled());
        QVERIFY(screen.click(u"deliverArchive"_s));
        QVERIFY(screen.click(u"deliverRun"_s));
        QVERIFY(screen.waitUntil([&] { return !env.store->navigation().deliverRequest(); }, u"the sheet closed"_s, 60000));
        QCOMPARE(c.repo->git({u"log"_s, u"-1"_s, u"--format=%s"_s}).trimmed().left(8), u"Varnel: "_s);
        QVERIFY(!env.store->task(c.task.id)->archived);
    }

    void blockingWarningsGateTheRunButton()
    {
        TaskCopy c = env.addCopy();
        c.write(u"src/api.ts"_s, "const token = \"abcdefghijklmnop\";\nconsole.log(token);\n");
        env.step(c, u".env"_s, "SENHA=1\n");
        ScreenTest screen;
        QVERIFY(open(screen, c));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"warningsConfirm"_s) != nullptr; }, u"the warnings"_s,
                                 60000));
        QVERIFY(loadedAll(screen));
        QVERIFY(!screen.item(u"deliverRun"_s)->isEnabled());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliversheet"_s, u"warnings"_s));
        QVERIFY(screen.click(u"warningsConfirm"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s)->isEnabled(); }, u"acknowledged"_s));
        QVERIFY(screen.click(u"warningsConfirm"_s));
        QVERIFY(screen.waitUntil([&] { return !find(screen, u"deliverRun"_s)->isEnabled(); }, u"unticked"_s));
    }

    void theWindowShowsTheSheetWhileRequested()
    {
        QSettings().setValue(u"varnel.tour.seen"_s, true);
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s), {1440, 900}));
        QVERIFY(find(screen, u"deliverRun"_s) == nullptr);
        env.store->navigation().setDeliverRequest(c.task.id);
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s) != nullptr; }, u"the sheet"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s)->isEnabled(); }, u"the checks"_s, 60000));
        QVERIFY(screen.click(u"deliverCancel"_s));
        QVERIFY(screen.waitUntil([&] { return !env.store->navigation().deliverRequest(); }, u"the request cleared"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s) == nullptr; }, u"the sheet closed"_s));
        // A request for a task that is gone is dropped.
        env.store->navigation().setDeliverRequest(QUuid::createUuid());
        QVERIFY(screen.waitUntil([&] { return !env.store->navigation().deliverRequest(); }, u"the request dropped"_s));
    }

    // In the window, as a person opens it: Escape closes the form, as it
    // closes the other sheets.
    void escapeClosesTheSheetInTheWindow()
    {
        QSettings().setValue(u"varnel.tour.seen"_s, true);
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s), {1040, 640}));
        env.store->navigation().setDeliverRequest(c.task.id);
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s) != nullptr; }, u"the sheet"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s)->isEnabled(); }, u"the checks"_s, 60000));
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !env.store->navigation().deliverRequest(); }, u"the request cleared"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s) == nullptr; }, u"the sheet closed"_s));
    }

    void loading()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        QueueHold hold(*env.store);
        ScreenTest screen;
        QVERIFY(open(screen, c, false));
        QVERIFY(!screen.item(u"deliverRun"_s)->isEnabled());
        QVERIFY(screen.render(u"deliversheet"_s, u"loading"_s));
        hold.release();
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s) && find(screen, u"deliverRun"_s)->isEnabled(); }, u"loaded"_s, 60000));
    }

    void pullRequestForm()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        DeliveryTest::BareRemote remote;
        c.repo->git({u"remote"_s, u"add"_s, u"origin"_s, remote.path()});
        ScreenTest screen;
        QVERIFY(open(screen, c));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverModePullRequest"_s)->isEnabled(); }, u"origin"_s));
        QVERIFY(screen.click(u"deliverModePullRequest"_s));
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"deliverMessageLabel"_s) == u"Título e descrição do PR"; },
                                 u"pull-request mode"_s));
        QVERIFY(loadedAll(screen));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliversheet"_s, u"pull-request"_s));
    }

    void failureThenEscapeCloses()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        c.repo->writeFile(u"README.md"_s, "mexido\n");
        ScreenTest screen;
        QVERIFY(open(screen, c));
        QVERIFY(screen.click(u"deliverRun"_s));
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"deliverFailure"_s).startsWith(u"Você tem mudanças"); },
                                 u"the failure"_s, 60000));
        QVERIFY(loadedAll(screen));
        QVERIFY(screen.render(u"deliversheet"_s, u"failure"_s));
        QVERIFY(screen.item(u"deliverRun"_s)->isEnabled());
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !env.store->navigation().deliverRequest(); }, u"the sheet closed"_s));
    }

    void conflictStateIntoTheResolverAndBack()
    {
        TaskCopy c = env.addCopy();
        env.conflicted(c);
        c.repo->git({u"merge"_s, u"--abort"_s});
        ScreenTest screen;
        QVERIFY(open(screen, c));
        QVERIFY(screen.click(u"deliverRun"_s));
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"deliverConflictTitle"_s) == u"Deu conflito com main"; },
                                 u"the conflict"_s, 60000));
        QCOMPARE(textOf(screen, u"deliverConflictFiles"_s), u"a.txt\ngone.txt\nlogo.bin"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliversheet"_s, u"conflict"_s));
        // No Escape out of the conflict state.
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(env.store->navigation().deliverRequest());

        QVERIFY(screen.click(u"deliverResolveHere"_s));
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"conflictCounter"_s) == u"0 de 4"; }, u"the resolver"_s,
                                 60000));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"pane"_s)->width() == 760; }, u"the wide sheet"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliversheet"_s, u"resolving"_s));
        QVERIFY(screen.click(u"conflictUndo"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverForm"_s) != nullptr; }, u"the form again"_s));
        settle(*env.store);
        QVERIFY(!merging(c.repo->path()));
        QVERIFY(env.store->navigation().deliverRequest());
    }
};

QTEST_MAIN(DeliverSheetTest)
#include "tst_deliversheet.moc"
