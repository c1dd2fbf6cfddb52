// The view models of the diff rows over real documents: what each line
// cell shows on each side, the rows of a changed block and how they follow
// a new document, what a block offers and says, and the review comments
// pinned to one line.

#include "store/StoreTestEnv.h"

#include "DiffActions/DiffComments.h"
#include "DiffDoc/DiffDoc.h"
#include "Review/DiffRows/BlockViewModel.h"
#include "Review/DiffRows/CommentsBarModel.h"
#include "Review/DiffRows/DiffCellModel.h"
#include "Review/DiffRows/DiffLinesModel.h"
#include "Review/DiffRows/LineCommentsModel.h"
#include "Review/DiffRows/ShownDiff.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

// Builds small diff documents by hand, feeds them to the row view models and compares what the
// models report with worked-out values. In the block tests a DiffDoc goes into a ShownDiff, the
// ShownDiff into a BlockViewModel, setBlock picks one change, and its lines() and pairs() are then
// read as the unified and side-by-side rows. Tests about comments or task-dependent buttons first
// publish a local AppStore through setShared, because the models receive a task id as text and no
// store. The static helpers are checked directly from tables, without a model.
Q_DECLARE_METATYPE(DiffCellModel::Side)

namespace {

// The id is not set here, so these tests identify a line by its position in the document's list.
DiffLine lineOf(DiffLine::Kind kind, const QString &text)
{
    DiffLine l;
    l.kind = kind;
    l.text = text;
    return l;
}

// "@@ -10,4 +12,4 @@", ctx a, del "old value", add "new value", ctx b.
DiffDoc smallDoc()
{
    using K = DiffLine::Kind;
    // The header starts the old side at 10 and the new side at 12. So "a" is 10/12, the deletion
    // is old 11, the addition is new 13, and "b" is 12/14. List positions count from the header: 0
    // header, 1 "a", 2 deletion, 3 addition, 4 "b".
    return DiffDoc(u"src/a.c"_s,
                   {lineOf(K::hunk, u"@@ -10,4 +12,4 @@"_s), lineOf(K::ctx, u"a"_s),
                    lineOf(K::del, u"old value"_s), lineOf(K::add, u"new value"_s), lineOf(K::ctx, u"b"_s)},
                   false, false);
}

} // namespace

// Qt Test finds the slots by name: initTestCase runs once at the start, cleanup after each test
// function or data row, and a slot ending in _data fills the table for the slot it is named after.
// Renaming one of a pair separates a test from its rows.
class DiffRowsModelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    // A failed QCOMPARE or QVERIFY returns from the test function at once and skips the
    // setShared(nullptr) at its end; this still clears the pointer before the next test.
    void cleanup() { AppStore::setShared(nullptr); }

    void cellFacts_data()
    {
        // The first four columns are input, the other six the expected facts. -1 means no number
        // on that side. number does not depend on the half being drawn: the left copy of an
        // unchanged 10/12 line shows old number 10 yet still has number 12 on the "new" side.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("oldLine");
        QTest::addColumn<int>("newLine");
        QTest::addColumn<DiffCellModel::Side>("side");
        QTest::addColumn<int>("oldNumber");
        QTest::addColumn<int>("newNumber");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("numberSide");
        // How many number columns the cell reserves: 2 in the unified view, 1 in either half,
        // whether or not there is a number to put in them.
        QTest::addColumn<int>("gutter");
        QTest::addColumn<bool>("comments");

        using S = DiffCellModel::Side;
        QTest::newRow("unchanged line, unified: both numbers") << "ctx" << 10 << 12 << S::unified << 10 << 12 << 12 << "new" << 2 << true;
        // An unchanged line is drawn twice side by side. Comments are off on this copy and on for
        // the right one, so the same line does not offer them in two places. A deleted line keeps
        // them on the left, its one half.
        QTest::newRow("unchanged line, left copy: old number, no comments") << "ctx" << 10 << 12 << S::left << 10 << -1 << 12 << "new" << 1 << false;
        QTest::newRow("unchanged line, right copy: new number, comments") << "ctx" << 10 << 12 << S::right << -1 << 12 << 12 << "new" << 1 << true;
        QTest::newRow("deleted line, unified: numbered on the old side") << "del" << 11 << -1 << S::unified << 11 << -1 << 11 << "old" << 2 << true;
        QTest::newRow("deleted line, left half") << "del" << 11 << -1 << S::left << 11 << -1 << 11 << "old" << 1 << true;
        QTest::newRow("added line, right half") << "add" << -1 << 13 << S::right << -1 << 13 << 13 << "new" << 1 << true;
        // allowComments is true even here, so the flag alone does not make a line commentable;
        // LineCommentsModel::commentableLine refuses the hunk kind separately.
        QTest::newRow("hunk header: no numbers") << "hunk" << -1 << -1 << S::unified << -1 << -1 << -1 << "new" << 2 << true;
    }
    void cellFacts()
    {
        QFETCH(QString, kind);
        QFETCH(int, oldLine);
        QFETCH(int, newLine);
        QFETCH(DiffCellModel::Side, side);
        QFETCH(int, oldNumber);
        QFETCH(int, newNumber);
        QFETCH(int, number);
        QFETCH(QString, numberSide);
        QFETCH(int, gutter);
        QFETCH(bool, comments);
        const auto f = DiffCellModel::facts(kind, oldLine, newLine, side);
        QCOMPARE(f.oldNumber, oldNumber);
        QCOMPARE(f.newNumber, newNumber);
        QCOMPARE(f.number, number);
        QCOMPARE(f.numberSide, numberSide);
        QCOMPARE(f.gutter, gutter);
        QCOMPARE(f.allowComments, comments);
    }

    void cellModelFollowsItsInputs()
    {
        DiffCellModel cell;
        QSignalSpy spy(&cell, &DiffCellModel::inputChanged);
        cell.setKind(u"del"_s);
        cell.setOldLine(11);
        QCOMPARE(cell.number(), 11);
        QCOMPARE(cell.numberSide(), u"old"_s);
        // The model takes the side as text, while facts() takes the enum. The right half has no
        // old numbers, so the deleted line's 11 turns into -1.
        cell.setSide(u"right"_s);
        QCOMPARE(cell.oldNumber(), -1);
        // Three setters changed a value, so at least three signals are due; the lower bound leaves
        // room for a setter that signals more than once.
        QVERIFY(spy.count() >= 3);
    }

    // What each row of a block's lines model holds, unified and side by
    // side: the line's kind, text, numbers and changed ranges.
    void blockLineRoles()
    {
        // Declared before the model, which is handed a plain pointer to it: locals are destroyed
        // in reverse order, so the model goes first.
        ShownDiff shown;
        shown.setDocument(std::make_shared<const DiffDoc>(smallDoc()));
        BlockViewModel model;
        model.setDiff(&shown);
        model.setBlock(0);
        // The tester checks the model's structure now and again on its change signals; in QtTest
        // mode a broken rule is reported as a failure of this test.
        QAbstractItemModelTester unifiedTester(model.lines(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester pairsTester(model.pairs(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        QAbstractItemModel *lines = model.lines();
        QCOMPARE(lines->rowCount(), 2);
        // Finds the role number by searching the name table backwards, as QML would address it. A
        // name that is missing gives 0, which is Qt::DisplayRole, and not an error.
        auto role = [](QAbstractItemModel *m, int row, const QByteArray &name) {
            return m->data(m->index(row, 0), m->roleNames().key(name));
        };
        // A position in the whole document, not in the block: the header and "a" come before it.
        QCOMPARE(role(lines, 0, "lineIndex").toInt(), 2);
        QCOMPARE(role(lines, 0, "kind").toString(), u"del"_s);
        QCOMPARE(role(lines, 0, "text").toString(), u"old value"_s);
        QCOMPARE(role(lines, 0, "oldNumber").toInt(), 11);
        QCOMPARE(role(lines, 0, "newNumber").toInt(), -1);
        // The marked range covers "old", the part that differs from "new"; " value" is common to
        // both lines. The inner list is wrapped in a QVariant because a list braced alone inside
        // another would be taken as a copy, flattening the one range into two numbers.
        QCOMPARE(role(lines, 0, "highlights").toList(), (QVariantList{QVariant(QVariantList{0, 3})}));
        QCOMPARE(role(lines, 1, "kind").toString(), u"add"_s);
        QCOMPARE(role(lines, 1, "newNumber").toInt(), 13);
        // The unified model does not publish the right-hand roles; those belong to the pairs model
        // checked next.
        QVERIFY(!lines->roleNames().values().contains("rightKind"));

        QAbstractItemModel *pairs = model.pairs();
        QCOMPARE(pairs->rowCount(), 1);
        QCOMPARE(role(pairs, 0, "leftIndex").toInt(), 2);
        QCOMPARE(role(pairs, 0, "leftText").toString(), u"old value"_s);
        QCOMPARE(role(pairs, 0, "rightIndex").toInt(), 3);
        QCOMPARE(role(pairs, 0, "rightText").toString(), u"new value"_s);
        QCOMPARE(role(pairs, 0, "rightNewNumber").toInt(), 13);
        QCOMPARE(role(pairs, 0, "rightHighlights").toList(), (QVariantList{QVariant(QVariantList{0, 3})}));
        QCOMPARE(model.file(), u"src/a.c"_s);
    }

    void blockRows()
    {
        using K = DiffLine::Kind;
        // three deleted lines and one added line: three side-by-side rows
        const DiffDoc doc(u"f.txt"_s,
                          {lineOf(K::hunk, u"@@ -1,4 +1,2 @@"_s), lineOf(K::ctx, u"x"_s), lineOf(K::del, u"a"_s),
                           lineOf(K::del, u"b"_s), lineOf(K::del, u"c"_s), lineOf(K::add, u"A"_s)},
                          false, false);
        // By position the lines are 0 header, 1 "x", 2 to 4 the deletions and 5 the addition; the
        // expected rows below use these numbers.
        ShownDiff shown;
        shown.setDocument(std::make_shared<const DiffDoc>(doc));
        BlockViewModel model;
        model.setDiff(&shown);
        model.setBlock(0);
        using Row = DiffLinesModel::Row;
        // A row holds two line positions. In the unified model the second stays -1, and the
        // deletions come before the addition.
        QCOMPARE(model.lines()->rows(), (QList<Row>{{2, -1}, {3, -1}, {4, -1}, {5, -1}}));
        // Lines pair up in order: the first deletion sits beside the addition, and the two left
        // over have -1 on the right. The longer side sets the number of rows.
        QCOMPARE(model.pairs()->rows(), (QList<Row>{{2, 5}, {3, -1}, {4, -1}}));
        QCOMPARE(model.deleted(), 3);
        QCOMPARE(model.added(), 1);
        // a block index the document does not have offers nothing
        model.setBlock(4);
        QCOMPARE(model.lines()->rowCount(), 0);
        QCOMPARE(model.pairs()->rowCount(), 0);
        QVERIFY(!model.revertEnabled());
        QVERIFY(!model.redoEnabled());
        // nor does a view without a document
        model.setBlock(0);
        // Shows that the rows came back after the bad index, so the empty model below is due to
        // the missing document and not left over from block 4.
        QCOMPARE(model.lines()->rowCount(), 4);
        shown.setDocument(nullptr);
        QCOMPARE(model.lines()->rowCount(), 0);
        QCOMPARE(model.file(), QString());
    }

    // A new version of the shown document (the whole file after the step's
    // own diff) or another block changes the rows on screen in place: the
    // kept rows are updated, only the surplus comes or goes, never a reset.
    void blockRowsChangeInPlace_data()
    {
        // Counts of added lines. The block also has one deletion, so going from 1 to 3 means going
        // from 2 rows to 4.
        QTest::addColumn<int>("fromAdds");
        QTest::addColumn<int>("toAdds");
        QTest::newRow("a longer block") << 1 << 3;
        QTest::newRow("a shorter block") << 3 << 1;
        QTest::newRow("as many lines") << 2 << 2;
    }
    void blockRowsChangeInPlace()
    {
        QFETCH(int, fromAdds);
        QFETCH(int, toAdds);
        using K = DiffLine::Kind;
        // The word goes into each added line's text, so the second document differs from the first
        // even when the number of lines is the same, and kept rows have something to update.
        auto docOf = [&](int adds, const QString &word) {
            QList<DiffLine> lines{lineOf(K::hunk, u"@@ -1,2 +1,4 @@"_s), lineOf(K::ctx, u"x"_s),
                                  lineOf(K::del, u"gone"_s)};
            for (int i = 0; i < adds; ++i)
                lines << lineOf(K::add, word + QString::number(i));
            return std::make_shared<const DiffDoc>(u"f.txt"_s, lines, false, false);
        };
        ShownDiff shown;
        shown.setDocument(docOf(fromAdds, u"old"_s));
        BlockViewModel model;
        model.setDiff(&shown);
        model.setBlock(0);
        DiffLinesModel *lines = model.lines();
        QAbstractItemModelTester tester(lines, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The spies are attached after the first document is in place, so they count just what the
        // replacement causes.
        QSignalSpy resets(lines, &QAbstractItemModel::modelReset);
        QSignalSpy changed(lines, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(lines, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(lines, &QAbstractItemModel::rowsRemoved);

        shown.setDocument(docOf(toAdds, u"new"_s));
        QCOMPARE(resets.count(), 0);
        QVERIFY(changed.count() >= 1);
        // One signal covers the whole surplus: going from 1 to 3 adds two rows but announces them
        // as a single range. An equal count must announce neither an insertion nor a removal.
        QCOMPARE(inserted.count(), toAdds > fromAdds ? 1 : 0);
        QCOMPARE(removed.count(), toAdds < fromAdds ? 1 : 0);
        QCOMPARE(lines->rowCount(), 1 + toAdds);
        const int textRole = lines->roleNames().key("text");
        // Row 0 is the deletion, so added line i stands in row i + 1. With toAdds 3 the last row
        // is 3 and reads "new2".
        QCOMPARE(lines->data(lines->index(1, 0), textRole).toString(), u"new0"_s);
        QCOMPARE(lines->data(lines->index(toAdds, 0), textRole).toString(), u"new"_s + QString::number(toAdds - 1));
    }

    // What the block's buttons say: the label of its lines, and why an undo
    // is not offered when it is not.
    void blockTexts_data()
    {
        QTest::addColumn<QString>("taskKind"); // plain, maestro, demo
        QTest::addColumn<bool>("renamed");     // the document carries a note line
        QTest::addColumn<bool>("canRevert");
        // The same text serves two purposes: what the undo will do when it is offered, and the
        // reason when it is not.
        QTest::addColumn<QString>("revertTip");
        QTest::addColumn<bool>("redo");

        QTest::newRow("offered") << "plain" << false << true
                                 << "Volta só estas linhas (linha 13) e salva como um passo novo" << true;
        // Differs from the next row just by the note line: with it, the hint points to undoing the
        // whole file; without it, the user is told to wait for the file to load.
        QTest::newRow("a renamed file: the whole-file hint") << "plain" << true << false
            << "Arquivo novo, apagado ou renomeado: clique com o botão direito no arquivo pra voltar ele inteiro" << true;
        QTest::newRow("the whole file has not arrived yet") << "plain" << false << false
            << "Espere o arquivo inteiro carregar pra desfazer um trecho" << true;
        QTest::newRow("a Maestro task keeps no step") << "maestro" << false << false
            << "Nesta tarefa não dá pra desfazer um trecho sozinho: nenhum passo guardaria a volta" << true;
        // Shares its undo text with the Maestro row but differs in redo: the Maestro task still
        // offers it, the demo task does not.
        QTest::newRow("a demo task has no agent to ask") << "demo" << false << false
            << "Nesta tarefa não dá pra desfazer um trecho sozinho: nenhum passo guardaria a volta" << false;
    }
    void blockTexts()
    {
        QFETCH(QString, taskKind);
        QFETCH(bool, renamed);
        QFETCH(bool, canRevert);
        QFETCH(QString, revertTip);
        QFETCH(bool, redo);

        resetCase();
        AppStore store;
        const Project project = makeProject(u"loja"_s);
        TaskItem task = makeTask(project.id, u"login"_s, TaskStatus::review);
        if (taskKind == u"maestro")
            task.maestroFlag = true;
        if (taskKind == u"demo")
            task.demo = true;
        store.catalog().setProjects({project});
        store.setTasks({task});
        // Published before the model exists, since the model is told the task's id and nothing
        // else about where to find it.
        AppStore::setShared(&store);

        using K = DiffLine::Kind;
        QList<DiffLine> lines = smallDoc().lines();
        // The note moves each line one position down, but it is not part of a change and has no
        // number, so the change is still block 0 and still "linha 13".
        if (renamed)
            lines.prepend(lineOf(K::info, u"Renomeado de src/b.c"_s));
        ShownDiff shown;
        shown.setDocument(std::make_shared<const DiffDoc>(u"src/a.c"_s, lines, false, false));
        BlockViewModel model;
        model.setTaskId(task.id.toString(QUuid::WithoutBraces));
        model.setDiff(&shown);
        model.setBlock(0);
        model.setDemo(task.isDemo());
        model.setCanRevert(canRevert);
        // The label uses the new side's number, 13, and not the deleted line's 11.
        QCOMPARE(model.rangeLabel(), u"linha 13"_s);
        QCOMPARE(model.revertEnabled(), canRevert);
        QCOMPARE(model.revertTip(), revertTip);
        QCOMPARE(model.redoEnabled(), redo);
        QCOMPARE(model.redoTip(), u"Escreve no terminal do agente pedindo pra refazer linha 13 de src/a.c"_s);
        QCOMPARE(model.composerHeader(), u"src/a.c · linha 13"_s);
        // The store is a local, so the shared pointer is withdrawn before the store is destroyed
        // at the end of the function.
        AppStore::setShared(nullptr);
    }

    // Comments go to the store under the task; a line shows only its own.
    void commentsOfOneLine()
    {
        resetCase();
        AppStore store;
        const Project project = makeProject(u"loja"_s);
        const TaskItem task = makeTask(project.id, u"login"_s, TaskStatus::review);
        store.catalog().setProjects({project});
        store.setTasks({task});
        AppStore::setShared(&store);
        const QString id = task.id.toString(QUuid::WithoutBraces);

        LineCommentsModel deleted; // old line 11, "old value"
        QAbstractItemModelTester tester(&deleted, QAbstractItemModelTester::FailureReportingMode::QtTest);
        deleted.setTaskId(id);
        deleted.setFile(u"src/a.c"_s);
        deleted.setNumber(11);
        deleted.setNumberSide(u"old"_s);
        deleted.setKind(u"del"_s);
        deleted.setCode(u"old value"_s);

        // Shares task, file and number 11 with the model above and differs in kind and code, so it
        // shows whether file and number alone are wrongly taken as a match.
        LineCommentsModel added; // new line 11 of the same file, another line
        added.setTaskId(id);
        added.setFile(u"src/a.c"_s);
        added.setNumber(11);
        added.setKind(u"add"_s);
        added.setCode(u"something else"_s);

        QVERIFY(!deleted.canAdd(u"  \n\t "_s));
        // add() refuses blank text itself and reports it by its result, so a caller that did not
        // ask canAdd first stores nothing.
        QVERIFY(!deleted.add(u"   "_s));
        QVERIFY(deleted.add(u"  use o helper\n"_s));
        QVERIFY(deleted.add(u"e o nome"_s));
        QCOMPARE(deleted.rowCount(), 2);
        // The text is trimmed at both ends before it is kept: the two leading spaces and the line
        // break are gone.
        QCOMPARE(deleted.data(deleted.index(0), LineCommentsModel::TextRole).toString(), u"use o helper"_s);
        QCOMPARE(added.rowCount(), 0);

        const QList<DiffComment> kept = DiffComments::comments(store, task.id);
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.first().line, std::optional<int>(11));
        QCOMPARE(kept.first().code, u"old value"_s);

        // Removal goes by the comment's own id, read from the row, and not by row number. The
        // second comment then moves up to row 0.
        deleted.remove(deleted.data(deleted.index(0), LineCommentsModel::CommentIdRole).toString());
        QCOMPARE(deleted.rowCount(), 1);
        QCOMPARE(deleted.data(deleted.index(0), LineCommentsModel::TextRole).toString(), u"e o nome"_s);

        // a hunk line takes none
        LineCommentsModel hunk;
        hunk.setTaskId(id);
        hunk.setKind(u"hunk"_s);
        // A valid number is given so that the refusal below cannot be put down to a missing one.
        hunk.setNumber(3);
        QVERIFY(!hunk.add(u"oi"_s));
        AppStore::setShared(nullptr);
    }

    void commentsBar()
    {
        QCOMPARE(CommentsBarModel::countTextFor(1), u"1 comentário na revisão"_s);
        QCOMPARE(CommentsBarModel::countTextFor(2), u"2 comentários na revisão"_s);

        resetCase();
        AppStore store;
        const Project project = makeProject(u"loja"_s);
        const TaskItem task = makeTask(project.id, u"login"_s, TaskStatus::review);
        const TaskItem other = makeTask(project.id, u"cadastro"_s, TaskStatus::review);
        store.catalog().setProjects({project});
        store.setTasks({task, other});
        AppStore::setShared(&store);
        CommentsBarModel bar;
        bar.setTaskId(task.id.toString(QUuid::WithoutBraces));
        QCOMPARE(bar.count(), 0);
        // Written straight to the store, not through the bar. The bar's count must follow without
        // being told, and must leave out the third comment, which belongs to the other task.
        DiffComments::addDiffComment(store, DiffComments::make(u"a.c"_s, 3, u"x"_s, u"um"_s), task.id);
        DiffComments::addDiffComment(store, DiffComments::make(u"a.c"_s, 4, u"y"_s, u"dois"_s), task.id);
        DiffComments::addDiffComment(store, DiffComments::make(u"b.c"_s, 1, u"z"_s, u"outro"_s), other.id);
        QCOMPARE(bar.count(), 2);
        QCOMPARE(bar.countText(), u"2 comentários na revisão"_s);
        bar.clear();
        QCOMPARE(bar.count(), 0);
        // another task's comments stay
        QCOMPARE(DiffComments::comments(store, other.id).size(), 1);
    }

    void commentHeader_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("header");
        QTest::newRow("a line of the new file") << 12 << "new" << "src/a.c:12";
        QTest::newRow("a deleted line: its number is the old file's") << 11 << "old" << "src/a.c:11 (antes)";
        // -1 means the line has no number; the header then drops the colon too and is just the
        // path.
        QTest::newRow("no number") << -1 << "new" << "src/a.c";
    }
    void commentHeader()
    {
        QFETCH(int, number);
        QFETCH(QString, side);
        QFETCH(QString, header);
        QCOMPARE(LineCommentsModel::headerText(u"src/a.c"_s, number, side), header);
    }

    void commentableLines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("commentable");
        // Both conditions must hold: the kind is a line of the file's content, and the number is
        // real. The rows vary one of them at a time, with 3 standing in as an ordinary number.
        QTest::newRow("added") << "add" << 3 << true;
        QTest::newRow("deleted") << "del" << 3 << true;
        QTest::newRow("unchanged") << "ctx" << 3 << true;
        QTest::newRow("hunk header") << "hunk" << 3 << false;
        QTest::newRow("note") << "info" << 3 << false;
        QTest::newRow("no number") << "add" << -1 << false;
    }
    void commentableLines()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QFETCH(bool, commentable);
        QCOMPARE(LineCommentsModel::commentableLine(kind, number), commentable);
    }
};

// The models need no window, so this program runs with a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(DiffRowsModelsTest)
#include "tst_diffrowsmodels.moc"
