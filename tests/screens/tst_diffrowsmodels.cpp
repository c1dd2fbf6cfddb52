// The view models of the diff rows over real documents: what each line
// cell shows on each side, what a changed block offers and says, and the
// review comments pinned to one line.

#include "store/StoreTestEnv.h"

#include "DiffActions/DiffComments.h"
#include "DiffDoc/DiffDoc.h"
#include "DiffRows/BlockViewModel.h"
#include "DiffRows/CommentsBarModel.h"
#include "DiffRows/DiffCellModel.h"
#include "DiffRows/LineCommentsModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(DiffCellModel::Side)

namespace {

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
    return DiffDoc(u"src/a.c"_s,
                   {lineOf(K::hunk, u"@@ -10,4 +12,4 @@"_s), lineOf(K::ctx, u"a"_s),
                    lineOf(K::del, u"old value"_s), lineOf(K::add, u"new value"_s), lineOf(K::ctx, u"b"_s)},
                   false, false);
}

} // namespace

class DiffRowsModelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    void cleanup() { AppStore::setShared(nullptr); }

    void cellFacts_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<DiffCellModel::Side>("side");
        QTest::addColumn<int>("oldNumber");
        QTest::addColumn<int>("newNumber");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("numberSide");
        QTest::addColumn<int>("gutter");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<bool>("marked");

        using S = DiffCellModel::Side;
        QTest::newRow("unchanged line, unified: both numbers") << 1 << S::unified << 10 << 12 << 12 << "new" << 2 << true << false;
        QTest::newRow("unchanged line, left copy: old number, no comments") << 1 << S::left << 10 << -1 << 12 << "new" << 1 << false << false;
        QTest::newRow("unchanged line, right copy: new number, comments") << 1 << S::right << -1 << 12 << 12 << "new" << 1 << true << false;
        QTest::newRow("deleted line, unified: numbered on the old side") << 2 << S::unified << 11 << -1 << 11 << "old" << 2 << true << true;
        QTest::newRow("deleted line, left half") << 2 << S::left << 11 << -1 << 11 << "old" << 1 << true << true;
        QTest::newRow("added line, right half") << 3 << S::right << -1 << 13 << 13 << "new" << 1 << true << true;
        QTest::newRow("hunk header: no numbers") << 0 << S::unified << -1 << -1 << -1 << "new" << 2 << true << false;
        QTest::newRow("an index outside the document") << 9 << S::unified << -1 << -1 << -1 << "new" << 2 << true << false;
    }
    void cellFacts()
    {
        QFETCH(int, index);
        QFETCH(DiffCellModel::Side, side);
        QFETCH(int, oldNumber);
        QFETCH(int, newNumber);
        QFETCH(int, number);
        QFETCH(QString, numberSide);
        QFETCH(int, gutter);
        QFETCH(bool, comments);
        QFETCH(bool, marked);
        const auto f = DiffCellModel::facts(smallDoc(), index, side);
        QCOMPARE(f.file, u"src/a.c"_s);
        QCOMPARE(f.oldNumber, oldNumber);
        QCOMPARE(f.newNumber, newNumber);
        QCOMPARE(f.number, number);
        QCOMPARE(f.numberSide, numberSide);
        QCOMPARE(f.gutter, gutter);
        QCOMPARE(f.allowComments, comments);
        QCOMPARE(!f.highlights.isEmpty(), marked);
    }

    void cellModelFollowsItsInputs()
    {
        DiffCellModel cell;
        QSignalSpy spy(&cell, &DiffCellModel::inputChanged);
        cell.setDoc(QVariant::fromValue(smallDoc()));
        cell.setIndex(2);
        QCOMPARE(cell.line().value(u"kind"_s).toString(), u"del"_s);
        QCOMPARE(cell.line().value(u"text"_s).toString(), u"old value"_s);
        QCOMPARE(cell.highlights(), (QVariantList{QVariant(QVariantList{0, 3})}));
        cell.setSide(u"right"_s);
        QCOMPARE(cell.oldNumber(), -1);
        QVERIFY(spy.count() >= 3);
    }

    void blockRows()
    {
        using K = DiffLine::Kind;
        // three deleted lines and one added line: three side-by-side rows
        const DiffDoc doc(u"f.txt"_s,
                          {lineOf(K::hunk, u"@@ -1,4 +1,2 @@"_s), lineOf(K::ctx, u"x"_s), lineOf(K::del, u"a"_s),
                           lineOf(K::del, u"b"_s), lineOf(K::del, u"c"_s), lineOf(K::add, u"A"_s)},
                          false, false);
        BlockViewModel model;
        model.setDoc(QVariant::fromValue(doc));
        model.setBlock(0);
        QCOMPARE(model.lines(), (QVariantList{2, 3, 4, 5}));
        const QVariantList pairs = model.pairs();
        QCOMPARE(pairs.size(), 3);
        QCOMPARE(pairs.at(0).toMap().value(u"left"_s).toInt(), 2);
        QCOMPARE(pairs.at(0).toMap().value(u"right"_s).toInt(), 5);
        QCOMPARE(pairs.at(2).toMap().value(u"right"_s).toInt(), -1);
        QCOMPARE(model.deleted(), 3);
        QCOMPARE(model.added(), 1);
        // a block index the document does not have offers nothing
        model.setBlock(4);
        QVERIFY(model.lines().isEmpty());
        QVERIFY(!model.revertEnabled());
        QVERIFY(!model.redoEnabled());
    }

    // What the block's buttons say: the label of its lines, and why an undo
    // is not offered when it is not.
    void blockTexts_data()
    {
        QTest::addColumn<QString>("taskKind"); // plain, maestro, demo
        QTest::addColumn<bool>("renamed");     // the document carries a note line
        QTest::addColumn<bool>("canRevert");
        QTest::addColumn<QString>("revertTip");
        QTest::addColumn<bool>("redo");

        QTest::newRow("offered") << "plain" << false << true
                                 << "Volta só estas linhas (linha 13) e salva como um passo novo" << true;
        QTest::newRow("a renamed file: the whole-file hint") << "plain" << true << false
            << "Arquivo novo, apagado ou renomeado: clique com o botão direito no arquivo pra voltar ele inteiro" << true;
        QTest::newRow("the whole file has not arrived yet") << "plain" << false << false
            << "Espere o arquivo inteiro carregar pra desfazer um trecho" << true;
        QTest::newRow("a Maestro task keeps no step") << "maestro" << false << false
            << "Nesta tarefa não dá pra desfazer um trecho sozinho: nenhum passo guardaria a volta" << true;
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
        store.setProjects({project});
        store.setTasks({task});
        AppStore::setShared(&store);

        using K = DiffLine::Kind;
        QList<DiffLine> lines = smallDoc().lines();
        if (renamed)
            lines.prepend(lineOf(K::info, u"Renomeado de src/b.c"_s));
        BlockViewModel model;
        model.setTaskId(task.id.toString(QUuid::WithoutBraces));
        model.setDoc(QVariant::fromValue(DiffDoc(u"src/a.c"_s, lines, false, false)));
        model.setBlock(0);
        model.setDemo(task.isDemo());
        model.setCanRevert(canRevert);
        QCOMPARE(model.rangeLabel(), u"linha 13"_s);
        QCOMPARE(model.revertEnabled(), canRevert);
        QCOMPARE(model.revertTip(), revertTip);
        QCOMPARE(model.redoEnabled(), redo);
        QCOMPARE(model.redoTip(), u"Escreve no terminal do agente pedindo pra refazer linha 13 de src/a.c"_s);
        QCOMPARE(model.composerHeader(), u"src/a.c · linha 13"_s);
        AppStore::setShared(nullptr);
    }

    // Comments go to the store under the task; a line shows only its own.
    void commentsOfOneLine()
    {
        resetCase();
        AppStore store;
        const Project project = makeProject(u"loja"_s);
        const TaskItem task = makeTask(project.id, u"login"_s, TaskStatus::review);
        store.setProjects({project});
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

        LineCommentsModel added; // new line 11 of the same file, another line
        added.setTaskId(id);
        added.setFile(u"src/a.c"_s);
        added.setNumber(11);
        added.setKind(u"add"_s);
        added.setCode(u"something else"_s);

        QVERIFY(!deleted.canAdd(u"  \n\t "_s));
        QVERIFY(!deleted.add(u"   "_s));
        QVERIFY(deleted.add(u"  use o helper\n"_s));
        QVERIFY(deleted.add(u"e o nome"_s));
        QCOMPARE(deleted.rowCount(), 2);
        QCOMPARE(deleted.data(deleted.index(0), LineCommentsModel::TextRole).toString(), u"use o helper"_s);
        QCOMPARE(added.rowCount(), 0);

        const QList<DiffComment> kept = DiffComments::comments(store, task.id);
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.first().line, std::optional<int>(11));
        QCOMPARE(kept.first().code, u"old value"_s);

        deleted.remove(deleted.data(deleted.index(0), LineCommentsModel::CommentIdRole).toString());
        QCOMPARE(deleted.rowCount(), 1);
        QCOMPARE(deleted.data(deleted.index(0), LineCommentsModel::TextRole).toString(), u"e o nome"_s);

        // a hunk line takes none
        LineCommentsModel hunk;
        hunk.setTaskId(id);
        hunk.setKind(u"hunk"_s);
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
        store.setProjects({project});
        store.setTasks({task, other});
        AppStore::setShared(&store);
        CommentsBarModel bar;
        bar.setTaskId(task.id.toString(QUuid::WithoutBraces));
        QCOMPARE(bar.count(), 0);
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

QTEST_GUILESS_MAIN(DiffRowsModelsTest)
#include "tst_diffrowsmodels.moc"
