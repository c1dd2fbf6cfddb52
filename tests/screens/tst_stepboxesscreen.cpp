// The step summary with its boxes, the delivery warnings box and the race
// and pipeline strip as real QML over a fixture store: what they draw (in
// pictures, dark and light), that empty boxes take no space, and what their
// controls do.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/RollingGlyphs.h"
#include "support/ScreenTest.h"
#include "support/ShownText.h"

#include "Delivery/DeliveryWarnings.h"
#include "Design/Motion.h"
#include "Preview/StepShots.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// The id goes straight into QML source and into a taskId property as a string, so the braces of
// the usual QUuid form are dropped and the letters are uppercased.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Draws a fake page whose only variable part is the band. Two pages with different colours differ
// in exactly 300 x 220 = 66000 of the 800 x 500 = 400000 pixels, which is 16.5%; everything else
// is identical.
QImage page(QColor band)
{
    QImage image(800, 500, QImage::Format_RGB32);
    image.fill(QColor(245, 245, 240));
    QPainter p(&image);
    p.fillRect(0, 0, 800, 60, QColor(40, 60, 120));
    p.fillRect(60, 120, 300, 220, band);
    p.fillRect(420, 120, 320, 40, QColor(200, 200, 200));
    return image;
}

// Saves a picture under the path StepShots gives for that task and step number, where the summary
// looks for it. A failed save marks the running test as failed, though QVERIFY returns from this
// helper and not from its caller.
void writeShot(const QUuid &task, qint64 index, const QImage &image)
{
    const QString path = StepShots::shot(task, index);
    // QImage::save does not create folders, so the parent folder has to exist first.
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(image.save(path, "PNG"));
}

// Takes what the boxes hand to the desktop to open.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // Kept in call order and emptied by init(), so a test can compare the whole list and so catch
    // a second, unwanted open.
    QList<QUrl> urls;
public Q_SLOTS:
    // Has to stay a slot taking one QUrl: QDesktopServices invokes it by the name "open" that
    // initTestCase registers.
    void open(const QUrl &url) { urls.append(url); }
};

// Searches the whole tree below the root and finds hidden items too, which makes it usable for
// checking that something is not visible. Gives null when nothing has that name, so the waits that
// dereference it rely on the item existing already.
QQuickItem *child(ScreenTest &screen, const QString &name)
{
    return screen.rootObject()->findChild<QQuickItem *>(name);
}

} // namespace

class StepBoxesScreenTest : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for each test and each data row, so nothing stored by one case reaches the next. The
    // tests reach it directly, the QML through AppStore's shared pointer.
    std::unique_ptr<AppStore> store;
    Recorder rec;
    // Also made afresh in init(), with the tasks of each test created under its id.
    Project project;
    OpenedUrls opened;

    // Appends to the store's list, so tasks end up in the order of the add() calls. The caller's
    // TaskItem is a separate copy: later store edits do not show in it, and the tests use it
    // mainly for its id.
    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }

    // The summary as the changes screen's left column holds it, with a
    // marker right under it.
    [[nodiscard]] bool showSummary(ScreenTest &screen, const TaskItem &task, const Turn &turn, int height = 900)
    {
        // The window is 322 wide: the 290 of the summary plus a margin of 16 on both sides. The
        // Column puts "below" 14 under the summary, so its position reveals any height the summary
        // takes.
        const QByteArray qml = "import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                               "Rectangle { color: Theme.panel\n"
                               " Column { x: 16; y: 16; spacing: 14\n"
                               "  StepSummary { objectName: \"summary\"; width: 290; taskId: \""
            + idText(task.id).toUtf8() + "\"; turnId: \"" + turn.idText().toUtf8()
            + "\" }\n"
              "  Rectangle { objectName: \"below\"; width: 290; height: 4; color: Theme.accent }\n"
              " }\n}";
        return screen.loadText(qml, {322, height});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, ahead of every init(), so the process is set apart before the first store is
        // created.
        isolateProcess();
        // Only file URLs are diverted to the recorder; other schemes would still go to the
        // desktop. The object is a member, so it outlives the registration that cleanupTestCase
        // takes back.
        QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(u"file"_s); }

    void init()
    {
        // Clears what the last case left behind before the new store is built. The store is then
        // shared before any test body runs, as the QML loaded there needs it.
        resetCase();
        opened.urls.clear();
        store = std::make_unique<AppStore>();
        rec.install(*store);
        AppStore::setShared(store.get());
        project = makeProject(u"loja"_s);
        store->catalog().setProjects({project});
    }

    void cleanup()
    {
        // The shared pointer is cleared before the store is destroyed, so it is at no time left
        // pointing at a dead object. Each test's ScreenTest is a local and is already gone by now,
        // its QML with it.
        AppStore::setShared(nullptr);
        store.reset();
    }

    // Every box with data: the latest step with its prompt and reply, a
    // failed test run, three flows, a screenshot compared with the one
    // before, and a second opinion.
    void summaryWithEverything()
    {
        TaskItem task = makeTask(project.id, u"login"_s);
        // The arguments of makeTurn are the step number, the lines added and the lines deleted.
        // This earlier step is here to give step 2 something to compare its screenshot with.
        Turn first = makeTurn(1, 3, 0);
        Turn turn = makeTurn(2, 42, 7);
        turn.files = 3;
        // The bold tags are there for the plain text check below: they must reach the bubble as
        // typed characters.
        turn.prompt = u"Corrige o login quando a senha tem espaços e mostra uma mensagem <b>clara</b>"_s;
        turn.summary = u"Troquei a validação pra aparar a senha antes de comparar e acrescentei um teste."_s;
        // The 2.5 seconds are chosen to sit on the rounding edge: the run line is expected to show
        // "3 s".
        turn.tests = TestResult{false, u"npm test"_s, 2.5, u"FAIL src/login.test.ts\n  ✕ aceita senha com espaço (12 ms)\n\nTests: 1 failed, 41 passed"_s, {}};
        turn.flows = QList<FlowResult>{{u"Login"_s, true, u"4 passos ok"_s},
                                       {u"Carrinho"_s, false,
                                        u"No fim não apareceu \"Pedido feito\": a página mostrou um erro de servidor e ficou parada na tela de pagamento"_s},
                                       {u"Busca"_s, true, u"1 passo ok"_s}};
        turn.review = StepReview{u"Codex"_s, u"A mudança está certa; falta tratar senha vazia."_s, {}};
        task.turns = {first, turn};
        add(task);
        // Both pictures are on disk before the screen loads, so the summary finds the pair on its
        // first look. Their numbers match the steps 1 and 2 made above.
        writeShot(task.id, 1, page(QColor(90, 160, 90)));
        writeShot(task.id, 2, page(QColor(200, 90, 60)));

        ScreenTest screen;
        QVERIFY(showSummary(screen, task, turn, 1100));
        // The comparison is waited for, since its result need not be there as soon as the QML has
        // loaded.
        QVERIFY(screen.waitUntil([&] { return child(screen, u"screenChange"_s)->isVisible(); }, u"the comparison"_s));
        // The band covers 16.5% of the page, which the label rounds to 17%.
        QCOMPARE(child(screen, u"screenChange"_s)->property("text").toString(), u"17% da tela mudou"_s);
        QCOMPARE(screen.item(u"testsRunLine"_s)->property("text").toString(), u"npm test · 3 s"_s);
        // The sign is U+2212, the true minus, so a plain hyphen in the label would fail here.
        QCOMPARE(screen.item(u"stepDeleted"_s)->property("text").toString(), u"\u22127"_s);
        // Agent text is shown as text, never as markup.
        QCOMPARE(screen.item(screen.item(u"promptBubble"_s), u"bubbleText"_s)->property("textFormat").toInt(),
                 int(Qt::PlainText));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"stepboxes"_s, u"summary-everything"_s));

        QVERIFY(screen.click(u"testsToggle"_s));
        QVERIFY(screen.waitUntil([&] { return child(screen, u"testsOutput"_s)->isVisible(); }, u"the output"_s));
        QCOMPARE(screen.item(u"testsToggle"_s)->property("text").toString(), u"Esconder"_s);

        // "Diferença", then a click on the picture opens the step's file.
        QQuickItem *modes = screen.item(u"shotModes"_s);
        QVERIFY(modes);
        QQuickItem *difference = nullptr;
        const QList<QQuickItem *> items = ItemTree::descendants(modes);
        // The mode is found by the text it draws. inherits() compares the class name as a string,
        // so the private Qt header for QQuickText is not needed; the last match wins.
        for (QQuickItem *item : items) {
            if (item->inherits("QQuickText") && item->property("text").toString() == u"Diferença"_s)
                difference = item;
        }
        QVERIFY(difference);
        QVERIFY(screen.click(difference));
        QVERIFY(screen.render(u"stepboxes"_s, u"summary-difference-output"_s));
        QVERIFY(screen.click(u"shotOpen"_s));
        // Comparing the full list proves that one click opened one file, and that it is step 2's
        // picture and not the one of step 1 it is compared with.
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(StepShots::shot(task.id, 2))});

        // "Rodar de novo" on the latest step starts a run: the button waits.
        store->live().editTesting([&](QSet<QUuid> &s) { s.insert(task.id); });
        // No real test run is started: putting the task's id in the testing set is enough for the
        // button to turn itself off, which happens through a binding and so is waited for.
        QVERIFY(screen.waitUntil([&] { return !screen.item(u"testsRerun"_s)->isEnabled(); }, u"the disabled button"_s));
    }

    // What the agent answered is drawn from its Markdown, as the chat draws
    // it: no markers on show, and markup in it stays text.
    void replyIsDrawnFromItsMarkdown()
    {
        TaskItem task = makeTask(project.id, u"login"_s);
        Turn turn = makeTurn(1, 4, 1);
        turn.files = 1;
        turn.prompt = u"Conserta o login"_s;
        // One line holds the cases that matter: bold, inline code, a link, and a raw image tag
        // that must be neither loaded nor dropped.
        turn.summary = u"**Feito:** troquei `login.ts` e [veja](https://exemplo.com/docs). <img src=\"https://exemplo.com/a.png\">"_s;
        task.turns = {turn};
        add(task);

        ScreenTest screen;
        QVERIFY(showSummary(screen, task, turn, 420));
        QQuickItem *reply = screen.item(u"replyBubble"_s);
        QVERIFY(reply);
        // Pieces are joined with line breaks, so the sentence expected next is found only if it is
        // drawn as one run of text, with the bold, code and link parts inside it.
        const QString shown = shownTexts(reply).join(u'\n');
        QVERIFY2(shown.contains(u"Feito: troquei login.ts e veja."_s), qPrintable(shown));
        // Neither the bold marker nor the backtick may survive anywhere in the bubble, while the
        // image tag must appear letter for letter.
        QVERIFY2(!shown.contains(u"**"_s) && !shown.contains(u'`'), qPrintable(shown));
        QVERIFY2(shown.contains(u"<img src=\"https://exemplo.com/a.png\">"_s), qPrintable(shown));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"stepboxes"_s, u"summary-markdown-reply"_s));
    }

    // A step with nothing for the boxes: they draw nothing and take no
    // space; the older step's badge is grey and has no rerun.
    void emptyBoxesTakeNoSpace()
    {
        TaskItem task = makeTask(project.id, u"login"_s);
        Turn restore = makeTurn(3, 0, 0);
        restore.kind = TurnKind::restore;
        // This number, and not the step's own number 3, is the one the restore note has to name.
        restore.restoredFrom = 1;
        restore.files = 0;
        // A fourth step follows the restore, so the summary under test is for an older step and
        // not for the latest.
        task.turns = {makeTurn(1, 1, 0), makeTurn(2, 1, 1), restore, makeTurn(4, 2, 2)};
        add(task);

        ScreenTest screen;
        QVERIFY(showSummary(screen, task, restore, 420));
        // child() is used since these boxes are expected to be hidden. The first check tells a box
        // that exists but is hidden from one whose name was changed, which would otherwise pass
        // unnoticed.
        for (const QString &name : {u"testsBox"_s, u"flowsBox"_s, u"visualDiffBox"_s, u"replyBubble"_s,
                                    u"promptBubble"_s, u"reviewBubble"_s, u"stepChangeBar"_s}) {
            QQuickItem *box = child(screen, name);
            QVERIFY2(box, qPrintable(name));
            QVERIFY2(!box->isVisible(), qPrintable(name));
            QCOMPARE(box->implicitHeight() * (box->isVisible() ? 1 : 0), 0.0);
        }
        // The card ends right after the restore note: title, note, padding.
        QQuickItem *card = screen.item(u"stepSummaryCard"_s);
        QQuickItem *note = screen.item(u"restoreNote"_s);
        QCOMPARE(note->property("text").toString(), u"Aqui você voltou os arquivos pro passo 1."_s);
        // Takes the note's bottom left corner into the card's coordinates, so the check holds
        // however deeply the note is nested.
        const QPointF noteEnd = note->mapToItem(card, QPointF(0, note->height()));
        QCOMPARE(card->height(), noteEnd.y() + 14);
        QQuickItem *below = screen.item(u"below"_s);
        // The marker sits exactly one Column spacing of 14 under the card. A hidden box that still
        // took room, or added a spacing of its own, would push it further down.
        QCOMPARE(below->mapToItem(card, QPointF(0, 0)).y(), card->height() + 14);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"stepboxes"_s, u"summary-restore-empty-boxes"_s));
    }

    void countsRoll_data()
    {
        // countsRoll runs once per row, with init() and cleanup() around each, so both rows start
        // from a new store.
        QTest::addColumn<bool>("reduce");
        QTest::newRow("motion") << false;
        QTest::newRow("reduce motion") << true;
    }

    // A step's counts that change in the store roll to the new numbers (at
    // once under reduce motion), and both stay shown at zero.
    void countsRoll()
    {
        QFETCH(bool, reduce);
        // Set before the screen loads so the counts are under the chosen mode from the start.
        // Motion is one instance for the whole process, which is why the last line turns the
        // setting off again for the tests that follow.
        Motion::instance()->setReduceMotion(reduce);
        TaskItem task = makeTask(project.id, u"login"_s);
        Turn turn = makeTurn(1, 9, 3);
        task.turns = {turn};
        add(task);

        ScreenTest screen;
        QVERIFY(showSummary(screen, task, turn, 420));
        QQuickItem *added = screen.item(u"stepAdded"_s);
        QQuickItem *deleted = screen.item(u"stepDeleted"_s);
        QVERIFY(added && deleted);
        QCOMPARE(RollingGlyphs::resting(added), u"+9"_s);
        QCOMPARE(RollingGlyphs::resting(deleted), u"\u22123"_s);

        // The spy is made once the first numbers are at rest, so it counts just what the update
        // below causes. The string form of the signal is used because the item is known here only
        // as a QQuickItem.
        QSignalSpy rolls(added, SIGNAL(rollingChanged()));
        // One edit moves the counts in opposite directions, 9 to 12 and 3 to 0, so a longer number
        // and a zero are covered together.
        store->update(task.id, [](TaskItem &t) {
            t.turns.last().added = 12;
            t.turns.last().deleted = 0;
        });
        // "Not rolling" is also true before the roll begins, so the wait asks for the new number
        // as well. Without that it could end at once with the old count still shown.
        QVERIFY(screen.waitUntil([&] { return !added->property("rolling").toBool()
                                          && !deleted->property("rolling").toBool()
                                          && RollingGlyphs::resting(added) == u"+12"_s; },
                                 u"the counts at rest"_s));
        QCOMPARE(RollingGlyphs::resting(deleted), u"\u22120"_s);
        // It rolled there (went rolling and back), or, reduced, just stood.
        QVERIFY(reduce ? rolls.isEmpty() : rolls.count() >= 2);
        // Once at rest, no glyph of the old number may remain on its way out, otherwise the
        // picture taken next would show both.
        QVERIFY(!RollingGlyphs::leaving(added) && !RollingGlyphs::leaving(deleted));
        QVERIFY(screen.render(u"stepboxes"_s, reduce ? u"summary-counts-reduced"_s : u"summary-counts"_s));
        Motion::instance()->setReduceMotion(false);
    }

    // The latest step without a result: the detected command to try, then
    // the running line once a run starts.
    void suggestionThenRunning()
    {
        // Declared before the screen, so the folder is deleted after the QML that may read it is
        // gone.
        QTemporaryDir folder;
        QFile pkg(folder.filePath(u"package.json"_s));
        QVERIFY(pkg.open(QIODevice::WriteOnly));
        // The suggestion expected later is "npm test", the way to call the script, and not the
        // "vitest run" inside it.
        pkg.write(R"({"scripts": {"test": "vitest run"}})");
        // Closing flushes the text to disk, so the file is complete before the store learns of the
        // folder.
        pkg.close();
        // The copy keeps the project's id, so the task made below still belongs to it; setProjects
        // then replaces the entry from init(), which lacks this folder.
        Project p = project;
        p.path = folder.path();
        store->catalog().setProjects({p});
        TaskItem task = makeTask(project.id, u"login"_s);
        Turn turn = makeTurn(1, 5, 1);
        turn.prompt = u"Deixa o botão azul"_s;
        turn.summary = u""_s;
        task.turns = {turn};
        add(task);

        ScreenTest screen;
        QVERIFY(showSummary(screen, task, turn, 420));
        QVERIFY(screen.item(u"testsSuggestion"_s));
        // The property returns the source string, so the code tags are part of the expected text.
        QCOMPARE(screen.item(u"testsSuggestionText"_s)->property("text").toString(),
                 u"Dá pra rodar <code>npm test</code> a cada passo."_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"stepboxes"_s, u"tests-suggestion"_s));
        QVERIFY(screen.click(u"testsSettings"_s));
        // The settings button must open the editor for the task's own project, which the store's
        // navigation records.
        QCOMPARE(store->navigation().editingProjectID(), std::optional<QUuid>(project.id));

        store->live().editTesting([&](QSet<QUuid> &s) { s.insert(task.id); });
        QVERIFY(screen.waitUntil([&] { return child(screen, u"testsRunning"_s)->isVisible(); }, u"the running line"_s));
        QVERIFY(screen.render(u"stepboxes"_s, u"tests-running"_s));
    }

    void deliveryWarnings_data()
    {
        // The flag picks both the warnings put in the list and the answer expected from the box.
        QTest::addColumn<bool>("blocking");
        QTest::newRow("blocking") << true;
        QTest::newRow("second-look") << false;
    }
    void deliveryWarnings()
    {
        QFETCH(bool, blocking);
        QList<DeliveryWarning> list;
        if (blocking) {
            // The third value is the line number. It is empty for warnings about a file as a
            // whole, such as this one and the big file, and set for those found at a line.
            list.append({DeliveryWarning::Kind::envFile, u".env.local"_s, std::nullopt,
                         u"arquivo de ambiente indo pro git"_s});
            list.append({DeliveryWarning::Kind::secret, u"src/config/services/payments/providers/stripe-client.ts"_s, 12,
                         u"chave de API (OpenAI/Anthropic)"_s});
        }
        for (int i = 0; i < 6; ++i)
            list.append({DeliveryWarning::Kind::debug, u"src/app.ts"_s, 10 + i, u"console.log"_s});
        list.append({DeliveryWarning::Kind::bigFile, u"assets/video.mp4"_s, std::nullopt, u"12 MB"_s});

        ScreenTest screen;
        // The host owns both the list and the flag. The box gets the flag as an input and reports
        // a change through acknowledgedEdited, so a tick comes back to it only by way of the host.
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                "Rectangle { id: host; color: Theme.panel; property var found: []; property bool ack: false\n"
                                " Column { x: 16; y: 16; spacing: 10\n"
                                "  DeliveryWarningsBox { objectName: \"warningsBox\"; width: 420; warnings: host.found;"
                                " acknowledged: host.ack; onAcknowledgedEdited: value => host.ack = value }\n"
                                "  Rectangle { objectName: \"below\"; width: 420; height: 4; color: Theme.accent }\n"
                                " }\n}",
                                {452, 260}));
        QQuickItem *box = child(screen, u"warningsBox"_s);
        QVERIFY(!box->isVisible());
        // The list starts empty, and a Column skips hidden children together with their spacing,
        // so the marker is at the very top.
        QCOMPARE(screen.item(u"below"_s)->y(), 0.0);

        // Wrapped in a QVariant so the typed list passes through the QML "var" property unchanged.
        screen.rootObject()->setProperty("found", QVariant::fromValue(list));
        QVERIFY(screen.waitUntil([&] { return box->isVisible(); }, u"the box"_s));
        QCOMPARE(box->property("blocks").toBool(), blocking);
        // A Column places its children when a frame is prepared, so the marker's position is
        // current only after the next frame.
        QVERIFY(screen.nextFrame());
        QCOMPARE(screen.item(u"below"_s)->y(), box->height() + 10);
        QVERIFY(screen.item(u"warningsList"_s)->height() <= 110);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"stepboxes"_s, blocking ? u"warnings-blocking"_s : u"warnings-second-look"_s));
        if (blocking) {
            QVERIFY(screen.click(u"warningsConfirm"_s));
            QVERIFY(screen.waitUntil([&] { return screen.rootObject()->property("ack").toBool(); }, u"the flag"_s));
            // The host's flag being set shows that the edit went out; the box being ticked shows
            // that the value came back in.
            QVERIFY(screen.item(u"warningsConfirm"_s)->property("checked").toBool());
        } else {
            QVERIFY(!child(screen, u"warningsConfirm"_s)->isVisible());
        }
    }

    // One task in a race and a pipeline: both sections in one row; a chip
    // compares, "Ficar com esta" keeps this task and asks to deliver it.
    void strip()
    {
        AgentProfile ana;
        ana.id = QUuid::createUuid();
        ana.name = u"Ana"_s;
        AgentProfile bruno;
        bruno.id = QUuid::createUuid();
        bruno.name = u"Bruno"_s;
        store->catalog().setProfiles({ana, bruno});
        // Sharing this id is what puts two tasks in one race.
        const QUuid raceID = QUuid::createUuid();
        TaskItem me = makeTask(project.id, u"eu"_s);
        me.raceID = raceID;
        me.profileID = ana.id;
        TaskItem rival = makeTask(project.id, u"rival"_s, TaskStatus::running);
        rival.raceID = raceID;
        rival.profileID = bruno.id;
        Pipeline pipeline;
        // The third stage uses an id that belongs to no saved profile, so the strip must also cope
        // with a stage whose agent is unknown.
        pipeline.stages = {{ana.id, u"planeja"_s, {}}, {bruno.id, u"faz"_s, {}}, {QUuid::createUuid(), u"revisa"_s, {}}};
        // The index counts from 0, so this task is at the second of three stages and has a
        // neighbour on both sides. The tasks before and after get copies of the same pipeline with
        // index 0 and 2.
        pipeline.index = 1;
        pipeline.advanced = true;
        me.pipeline = pipeline;
        TaskItem before = makeTask(project.id, u"antes"_s);
        Pipeline first = pipeline;
        first.index = 0;
        before.pipeline = first;
        me.forkedFrom = ForkInfo{before.id, 1};
        TaskItem next = makeTask(project.id, u"depois"_s);
        Pipeline third = pipeline;
        third.index = 2;
        // The last stage has nothing to hand over to, so its copy carries no "advanced" value,
        // while the other two are marked as advanced.
        third.advanced.reset();
        next.pipeline = third;
        TaskItem plain = makeTask(project.id, u"simples"_s);
        add(before);
        add(me);
        add(rival);
        add(next);
        add(plain);

        ScreenTest screen;
        // The task id is a property of the host, so one strip is switched from task to task as in
        // real use, and not built anew.
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                "Rectangle { id: host; color: Theme.panel; property string taskId\n"
                                " Column { width: parent.width\n"
                                "  TaskContextStrip { objectName: \"strip\"; width: parent.width; taskId: host.taskId }\n"
                                "  Rectangle { objectName: \"below\"; width: 40; height: 4; color: Theme.accent }\n"
                                " }\n}",
                                {1000, 60}));
        // A task in neither takes no space.
        screen.rootObject()->setProperty("taskId", idText(plain.id));
        QVERIFY(screen.nextFrame());
        QCOMPARE(child(screen, u"strip"_s)->height(), 0.0);
        QCOMPARE(screen.item(u"below"_s)->y(), 0.0);

        screen.rootObject()->setProperty("taskId", idText(me.id));
        // Full opacity means the fade has ended, so the positions and the picture are taken from a
        // settled strip.
        QVERIFY(screen.waitUntil([&] { return child(screen, u"strip"_s)->opacity() == 1; }, u"the strip"_s));
        // The Column has no spacing here, so the marker's position is the strip's own height, 36.
        QCOMPARE(screen.item(u"below"_s)->y(), 36.0);
        QVERIFY(screen.item(u"raceSection"_s)->x() < screen.item(u"pipelineSection"_s)->x());
        QVERIFY(screen.item(u"previousStage"_s));
        QVERIFY(screen.item(u"nextStage"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"stepboxes"_s, u"strip-race-and-pipeline"_s));

        QVERIFY(screen.click(u"raceChip"_s));
        QVERIFY(store->navigation().comparing());
        // Clicking the rival's chip must put the rival on the second side of the comparison.
        QCOMPARE(store->navigation().comparing()->b, rival.id);

        QVERIFY(screen.click(u"nextStage"_s));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(next.id));

        // The click on the next stage changed the selected task but not the host's taskId. The
        // strip therefore still shows the first task, and that is the one kept.
        QVERIFY(screen.click(u"keepWinner"_s));
        // The rival is archived although it was still running, and the delivery request names the
        // task that was kept.
        QVERIFY(store->task(rival.id)->archived);
        QCOMPARE(store->navigation().deliverRequest(), std::optional<QUuid>(me.id));
        // With the rival archived no race is left to show, so that section goes while the pipeline
        // section stays for the last picture.
        QVERIFY(screen.waitUntil([&] { return !child(screen, u"raceSection"_s)->isVisible(); }, u"no race"_s));
        QVERIFY(screen.render(u"stepboxes"_s, u"strip-pipeline"_s));
    }

    // The task screen shows the strip under its top bar for a task in a
    // race, and nothing there for a plain task.
    void taskScreenShowsTheStrip()
    {
        const QUuid raceID = QUuid::createUuid();
        TaskItem me = makeTask(project.id, u"eu"_s);
        me.raceID = raceID;
        TaskItem rival = makeTask(project.id, u"rival"_s);
        rival.raceID = raceID;
        TaskItem plain = makeTask(project.id, u"simples"_s);
        add(me);
        add(rival);
        add(plain);
        // The tab is chosen before the page loads, so it opens on the changes right away.
        store->navigation().setTab(PanelTab::changes);

        ScreenTest screen;
        // The page starts with the plain task so that the strip is first seen empty and then has
        // to appear in the same page.
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Screens\nTaskPage { taskId: \"" + idText(plain.id).toUtf8()
                                    + "\" }",
                                {1000, 600}));
        QQuickItem *strip = child(screen, u"taskContextStrip"_s);
        QVERIFY(strip);
        QVERIFY(screen.nextFrame());
        QCOMPARE(strip->height(), 0.0);
        QQuickItem *topBar = screen.item(u"taskTopBar"_s);
        // Even with no height the strip sits at the bar's lower edge, so showing it later moves
        // only what lies under it.
        QCOMPARE(strip->y(), topBar->y() + topBar->height());

        screen.rootObject()->setProperty("taskId", idText(me.id));
        // Both the fade and the growth to 36 must be over before the chip is looked for and the
        // picture taken.
        QVERIFY(screen.waitUntil([&] { return strip->opacity() == 1 && strip->height() == 36; }, u"the strip"_s));
        QVERIFY(screen.item(u"raceChip"_s));
        QVERIFY(screen.render(u"stepboxes"_s, u"taskpage-race"_s));
    }
};

// Both Q_OBJECT classes are defined in this .cpp, so the moc output has to be included after them
// for their signals, slots and test functions to link.
QTEST_MAIN(StepBoxesScreenTest)
#include "tst_stepboxesscreen.moc"
