// The step dock on screen over a fixture store: the pill with its marks,
// the empty task, choosing a step, the hover card, the track opened and
// closed (its button, the shortcut, Esc, a click outside), going back to a
// step through the question (and the restore that cannot be done), a new
// step that keeps every mark, and a bar of the track that shows its step.
// Pictures in the dark and the light appearance.

#include "store/StoreTestEnv.h"
#include "support/ScreenTest.h"

#include "Design/Motion.h"
#include "Foundation/IdText.h"
#include "Store/Navigation.h"

#include <QAccessible>
#include <QQuickItem>
#include <QtTest>

using namespace StoreTest;

namespace {

// A fixed start for the step dates. The tests give each step as seconds after it, so the gaps that
// set the bar widths are exact.
QDateTime base() { return QDateTime(QDate(2026, 3, 1), QTime(14, 0, 0), Qt::UTC); }

// Counts follow from the index, so steps can be told apart: step 5 has 60 lines added, 10 deleted
// and 5 % 3 = 2 files, and step 3 has no files at all.
Turn step(qint64 index, int seconds, TurnKind kind, const QString &title)
{
    Turn t = makeTurn(index, index * 12, index * 2);
    t.date = base().addSecs(seconds);
    t.kind = kind;
    t.aiTitle = title;
    t.files = index % 3;
    return t;
}

} // namespace

// Each test loads the dock from a short QML text over a new store, finds its parts by object name,
// acts on them with the mouse or keys, and checks the result in the store or in the items'
// properties. Most waits poll a condition, since the dock animates, and many tests save a picture
// too.
class TimelineDockTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    Recorder recorder;
    Project project;
    // A copy made in init(), kept for its id. Steps are added through the store, so the turns of
    // this copy don't follow them.
    TaskItem task;

    // The dock is anchored near the bottom of a plain panel, so the height a test passes to
    // loadText() decides how much room there is above it for the card or the track. The id is
    // written into the text, so this must run after init() has made the task.
    QByteArray dockQml() const
    {
        return QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                              "Rectangle { color: Theme.panel\n"
                              "TimelineDock { objectName: \"dock\"; taskId: \"%1\"; anchors.bottom: parent.bottom;"
                              " anchors.bottomMargin: 16; anchors.horizontalCenter: parent.horizontalCenter } }")
            .arg(IdText::of(task.id))
            .toUtf8();
    }

    // Five steps that cover the kinds the dock has to tell apart: agent, manual and restore, one
    // of them with failed tests, plus a fork taken from step 2. The gaps between them are 150,
    // 350, 120 and 280 seconds.
    void addSteps()
    {
        store->update(task.id, [&](TaskItem &t) {
            t.turns.append(step(1, 0, TurnKind::agent, QStringLiteral("Cria a página do cupom")));
            t.turns.append(step(2, 150, TurnKind::agent, QStringLiteral("Valida o código")));
            Turn tested = step(3, 500, TurnKind::manual, QStringLiteral("Passo salvo à mão"));
            TestResult r;
            // A result that exists but did not pass, which differs from a step with no test result
            // at all.
            r.passed = false;
            tested.tests = r;
            t.turns.append(tested);
            // The title is left empty on purpose: the dock has to build one from the step that was
            // restored, as hoverCard() checks.
            Turn back = step(4, 620, TurnKind::restore, QString());
            back.restoredFrom = 2;
            t.turns.append(back);
            t.turns.append(step(5, 900, TurnKind::agent, QStringLiteral("Mensagem de erro clara")));
        });
        // The fork is a task of its own. Nothing in the steps mentions it, so its forkedFrom is
        // the one link back to step 2.
        TaskItem fork = makeTask(project.id, QStringLiteral("cupom-fork"));
        fork.forkedFrom = ForkInfo{task.id, 2};
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(fork); });
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        // A new recorder for each test, so nothing recorded by the one before carries over.
        recorder = Recorder();
        recorder.install(*store);
        AppStore::setShared(store.get());
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
        task = makeTask(project.id, QStringLiteral("cupom"), TaskStatus::review);
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        // The chosen step and tab that the tests read belong to the navigation, so the task has to
        // be the selected one before the dock loads.
        store->navigation().setSelectedTaskID(task.id);
    }

    void cleanup()
    {
        // The motion setting belongs to the whole process, not to the store. It is put back here
        // and not at the end of the sweep test, because a failed check returns early and would
        // leave motion reduced for the tests that follow.
        Motion::instance()->setReduceMotion(false);
        AppStore::setShared(nullptr);
        store.reset();
    }

    void emptyTask()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(dockQml(), {760, 140}));
        QQuickItem *empty = screen.item(QStringLiteral("dockEmpty"));
        QVERIFY(empty);
        QCOMPARE(empty->property("text").toString(), QStringLiteral("Cada resposta do agente vira um passo aqui"));
        // Without steps there is nothing to go back to or to fork from, but the camera button has
        // to work from the start.
        QVERIFY(!screen.item(QStringLiteral("dockRestore"))->isEnabled());
        QVERIFY(!screen.item(QStringLiteral("dockFork"))->isEnabled());
        QVERIFY(screen.item(QStringLiteral("dockCamera"))->isEnabled());
        QQuickItem *root = qobject_cast<QQuickItem *>(screen.rootObject());
        // The button that opens the track is there but hidden, since an empty task has no track to
        // show.
        QVERIFY(!root->findChild<QQuickItem *>(QStringLiteral("dockExpand"))->isVisible());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("timelinedock"), QStringLiteral("empty")));
    }

    // The pill with five steps; a click on the second shows it on the
    // changes tab and makes "Voltar aqui" possible.
    void collapsedAndChoosingAStep()
    {
        addSteps();
        ScreenTest screen;
        QVERIFY(screen.loadText(dockQml(), {900, 160}));
        // Steps alone aren't enough: while none is chosen there is no target to go back to.
        QVERIFY(!screen.item(QStringLiteral("dockRestore"))->isEnabled());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("timelinedock"), QStringLiteral("collapsed")));

        QVERIFY(screen.click(QStringLiteral("dockMark2")));
        QVERIFY(screen.waitUntil([&] { return store->navigation().selectedTurnIndex() == std::optional<int>(2); },
                                 QStringLiteral("step 2 chosen")));
        // Choosing a step moves two things together, the selected step and the panel's tab.
        QCOMPARE(store->navigation().tab(), PanelTab::changes);
        QVERIFY(screen.item(QStringLiteral("dockRestore"))->isEnabled());
        QQuickItem *current = screen.item(QStringLiteral("dockCurrent"));
        QVERIFY(current);
        // The label joins the step's number and its title with a middle dot.
        QCOMPARE(current->property("text").toString(), QStringLiteral("2 \u00B7 Valida o código"));
        QVERIFY(screen.render(QStringLiteral("timelinedock"), QStringLiteral("step-chosen")));
    }

    void hoverCard()
    {
        addSteps();
        ScreenTest screen;
        // This window is taller than the one for the pill alone, which leaves room above the pill
        // for the card.
        QVERIFY(screen.loadText(dockQml(), {900, 220}));
        QVERIFY(screen.hover(QStringLiteral("dockMark3")));
        QQuickItem *card = nullptr;
        // The card is looked up again on each try, because it may not exist until the pointer has
        // rested on the mark.
        QVERIFY(screen.waitUntil([&] {
            auto *root = qobject_cast<QQuickItem *>(screen.rootObject());
            card = root->findChild<QQuickItem *>(QStringLiteral("hoverCard"));
            return card && card->isVisible();
        }, QStringLiteral("the hover card")));
        QQuickItem *title = screen.item(card, QStringLiteral("cardTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Passo salvo à mão"));
        // Centred over its mark.
        QQuickItem *mark = screen.item(QStringLiteral("dockMark3"));
        // The mark and the card have different parents, so both centres are mapped to the scene
        // before they are compared. The tolerance of 1.5 leaves room for rounding to pixels.
        const qreal markCentre = mark->mapToScene(QPointF(mark->width() / 2, 0)).x();
        const qreal cardCentre = card->mapToScene(QPointF(card->width() / 2, 0)).x();
        QVERIFY2(qAbs(markCentre - cardCentre) < 1.5, qPrintable(QStringLiteral("%1 vs %2").arg(markCentre).arg(cardCentre)));
        QCOMPARE(card->width(), 220.0);
        QVERIFY(screen.render(QStringLiteral("timelinedock"), QStringLiteral("hover-card")));

        // On to the next mark: the card follows.
        QVERIFY(screen.hover(QStringLiteral("dockMark4")));
        QVERIFY(screen.waitUntil([&] {
            auto *root = qobject_cast<QQuickItem *>(screen.rootObject());
            QQuickItem *c = root->findChild<QQuickItem *>(QStringLiteral("cardTitle"));
            // Step 4 has no title of its own, so this text can only come from its kind and its
            // restoredFrom of 2.
            return c && c->property("text").toString() == QStringLiteral("Voltou pro passo 2");
        }, QStringLiteral("the next step's card")));
    }

    // The track opens from the pill's button and closes with Esc, with the
    // shortcut and with a click outside.
    void trackOpensAndCloses()
    {
        addSteps();
        ScreenTest screen;
        QVERIFY(screen.loadText(dockQml(), {900, 320}));
        QObject *dock = screen.rootObject()->findChild<QObject *>(QStringLiteral("dock"));
        QVERIFY(dock);
        // Reads the property anew on each call, so the same lambda serves for waiting and for
        // checking.
        auto expanded = [&] { return dock->property("expanded").toBool(); };

        QVERIFY(screen.click(QStringLiteral("dockExpand")));
        QVERIFY(screen.waitUntil(expanded, QStringLiteral("the track open")));
        QQuickItem *track = nullptr;
        // The expanded property changes before the track has finished fading in. Waiting for the
        // opacity keeps the picture from catching it halfway.
        QVERIFY(screen.waitUntil([&] {
            track = screen.rootObject()->findChild<QQuickItem *>(QStringLiteral("timelineTrack"));
            return track && track->isVisible() && track->opacity() > 0.99;
        }, QStringLiteral("the track shown")));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("timelinedock"), QStringLiteral("open")));

        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !expanded(); }, QStringLiteral("Esc closing it")));
        // The same keys open and close the track, so they are sent twice, with a wait between them
        // to make sure the first press has taken effect.
        QVERIFY(screen.key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
        QVERIFY(screen.waitUntil(expanded, QStringLiteral("the shortcut opening it")));
        QVERIFY(screen.key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
        QVERIFY(screen.waitUntil([&] { return !expanded(); }, QStringLiteral("the shortcut closing it")));
        // Esc does nothing while it is closed.
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(!expanded());

        QVERIFY(screen.click(QStringLiteral("dockExpand")));
        QVERIFY(screen.waitUntil(expanded, QStringLiteral("the track open again")));
        // The point is near the top left corner, while the dock is centred at the bottom of a
        // window 900 wide, so the click lands on the bare panel.
        QTest::mouseClick(screen.window(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(screen.waitUntil([&] { return !expanded(); }, QStringLiteral("a click outside closing it")));
    }

    // A bar of the track shows its step on the changes tab.
    void trackBarSelectsItsStep()
    {
        addSteps();
        // Starting on another tab makes the last check mean something: the move to the changes tab
        // has to come from the click on the bar.
        store->navigation().setTab(PanelTab::agent);
        ScreenTest screen;
        QVERIFY(screen.loadText(dockQml(), {900, 320}));
        QVERIFY(screen.click(QStringLiteral("dockExpand")));
        QVERIFY(screen.waitUntil([&] {
            auto *t = screen.rootObject()->findChild<QQuickItem *>(QStringLiteral("timelineTrack"));
            // The track scales as well as fades while it opens. The click on a bar is aimed at its
            // place on screen, so the test waits until both have settled.
            return t && t->opacity() > 0.99 && t->scale() > 0.999;
        }, QStringLiteral("the track in place")));
        QQuickItem *bar = screen.item(QStringLiteral("stepBar1"));
        QVERIFY(bar);
        // Step 1 has no step before it and gets 84, the same width that short steps have in the
        // tests below.
        QCOMPARE(bar->width(), 84.0);
        // Step 3 came 350 seconds after step 2 and is 210 wide: a bar's width stands for the time
        // that led up to its step.
        QCOMPARE(screen.item(QStringLiteral("stepBar3"))->width(), 210.0);
        QVERIFY(screen.click(bar));
        QVERIFY(screen.waitUntil([&] { return store->navigation().selectedTurnIndex() == std::optional<int>(1); },
                                 QStringLiteral("step 1 chosen")));
        QCOMPARE(store->navigation().tab(), PanelTab::changes);
    }

    // A title is cut only where it does not fit: while the steps leave part
    // of the track free (few, short steps), a bar too narrow for its title
    // widens into it, up to the track's end; without free room every bar
    // keeps the width of its time.
    void barTitlesUseTheFreeRoom_data()
    {
        // The three lists run in parallel, one entry for each bar, so a new row needs them all of
        // the same length.
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<bool>>("cut");
        QTest::addColumn<QList<bool>>("widened");
        const QString login = QStringLiteral("PÁGINA DE LOGIN COM VALIDAÇÃO");
        // A lone bar has the whole rest of the track to itself, so its long title fits once it has
        // widened.
        QTest::newRow("one step") << QStringList{login} << QList<bool>{false} << QList<bool>{true};
        QTest::newRow("two steps") << QStringList{login, QStringLiteral("Cadastro")} << QList<bool>{false, false}
                                   << QList<bool>{true, false};
        // Four bars with long titles leave no room to share, so every title is cut and no bar is
        // widened.
        QTest::newRow("no room left") << QStringList{login, login, login, login} << QList<bool>{true, true, true, true}
                                      << QList<bool>{false, false, false, false};
        // Here both hold at once: the bar widens as far as the track allows, and the title is
        // still too long.
        QTest::newRow("longer than the track")
            << QStringList{login + QStringLiteral(", E-MAIL, SENHA FORTE, LEMBRAR DE MIM, RECUPERAÇÃO POR SMS E OUTRAS")}
            << QList<bool>{true} << QList<bool>{true};
        // Free room by itself doesn't widen a bar. A title that already fits leaves it at its own
        // width.
        QTest::newRow("short title") << QStringList{QStringLiteral("Ok")} << QList<bool>{false} << QList<bool>{false};
    }

    void barTitlesUseTheFreeRoom()
    {
        QFETCH(QStringList, titles);
        QFETCH(QList<bool>, cut);
        QFETCH(QList<bool>, widened);
        store->update(task.id, [&](TaskItem &t) {
            // Steps 30 seconds apart are short enough for every bar to start from 84, which is
            // what the check for widening below compares with.
            for (int i = 0; i < titles.size(); ++i)
                t.turns.append(step(i + 1, 30 * i, TurnKind::agent, titles[i]));
        });
        ScreenTest screen;
        QVERIFY(screen.loadText(dockQml(), {900, 320}));
        QVERIFY(screen.click(QStringLiteral("dockExpand")));
        QQuickItem *track = nullptr;
        QVERIFY(screen.waitUntil([&] {
            track = screen.rootObject()->findChild<QQuickItem *>(QStringLiteral("timelineTrack"));
            return track && track->opacity() > 0.99 && track->scale() > 0.999;
        }, QStringLiteral("the track in place")));
        QQuickItem *scroll = screen.item(QStringLiteral("trackScroll"));
        QVERIFY(scroll);
        for (int i = 0; i < titles.size(); ++i) {
            QQuickItem *bar = screen.item(QStringLiteral("stepBar%1").arg(i + 1));
            QVERIFY(bar);
            // Every bar has a title under the same object name, so the search is limited to this
            // bar.
            QQuickItem *title = screen.item(bar, QStringLiteral("stepTitle"));
            QVERIFY(title);
            QCOMPARE(title->property("text").toString(), titles[i]);
            const QString what = QStringLiteral("bar %1, %2 wide").arg(i + 1).arg(bar->width());
            QVERIFY2(title->property("truncated").toBool() == cut[i], qPrintable(what));
            QVERIFY2((bar->width() > 84.0) == widened[i], qPrintable(what));
            // Never past the track's visible end.
            const QRectF inTrack = bar->mapRectToItem(scroll, QRectF(0, 0, bar->width(), bar->height()));
            // The bar is mapped into the scroll area's own coordinates, where the visible part
            // ends at its width. A right edge beyond that would need scrolling to be seen.
            QVERIFY2(inTrack.right() <= scroll->width(), qPrintable(what));
        }
        // The row's name goes into the picture's name, with hyphens for spaces, so the rows don't
        // overwrite each other's pictures.
        QVERIFY(screen.render(QStringLiteral("timelinedock"), QStringLiteral("titles-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
    }

    // "Voltar aqui" asks first; the answer records the rewind at once and
    // the sweep runs. There is no copy to bring back, so the restore says
    // why and the sweep stops.
    // With one step there is nowhere to go back to: "Voltar aqui" is
    // disabled for a screen reader too, saying why, and a click on it asks
    // nothing.
    void oneStepCannotGoBack()
    {
        // The single step is the current state, so unlike in the empty task there is a step, but
        // still none earlier than it.
        store->update(task.id, [&](TaskItem &t) { t.turns.append(step(1, 0, TurnKind::agent, QStringLiteral("Cria a página"))); });
        ScreenTest screen;
        QVERIFY(screen.loadText(dockQml(), {900, 320}));
        QQuickItem *restore = screen.item(QStringLiteral("dockRestore"));
        QVERIFY(restore);
        QVERIFY(!restore->isEnabled());
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(restore);
        QVERIFY(spoken);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Voltar aqui"));
        // The name alone wouldn't tell why the button does nothing, so the description carries the
        // reason.
        QCOMPARE(spoken->text(QAccessible::Description), QStringLiteral("Escolha um passo anterior na linha"));
        // Qt Quick 6.4 reports no item as disabled to a screen reader
        // (only Qt Widgets does); this holds once Qt does.
        QEXPECT_FAIL("", "Qt Quick 6.4 does not report a disabled item's state", Continue);
        // QtTest counts an unexpected pass as a failure, so this check will fail once Qt reports
        // the state, and the expected failure above can then be taken out.
        QVERIFY(spoken->state().disabled);
        QVERIFY(screen.click(restore));
        QVERIFY(screen.nextFrame());
        QQuickItem *confirm = screen.window()->contentItem()->findChild<QQuickItem *>(QStringLiteral("restoreConfirm"));
        // The question may not have been created at all or may exist unseen. Both mean that
        // nothing was asked.
        QVERIFY(!confirm || !confirm->isVisible());
        QVERIFY(screen.render(QStringLiteral("timelinedock"), QStringLiteral("one-step")));
    }

    void goingBackAsksFirst()
    {
        addSteps();
        // Chosen through the store and not with a click, as choosing a step on the pill has its
        // own test. An earlier step has to be selected for the button to be enabled.
        store->selectTurn(task.id, 2);
        ScreenTest screen;
        QVERIFY(screen.loadText(dockQml(), {900, 320}));
        QVERIFY(screen.click(QStringLiteral("dockRestore")));
        QQuickItem *confirm = nullptr;
        QVERIFY(screen.waitUntil([&] {
            // The question is searched for under the window's content item and not under the
            // loaded root, so it is found wherever in the window it is placed.
            confirm = screen.window()->contentItem()->findChild<QQuickItem *>(QStringLiteral("restoreConfirm"));
            return confirm && confirm->isVisible();
        }, QStringLiteral("the question")));
        QCOMPARE(confirm->property("text").toString(), QStringLiteral("Voltar pro passo 2"));
        QVERIFY(screen.render(QStringLiteral("timelinedock"), QStringLiteral("restore-question")));

        // Cancelling changes nothing.
        QVERIFY(screen.click(QStringLiteral("restoreCancel")));
        QVERIFY(screen.waitUntil([&] { return !confirm->isVisible(); }, QStringLiteral("the question gone")));
        // No rewind may be recorded before the answer. This also makes the check after the second
        // question count, as the entry can't be a leftover of the first.
        QVERIFY(store->live().rewinds().isEmpty());

        QVERIFY(screen.click(QStringLiteral("dockRestore")));
        QVERIFY(screen.waitUntil([&] { return confirm->isVisible(); }, QStringLiteral("the question again")));
        QVERIFY(screen.click(confirm));
        // Checked without a wait: the rewind has to be recorded as part of the click itself,
        // before the restore has had time to succeed or fail.
        QVERIFY(store->live().rewinds().contains(task.id));
        QCOMPARE(store->live().rewinds().value(task.id).to, 2);
        QQuickItem *sweep = screen.rootObject()->findChild<QQuickItem *>(QStringLiteral("rewindSweep"));
        QVERIFY(sweep);
        QVERIFY(screen.waitUntil([&] { return sweep->isVisible(); }, QStringLiteral("the sweep")));
        // The restore gets a limit of its own, 20000, since it has to run to its failure before
        // there is a message.
        QVERIFY(screen.waitUntil([&] { return store->navigation().errorMessage().has_value(); },
                                 QStringLiteral("the failure"), 20000));
        // Just the beginning is compared, because the reason for the failure follows it.
        QVERIFY(store->navigation().errorMessage()->startsWith(QStringLiteral("Não deu pra voltar pro passo 2")));
        QVERIFY(screen.waitUntil([&] { return !sweep->isVisible(); }, QStringLiteral("the sweep stopped")));
    }

    // A fresh rewind plays the sweep: it runs and fades out, then rests at
    // 0. Under reduce motion it does not run: it shows at rest on the
    // starting mark while the rewind is young.
    void sweepPlaysOrRests_data()
    {
        QTest::addColumn<bool>("reduce");
        QTest::newRow("full motion") << false;
        QTest::newRow("reduce motion") << true;
    }

    void sweepPlaysOrRests()
    {
        QFETCH(bool, reduce);
        // Set before the dock is loaded, so that the dock never sees the other setting.
        Motion::instance()->setReduceMotion(reduce);
        addSteps();
        ScreenTest screen;
        QVERIFY(screen.loadText(dockQml(), {900, 160}));
        QObject *dock = screen.rootObject()->findChild<QObject *>(QStringLiteral("dock"));
        QQuickItem *sweep = screen.rootObject()->findChild<QQuickItem *>(QStringLiteral("rewindSweep"));
        QVERIFY(dock && sweep);
        // Restore steps in the history don't start a sweep. Step 4 is one, and nothing is visible
        // until a rewind is recorded.
        QVERIFY(!sweep->isVisible());

        RewindEvent e;
        e.from = 5;
        e.to = 2;
        e.id = QUuid::createUuid();
        // Dated by the store's clock, since the sweep shows only while the rewind is young and an
        // older date could keep it hidden.
        e.date = store->now();
        store->live().editRewinds([&](IdRewindMap &m) { m.insert(task.id, e); });
        QVERIFY(sweep->isVisible());
        QQuickItem *head = screen.item(sweep, QStringLiteral("sweepHead"));
        QVERIFY(head);
        const qreal start = sweep->property("startX").toReal();
        const qreal end = sweep->property("endX").toReal();
        // Marks are 28 apart, and going from step 5 to step 2 is three marks to the left: -84.
        QCOMPARE(end - start, -3 * 28.0);
        if (reduce) {
            QVERIFY(screen.nextFrame());
            // The progress stays at 0, so the head rests on the starting mark. The 5 added to its
            // x is the distance from its left edge to the point that sits on the mark.
            QCOMPARE(dock->property("rewind").toReal(), 0.0);
            QCOMPARE(head->x() + 5, start);
        } else {
            // The progress is 0 both before the sweep and after it. Seeing it pass 0.3 first is
            // what makes the later wait for 0 mean that the sweep has ended.
            QVERIFY(screen.waitUntil([&] { return dock->property("rewind").toReal() > 0.3; },
                                     QStringLiteral("the sweep under way")));
            // A rewind runs towards earlier steps, so the head has to be left of where it started.
            QVERIFY(head->x() + 5 < start);
            QVERIFY(screen.waitUntil([&] { return dock->property("rewind").toReal() == 0; },
                                     QStringLiteral("the sweep back at rest")));
        }
        QVERIFY(screen.waitUntil([&] { return !sweep->isVisible(); }, QStringLiteral("the sweep gone")));
    }

    // The track opens with the bar of the step shown in its middle.
    void trackCentresTheStepShown()
    {
        store->update(task.id, [&](TaskItem &t) {
            // Steps 90 seconds apart all get the width of 84, which makes the place of any bar
            // easy to work out.
            for (int i = 1; i <= 20; ++i)
                t.turns.append(step(i, i * 90, TurnKind::agent, QStringLiteral("Passo %1").arg(i)));
        });
        // Step 10 is chosen before the track opens, because it is the opening that has to centre
        // it.
        store->selectTurn(task.id, 10);
        ScreenTest screen;
        QVERIFY(screen.loadText(dockQml(), {1100, 320}));
        QVERIFY(screen.click(QStringLiteral("dockExpand")));
        QQuickItem *scroll = nullptr;
        QVERIFY(screen.waitUntil([&] {
            scroll = screen.rootObject()->findChild<QQuickItem *>(QStringLiteral("trackScroll"));
            return scroll != nullptr;
        }, QStringLiteral("the track's bars")));
        QCOMPARE(scroll->width(), 732.0);
        // Bar 10 starts at 9 x 88 and is 84 wide, 2 in from the content's edge.
        QCOMPARE(scroll->property("contentX").toReal(), 9 * 88 + 2 + 42 - 732 / 2.0);
        QVERIFY(screen.render(QStringLiteral("timelinedock"), QStringLiteral("track-centred")));
    }

    // The change bar's two parts: the added share in green, then, 2 apart
    // when both are there, the rest in red; all red when nothing was
    // counted, all green for one added line.
    void changeBar_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("redX");
        QTest::addColumn<double>("red");
        // With no lines counted there is no share to work out, and the bar must not divide by
        // zero. It shows the full 200 in red.
        QTest::newRow("nothing counted") << 0 << 0 << 0.0 << 0.0 << 200.0;
        QTest::newRow("one added") << 1 << 0 << 200.0 << 200.0 << 0.0;
        // With one part empty there is no gap: the green takes the whole 200 and the red starts at
        // its end with no width.
        QTest::newRow("added only") << 30 << 0 << 200.0 << 200.0 << 0.0;
        QTest::newRow("deleted only") << 0 << 7 << 0.0 << 0.0 << 200.0;
        // 30 of 40 lines are added, so the green is 200 x 0.75 = 150. The red starts after the gap
        // at 152 and takes the remaining 48, so the gap comes out of the red part.
        QTest::newRow("both") << 30 << 10 << 150.0 << 152.0 << 48.0;
    }

    void changeBar()
    {
        QFETCH(int, added);
        QFETCH(int, deleted);
        QFETCH(double, green);
        QFETCH(double, redX);
        QFETCH(double, red);
        ScreenTest screen;
        // The bar fills the window at 200 x 3, so the expected widths in the rows are shares of
        // 200.
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Screens\n"
                                               "ChangeBar { width: 200; height: 3; added: %1; deleted: %2;"
                                               " label: \"linhas\" }")
                                    .arg(added)
                                    .arg(deleted)
                                    .toUtf8(),
                                {200, 3}));
        auto *root = qobject_cast<QQuickItem *>(screen.rootObject());
        QQuickItem *addedPart = root->findChild<QQuickItem *>(QStringLiteral("addedPart"));
        QQuickItem *deletedPart = root->findChild<QQuickItem *>(QStringLiteral("deletedPart"));
        QVERIFY(addedPart && deletedPart);
        QCOMPARE(addedPart->width(), green);
        // A part without width has to be hidden too, not just empty.
        QCOMPARE(addedPart->isVisible(), green > 0);
        QCOMPARE(deletedPart->x(), redX);
        QCOMPARE(deletedPart->width(), red);
        QCOMPARE(deletedPart->isVisible(), red > 0);
    }

    // A new step adds its mark and keeps every other.
    void newStepKeepsTheMarks()
    {
        addSteps();
        ScreenTest screen;
        QVERIFY(screen.loadText(dockQml(), {900, 160}));
        // The watch is made after the dock has loaded and before the step is added, so the five
        // marks it starts with are the ones that have to survive.
        DelegateWatch marks(screen.item(QStringLiteral("dockMarks")));
        QCOMPARE(marks.watched(), 5);
        store->update(task.id, [&](TaskItem &t) { t.turns.append(step(6, 1000, TurnKind::agent, QStringLiteral("Novo"))); });
        QVERIFY(screen.nextFrame());
        // A lost mark would mean that the row was built again from scratch, which would also cut
        // off a hover or an animation on it.
        QCOMPARE(marks.lost(), 0);
        // One new mark for one new step: the update replaces the task in the store, yet the marks
        // already there are matched and kept.
        QCOMPARE(marks.created(), 1);
    }

    // Past twelve steps the row scrolls and starts at its end.
    void manyStepsScrollToTheEnd()
    {
        store->update(task.id, [&](TaskItem &t) {
            for (int i = 1; i <= 20; ++i)
                t.turns.append(step(i, i * 90, TurnKind::agent, QStringLiteral("Passo %1").arg(i)));
        });
        ScreenTest screen;
        QVERIFY(screen.loadText(dockQml(), {1100, 160}));
        QQuickItem *steps = screen.item(QStringLiteral("dockSteps"));
        QVERIFY(steps);
        // Twelve marks at 28 each make 336, so the row stops growing there and the other eight
        // steps are reached by scrolling.
        QCOMPARE(steps->width(), 336.0);
        // The mark of the newest step has to be there without any scrolling by the test.
        QVERIFY(screen.item(QStringLiteral("dockMark20")));
        QVERIFY(screen.render(QStringLiteral("timelinedock"), QStringLiteral("twenty-steps")));
    }
};

QTEST_MAIN(TimelineDockTest)
#include "tst_timelinedock.moc"
