// The changes screen, real QML offscreen over a fixture store with a real
// git task copy and steps: the hint of a task without steps, the diff
// unified and side by side with its folds, the note of a step without
// changes; clicking files and folds, switching the scope and the layout, and
// the navigation keys (which never reach a hidden screen or a text field).

#include "store/StoreTestEnv.h"
#include "support/ItemTree.h"
#include "support/RollingGlyphs.h"
#include "support/ScreenTest.h"
#include "support/TempGitRepo.h"

#include "Review/Changes/ChangesModel.h"
#include "Review/Changes/DiffCardModel.h"
#include "DiffActions/DiffComments.h"
#include "Design/Motion.h"
#include "Model/FileDiff.h"
#include "Palette/PaletteSearchHits.h"
#include "Store/Navigation.h"
#include "Store/AppStore.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// The id as it stands in the QML text of load(): no braces, and upper case because QUuid::toString
// gives lower-case hex digits.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Builds a file of `count` lines numbered from 1, each one ended by a newline, the last too. An
// entry in `changed` replaces the whole line, stem included: numbered(6, "Linha ", {{3, "Linha
// três"}}) gives "Linha 1", "Linha 2", "Linha três", "Linha 4" and so on to "Linha 6". A key
// outside 1 to `count` has no effect, so the line count stays the same and a change is a
// replacement, not an insertion.
QByteArray numbered(int count, const QString &stem, const QMap<int, QString> &changed = {})
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += (changed.contains(i) ? changed.value(i) : stem + QString::number(i)).toUtf8() + '\n';
    return out;
}

// The visible item below `root` whose accessible name is `name`.
QQuickItem *segmentAccessible(QQuickItem *root, const QString &name)
{
    // The first match in the order of the descendants wins; callers must check for null, which
    // means no visible item carries the name.
    for (QQuickItem *item : ItemTree::descendants(root)) {
        if (!item->isVisible())
            continue;
        // The Accessible values of an item live in an attached object that is a QObject child of
        // it, not a child item. Its class is private to Qt Quick, hence the check by class name
        // and the read through a property.
        for (QObject *child : item->children()) {
            if (child->inherits("QQuickAccessibleAttached") && child->property("name").toString() == name)
                return item;
        }
    }
    return nullptr;
}

// Every row of the diff list in view has finished entering: opaque and in
// its place (a row left mid-entrance shows as a blank line).
bool rowsAtRest(ScreenTest &screen)
{
    // Without a list the answer is false at once, with no wait.
    QQuickItem *list = screen.item(QStringLiteral("diffList"));
    if (!list)
        return false;
    return screen.waitUntil(
        [&] {
            // Counted afresh on each poll. The final test for more than zero keeps a list that has
            // not built its rows yet from passing as one at rest.
            int rows = 0;
            for (QQuickItem *item : ItemTree::descendants(list)) {
                if (!item->objectName().startsWith(QLatin1String("segment-")) || !item->isVisible())
                    continue;
                // Mapped to the list itself, so 0 to the list's height is the part in view
                // whatever the scroll position. A row that only touches an edge, say with its
                // bottom at 0, counts as out of view and may be in any state.
                const QRectF shown = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
                if (shown.bottom() <= 0 || shown.top() >= list->height())
                    continue;
                // One unfinished row fails only this poll; waitUntil asks again until the rows
                // settle or the time runs out.
                if (item->opacity() < 1 || item->x() != 0)
                    return false;
                ++rows;
            }
            return rows > 0;
        },
        QStringLiteral("the rows in view at rest"), 3000);
}

} // namespace

// Every test gets a new store and project from init(), puts a task in the store, then loads the
// page with that task's id. The ScreenTest is a local of the test, so the page is gone before
// cleanup() takes the store down.
class ChangesScreenTest : public QObject
{
    Q_OBJECT

private:
    // Owned here, while AppStore::setShared gets only the raw pointer; the shared pointer must
    // therefore be cleared before this one is reset.
    std::unique_ptr<AppStore> store;
    Recorder rec;
    Project project;
    // Filled by addTask() and null in a test that does not call it. It is a member because the
    // task's worktree points at its folder, which has to outlast addTask().
    std::unique_ptr<TempGitRepo> repo;

    // Makes two commits and a task whose only step spans them. Three lines change in loja.c and
    // one in README.md, which is where the fours given to makeTurn come from. The returned task is
    // a copy: later edits in the store do not show in it.
    TaskItem addTask()
    {
        repo = std::make_unique<TempGitRepo>();
        repo->writeFile(QStringLiteral("src/app/loja.c"), numbered(80, QStringLiteral("int valor_")));
        repo->writeFile(QStringLiteral("README.md"), numbered(6, QStringLiteral("Linha ")));
        // A file no step touches.
        repo->writeFile(QStringLiteral("src/frete.c"), numbered(120, QStringLiteral("int frete_")));
        // The base has to be committed before the files are written again, since its hash serves
        // both as the task's base and as the step's parent.
        const QString base = repo->commitAll(QStringLiteral("base"));
        repo->writeFile(QStringLiteral("src/app/loja.c"),
                        numbered(80, QStringLiteral("int valor_"),
                                 {{12, QStringLiteral("int valor_doze = 12;")},
                                  {13, QStringLiteral("int valor_treze = 13;")},
                                  {50, QStringLiteral("long valor_50")}}));
        repo->writeFile(QStringLiteral("README.md"), numbered(6, QStringLiteral("Linha "), {{3, QStringLiteral("Linha três")}}));
        const QString c1 = repo->commitAll(QStringLiteral("um"));

        TaskItem t = makeTask(project.id, QStringLiteral("revisao"));
        t.worktree = repo->path();
        t.baseCommit = base;
        Turn one = makeTurn(1, 4, 4);
        one.commit = c1;
        one.parent = base;
        one.prompt = QStringLiteral("Renomeie os valores");
        t.turns = {one};
        // The task must be in the store before load(), because the page is given nothing but an
        // id.
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
        return t;
    }

    // The screen on the panel's backdrop; `extra` is more QML beside it.
    bool load(ScreenTest &screen, const QUuid &id, const QString &extra = {}, QSize size = {1200, 720})
    {
        // The two-argument arg() fills both places in one pass, so a percent sign inside `extra`
        // is not taken for a place marker. `extra` comes after the page within the same Rectangle,
        // which makes it a sibling drawn on top and not part of the page.
        return screen.loadText(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport Varnel.Design\n"
                                              "import Varnel.Screens\nRectangle { color: Theme.panel\n"
                                              "ChangesPage { objectName: \"changesPage\"; anchors.fill: parent; taskId: \"%1\" }\n%2 }")
                                   .arg(idText(id), extra)
                                   .toUtf8(),
                               size);
    }

    // Searches all levels below the page and returns null when either the page or its model is not
    // found.
    ChangesModel *model(ScreenTest &screen)
    {
        QQuickItem *page = screen.item(QStringLiteral("changesPage"));
        return page ? page->findChild<ChangesModel *>() : nullptr;
    }

private Q_SLOTS:
    // Runs once, before the first init(), so that the process and Git settings are isolated before
    // a store or a repository exists.
    void initTestCase()
    {
        isolateProcess();
        TempGitRepo::isolateGitConfiguration();
    }

    // Runs before each test and again for each data row, so rows do not share a store.
    void init()
    {
        resetCase();
        // The loader is static state that outlives a store, so it is reset on both sides of a
        // test.
        DiffCardModel::resetFullLoader();
        store = std::make_unique<AppStore>();
        rec.install(*store);
        AppStore::setShared(store.get());
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
    }

    // Qt Test calls this even after a failed check. The order matters: the shared pointer is
    // cleared while the store still exists, and the repository goes last, once no store refers to
    // its folder.
    void cleanup()
    {
        DiffCardModel::resetFullLoader();
        AppStore::setShared(nullptr);
        store.reset();
        repo.reset();
    }

    void noStepShowsTheHint()
    {
        TaskItem t = makeTask(project.id, QStringLiteral("nova"));
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
        ScreenTest screen;
        QVERIFY(load(screen, t.id));
        QVERIFY(screen.item(QStringLiteral("noStepHint")));
        QQuickItem *title = screen.item(QStringLiteral("emptyHintTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Nenhum passo ainda"));
        // findChild ignores visibility, so the two checks together say that the columns exist but
        // are hidden; a lookup that found nothing would fail the first.
        auto *columns = screen.rootObject()->findChild<QQuickItem *>(QStringLiteral("changesColumns"));
        QVERIFY(columns);
        QVERIFY(!columns->isVisible());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("changes"), QStringLiteral("no-step")));
    }

    // One long walk in which each part starts from the state the last one left: the selected file,
    // the current change and the layout all carry over, so moving a part changes what the later
    // ones see.
    void reviewsAStep()
    {
        const TaskItem t = addTask();
        ScreenTest screen;
        QVERIFY(load(screen, t.id));
        ChangesModel *m = model(screen);
        QVERIFY(m);
        QVERIFY(screen.waitUntil([&] { return m->card()->docReady(); }, QStringLiteral("the whole file")));
        QCOMPARE(m->selectedPath(), QStringLiteral("README.md"));
        QCOMPARE(screen.item(QStringLiteral("fileListHeader"))->property("text").toString(), QStringLiteral("2 arquivos"));

        // A click on the other file shows it, folded around its two changes.
        QQuickItem *list = screen.item(QStringLiteral("fileList"));
        QQuickItem *row = nullptr;
        // The rows are told apart by their path property, since they all share one object name.
        for (QQuickItem *item : ItemTree::descendants(list))
            if (item->objectName() == QLatin1String("fileRow") && item->property("path").toString() == QLatin1String("src/app/loja.c"))
                row = item;
        QVERIFY(row);
        QVERIFY(screen.click(row));
        QCOMPARE(m->selectedPath(), QStringLiteral("src/app/loja.c"));
        // docReady() alone does not say whose document is ready, so the path is checked with it;
        // README.md was already ready before the click.
        QVERIFY(screen.waitUntil([&] { return m->card()->docReady() && m->card()->documentPath() == QLatin1String("src/app/loja.c"); },
                                 QStringLiteral("its whole file")));
        QCOMPARE(m->card()->blockCount(), 2);
        QVERIFY(screen.nextFrame());
        // The model counts changes from 0 and the text from 1: current() 0 reads "Mudança 1 de 2".
        QCOMPARE(screen.item(QStringLiteral("positionText"))->property("text").toString(), QStringLiteral("Mudança 1 de 2"));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("changes"), QStringLiteral("unified")));

        // Alt+Down goes to the next change; past the last, to the next file.
        QVERIFY(screen.key(Qt::Key_Down, Qt::AltModifier));
        QCOMPARE(m->current(), 1);
        QCOMPARE(screen.item(QStringLiteral("positionText"))->property("text").toString(), QStringLiteral("Mudança 2 de 2"));
        // The number rolls to its new value.
        QQuickItem *position = screen.item(QStringLiteral("positionText"));
        // The text property already holds the new value while the glyphs still roll, so the check
        // above says nothing about the drawing. This one wants the roll over and the resting
        // glyphs to spell the same text.
        QVERIFY(screen.waitUntil([&] { return !position->property("rolling").toBool()
                                          && RollingGlyphs::resting(position) == QStringLiteral("Mudança 2 de 2"); },
                                 QStringLiteral("the position at rest")));
        // The first Alt+Up goes from change 1 to 0 within the file; the second finds no earlier
        // change there and crosses to README.md.
        QVERIFY(screen.key(Qt::Key_Up, Qt::AltModifier));
        QCOMPARE(m->current(), 0);
        QVERIFY(screen.key(Qt::Key_Up, Qt::AltModifier));
        // Selecting the file and landing on the change are separate steps. Without the wait for
        // pendingJump() the next key could arrive between the two.
        QVERIFY(screen.waitUntil([&] { return m->selectedPath() == QLatin1String("README.md") && !m->pendingJump(); },
                                 QStringLiteral("the previous file's last change")));
        QVERIFY(screen.key(Qt::Key_Down, Qt::AltModifier));
        QVERIFY(screen.waitUntil([&] { return m->selectedPath() == QLatin1String("src/app/loja.c") && !m->pendingJump(); },
                                 QStringLiteral("back to the first change")));
        QCOMPARE(m->current(), 0);
        // Shift+Alt passes untouched.
        QVERIFY(screen.key(Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier));
        // A plain Alt+Down would have made this 1, as it did above.
        QCOMPARE(m->current(), 0);

        // A fold opens in place (the whole file has folds; the step's own
        // diff, shown first, has none).
        QVERIFY(screen.waitUntil([&] { return m->card()->docReady(); }, QStringLiteral("the whole file again")));
        // Taken only once the whole file is in, or rows added by its loading could pass for the
        // opened fold.
        const int rowsBefore = m->card()->segments()->rowCount();
        QQuickItem *fold = nullptr;
        QVERIFY(screen.waitUntil(
            [&] {
                // Keeps the first visible fold it meets, also across polls, and does not replace
                // it with a later one.
                for (QQuickItem *item : ItemTree::descendants(screen.item(QStringLiteral("diffList"))))
                    if (item->objectName() == QLatin1String("foldRow") && item->isVisible())
                        fold = fold ? fold : item;
                return fold != nullptr;
            },
            QStringLiteral("a fold")));
        QVERIFY(screen.click(fold));
        // Checked with no wait: the rows are in the model as soon as the click returns, and only
        // their entrance takes time.
        QVERIFY(m->card()->segments()->rowCount() > rowsBefore);
        QVERIFY(rowsAtRest(screen));
        QVERIFY(screen.render(QStringLiteral("changes"), QStringLiteral("unfolded")));

        // Side by side, for this task and any other.
        QQuickItem *sideBySide = segmentAccessible(screen.item(QStringLiteral("layoutPicker")), QStringLiteral("Lado a lado"));
        QVERIFY(sideBySide);
        QVERIFY(screen.click(sideBySide));
        QVERIFY(m->sideBySide());
        QVERIFY(rowsAtRest(screen));
        QVERIFY(screen.render(QStringLiteral("changes"), QStringLiteral("side-by-side")));

        // The whole task: the same two files here; back to the step.
        QQuickItem *whole = segmentAccessible(screen.item(QStringLiteral("scopePicker")), QStringLiteral("Tudo até aqui"));
        QVERIFY(whole);
        QVERIFY(screen.click(whole));
        QVERIFY(m->cumulative());
        // The task has a single step, whose parent is the task's base, so both scopes cover the
        // same two files and the selection can stay on loja.c.
        QVERIFY(screen.waitUntil([&] { return !m->loading(); }, QStringLiteral("the whole task's files")));
        QCOMPARE(m->selectedPath(), QStringLiteral("src/app/loja.c"));
    }

    // In the smallest window (1040 by 640, the sidebar open) the page is
    // 764 wide: the counts, the navigator and the layout picker above the
    // diff do not run into each other.
    void topBarFitsTheSmallestWindow()
    {
        const TaskItem t = addTask();
        ScreenTest screen;
        QVERIFY(load(screen, t.id, {}, {764, 470}));
        ChangesModel *m = model(screen);
        QVERIFY(m);
        QVERIFY(screen.waitUntil([&] { return m->card()->docReady(); }, QStringLiteral("the whole file")));
        QVERIFY(screen.nextFrame());
        QQuickItem *counts = screen.item(QStringLiteral("topBarCounts"));
        QQuickItem *navigator = screen.item(QStringLiteral("navigator"));
        QQuickItem *picker = screen.item(QStringLiteral("layoutPicker"));
        // Guards the pointers that the lambda and the mapping below use without a check.
        QVERIFY(counts && navigator && picker);
        // A rolling number's leaving glyph sits outside its clipped cell
        // until the roll ends; measure what stays on screen.
        QQuickItem *position = screen.item(QStringLiteral("positionText"));
        QVERIFY(position);
        QVERIFY(screen.waitUntil([&] { return !position->property("rolling").toBool(); }, QStringLiteral("the position settles")));
        QVERIFY(screen.nextFrame());
        // What each draws: its visible texts and controls, in the window.
        const auto drawn = [](QQuickItem *root) {
            // Starts as a null rectangle, and united() with a null rectangle returns the other
            // one, so the origin is not pulled into the result.
            QRectF all;
            for (QQuickItem *item : ItemTree::descendants(root)) {
                // Only leaves count: a container's box also spans the empty space between its
                // children and would report overlaps that nobody sees.
                if (!item->isVisible() || item->childItems().size() > 0 || item->width() <= 0)
                    continue;
                QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                if (item->property("contentWidth").isValid() && item->property("elide").toInt() == 0)
                    r.setWidth(std::max(r.width(), item->property("contentWidth").toReal()));
                all = all.united(r);
            }
            return all;
        };
        const QRectF left = drawn(counts);
        // The navigator is measured by what it draws, but the picker by its whole box, so even its
        // empty margins have to stay clear of the counts.
        const QRectF right = drawn(navigator).united(picker->mapRectToScene(QRectF(0, 0, picker->width(), picker->height())));
        // Two rectangles that merely share an edge do not intersect for QRectF, so touching
        // passes. The message carries the corners of both to show how far they overlap.
        QVERIFY2(!left.intersects(right),
                 qPrintable(QStringLiteral("the counts (%1,%2 to %3,%4) run into the navigator (%5,%6 to %7,%8)")
                                .arg(left.left()).arg(left.top()).arg(left.right()).arg(left.bottom())
                                .arg(right.left()).arg(right.top()).arg(right.right()).arg(right.bottom())));
        QVERIFY(screen.render(QStringLiteral("changes"), QStringLiteral("smallest-window")));
    }

    // Sends the same key three times: to a hidden page, to a focused text field, then with neither
    // in the way. The last must work, or the first two would also pass with keys that do nothing
    // at all.
    void keysNeverReachAHiddenScreenOrATextField()
    {
        const TaskItem t = addTask();
        ScreenTest screen;
        QVERIFY(load(screen, t.id,
                     QStringLiteral("TextField { objectName: \"note\"; x: 500; y: 690; width: 200; "
                                    "Accessible.name: \"Nota\"; text: \"uma nota\" }")));
        ChangesModel *m = model(screen);
        QVERIFY(screen.waitUntil([&] { return m->card()->docReady(); }, QStringLiteral("the document")));
        QQuickItem *page = screen.item(QStringLiteral("changesPage"));
        page->setVisible(false);
        QVERIFY(screen.key(Qt::Key_Down, Qt::AltModifier));
        QCOMPARE(m->selectedPath(), QStringLiteral("README.md"));
        // A switch of file may take a while, so an unchanged path right after the key proves
        // little by itself; the jump count still at 0 shows that no jump was asked for.
        QCOMPARE(m->jumpTick(), 0);
        page->setVisible(true);
        // A text field with the focus keeps Alt+arrows for itself.
        QQuickItem *note = screen.item(QStringLiteral("note"));
        note->forceActiveFocus();
        QVERIFY(note->hasActiveFocus());
        QVERIFY(screen.key(Qt::Key_Down, Qt::AltModifier));
        QCOMPARE(m->selectedPath(), QStringLiteral("README.md"));
        QCOMPARE(m->jumpTick(), 0);
        note->setFocus(false);
        // Moves the active focus off the field to the window's root item, so the next key is no
        // longer typed into text.
        screen.window()->contentItem()->forceActiveFocus();
        QVERIFY(screen.key(Qt::Key_Down, Qt::AltModifier));
        // README.md has one change, so a single Alt+Down already leads to the next file.
        QVERIFY(screen.waitUntil([&] { return m->selectedPath() == QLatin1String("src/app/loja.c"); }, QStringLiteral("the next file")));
    }

    void commentsMakeRoom_data()
    {
        QTest::addColumn<bool>("reduce");
        QTest::addColumn<int>("duration");
        QTest::newRow("gentle") << false << 280;
        QTest::newRow("reduce motion") << true << 180;
    }

    // A first pending comment makes room for its bar over the diff, and
    // clearing them gives it back: the top bar and the diff card glide there
    // with the gentle ease (the reduced one under reduce motion).
    void commentsMakeRoom()
    {
        QFETCH(bool, reduce);
        QFETCH(int, duration);
        // A setting of the shared Motion object, made before the page loads so that it holds from
        // the first frame.
        Motion::instance()->setReduceMotion(reduce);
        const TaskItem t = addTask();
        ScreenTest screen;
        QVERIFY(load(screen, t.id));
        ChangesModel *m = model(screen);
        QVERIFY(screen.waitUntil([&] { return m->card()->docReady(); }, QStringLiteral("the document")));
        QQuickItem *page = screen.item(QStringLiteral("changesPage"));
        QQuickItem *room = page->findChild<QQuickItem *>(QStringLiteral("commentsRoom"));
        QQuickItem *counts = screen.item(QStringLiteral("topBarCounts"));
        // The page exposes the animation through the room's "glide" property. The null test is
        // needed because `room` is not verified until the next line.
        auto *motion = room ? room->property("glide").value<QObject *>() : nullptr;
        QVERIFY(room);
        QVERIFY(counts);
        QVERIFY(motion);
        QCOMPARE(room->height(), 0.0);
        auto countsTop = [&] { return counts->mapToItem(page, QPointF(0, 0)).y(); };
        // Measured while the room has height 0; both later positions are compared with this one.
        const double before = countsTop();
        // Created before the comment is added so that the start of the glide is caught. It uses
        // the SIGNAL string form because the animation is known here only as a QObject.
        QSignalSpy glides(motion, SIGNAL(runningChanged(bool)));

        DiffComment note;
        note.id = QUuid::createUuid();
        note.file = QStringLiteral("README.md");
        // The line that the step changed in README.md, with its new text as the code.
        note.line = 3;
        note.code = QStringLiteral("Linha três");
        note.text = QStringLiteral("volta o acento");
        DiffComments::addDiffComment(*store, note, t.id);
        QQuickItem *bar = screen.item(QStringLiteral("commentsCount"));
        QVERIFY(bar);
        // An animation that has not begun is not running either, so the height is tested too;
        // otherwise the wait could end before the glide starts.
        QVERIFY(screen.waitUntil([&] { return !motion->property("running").toBool() && room->height() > 10; },
                                 QStringLiteral("the room made")));
        // One change for the start and one for the stop. A room that jumped to its height without
        // animating would leave this at 0.
        QVERIFY(glides.count() >= 2);
        QCOMPARE(motion->property("duration").toInt(), duration);
        QVERIFY(screen.nextFrame());
        // The counts move down by exactly the height of the room, so nothing else in the top bar
        // shifted.
        QCOMPARE(countsTop(), before + room->height());
        QVERIFY(screen.render(QStringLiteral("changes"), reduce ? QStringLiteral("comments-reduced")
                                                                : QStringLiteral("comments")));

        // Drops the signals of the opening glide, so that the count below speaks for the closing
        // one alone.
        glides.clear();
        DiffComments::clear(*store, t.id);
        QVERIFY(screen.waitUntil([&] { return !motion->property("running").toBool() && room->height() == 0; },
                                 QStringLiteral("the room given back")));
        QVERIFY(glides.count() >= 2);
        QVERIFY(screen.nextFrame());
        QCOMPARE(countsTop(), before);
        Motion::instance()->setReduceMotion(false);
    }

    // A code hit opens its file at its line: a file the task changed shows
    // its diff, one it never touched shows whole (nothing folded, the ruler
    // with no marks), and never another file.
    void aCodeHitOpensItsFileAtItsLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("unchanged");
        QTest::addColumn<bool>("screenOpen");
        QTest::newRow("untouched file, screen open") << QStringLiteral("src/frete.c") << 90 << true << true;
        QTest::newRow("untouched file, opened by the hit") << QStringLiteral("src/frete.c") << 90 << true << false;
        QTest::newRow("changed file") << QStringLiteral("src/app/loja.c") << 70 << false << true;
    }

    void aCodeHitOpensItsFileAtItsLine()
    {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(bool, unchanged);
        QFETCH(bool, screenOpen);
        const TaskItem t = addTask();
        // Runs the action of the palette's own item for the hit, so the path from the palette
        // through the store to the page is what gets tested.
        const auto hit = [&] {
            const CodeSearch::Line found{t.id, file, QString::number(line), line, QStringLiteral("int frete_90")};
            PaletteSearchHits::codeItem(found, *store->task(t.id)).action(PaletteContext{*store, nullptr});
        };
        // With no page yet, the request has to wait in the store's navigation until load() creates
        // one that takes it up.
        if (!screenOpen)
            hit();
        ScreenTest screen;
        QVERIFY(load(screen, t.id));
        ChangesModel *m = model(screen);
        // Lets the page settle first, so that in the open case the hit really moves a page that
        // already shows a document.
        QVERIFY(screen.waitUntil([&] { return m->hasStep() && !m->loading() && m->card()->docReady(); },
                                 QStringLiteral("the first document")));
        if (screenOpen)
            hit();
        DiffCardModel *card = m->card();
        QVERIFY(screen.waitUntil([&] { return card->path() == file && card->docReady() && card->content() == u"diff"_qs; },
                                 QStringLiteral("the hit's file on screen")));
        QCOMPARE(m->selectedPath(), file);
        QCOMPARE(card->unchanged(), unchanged);
        // The page must use up the request; if it stayed set, it could send a later visit to the
        // same line again.
        QCOMPARE(store->navigation().focusFile(), std::nullopt);
        QCOMPARE(store->navigation().focusLine(), std::nullopt);
        // The 120 rows are the 120 lines that addTask() wrote to src/frete.c, in either commit.
        if (unchanged) {
            // Every line is a row: nothing folded.
            QCOMPARE(card->segments()->rowCount(), 120);
            QCOMPARE(card->blockCount(), 0);
            QQuickItem *ruler = screen.item(QStringLiteral("changeRuler"));
            QVERIFY(ruler && ruler->isVisible());
            // Searched from the parent so that the ruler itself is among the items looked at.
            QVERIFY(segmentAccessible(ruler->parentItem(), QStringLiteral("Régua de mudanças, 0 trechos")));
        }
        // The hit's line is in view.
        QQuickItem *list = screen.item(QStringLiteral("diffList"));
        const int lineIndex = [&] {
            const DiffDoc::LineNumbers &numbers = card->document()->newNumbers();
            return int(std::find(numbers.cbegin(), numbers.cend(), std::optional<int>(line)) - numbers.cbegin());
        }();
        QVERIFY(screen.waitUntil(
            [&] {
                for (QQuickItem *item : ItemTree::descendants(list)) {
                    if (!item->isVisible() || item->objectName() != QStringLiteral("segment-l%1").arg(lineIndex))
                        continue;
                    // The row has to be wholly inside the view; one cut off by an edge does not
                    // count.
                    const QRectF shown = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
                    return shown.top() >= 0 && shown.bottom() <= list->height();
                }
                return false;
            },
            QStringLiteral("line %1 in view").arg(line)));
        QVERIFY(rowsAtRest(screen));
        QVERIFY(screen.allControlsNamed());
        // The image has one fixed name, so just one of the two untouched-file rows draws it.
        if (unchanged && screenOpen)
            QVERIFY(screen.render(QStringLiteral("changes"), QStringLiteral("code-hit-whole-file")));
    }

    void stepWithoutChangesShowsTheNote()
    {
        TaskItem t = addTask();
        Turn two = makeTurn(2, 0, 0);
        two.commit = t.turns.first().commit;
        // A step whose commit is its own parent has an empty diff, yet it is still a step, so the
        // note appears and not the hint for a task without steps.
        two.parent = two.commit;
        two.prompt = QStringLiteral("O que faz a função de frete?");
        two.summary = QStringLiteral("Ela **soma** o peso dos itens e consulta a `tabela` da transportadora.");
        // Appended through the store, since `t` is only a copy and the page reads the stored task.
        store->update(t.id, [&](TaskItem &task) { task.turns.append(two); });
        ScreenTest screen;
        QVERIFY(load(screen, t.id));
        ChangesModel *m = model(screen);
        QVERIFY(screen.waitUntil([&] { return m->hasStep() && !m->loading(); }, QStringLiteral("the empty list")));
        QVERIFY(screen.item(QStringLiteral("noChangesNote")));
        QCOMPARE(screen.item(QStringLiteral("noteHeading"))->property("text").toString(),
                 QStringLiteral("Nenhum arquivo mudou neste passo"));
        QCOMPARE(screen.item(QStringLiteral("fileListHeader"))->property("text").toString(), QStringLiteral("Nenhum arquivo mudou"));
        // The reply is plain text, as the agent wrote it: no Markdown drawn.
        QStringList said;
        // Joins each text with the number of its format. The comparison then fails on a second
        // text item, on a format other than plain, and on a reply whose asterisks or backticks
        // were taken out.
        for (QQuickItem *item : ItemTree::descendants(screen.item(QStringLiteral("noteSaid"))))
            if (item->isVisible() && item->inherits("QQuickTextEdit"))
                said.append(item->property("text").toString() + u'|' + QString::number(item->property("textFormat").toInt()));
        QCOMPARE(said, QStringList{two.summary.value() + QStringLiteral("|") + QString::number(int(Qt::PlainText))});
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("changes"), QStringLiteral("no-changes")));
    }
};

// Supplies main(), which creates the application and runs the private slots. The .moc include
// after it is needed because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(ChangesScreenTest)
#include "tst_changesscreen.moc"
