// The diff rows on screen over a small real document: unified and side by
// side cells with word marks, a fold that opens, notes, the block's hover
// pill, the ruler and the line-comment composer; pictures in both
// appearances, every control named.

#include "store/StoreTestEnv.h"
#include "support/FakeAppCommands.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Channels/AppCommands.h"
#include "DiffActions/DiffComments.h"
#include "DiffDoc/DiffDoc.h"
#include "Review/DiffRows/ShownDiff.h"
#include "Design/Motion.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Shows the real diff rows in a QML host loaded from text, works them with pointer and keys, and
// checks both the items on screen and the effects behind them. fixtureDoc makes the document,
// DiffFixture turns it into segments and ruler ticks, and the QML shows one row per segment. What
// the user does comes back by three ways: fold and jump calls on the fixture, comments in the
// shared AppStore, and commands noted by recordCommand. init() renews that state before each test.
// Results of input are awaited with waitUntil, because hovers, popups and sends need not be
// finished when the input call returns.
DiffLine lineOf(int id, DiffLine::Kind kind, const QString &text)
{
    DiffLine l;
    l.id = id;
    l.kind = kind;
    l.text = text;
    return l;
}

// A renamed file: a note, a hunk, eight unchanged lines (the first five
// fold), a block of two changed lines each side (one of them markup-looking
// text), ten unchanged lines (four fold), an added line of emoji, accents,
// CJK and a tab, and one last unchanged line.
DiffDoc fixtureDoc()
{
    using K = DiffLine::Kind;
    QList<DiffLine> lines;
    // Counts up with the list, so in this document a line's id equals its position: 0 is the note,
    // 1 the header, 2 to 9 the first unchanged lines.
    int id = 0;
    lines << lineOf(id++, K::info, u"Renomeado de src/velho.c"_s);
    lines << lineOf(id++, K::hunk, u"@@ -1,21 +1,22 @@ int main(void)"_s);
    for (int i = 1; i <= 8; ++i)
        lines << lineOf(id++, K::ctx, u"    linha(%1);"_s.arg(i));
    lines << lineOf(id++, K::del, u"    int total = price * qty;"_s);
    lines << lineOf(id++, K::del, u"    return \"<b>&amp;</b>\";"_s);
    lines << lineOf(id++, K::add, u"    int total = price * quantity;"_s);
    lines << lineOf(id++, K::add, u"    return \"<img src=x>&amp;\";"_s);
    for (int i = 11; i <= 20; ++i)
        lines << lineOf(id++, K::ctx, u"    linha(%1);"_s.arg(i));
    lines << lineOf(id++, K::add, u"\t// 👍🏽 café 漢字 fim"_s);
    lines << lineOf(id++, K::ctx, u"}"_s);
    return DiffDoc(u"src/novo.c"_s, lines, false, false);
}

// These names are what the QML host compares modelData.kind with, so the two must change together.
// A segment with a name the host does not know shows no row and gets height 0.
QString kindName(DiffSegment::Kind k)
{
    switch (k) {
    case DiffSegment::Kind::line: return u"line"_s;
    case DiffSegment::Kind::block: return u"block"_s;
    case DiffSegment::Kind::fold: return u"fold"_s;
    case DiffSegment::Kind::note: return u"note"_s;
    }
    return {};
}

// What the app's command set was asked to do (the agent's terminal stands
// behind it in the app).
QList<std::pair<QString, QJsonObject>> &commandsRun()
{
    // A function-local static, because recordCommand is a free function and has no test object to
    // write to. It outlives the single test, so init() clears it.
    static QList<std::pair<QString, QJsonObject>> runs;
    return runs;
}

// Takes its arguments by value, so the coroutine owns its copies. It replies with success at once,
// so the tests here see accepted commands and no refusals.
QCoro::Task<CommandReply> recordCommand(QString command, QJsonObject args)
{
    commandsRun().append({command, args});
    co_return CommandReply{true, u"Mensagem enviada."_s};
}

QList<QQuickItem *> named(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    // isVisible() also takes the parents into account. That matters here because the host creates
    // all five kinds of row for each segment and hides four of them. Opacity does not count as
    // hidden, so a row still fading in is found. The list can be empty, so check its size before
    // calling first().
    for (QQuickItem *item : ItemTree::descendants(root))
        if (item->objectName() == name && item->isVisible())
            out.append(item);
    return out;
}

// The drawn text of the fixture's deleted line "int total = price * qty;"
// (old line 9), or null.
QQuickItem *qtyLine(QQuickItem *root)
{
    QQuickItem *target = nullptr;
    for (QQuickItem *item : named(root, QStringLiteral("lineText")))
        if (item->property("text").toString().contains(QStringLiteral("qty")))
            target = item;
    return target;
}

// Hovers the qty line, clicks its comment button and waits for the
// composer's field to take the keys; the button, or null after a failure.
QQuickItem *openCommentComposer(ScreenTest &screen, QQuickItem *content)
{
    // Both steps can fail, the line not being found or the hover not arriving, and both give null,
    // so callers need a single check.
    QQuickItem *target = qtyLine(content);
    if (!target || !screen.hover(target))
        return nullptr;
    QQuickItem *button = nullptr;
    // The button is looked up afresh on each poll, and the one kept is from the poll that
    // succeeded. Exactly one is required, so a second line showing its button at the same time
    // does not pass.
    if (!screen.waitUntil([&] {
            const auto buttons = named(content, QStringLiteral("commentLineButton"));
            button = buttons.size() == 1 ? buttons.first() : nullptr;
            return button != nullptr;
        }, QStringLiteral("the comment button")))
        return nullptr;
    if (!screen.click(button))
        return nullptr;
    const bool focused = screen.waitUntil([&] {
        // There may be no focus item for a while as the popup opens, hence the null check before
        // its name is read.
        QQuickItem *focus = screen.window()->activeFocusItem();
        return focus && focus->objectName() == QStringLiteral("commentField");
    }, QStringLiteral("the comment composer"));
    return focused ? button : nullptr;
}

} // namespace

// What a host gives the rows: the document, its segments with the open
// folds, the ruler's ticks, and the jumps the ruler asked for.
class DiffFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ShownDiff *diff READ diff CONSTANT)
    Q_PROPERTY(QVariantList segments READ segments NOTIFY segmentsChanged)
    Q_PROPERTY(QVariantList ticks READ ticks NOTIFY segmentsChanged)
    Q_PROPERTY(QString taskId MEMBER taskId CONSTANT)
    Q_PROPERTY(bool sideBySide MEMBER sideBySide NOTIFY segmentsChanged)
    Q_PROPERTY(QDateTime shownAt MEMBER shownAt CONSTANT)

public:
    // Initialised before the constructor's body runs, which copies it into shown. Segments and
    // ticks are computed from this one, the block rows read the copy, and both must hold the same
    // lines for the indexes to agree.
    DiffDoc document = fixtureDoc();
    // The start positions of the folds that are open, as handed to openFold; empty means that both
    // folds are closed.
    QSet<int> expanded;
    // Declared CONSTANT, so QML is not told of a change: it has to be set before the QML is
    // loaded, as init() does.
    QString taskId;
    // Writing the field directly sends no signal. That is enough before loading, when the bindings
    // have not read it yet.
    bool sideBySide = false;
    // The moment from which the rows' entrance is timed; also without a change signal, so set it
    // before loading.
    QDateTime shownAt;
    // The block numbers the ruler asked for, in order of arrival.
    QList<int> jumps;

    ShownDiff shown;

    DiffFixture() { shown.setDocument(std::make_shared<const DiffDoc>(document)); }
    ShownDiff *diff() { return &shown; }
    QList<DiffSegment> segs() const
    {
        // Worked out anew on each call, so an opened fold takes effect as soon as the property is
        // read again. The 3 is the number of unchanged lines left visible beside a change.
        return DiffDoc::segments(document.lines(), document.blocks(), 3, 4, expanded);
    }
    QVariantList segments() const
    {
        QVariantList out;
        for (const DiffSegment &s : segs()) {
            // s.index means different things: a position in the document for lines, notes and
            // folds, but a block number for blocks. So the document is looked up just for line
            // segments, and the others get placeholder values.
            const bool line = s.kind == DiffSegment::Kind::line;
            out << QVariantMap{{u"kind"_s, kindName(s.kind)},
                               {u"index"_s, s.index},
                               {u"count"_s, s.count},
                               {u"lineKind"_s, line ? document.lines().at(s.index).kindText() : u"ctx"_s},
                               {u"text"_s, line ? document.lines().at(s.index).text : QString()},
                               {u"oldNumber"_s, line ? document.oldNumbers().at(s.index).value_or(-1) : -1},
                               {u"newNumber"_s, line ? document.newNumbers().at(s.index).value_or(-1) : -1}};
        }
        return out;
    }
    QVariantList ticks() const
    {
        QVariantList out;
        // Uses the same segments as the rows, so opening a fold moves the ticks too; that is why
        // both properties share one change signal.
        for (const MinimapTick &t : document.minimap(segs(), sideBySide))
            out << QVariantMap{{u"block"_s, t.block}, {u"position"_s, t.position}, {u"length"_s, t.length},
                               {u"added"_s, t.added}, {u"deleted"_s, t.deleted}};
        return out;
    }
    void setSideBySide(bool on)
    {
        sideBySide = on;
        Q_EMIT segmentsChanged();
    }
    Q_INVOKABLE void openFold(int start)
    {
        expanded.insert(start);
        // A new segments list makes the Repeater build its delegates again, so row items found
        // before a fold was opened must not be used afterwards.
        Q_EMIT segmentsChanged();
    }
    Q_INVOKABLE void jump(int block) { jumps << block; }

Q_SIGNALS:
    // Notifies segments, ticks and sideBySide together, since the first two are computed from the
    // fold state and, for the ticks, the layout.
    void segmentsChanged();
};

namespace {

// The host page. Each segment's delegate holds one row of every kind and shows the one that
// matches; its height adds up the visible rows because a plain Item does not size itself to its
// children. DiffBlockView falls back to block 0 while hidden, so a line position is not passed to
// it as a block number, and its objectName is empty then. The delegate takes over the block's z so
// that what the block draws outside itself can lie over its neighbours. Everything named fixture
// must exist as a context property before this is loaded.
const char *column = R"QML(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.raised
    CascadeClock { id: entrances }
    Column {
        id: col
        objectName: "column"
        x: 0
        y: 14
        width: parent.width - 20
        DiffCommentsBar { objectName: "commentsBar"; width: col.width; taskId: fixture.taskId }
        Repeater {
            model: fixture.segments
            delegate: Item {
                id: seg
                required property var modelData
                required property int index
                width: col.width
                height: (lineRow.visible ? lineRow.implicitHeight : 0) + (pairRow.visible ? pairRow.implicitHeight : 0)
                        + (blockRow.visible ? blockRow.implicitHeight : 0) + (foldRow.visible ? foldRow.implicitHeight : 0)
                        + (noteRow.visible ? noteRow.implicitHeight : 0)
                z: blockRow.visible ? blockRow.z : 0
                Cascade { target: seg; clock: entrances; index: seg.index; since: fixture.shownAt }
                DiffCell {
                    id: lineRow
                    visible: seg.modelData.kind === "line" && !fixture.sideBySide
                    width: seg.width; taskId: fixture.taskId; file: fixture.diff.path
                    kind: seg.modelData.lineKind; text: seg.modelData.text
                    oldNumber: seg.modelData.oldNumber; newNumber: seg.modelData.newNumber; highlights: []
                }
                SidePairRow {
                    id: pairRow
                    visible: seg.modelData.kind === "line" && fixture.sideBySide
                    width: seg.width; taskId: fixture.taskId; file: fixture.diff.path
                    leftIndex: seg.modelData.index; leftKind: seg.modelData.lineKind
                    leftText: seg.modelData.text; leftOldNumber: seg.modelData.oldNumber
                    leftNewNumber: seg.modelData.newNumber; leftHighlights: []
                    rightIndex: seg.modelData.index; rightKind: seg.modelData.lineKind
                    rightText: seg.modelData.text; rightOldNumber: seg.modelData.oldNumber
                    rightNewNumber: seg.modelData.newNumber; rightHighlights: []
                }
                DiffBlockView {
                    id: blockRow
                    objectName: visible ? "diffBlock" : ""
                    visible: seg.modelData.kind === "block"
                    width: seg.width; taskId: fixture.taskId; diff: fixture.diff
                    block: visible ? seg.modelData.index : 0
                    sideBySide: fixture.sideBySide; isCurrent: seg.modelData.index === 0; canRevert: true
                }
                FoldRow {
                    id: foldRow
                    visible: seg.modelData.kind === "fold"
                    width: seg.width; count: seg.modelData.count
                    onAction: fixture.openFold(seg.modelData.index)
                }
                NoteRow {
                    id: noteRow
                    visible: seg.modelData.kind === "note"
                    width: seg.width
                    line: visible ? { "kind": seg.modelData.index === 0 ? "info" : "hunk",
                                      "text": seg.modelData.index === 0 ? "Renomeado de src/velho.c"
                                                                         : "@@ -1,21 +1,22 @@ int main(void)" }
                                  : { "kind": "ctx", "text": "" }
                }
            }
        }
    }
    DiffMinimap {
        objectName: "ruler"
        anchors.right: parent.right
        anchors.rightMargin: 4
        y: 8
        width: 12
        height: parent.height - 16
        ticks: fixture.ticks
        current: 0
        viewport: [0.1, 0.5]
        onJump: (block) => fixture.jump(block)
    }
}
)QML";

} // namespace

class DiffRowsScreenTest : public QObject
{
    Q_OBJECT

private:
    // Replaced in init(). After cleanup() the old store lives on, no longer shared, until the next
    // one takes its place.
    std::unique_ptr<AppStore> store;
    TaskItem task;
    // One object for the whole run, not one per test, so a new field that tests change also needs
    // a reset in init().
    DiffFixture fixture;
    std::unique_ptr<FakeAppCommands> appCommands;

    bool load(ScreenTest &screen, QSize size)
    {
        // Set before the text is loaded, because the bindings read fixture while the page is being
        // created. The page gets a plain pointer; the fixture is a member and outlives the
        // ScreenTest that each test keeps as a local.
        screen.engine()->rootContext()->setContextProperty(u"fixture"_s, &fixture);
        return screen.loadText(column, size);
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        // Without animations the rows stand in their final places at once, so pictures and
        // positions do not depend on timing. sideBySideRows turns motion back on for itself, and
        // this line undoes that for the test after it.
        Motion::instance()->setReduceMotion(true);
        store = std::make_unique<AppStore>();
        const Project project = makeProject(u"loja"_s);
        task = makeTask(project.id, u"login"_s, TaskStatus::review);
        store->catalog().setProjects({project});
        store->setTasks({task});
        // The store is published once it already holds the project and the task.
        AppStore::setShared(store.get());
        // The task is made anew for each test, so its id has to be copied over again before the
        // page loads.
        fixture.taskId = task.id.toString(QUuid::WithoutBraces);
        fixture.expanded.clear();
        fixture.sideBySide = false;
        fixture.jumps.clear();
        fixture.shownAt = QDateTime::currentDateTimeUtc();
        commandsRun().clear();
        appCommands = std::make_unique<FakeAppCommands>();
        // From here a command the rows send ends up in commandsRun() and not at an agent.
        appCommands->onRun = recordCommand;
    }

    void cleanup()
    {
        // Withdrawn while the store is still alive, so the shared pointer does not outlast what it
        // points to.
        AppStore::setShared(nullptr);
        appCommands.reset();
    }

    void unifiedRowsFoldAndRuler()
    {
        ScreenTest screen;
        QVERIFY(load(screen, {760, 560}));
        QVERIFY(screen.nextFrame());
        // two folds closed: 5 lines at the top, 4 between the changes
        QCOMPARE(named(screen.window()->contentItem(), u"foldRow"_s).size(), 2);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"diffrows"_s, u"unified"_s));

        // the hover pill over the block
        const auto blocks = named(screen.window()->contentItem(), u"diffBlock"_s);
        // The change of two lines a side, and the single added line near the end. The first is the
        // one marked current in the host.
        QCOMPARE(blocks.size(), 2);
        QQuickItem *block = blocks.first();
        QVERIFY(screen.hover(block));
        // The pill's buttons are searched inside this block, so another block's pill would not
        // satisfy the wait.
        QVERIFY(screen.waitUntil([&] { return named(block, u"revertBlockButton"_s).size() == 1; }, u"the pill"_s));
        // Comes from the host's canRevert: true; the button can be visible without being allowed,
        // so both are checked.
        QVERIFY(named(block, u"revertBlockButton"_s).first()->property("allowed").toBool());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"diffrows"_s, u"pill"_s));

        // asking the agent to redo the block: the request goes to its terminal
        QVERIFY(screen.click(named(block, u"redoBlockButton"_s).first()));
        QVERIFY(screen.waitUntil([&] { return screen.window()->activeFocusItem()
                                          && screen.window()->activeFocusItem()->objectName() == u"redoField"_s; },
                                 u"the redo composer's field"_s));
        // The run of three spaces is deliberate: the message checked below has a single space in
        // its place.
        QVERIFY(screen.type(u"use   um guard"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"diffrows"_s, u"redo"_s));
        QVERIFY(screen.key(Qt::Key_Return));
        QVERIFY(screen.waitUntil([&] { return commandsRun().size() == 1; }, u"the request sent"_s));
        QCOMPARE(commandsRun().first().first, u"send"_s);
        // Compared as ids and not as text, so it does not matter whether the id was written with
        // braces.
        QCOMPARE(QUuid::fromString(commandsRun().first().second.value(u"id"_s).toString()), task.id);
        QCOMPARE(commandsRun().first().second.value(u"text"_s).toString(),
                 u"Refaça o trecho de src/novo.c, linhas 9–10: use um guard"_s);

        // a click on the first fold opens exactly that fold
        const auto folds = named(screen.window()->contentItem(), u"foldRow"_s);
        QVERIFY(screen.click(folds.first()));
        // Positions 0 and 1 are the note and the header, so the first fold starts at 2. Comparing
        // the whole set also shows that the other fold was left closed.
        QVERIFY(screen.waitUntil([&] { return fixture.expanded == QSet<int>{2}; }, u"the fold opened"_s));
        QVERIFY(screen.nextFrame());
        // The fold of four lines between the changes remains. The rows are searched again here
        // because the opened fold rebuilt them.
        QCOMPARE(named(screen.window()->contentItem(), u"foldRow"_s).size(), 1);

        // the ruler draws every change; the current one is laid over its
        // own mark, full width and opaque
        const auto marks = named(screen.window()->contentItem(), u"rulerMarks"_s);
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.first()->property("markCount").toInt(), int(fixture.ticks().size()));
        // Starting values for finding the outer edges. The ruler is 12 wide, so a mark inside it
        // brings left below 100 and right above 0.
        double left = 100;
        double right = 0;
        for (const QString &name : {u"currentDeletedMark"_s, u"currentAddedMark"_s}) {
            const auto found = named(screen.window()->contentItem(), name);
            QCOMPARE(found.size(), 1);
            if (!found.first()->isVisible())
                continue;
            // The two marks of the current change are measured together: neither has to span the
            // ruler alone, but between them they must reach from edge 0 to the full width.
            QCOMPARE(found.first()->opacity(), 1.0);
            QVERIFY(found.first()->height() >= 2);
            left = std::min(left, found.first()->x());
            right = std::max(right, found.first()->x() + found.first()->width());
        }
        QCOMPARE(left, 0.0);
        QCOMPARE(right, marks.first()->width());

        // the ruler's click picks the nearest change
        QVERIFY(screen.click(u"diffRuler"_s));
        QVERIFY(screen.waitUntil([&] { return !fixture.jumps.isEmpty(); }, u"a jump"_s));
    }

    void commentOnALine()
    {
        ScreenTest screen;
        QVERIFY(load(screen, {760, 560}));
        QVERIFY(screen.nextFrame());
        // the deleted line "int total = price * qty;" (old line 9)
        QQuickItem *target = qtyLine(screen.window()->contentItem());
        QVERIFY(target);
        QVERIFY(screen.hover(target));
        QQuickItem *button = nullptr;
        QVERIFY(screen.waitUntil([&] {
            const auto buttons = named(screen.window()->contentItem(), u"commentLineButton"_s);
            button = buttons.size() == 1 ? buttons.first() : nullptr;
            return button != nullptr;
        }, u"the comment button"_s));
        QVERIFY(screen.click(button));
        QVERIFY(screen.waitUntil([&] { return screen.window()->activeFocusItem()
                                          && screen.window()->activeFocusItem()->objectName() == u"commentField"_s; },
                                 u"the composer's field"_s));
        // Typed without clicking into the field first, which works because the field has already
        // taken the focus.
        QVERIFY(screen.type(u"usa o helper de moeda"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"diffrows"_s, u"composer"_s));
        QVERIFY(screen.key(Qt::Key_Return));
        // Read from the store and not from the screen, so it shows that the comment was really
        // kept under this task.
        QVERIFY(screen.waitUntil([&] { return DiffComments::comments(*store, task.id).size() == 1; },
                                 u"the comment kept"_s));
        const DiffComment kept = DiffComments::comments(*store, task.id).first();
        QCOMPARE(kept.file, u"src/novo.c"_s);
        // The old file's number: eight unchanged lines, then this deletion as the ninth.
        QCOMPARE(kept.line, std::optional<int>(9));
        // The line is kept with its indentation; the message sent further down quotes it without
        // the four leading spaces.
        QCOMPARE(kept.code, u"    int total = price * qty;"_s);
        QCOMPARE(kept.text, u"usa o helper de moeda"_s);
        // its card under the line and the bar over the diff
        QVERIFY(screen.waitUntil([&] { return named(screen.window()->contentItem(), u"commentText"_s).size() == 1; },
                                 u"the card"_s));
        QVERIFY(screen.item(u"commentsCount"_s));
        QCOMPARE(screen.item(u"commentsCount"_s)->property("text").toString(), u"1 comentário na revisão"_s);
        QVERIFY(screen.render(u"diffrows"_s, u"comment"_s));
        // sent to the agent as one message, after which they are gone
        QVERIFY(screen.click(u"sendCommentsButton"_s));
        // An empty list shows that the comments were cleared after sending. The count of commands
        // below then shows that it took a single one.
        QVERIFY(screen.waitUntil([&] { return DiffComments::comments(*store, task.id).isEmpty(); }, u"sent"_s));
        QCOMPARE(commandsRun().size(), 1);
        // The place comes as path and line number, then the quoted code, then the comment after
        // the arrow.
        QCOMPARE(commandsRun().first().second.value(u"text"_s).toString(),
                 u"Comentários da revisão no Varnel (ajuste cada um): src/novo.c:9 (`int total = price * qty;`) → "
                 "usa o helper de moeda"_s);
        // The card is awaited separately, because the store can be empty before the row has
        // followed it.
        QVERIFY(screen.waitUntil([&] { return named(screen.window()->contentItem(), u"commentText"_s).isEmpty(); },
                                 u"the card gone"_s));
    }

    // Each composer's arrow stands on the popover's side facing the button
    // it was opened from, at that button: the redo composer hangs below the
    // pill's redo button, the comment composer below its line's button.
    void composersPointAtTheirButtons()
    {
        ScreenTest screen;
        QVERIFY(load(screen, {760, 560}));
        QVERIFY(screen.nextFrame());
        QQuickItem *content = screen.window()->contentItem();
        // The arrow's square centre against the button and the popover's
        // side: on that side, across from the button's middle (or as near as
        // the popover's rounded corner, radius 12, lets it stand), its tip
        // reaching toward the button without passing over it.
        auto check = [&](QQuickItem *button, const QString &arrowName, const QString &edge, bool centred) {
            QQuickItem *arrow = screen.item(arrowName);
            if (!arrow)
                return false;
            // Checked first, since the edge decides which axis is measured below; a wrong one
            // would otherwise appear as a wrong distance.
            if (arrow->property("edge").toString() != edge) {
                qWarning() << "arrow edge" << arrow->property("edge");
                return false;
            }
            QQuickItem *square = arrow->childItems().value(0);
            QQuickItem *popover = arrow->parentItem();
            // The centre is used because it stays the same point however the square is turned,
            // unlike its corners. Scene coordinates make it comparable with the button, which has
            // another parent.
            const QPointF middle = square->mapToScene(QPointF(square->width() / 2, square->height() / 2));
            const QRectF anchor = button->mapRectToScene(button->boundingRect());
            const QRectF frame = popover->mapRectToScene(popover->boundingRect());
            const double depth = arrow->property("depth").toDouble();
            const bool across = edge == u"top"_s;
            // The arrow keeps clear of the rounded corner by the radius plus its own depth. With a
            // popover starting at 100 and a depth of 6 it cannot stand left of 118: a button
            // centred at 110 gives 118, one centred at 200 gives 200.
            const double want = across ? std::max(anchor.center().x(), frame.left() + 12 + depth)
                                       : std::max(anchor.center().y(), frame.top() + 12 + depth);
            const double along = across ? middle.x() : middle.y();
            // centred asks for the button's exact middle; otherwise the position held back by the
            // corner is accepted. Half a pixel of difference is allowed for rounding.
            const bool facing = qAbs(along - (centred ? (across ? anchor.center().x() : anchor.center().y()) : want)) < 0.5;
            // The square's centre lies on the popover's edge, so half of it sticks out as the
            // arrow, and the popover must start where the button ends or further on. The tiny
            // tolerance is for floating-point sums.
            const bool onEdge = across ? qAbs(middle.y() - frame.top()) < 1e-6 && frame.top() >= anchor.bottom()
                                       : qAbs(middle.x() - frame.left()) < 1e-6 && frame.left() >= anchor.right();
            const double tip = across ? middle.y() - depth : middle.x() - depth;
            // The tip must reach the button's area but not pass its far side: the tip may overlap
            // the button, yet not stick out beyond it.
            const bool reaches = across ? tip >= anchor.top() && tip <= anchor.bottom() + 1e-6
                                        : tip >= anchor.left() && tip <= anchor.right() + 1e-6;
            if (!facing || !onEdge || !reaches)
                qWarning() << "arrow at" << middle << "depth" << depth << "button" << anchor << "popover" << frame;
            return facing && onEdge && reaches;
        };

        QQuickItem *block = named(content, u"diffBlock"_s).first();
        QVERIFY(screen.hover(block));
        QVERIFY(screen.waitUntil([&] { return named(block, u"redoBlockButton"_s).size() == 1; }, u"the pill"_s));
        QQuickItem *redo = named(block, u"redoBlockButton"_s).first();
        QVERIFY(screen.click(redo));
        QVERIFY(screen.waitUntil([&] { return screen.window()->activeFocusItem()
                                          && screen.window()->activeFocusItem()->objectName() == u"redoField"_s; },
                                 u"the redo composer"_s));
        // Here the arrow must stand at the button's exact middle, with no allowance for the
        // corner.
        QVERIFY(check(redo, u"redoArrow"_s, u"top"_s, true));
        // Closes the redo composer, so that it does not lie over the line to be hovered next.
        QVERIFY(screen.key(Qt::Key_Escape));

        QQuickItem *button = openCommentComposer(screen, content);
        QVERIFY(button);
        // Not centred: the comment button may be so near the popover's corner that the arrow has
        // to stop short of its middle.
        QVERIFY(check(button, u"commentArrow"_s, u"top"_s, false));
    }

    // The comment composer leaves the line it comments in view, and the
    // button's tooltip does not come up over its field.
    void commentComposerLeavesItsLineInView()
    {
        ScreenTest screen;
        QVERIFY(load(screen, {760, 560}));
        QVERIFY(screen.nextFrame());
        QQuickItem *content = screen.window()->contentItem();
        QQuickItem *button = openCommentComposer(screen, content);
        QVERIFY(button);
        QVERIFY(screen.nextFrame());
        QQuickItem *target = qtyLine(content);
        QQuickItem *arrow = screen.item(u"commentArrow"_s);
        QVERIFY(arrow);
        QQuickItem *popover = arrow->parentItem();
        const QRectF frame = popover->mapRectToScene(popover->boundingRect());
        const QRectF line = target->mapRectToScene(target->boundingRect());
        // Rectangles that merely touch do not intersect, so a composer starting exactly at the
        // line's lower edge passes. The message gives both rectangles, since a bare failure would
        // not tell which way it overlapped.
        QVERIFY2(!frame.intersects(line), qPrintable(u"composer %1,%2 %3x%4 over the line at %5,%6 %7x%8"_s
                                                         .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                                         .arg(line.x()).arg(line.y()).arg(line.width()).arg(line.height())));
        // The pointer is still over the button; its tooltip stays down.
        QObject *tip = nullptr;
        // The attached tooltip is a child object of the button, not a visual item, so it does not
        // turn up among the item descendants. Its class is matched by name because Qt does not
        // make the type public.
        for (QObject *child : button->children())
            if (child->inherits("QQuickToolTipAttached"))
                tip = child;
        // Makes sure that a tooltip was found before its being hidden counts for something.
        QVERIFY(tip);
        QVERIFY(!tip->property("visible").toBool());
        QVERIFY(screen.render(u"diffrows"_s, u"composer-below"_s));
    }

    // A line's text can be selected once the pointer is over it, and the
    // line keeps its comment button meanwhile.
    void selectsALinesText()
    {
        ScreenTest screen;
        QVERIFY(load(screen, {760, 560}));
        QVERIFY(screen.nextFrame());
        QQuickItem *target = qtyLine(screen.window()->contentItem());
        QVERIFY(target);
        QVERIFY(named(target, u"lineSelection"_s).isEmpty()); // nothing made before the pointer comes
        QVERIFY(screen.hover(target));
        QQuickItem *selection = nullptr;
        QVERIFY(screen.waitUntil([&] {
            // Searched below the line's own text item, so a selectable copy on another line would
            // not count.
            const auto found = named(target, u"lineSelection"_s);
            selection = found.size() == 1 ? found.first() : nullptr;
            return selection != nullptr;
        }, u"the selectable copy"_s));
        // laid out as the drawn text: the same characters as plain text, over
        // the drawn text's place
        QCOMPARE(selection->property("textFormat").toInt(), int(Qt::PlainText));
        // Compared with displayText, what the line draws, so that selecting matches what is seen.
        // Together with equal position and height, this keeps the selection over the drawn
        // letters.
        QCOMPARE(selection->property("text").toString(), target->property("displayText").toString());
        QCOMPARE(selection->x(), target->property("textX").toReal());
        QCOMPARE(selection->property("contentHeight").toReal(), target->property("contentHeight").toReal());
        // a double click on the line's first word ("int", past the indent)
        const qreal textX = target->property("textX").toReal();
        const QPoint word = target->mapToScene(QPointF(textX + 45, target->height() / 2)).toPoint();
        // The pointer is moved to the word first, so the double click arrives where the hover
        // already is.
        QTest::mouseMove(screen.window(), word);
        QTest::mouseDClick(screen.window(), Qt::LeftButton, {}, word);
        QVERIFY(screen.waitUntil([&] { return !selection->property("selectedText").toString().isEmpty(); },
                                 u"a word selected"_s));
        QVERIFY(target->property("text").toString().contains(selection->property("selectedText").toString()));
        // Rendered before the exact word is compared, so that a wrong selection still leaves its
        // picture behind.
        QVERIFY(screen.render(u"diffrows"_s, u"selection"_s));
        QCOMPARE(selection->property("selectedText").toString(), u"int"_s);
        const auto buttons = named(screen.window()->contentItem(), u"commentLineButton"_s);
        // Selecting text must not take the hover from the line, or its comment button would go.
        QCOMPARE(buttons.size(), 1);
        QVERIFY(buttons.first()->isVisible());
    }

    // A long line widens its row when it does not wrap; wrapped, it takes
    // several lines with its number and sign on the first.
    void longLines()
    {
        ScreenTest screen;
        // This page does not use the fixture, so it is loaded directly and not through load(). The
        // text is 43 times 7 characters, 301 in all, far too long for one line of a window 400
        // wide.
        QVERIFY(screen.loadText(R"QML(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.raised
    Column {
        width: parent.width
        DiffLineRow {
            objectName: "plainRow"
            width: parent.width
            line: ({ kind: "add", text: "x = 1; ".repeat(43) })
            newNumber: 7
            gutter: 1
        }
        DiffLineRow {
            objectName: "wrappedRow"
            width: parent.width
            line: ({ kind: "add", text: "x = 1; ".repeat(43) })
            newNumber: 7
            gutter: 1
            wrap: true
        }
    }
}
)QML", {400, 200}));
        QVERIFY(screen.nextFrame());
        QQuickItem *plain = screen.item(u"plainRow"_s);
        QQuickItem *wrapped = screen.item(u"wrappedRow"_s);
        QVERIFY(plain && wrapped);
        // The row's width stays that of the window; the implicit width tells a host how far it
        // would have to scroll.
        QVERIFY(plain->implicitWidth() > 400);
        QCOMPARE(screen.item(plain, u"lineText"_s)->property("lineCount").toInt(), 1);
        QQuickItem *text = screen.item(wrapped, u"lineText"_s);
        QVERIFY(text->property("lineCount").toInt() > 3);
        // Narrower than the window, so the long text was broken to fit and did not widen the item.
        QVERIFY(text->width() < 400);
        // Given as newNumber, yet it is read from oldNumberText: with a gutter of one column, the
        // line's single number is drawn there.
        QCOMPARE(text->property("oldNumberText").toString(), u"7"_s);
        // the number sits on the first line of the text
        QVERIFY(text->property("firstBaseline").toReal() < text->property("contentHeight").toReal() / 3);
        QVERIFY(screen.render(u"diffrows"_s, u"long-lines"_s));
    }

    // A row given another line (as a list hands its rows out again) never
    // reads the agent's text as markup, whatever order its inputs change in.
    void aRowGivenAnotherLineKeepsItsTextPlain_data()
    {
        QTest::addColumn<bool>("highlightsFirst");
        QTest::newRow("marks, then the line") << true;
        QTest::newRow("the line, then its marks") << false;
    }
    void aRowGivenAnotherLineKeepsItsTextPlain()
    {
        QFETCH(bool, highlightsFirst);
        // Text read as markup would make Qt try to load the image and warn that it cannot open it.
        // Turning that warning into a failure also catches a brief moment between two property
        // changes, which the checks after nextFrame would miss.
        QTest::failOnWarning(QRegularExpression(u"Cannot open"_s));
        ScreenTest screen;
        QVERIFY(screen.loadText(R"QML(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.raised
    DiffLineRow {
        objectName: "row"
        width: parent.width
        line: ({ kind: "add", text: "<img src=x> novo" })
        gutter: 1
        wrap: true
    }
}
)QML", {400, 100}));
        QVERIFY(screen.nextFrame());
        QQuickItem *row = screen.item(u"row"_s);
        QQuickItem *text = screen.item(row, u"lineText"_s);
        QCOMPARE(text->property("displayText").toString(), u"<img src=x> novo"_s);

        // now a marked line whose text holds markup
        const QVariantMap marked{{u"kind"_s, u"add"_s}, {u"text"_s, u"<img src=y> velho"_s}};
        // One range at the start of the text, so the line has to be drawn with marks even though
        // it holds markup characters. The extra QVariant keeps the range as a list inside the
        // list.
        const QVariantList marks{QVariant(QVariantList{0, 3})};
        // Between the two calls the row holds a mixed state, either new marks over the old line or
        // the new line without marks. Both orders are tried because a list that reuses its rows
        // promises neither.
        if (highlightsFirst) {
            row->setProperty("highlights", marks);
            row->setProperty("line", marked);
        } else {
            row->setProperty("line", marked);
            row->setProperty("highlights", marks);
        }
        QVERIFY(screen.nextFrame());
        // Shows that the marked way of drawing is really in use, so the literal text below is not
        // just the unmarked case again.
        QVERIFY(text->property("marked").toBool());
        QCOMPARE(text->property("displayText").toString(), u"<img src=y> velho"_s);

        // and back to a line without marks
        const QVariantMap plain{{u"kind"_s, u"add"_s}, {u"text"_s, u"<img src=z>"_s}};
        // The way back has its own mixed state: with the line set first, the old marks lie for a
        // moment over a text they were not made for.
        if (highlightsFirst) {
            row->setProperty("highlights", QVariantList{});
            row->setProperty("line", plain);
        } else {
            row->setProperty("line", plain);
            row->setProperty("highlights", QVariantList{});
        }
        QVERIFY(screen.nextFrame());
        QVERIFY(!text->property("marked").toBool());
        QCOMPARE(text->property("displayText").toString(), u"<img src=z>"_s);
    }

    void sideBySideRows()
    {
        // the rows of a fresh list enter, and end opaque and in place
        Motion::instance()->setReduceMotion(false);
        // Set directly, without a signal, which is enough because the page is loaded afterwards.
        fixture.sideBySide = true;
        // The entrance is timed from this moment, so it is renewed just before loading; an older
        // time could leave the rows already in place on the first frame.
        fixture.shownAt = QDateTime::currentDateTimeUtc();
        ScreenTest screen;
        QVERIFY(load(screen, {900, 560}));
        // on the first frame the later rows are still waiting their turn
        bool waiting = false;
        for (QQuickItem *cell : named(screen.window()->contentItem(), u"lineText"_s)) {
            // Climbs from the text to the direct child of the column, which is the segment's
            // delegate: the entrance moves and fades that item, not the text inside it.
            QQuickItem *seg = cell;
            while (seg->parentItem() && seg->parentItem()->objectName() != u"column"_s)
                seg = seg->parentItem();
            // A waiting row is both faint and shifted to the left, so both are required.
            waiting = waiting || (seg->opacity() < 1 && seg->x() < 0);
        }
        // Without this, the wait below would also pass if the rows had not animated at all.
        QVERIFY(waiting);
        QVERIFY(screen.waitUntil([&] {
            // Goes through the rows afresh on each poll and demands the exact end state, full
            // opacity and x at 0, so a row stopped just short of its place keeps the wait going
            // until it fails.
            for (QQuickItem *cell : named(screen.window()->contentItem(), u"lineText"_s)) {
                QQuickItem *seg = cell;
                while (seg->parentItem() && seg->parentItem()->objectName() != u"column"_s)
                    seg = seg->parentItem();
                if (seg->opacity() < 1 || seg->x() != 0)
                    return false;
            }
            return true;
        }, u"every row in place"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"diffrows"_s, u"side-by-side"_s));
    }
};

// Unlike the model tests, this one opens windows and so needs a full GUI application.
QTEST_MAIN(DiffRowsScreenTest)
#include "tst_diffrowsscreen.moc"
