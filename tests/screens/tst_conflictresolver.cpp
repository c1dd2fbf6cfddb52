// The conflict resolver on screen over a real merge stopped on conflicts:
// pictures of the text conflicts and of a whole-file choice, choosing sides
// with clicks, and "Concluir merge" committing the chosen text.

#include "screens/DeliverFixture.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace DeliverFixture;
using namespace Qt::StringLiterals;

namespace {

// Loads a ConflictResolver from a small QML text over a task copy whose merge stopped on
// conflicts, and works it with clicks. The lookups here see visible items only, so they follow the
// file being shown. The control's done signal is stored in the root's result property, which the
// tests wait for before they ask git what became of the merge.
QList<QQuickItem *> named(QQuickItem *scope, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : ItemTree::descendants(scope))
        if (item->objectName() == name && item->isVisible())
            out.append(item);
    return out;
}

// The one visible item with this name, or none; never fails the test.
QQuickItem *find(ScreenTest &screen, const QString &name)
{
    QQuickItem *found = nullptr;
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
        if (item->objectName() == name && item->isVisible()) {
            // Two visible items with one name count as none, so a caller never reads an arbitrary
            // one of them.
            if (found)
                return nullptr;
            found = item;
        }
    }
    return found;
}

// A missing item gives an empty text, so a wait can call this again and again while the screen is
// still being built.
QString textOf(ScreenTest &screen, const QString &name)
{
    QQuickItem *item = find(screen, name);
    return item ? item->property("text").toString() : QString();
}

} // namespace

class ConflictResolverTest : public QObject
{
    Q_OBJECT

private:
    Env env;

    // The counter starts at "0 de 4": two conflicts in a.txt and one whole-file choice each for
    // gone.txt and logo.bin. The tests may click only after that text shows, because the files are
    // read after the control has loaded. False means the load or the wait failed.
    bool show(ScreenTest &screen, const TaskCopy &c, const DeliverOutcome &o)
    {
        // A JSON array is also a valid QML array literal, with any quotes in the names escaped.
        const QByteArray files = QJsonDocument(QJsonArray::fromStringList(o.files)).toJson(QJsonDocument::Compact);
        const QByteArray qml = "import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                               "Rectangle {\n  property string result: \"\"\n  color: Theme.panel\n"
                               "  ConflictResolver {\n    x: 24; y: 24; width: 712\n"
                               "    taskId: \""
            + c.task.id.toString(QUuid::WithoutBraces).toUtf8() + "\"\n    repo: \"" + c.repo->path().toUtf8()
            + "\"\n    files: " + files + "\n    target: \"" + o.target.toUtf8()
            + "\"\n    onDone: (finished) => parent.result = finished ? \"finished\" : \"undone\"\n  }\n}\n";
        return screen.loadText(qml, {760, 460})
            && screen.waitUntil([&] { return textOf(screen, u"conflictCounter"_s) == u"0 de 4"; }, u"the files read"_s,
                                60000);
    }

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }
    void init() { env.init(); }
    void cleanup() { env.cleanup(); }

    void chooseSidesAndFinish()
    {
        TaskCopy c = env.addCopy();
        const DeliverOutcome o = env.conflicted(c);
        ScreenTest screen;
        QVERIFY(show(screen, c, o));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"conflictresolver"_s, u"text-conflicts"_s));
        QVERIFY(!screen.item(u"conflictFinish"_s)->isEnabled());

        // The cards belong to the shown file alone, so there are two, although four choices are
        // open. The list is used again after the first click, so choosing a side must keep the
        // card items alive.
        QList<QQuickItem *> cards = named(screen.window()->contentItem(), u"conflictCard"_s);
        QCOMPARE(cards.size(), 2);
        QVERIFY(screen.click(screen.item(cards[0], u"conflictTheirs"_s)));
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"conflictCounter"_s) == u"1 de 4"; }, u"one chosen"_s));
        // The check mark is looked up inside the chosen side, not anywhere on the card.
        QVERIFY(screen.item(screen.item(cards[0], u"conflictTheirs"_s), u"conflictSideCheck"_s));
        QVERIFY(screen.click(screen.item(cards[1], u"conflictBoth"_s)));
        // The file is done: the next open one is shown, a whole-file choice.
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"conflictCounter"_s) == u"2 de 4"; }, u"two chosen"_s));
        QVERIFY(screen.item(u"conflictWhole"_s));
        QVERIFY(screen.render(u"conflictresolver"_s, u"whole-file"_s));
        QVERIFY(screen.click(u"conflictWholeTheirs"_s));
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"conflictCounter"_s) == u"3 de 4"; }, u"whole chosen"_s));

        QList<QQuickItem *> rows = named(screen.window()->contentItem(), u"conflictFileRow"_s);
        QCOMPARE(rows.size(), 3);
        // A whole-file choice does not move on by itself, so the third file, logo.bin, is opened
        // by its row.
        QVERIFY(screen.click(rows[2]));
        QVERIFY(screen.click(u"conflictWholeOurs"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"conflictFinish"_s)->isEnabled(); }, u"all chosen"_s));
        QVERIFY(screen.render(u"conflictresolver"_s, u"all-chosen"_s));

        QVERIFY(screen.click(u"conflictFinish"_s));
        QVERIFY(screen.waitUntil([&] { return screen.rootObject()->property("result").toString() == u"finished"; },
                                 u"the merge finished"_s, 60000));
        QVERIFY(!merging(c.repo->path()));
        const QString a = c.repo->git({u"show"_s, u"HEAD:a.txt"_s});
        QVERIFY(a.contains(u"tarefa dois\n"));
        // "Both" writes the project's lines first and then the task's.
        QVERIFY(a.contains(u"projeto vinte e cinco\ntarefa vinte e cinco\n"));
        // The project deleted this file; taking the task's side brings it into the merge commit.
        QCOMPARE(c.repo->git({u"show"_s, u"HEAD:gone.txt"_s}), u"mudou na tarefa\n"_s);
        // The line holds the commit's id followed by its parents' ids, so three parts mean a
        // commit with two parents, a real merge.
        QCOMPARE(c.repo->git({u"rev-list"_s, u"--parents"_s, u"-1"_s, u"HEAD"_s}).trimmed().split(u' ').size(), 3);
    }

    void undoFromTheScreen()
    {
        TaskCopy c = env.addCopy();
        const DeliverOutcome o = env.conflicted(c);
        ScreenTest screen;
        QVERIFY(show(screen, c, o));
        QVERIFY(screen.click(u"conflictUndo"_s));
        QVERIFY(screen.waitUntil([&] { return screen.rootObject()->property("result").toString() == u"undone"; },
                                 u"the merge undone"_s));
        // The repository is looked at only once the store has settled, not on the strength of the
        // screen's result alone.
        settle(*env.store);
        QVERIFY(!merging(c.repo->path()));
    }
};

QTEST_MAIN(ConflictResolverTest)
#include "tst_conflictresolver.moc"
