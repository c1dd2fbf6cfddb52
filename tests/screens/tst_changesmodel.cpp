// The changes screen's models without a window: the file list and its rows,
// the words, the change navigation and its rules, the display rows of a
// document with folds, the document loads (quick first, whole file after,
// late answers dropped, one load at a time), and the screen state over a
// real git task copy with steps.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/TempGitRepo.h"

#include "Review/Changes/ChangeNavigation.h"
#include "Review/Changes/ChangedFilesModel.h"
#include "Review/Changes/ChangesModel.h"
#include "Review/Changes/ChangesTexts.h"
#include "Review/Changes/DiffCardModel.h"
#include "Review/Changes/DiffKeys.h"
#include "Review/Changes/DiffSegmentsModel.h"
#include "Steps/StepDiffs.h"
#include "Store/UserSettings.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPromise>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <QCoroFuture>

using namespace StoreTest;

namespace {

// The text form in which the tests hand a task's id to setTaskId(): no braces, upper case.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Builds a file of count lines, each ended by a newline. The keys of changed are line numbers from
// 1, and their text replaces the whole line: numbered(12, "b ", {{5, "b cinco"}}) gives "b 1" to
// "b 4", "b cinco", then "b 6" to "b 12".
QByteArray numbered(int count, const QString &stem, const QMap<int, QString> &changed = {})
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += (changed.contains(i) ? changed.value(i) : stem + QString::number(i)).toUtf8() + '\n';
    return out;
}

// Sets the kind and the text and nothing else; a document that needs line ids has to number them
// itself, as fortyOne() does.
DiffLine line(DiffLine::Kind kind, const QString &text)
{
    DiffLine l;
    l.kind = kind;
    l.text = text;
    return l;
}

// The 41-line document: a hunk header, 20 unchanged lines, one deleted and
// one added line, 18 unchanged lines.
DiffDoc fortyOne()
{
    // The header takes position 0, so "c1" to "c20" land on positions 1 to 20 and each text names
    // its own position.
    QList<DiffLine> lines{line(DiffLine::Kind::hunk, QStringLiteral("@@ -1,39 +1,39 @@"))};
    for (int i = 1; i <= 20; ++i)
        lines.append(line(DiffLine::Kind::ctx, QStringLiteral("c%1").arg(i)));
    lines.append(line(DiffLine::Kind::del, QStringLiteral("old")));
    lines.append(line(DiffLine::Kind::add, QStringLiteral("new")));
    // Starts at 23 because the deleted and added lines take positions 21 and 22; "c23" is thus at
    // position 23 and the last line at 40.
    for (int i = 23; i <= 40; ++i)
        lines.append(line(DiffLine::Kind::ctx, QStringLiteral("c%1").arg(i)));
    // Ids equal positions. The segment names expected below, such as "l18" or "f26", are built on
    // them.
    for (int i = 0; i < lines.size(); ++i)
        lines[i].id = i;
    return DiffDoc(QStringLiteral("f.txt"), lines, false, false);
}

// Lists the segment ids from top to bottom, so a test can compare the whole layout at once. A
// letter gives the sort of row and the number its line or block.
QStringList ids(const DiffSegmentsModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.data(model.index(row), DiffSegmentsModel::SegmentIdRole).toString());
    return out;
}

// A whole-file loader whose answers the test hands out one by one.
struct HeldLoads
{
    // What the card asked for, kept with the promise that will answer it. The promise is shared
    // between this list and the waiting coroutine, so it lives as long as either needs it.
    struct Call
    {
        QString path;
        QString commit;
        std::shared_ptr<QPromise<std::optional<FileDoc>>> promise;
    };
    // In the order the loads began. The size tells how many have reached the loader, and answer()
    // takes an index into it.
    QList<Call> calls;

    void install()
    {
        // The loader is static and shared by all cards, and the lambda keeps a pointer to this
        // object. Tests therefore declare HeldLoads before the ChangesModel, and cleanup() puts
        // the normal loader back.
        DiffCardModel::setFullLoader([this](AppStore *, TaskItem, Turn turn, bool, FileDiff file)
                                         -> QCoro::Task<std::optional<FileDoc>> {
            auto promise = std::make_shared<QPromise<std::optional<FileDoc>>>();
            promise->start();
            QFuture<std::optional<FileDoc>> future = promise->future();
            // Recorded before the coroutine suspends, so a test sees the call while its answer is
            // still open. Nothing captured is used after the co_await.
            calls.append({file.path, turn.commit, promise});
            co_return co_await future;
        });
    }

    // Answers one call, once; no value stands for a load that failed. The waiting coroutine may go
    // on through the event loop, so tests wait for the effect instead of checking it on the next
    // line.
    void answer(int call, std::optional<FileDoc> result)
    {
        // The result goes in first: a finished promise takes no more results.
        calls[call].promise->addResult(result);
        calls[call].promise->finish();
    }
};

// The true marks the document as the whole file, which the card later reports through docFull().
FileDoc wholeDoc(const QString &path, const QList<DiffLine> &lines)
{
    return {DiffDoc(path, lines, false, false), true};
}

} // namespace

// init() gives each test a new store with one project and no task. Tests over real steps call
// addTask(), which commits to a temporary repository, and then hand the task's id to a
// ChangesModel. The model lists the files and its card shows the step's own diff first, then the
// whole file from the full loader. Git work ends through the event loop, hence the many waits; the
// timeouts are upper limits, not delays.
class ChangesModelTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Recorder rec;
    Project project;
    // Empty until addTask(). It owns the working copy that the task's worktree path names, so it
    // has to live while a model may still read from it.
    std::unique_ptr<TempGitRepo> repo;
    // Commits written by addTask(): before step 1, after step 1 and after step 2. They are stale
    // or empty in a test that did not call it.
    QString base, c1, c2;

    // A task whose copy is a real repository: step 1 changes a.txt in two
    // places and src/b.txt once; step 2 changes a.txt once more.
    TaskItem addTask()
    {
        repo = std::make_unique<TempGitRepo>();
        repo->writeFile(QStringLiteral("a.txt"), numbered(60, QStringLiteral("linha ")));
        repo->writeFile(QStringLiteral("src/b.txt"), numbered(12, QStringLiteral("b ")));
        base = repo->commitAll(QStringLiteral("base"));
        repo->writeFile(QStringLiteral("a.txt"),
                        numbered(60, QStringLiteral("linha "), {{10, QStringLiteral("linha dez")},
                                                                 {45, QStringLiteral("linha quarenta e cinco")}}));
        repo->writeFile(QStringLiteral("src/b.txt"), numbered(12, QStringLiteral("b "), {{5, QStringLiteral("b cinco")}}));
        c1 = repo->commitAll(QStringLiteral("um"));
        // The file is written anew, so the changed lines of step 1 are repeated. Left out, they
        // would go back to their old text and step 2 would have three changes instead of one.
        repo->writeFile(QStringLiteral("a.txt"),
                        numbered(60, QStringLiteral("linha "), {{10, QStringLiteral("linha dez")},
                                                                 {30, QStringLiteral("linha trinta")},
                                                                 {45, QStringLiteral("linha quarenta e cinco")}}));
        c2 = repo->commitAll(QStringLiteral("dois"));

        TaskItem t = makeTask(project.id, QStringLiteral("revisao"));
        t.worktree = repo->path();
        t.baseCommit = base;
        Turn one = makeTurn(1, 4, 3);
        one.commit = c1;
        // The steps form a chain: step 1 runs from base to c1 and step 2 from c1 to c2. A step's
        // own diff is taken between its parent and its commit, the whole task's from the base.
        one.parent = base;
        one.prompt = QStringLiteral("Muda a linha dez");
        one.summary = QStringLiteral("Mudei.");
        Turn two = makeTurn(2, 1, 1);
        two.commit = c2;
        two.parent = c1;
        // The order matters: without a selected step the model shows the last one, so most tests
        // start on step 2, where a.txt alone changed.
        t.turns = {one, two};
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
        // A copy; later changes to the task have to go through the store.
        return t;
    }

    // Waits for the file list and for a first document in the card, but not for the whole file, so
    // it also returns while HeldLoads keeps an answer back. It gives false after ten seconds. It
    // does not suit a step without files, since no document comes then.
    static bool waitLoaded(ChangesModel &m)
    {
        return QTest::qWaitFor([&] { return !m.loading() && m.card()->hasDocument(); }, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        // Done once, before the first repository is made.
        TempGitRepo::isolateGitConfiguration();
    }

    void init()
    {
        resetCase();
        // The loader is static, so one installed by a test would otherwise serve the next. It is
        // reset at both ends of a test.
        DiffCardModel::resetFullLoader();
        store = std::make_unique<AppStore>();
        rec.install(*store);
        // Models are built without a store argument, so the shared one must be in place before a
        // test creates them.
        AppStore::setShared(store.get());
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
    }

    void cleanup()
    {
        // The loader goes first because it may hold a pointer to a HeldLoads that ended with its
        // test. The shared pointer is cleared before the store is destroyed, and the repository on
        // disk goes last.
        DiffCardModel::resetFullLoader();
        AppStore::setShared(nullptr);
        store.reset();
        repo.reset();
    }

    // ---- Words ----

    void texts_data()
    {
        // The calls run while this table is built; texts() compares two finished strings. A wrong
        // answer is still reported under its row's name.
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("want");
        // The first argument is loading, the second the whole-task scope. Loading wins: the scope
        // changes the words once the list is known to be empty.
        QTest::newRow("loading") << ChangesTexts::emptyCounts(true, false) << "carregando…";
        QTest::newRow("loading, whole task") << ChangesTexts::emptyCounts(true, true) << "carregando…";
        QTest::newRow("nothing in the step") << ChangesTexts::emptyCounts(false, false) << "nenhum arquivo mudou";
        QTest::newRow("nothing in the task") << ChangesTexts::emptyCounts(false, true) << "nada mudou ainda";
        QTest::newRow("one file") << ChangesTexts::fileCount(1) << "1 arquivo";
        QTest::newRow("three files") << ChangesTexts::fileCount(3) << "3 arquivos";
        QTest::newRow("header, none") << ChangesTexts::listHeader(0) << "Nenhum arquivo mudou";
        QTest::newRow("header, two") << ChangesTexts::listHeader(2) << "2 arquivos";
        // The index counts from 0 and the text from 1.
        QTest::newRow("position") << ChangesTexts::position(1, 5) << "Mudança 2 de 5";
        // An index beyond the blocks is held to the last one: 7 of 3 reads as 3 of 3, not 8 of 3.
        QTest::newRow("position beyond the blocks") << ChangesTexts::position(7, 3) << "Mudança 3 de 3";
        QTest::newRow("no step heading") << ChangesTexts::noChangesHeading(false) << "Nenhum arquivo mudou neste passo";
        QTest::newRow("whole task heading") << ChangesTexts::noChangesHeading(true) << "Nada mudou ainda";
        QTest::newRow("agent said") << ChangesTexts::saidLabel(TurnKind::agent) << "O agente respondeu";
        // A step not made by the agent has no answer to quote, so manual and restore steps share a
        // neutral label.
        QTest::newRow("manual step") << ChangesTexts::saidLabel(TurnKind::manual) << "Sobre este passo";
        QTest::newRow("restore step") << ChangesTexts::saidLabel(TurnKind::restore) << "Sobre este passo";
        Turn four = makeTurn(4, 1, 1);
        // There is a state before the step to go back to only if the step has a parent.
        four.parent = QStringLiteral("abc");
        QTest::newRow("restore item") << ChangesTexts::restoreBeforeStep(four) << "Voltar este arquivo pra antes do passo 4";
        // The row above already holds its finished text, so clearing the parent affects the next
        // row alone.
        four.parent.clear();
        QTest::newRow("no parent, no item") << ChangesTexts::restoreBeforeStep(four) << "";
    }

    void texts()
    {
        QFETCH(QString, got);
        QFETCH(QString, want);
        QCOMPARE(got, want);
    }

    // ---- The file rows ----

    void fileRows_data()
    {
        // The path is split at its last slash, and a file in the root has an empty folder:
        // "src/app/main.c" gives "main.c" and "src/app".
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("root") << "README.md" << "README.md" << "";
        QTest::newRow("nested") << "src/app/main.c" << "main.c" << "src/app";
    }

    void fileRows()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, folder);
        ChangedFilesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        FileDiff f;
        f.path = path;
        model.setFiles({f});
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0), ChangedFilesModel::NameRole).toString(), name);
        QCOMPARE(model.data(model.index(0), ChangedFilesModel::FolderRole).toString(), folder);
        // Setting the files selects nothing; selection comes from setSelectedPath().
        QCOMPARE(model.data(model.index(0), ChangedFilesModel::SelectedRole).toBool(), false);
    }

    void selectionMovesOnlyTwoRows()
    {
        ChangedFilesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<FileDiff> files;
        for (const QString &p : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            FileDiff f;
            f.path = p;
            files.append(f);
        }
        model.setFiles(files);
        model.setSelectedPath(QStringLiteral("a"));
        // Both spies start after the first selection, so they count the move from "a" to "c"
        // alone.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setSelectedPath(QStringLiteral("c"));
        // The row that loses the selection and the row that gains it; "b" between them is not
        // touched.
        QCOMPARE(changed.size(), 2);
        QVERIFY(model.data(model.index(2), ChangedFilesModel::SelectedRole).toBool());
        QVERIFY(!model.data(model.index(0), ChangedFilesModel::SelectedRole).toBool());
        // New counts for the same files keep the rows.
        files[1].added = 7;
        // Same paths in the same order, so the model updates the data and does not reset, which
        // would make a view build its rows again.
        model.setFiles(files);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(model.data(model.index(1), ChangedFilesModel::AddedRole).toInt(), 7);
    }

    // ---- Navigation ----

    void moves_data()
    {
        // The list of files is always a, b, c. A move inside the document changes the current
        // index; a move past either end asks for the neighbouring file and notes where to land in
        // it.
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("blocks");     // -1: no document
        QTest::addColumn<QString>("docPath");
        QTest::addColumn<QString>("kind");   // nothing, jumped, openFile, beep
        QTest::addColumn<int>("newCurrent");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<int>("pending");    // -2: none

        const QString b = QStringLiteral("b");
        QTest::newRow("next change") << 0 << 1 << 3 << b << "jumped" << 1 << "" << -2;
        QTest::newRow("previous change") << 2 << -1 << 3 << b << "jumped" << 1 << "" << -2;
        // The current index stays at 2: the new document is not there yet, and the pending 0 says
        // to land on its first change.
        QTest::newRow("past the last: next file") << 2 << 1 << 3 << b << "openFile" << 2 << "c" << 0;
        // Going backward, the pending -1 stands for the last change, since the number of blocks in
        // "a" is not known yet.
        QTest::newRow("before the first: previous file") << 0 << -1 << 3 << b << "openFile" << 0 << "a" << -1;
        // "a" has no file before it, so there is nowhere to go and the index stays.
        QTest::newRow("first of the first file beeps") << 0 << -1 << 2 << "a" << "beep" << 0 << "" << -2;
        QTest::newRow("last of the last file beeps") << 1 << 1 << 2 << "c" << "beep" << 1 << "" << -2;
        QTest::newRow("no document: nothing") << 0 << 1 << -1 << "" << "nothing" << 0 << "" << -2;
        // A document without blocks is at its beginning and its end at once, so either direction
        // leaves it.
        QTest::newRow("no blocks: next file") << 0 << 1 << 0 << b << "openFile" << 0 << "c" << 0;
        QTest::newRow("no blocks: previous file") << 0 << -1 << 0 << b << "openFile" << 0 << "a" << -1;
        // Without a place in the list there is no next or previous file to open.
        QTest::newRow("document not listed beeps") << 0 << 1 << 1 << "gone" << "beep" << 0 << "" << -2;
        // A current change left beyond the blocks counts as the last one.
        QTest::newRow("stale current, back") << 5 << -1 << 2 << b << "jumped" << 0 << "" << -2;
        // With 2 blocks, a current of 5 counts as index 1. One back jumps to 0; one forward passes
        // the last block and opens "c". The stored 5 is left as it is, because opening a file does
        // not write the index.
        QTest::newRow("stale current, forward") << 5 << 1 << 2 << b << "openFile" << 5 << "c" << 0;
    }

    void moves()
    {
        QFETCH(int, current);
        QFETCH(int, delta);
        QFETCH(int, blocks);
        QFETCH(QString, docPath);
        QFETCH(QString, kind);
        QFETCH(int, newCurrent);
        QFETCH(QString, opened);
        QFETCH(int, pending);
        ChangeNavigation nav;
        nav.current = current;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // A negative count in the table becomes no value, which means no document yet and is
        // different from a document with zero blocks.
        const ChangeNavigation::Move m
            = nav.move(delta, blocks < 0 ? std::nullopt : std::optional<int>(blocks), docPath,
                       {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, now);
        // Indexed by the enum's number, so the words must stand in the order of the enum's values.
        const QStringList kinds{QStringLiteral("nothing"), QStringLiteral("jumped"), QStringLiteral("openFile"),
                                QStringLiteral("beep")};
        QCOMPARE(kinds.at(int(m.kind)), kind);
        QCOMPARE(nav.current, newCurrent);
        QCOMPARE(m.path, opened);
        // The -2 stands for no pending jump; 0 and -1 are both real values.
        QCOMPARE(nav.pendingJump.value_or(-2), pending);
        // The tick rises for a jump inside the document. When a file is opened it waits for the
        // landing in finishPending().
        QCOMPARE(nav.jumpTick, kind == QLatin1String("jumped") ? 1 : 0);
    }

    void pendingJumpLandsAtEitherEnd_data()
    {
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("landed");
        QTest::newRow("forward: first") << 0 << 4 << 0;
        // With 4 blocks the -1 becomes index 3.
        QTest::newRow("backward: last") << -1 << 4 << 3;
        // The last of zero blocks would be -1; the index is held at 0 instead.
        QTest::newRow("backward, no blocks: 0") << -1 << 0 << 0;
    }

    void pendingJumpLandsAtEitherEnd()
    {
        QFETCH(int, pending);
        QFETCH(int, blocks);
        QFETCH(int, landed);
        ChangeNavigation nav;
        // A value that no row expects, so the check proves the landing wrote the index.
        nav.current = 9;
        nav.pendingJump = pending;
        QVERIFY(nav.finishPending(blocks, QDateTime::currentDateTimeUtc()));
        QCOMPARE(nav.current, landed);
        QVERIFY(!nav.pendingJump);
        QCOMPARE(nav.jumpTick, 1);
        // The pending jump is used up by the first call, so the second one reports nothing done
        // and a later load cannot move the user again.
        QVERIFY(!nav.finishPending(blocks, QDateTime::currentDateTimeUtc()));
    }

    void scrollFollowWaitsAfterAJump()
    {
        // Three changes placed at 0.1, 0.5 and 0.9 on the scale of the scroll position. A position
        // of 0.3 is past the first and takes the next one down, index 1.
        const QList<ChangeNavigation::Span> spans{{0, 0.1, 0.05}, {1, 0.5, 0.05}, {2, 0.9, 0.05}};
        ChangeNavigation nav;
        const QDateTime t0 = QDateTime::currentDateTimeUtc();
        // Times are passed in, so the test covers the pause after a jump without sleeping. The
        // pause ends somewhere between 500 and 900 ms: the first follow is refused and the second
        // is taken.
        nav.jump(0, t0);
        QVERIFY(!nav.follow(0.3, spans, t0.addMSecs(500)));   // the jump's own scroll
        QCOMPARE(nav.current, 0);
        QVERIFY(nav.follow(0.3, spans, t0.addMSecs(900)));    // the user's
        QCOMPARE(nav.current, 1);
        QVERIFY(!nav.follow(0.3, spans, t0.addMSecs(1000)));  // unchanged: nothing written
        QVERIFY(!nav.follow(0.99, spans, t0.addMSecs(1000))); // past every mark: stays
        QCOMPARE(nav.current, 1);
    }

    void keys_data()
    {
        // A delta of 0 means the key is not used here and passes on. Alt must be the sole
        // modifier, apart from the keypad flag.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("delta");
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << 1;
        QTest::newRow("Alt+Up") << int(Qt::Key_Up) << int(Qt::AltModifier) << -1;
        // Some platforms set the keypad flag on ordinary arrow keys, so a strict comparison with
        // Alt would miss them.
        QTest::newRow("keypad flag ignored") << int(Qt::Key_Down) << int(Qt::AltModifier | Qt::KeypadModifier) << 1;
        QTest::newRow("Shift+Alt passes") << int(Qt::Key_Down) << int(Qt::AltModifier | Qt::ShiftModifier) << 0;
        QTest::newRow("Ctrl+Alt passes") << int(Qt::Key_Down) << int(Qt::AltModifier | Qt::ControlModifier) << 0;
        QTest::newRow("plain Down passes") << int(Qt::Key_Down) << 0 << 0;
        QTest::newRow("Alt+Left passes") << int(Qt::Key_Left) << int(Qt::AltModifier) << 0;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, delta);
        // The event is made by hand and never sent; deltaFor() needs no window or focus.
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(DiffKeys::deltaFor(event), delta);
    }

    // ---- Display rows ----

    void foldsOpenInPlace()
    {
        auto doc = std::make_shared<const DiffDoc>(fortyOne());
        DiffSegmentsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setDocument(doc, false, {});
        QCOMPARE(ids(model), (QStringList{"n0", "f1", "l18", "l19", "l20", "b0", "l23", "l24", "l25", "f26"}));
        QCOMPARE(model.rowOfBlock(0), 5);

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // A fold is named by the id of its first line, so 1 opens f1 and leaves f26 closed.
        model.setExpanded({1});
        // One row goes and the 17 hidden lines come in its place, as one removal and one
        // insertion. A reset here would lose the place of a view that is scrolled into the
        // document.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(inserted.size(), 1);
        QStringList want{"n0"};
        for (int i = 1; i <= 20; ++i)
            want.append(QStringLiteral("l%1").arg(i));
        want += QStringList{"b0", "l23", "l24", "l25", "f26"};
        QCOMPARE(ids(model), want);
        // Row 1 was the fold and is now the first line it hid, with its number in the old file.
        QCOMPARE(model.data(model.index(1), DiffSegmentsModel::TextRole).toString(), QStringLiteral("c1"));
        QCOMPARE(model.data(model.index(1), DiffSegmentsModel::OldNumberRole).toInt(), 1);
    }

    void wholeFileHidesItsHunkHeader_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("first");
        // The same document in both rows; just the whole-file flag differs. A whole file has no
        // gaps to announce, so its header is left out of the rows.
        QTest::newRow("step's own diff shows it") << false << "n0";
        QTest::newRow("whole file hides it") << true << "f1";
    }

    void wholeFileHidesItsHunkHeader()
    {
        QFETCH(bool, full);
        QFETCH(QString, first);
        DiffSegmentsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setDocument(std::make_shared<const DiffDoc>(fortyOne()), full, {});
        QCOMPARE(ids(model).first(), first);
        // The ruler still counts every segment.
        QCOMPARE(model.allSegments().size(), 10);
    }

    // The whole file after the step's own diff changes the rows in place:
    // the rows on screen are updated, not made again.
    void wholeFileReplacesRowsInPlace_data()
    {
        QTest::addColumn<bool>("quickFull");
        QTest::addColumn<int>("quickLines"); // how much of the 41 lines the first version has
        QTest::addColumn<bool>("wholeFull");
        // Ten rows become nine, because the whole file hides its header.
        QTest::newRow("fewer rows: the surplus goes") << false << 41 << true;
        QTest::newRow("more rows: the rest is added") << false << 24 << false;
        QTest::newRow("as many rows") << false << 41 << false;
    }
    void wholeFileReplacesRowsInPlace()
    {
        QFETCH(bool, quickFull);
        QFETCH(int, quickLines);
        QFETCH(bool, wholeFull);
        const DiffDoc whole = fortyOne();
        // Cut from the same lines, so the ids they share are equal in both documents.
        const DiffDoc quick(whole.path(), whole.lines().first(quickLines), false, false);
        DiffSegmentsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setDocument(std::make_shared<const DiffDoc>(quick), quickFull, {});

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.replaceDocument(std::make_shared<const DiffDoc>(whole), wholeFull, {});
        QCOMPARE(reset.size(), 0);
        // A single change signal covers the rows that both versions have; surplus or extra rows
        // are removed or inserted apart from it.
        QCOMPARE(changed.size(), 1);

        // A model that gets the final document directly is the reference. The updated one must not
        // differ from it in ids, segments or the data of a row.
        DiffSegmentsModel fresh;
        fresh.setDocument(std::make_shared<const DiffDoc>(whole), wholeFull, {});
        QCOMPARE(ids(model), ids(fresh));
        QCOMPARE(model.allSegments(), fresh.allSegments());
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int role : {int(DiffSegmentsModel::KindRole), int(DiffSegmentsModel::IndexRole),
                             int(DiffSegmentsModel::TextRole), int(DiffSegmentsModel::NewNumberRole)})
                QCOMPARE(model.data(model.index(row), role), fresh.data(fresh.index(row), role));
        }
    }

    // ---- Document loads ----

    void lateWholeFileAnswerIsDropped()
    {
        HeldLoads held;
        held.install();
        const TaskItem t = addTask();
        ChangesModel m;
        m.setTaskId(idText(t.id));
        QVERIFY(waitLoaded(m)); // the last step: a.txt alone
        QCOMPARE(m.selectedPath(), QStringLiteral("a.txt"));
        // The step's own diff is on screen while its whole file is still held back.
        QCOMPARE(held.calls.size(), 1);

        // Another file is asked for while the first file's load still runs:
        // nothing more reaches the git queue until it ends.
        m.setCumulative(true);
        QVERIFY(QTest::qWaitFor([&] { return !m.loading(); }, 10000));
        m.select(QStringLiteral("src/b.txt"));
        QVERIFY(QTest::qWaitFor([&] { return m.card()->documentPath() == QStringLiteral("src/b.txt"); }, 10000));
        // The selection has moved on, but one load at a time is the rule, so the request for
        // src/b.txt waits behind the open one.
        QCOMPARE(held.calls.size(), 1);

        // The first answer arrives late: it belongs to another key and is
        // dropped; the waiting load (only the latest) starts.
        const QList<DiffLine> stale{line(DiffLine::Kind::del, QStringLiteral("x")), line(DiffLine::Kind::add, QStringLiteral("y"))};
        held.answer(0, wholeDoc(QStringLiteral("a.txt"), stale));
        // The end of the first load, wanted or not, is what lets the waiting one start.
        QVERIFY(QTest::qWaitFor([&] { return held.calls.size() == 2; }, 5000));
        QCOMPARE(m.card()->documentPath(), QStringLiteral("src/b.txt"));
        // The card shows the step's own diff of src/b.txt, and the two lines of the late answer
        // did not get in.
        QVERIFY(!m.card()->docReady());
        // The whole-task scope needed a.txt as well, but that waiting request was replaced by this
        // one and never reached the loader.
        QCOMPARE(held.calls[1].path, QStringLiteral("src/b.txt"));

        // Its own answer is shown.
        QList<DiffLine> whole;
        for (int i = 1; i <= 12; ++i)
            whole.append(i == 5 ? line(DiffLine::Kind::del, QStringLiteral("b 5")) : line(DiffLine::Kind::ctx, QStringLiteral("b %1").arg(i)));
        whole.insert(5, line(DiffLine::Kind::add, QStringLiteral("b cinco")));
        // Made before the answer is given, so the signal cannot slip by unseen.
        QSignalSpy finished(m.card(), &DiffCardModel::loadFinished);
        held.answer(1, wholeDoc(QStringLiteral("src/b.txt"), whole));
        QVERIFY(finished.wait(5000));
        QVERIFY(m.card()->docReady());
        QVERIFY(m.card()->docFull());
        QCOMPARE(m.card()->document()->lines().size(), 13);
    }

    // A small step's own diff is in the card as soon as its file is
    // selected: no trip through the event loop stands before its rows.
    void smallStepIsShownAtOnce()
    {
        HeldLoads held;
        held.install();
        const TaskItem t = addTask();
        ChangesModel m;
        m.setTaskId(idText(t.id));
        QVERIFY(waitLoaded(m));
        m.setCumulative(true);
        QVERIFY(QTest::qWaitFor([&] { return !m.loading() && m.fileCount() == 2; }, 10000));
        m.select(QStringLiteral("src/b.txt"));
        // No wait stands between select() and these checks, on purpose: a document that needed the
        // event loop would not be there yet.
        QCOMPARE(m.card()->documentPath(), QStringLiteral("src/b.txt"));
        QCOMPARE(m.card()->content(), QStringLiteral("diff"));
        QVERIFY(!m.card()->docReady());
        QVERIFY(m.card()->segments()->rowCount() > 0);
        // An empty answer is enough to free the queue; the second load then starts and is answered
        // too, so no coroutine is left waiting when the test ends.
        held.answer(0, std::nullopt);
        QVERIFY(QTest::qWaitFor([&] { return held.calls.size() == 2; }, 5000));
        held.answer(1, std::nullopt);
    }

    // A whole-file answer that comes before the step's own rows are drawn
    // waits for that frame, and only for a moment when none comes.
    void wholeFileWaitsForTheFirstRowsDrawn_data()
    {
        QTest::addColumn<bool>("drawn");
        QTest::newRow("the rows are drawn") << true;
        QTest::newRow("no frame comes") << false;
    }
    void wholeFileWaitsForTheFirstRowsDrawn()
    {
        QFETCH(bool, drawn);
        HeldLoads held;
        held.install();
        const TaskItem t = addTask();
        ChangesModel m;
        m.setTaskId(idText(t.id));
        QVERIFY(waitLoaded(m));
        QVERIFY(QTest::qWaitFor([&] { return !held.calls.isEmpty(); }, 5000));
        // The card still has the step's own diff, and its rows have not been reported as drawn.
        QVERIFY(!m.card()->docFull());

        QList<DiffLine> whole;
        for (int i = 1; i <= 60; ++i)
            whole.append(line(DiffLine::Kind::ctx, QStringLiteral("linha %1").arg(i)));
        whole[29] = line(DiffLine::Kind::add, QStringLiteral("linha trinta"));
        QSignalSpy finished(m.card(), &DiffCardModel::loadFinished);
        held.answer(0, wholeDoc(QStringLiteral("a.txt"), whole));
        // The answer has arrived but is held: replacing rows that were never drawn would make the
        // first picture wait for the bigger document.
        QVERIFY(QTest::qWaitFor([&] { return m.card()->holdingWholeFile(); }, 5000));
        QVERIFY(!m.card()->docReady());
        QVERIFY(m.card()->document()->lines().size() < 60); // still the step's own diff
        // Plays the part of the view's first frame. In the other row nobody calls it, and the card
        // has to let the answer through by its own time limit.
        if (drawn)
            m.card()->rowsDrawn();
        QVERIFY(QTest::qWaitFor([&] { return m.card()->docReady(); }, 5000));
        QVERIFY(!m.card()->holdingWholeFile());
        QVERIFY(m.card()->docFull());
        QCOMPARE(m.card()->document()->lines().size(), 60);
        // The signal may already have come during the wait above, and waiting for it again would
        // run into the timeout; hence the look at the count first.
        QVERIFY(finished.size() == 1 || finished.wait(5000));
        // the next document is loaded as usual: the held answer let the queue go
        m.setCumulative(true);
        QVERIFY(QTest::qWaitFor([&] { return held.calls.size() == 2; }, 5000));
        held.answer(1, std::nullopt);
    }

    void supersededWaitingLoadsAreDropped()
    {
        HeldLoads held;
        held.install();
        const TaskItem t = addTask();
        ChangesModel m;
        m.setTaskId(idText(t.id));
        m.setCumulative(true);
        QVERIFY(QTest::qWaitFor([&] { return !m.loading() && m.fileCount() == 2; }, 10000));
        // The first load has to be open before the quick moves, or they would have nothing to
        // queue behind.
        QVERIFY(QTest::qWaitFor([&] { return !held.calls.isEmpty(); }, 5000));
        // Quick moves back and forth across files while the first load runs.
        for (int i = 0; i < 5; ++i) {
            m.select(QStringLiteral("src/b.txt"));
            m.select(QStringLiteral("a.txt"));
        }
        // With the ten selections of the loop this makes eleven requests, all while the first load
        // is held.
        m.select(QStringLiteral("src/b.txt"));
        // Read before the answer is given, so the difference counts the loads that the freed queue
        // starts.
        const int startedBefore = m.card()->fullLoadsStarted();
        held.answer(0, std::nullopt);
        QVERIFY(QTest::qWaitFor([&] { return held.calls.size() == 2; }, 5000));
        // Leaves time for a second, unwanted load to show itself; the wait above ends as soon as
        // the first one starts.
        QTest::qWait(50);
        QCOMPARE(m.card()->fullLoadsStarted(), startedBefore + 1); // one, not eleven
        QCOMPARE(held.calls.last().path, QStringLiteral("src/b.txt"));
        held.answer(1, std::nullopt);
    }

    void failedWholeFileKeepsTheQuickDocument()
    {
        // A loader that fails at once for each file. It captures nothing, so it depends on no
        // object of this test.
        DiffCardModel::setFullLoader([](AppStore *, TaskItem, Turn, bool, FileDiff) -> QCoro::Task<std::optional<FileDoc>> {
            co_return std::nullopt;
        });
        const TaskItem t = addTask();
        ChangesModel m;
        m.setTaskId(idText(t.id));
        QVERIFY(waitLoaded(m));
        QSignalSpy finished(m.card(), &DiffCardModel::loadFinished);
        QVERIFY(finished.wait(5000) || !m.card()->docReady());
        // A failed whole file is not an error on screen: the diff that is already there stays.
        QCOMPARE(m.card()->content(), QStringLiteral("diff"));
        QVERIFY(!m.card()->docReady());
        // Reverting needs the whole file, so it stays off. The one block is the single line
        // changed in step 2.
        QVERIFY(!m.card()->canRevert());
        QCOMPARE(m.card()->blockCount(), 1);
    }

    // ---- The screen over a real task copy ----

    void listsTheStepAndKeepsTheSelection()
    {
        const TaskItem t = addTask();
        ChangesModel m;
        // Set up before the task is chosen, and so before the list can change.
        QSignalSpy files(&m, &ChangesModel::filesChanged);
        m.setTaskId(idText(t.id));
        // The step and the loading state are known as soon as setTaskId() returns; the list itself
        // comes later.
        QVERIFY(m.hasStep());
        QVERIFY(m.loading());
        QCOMPARE(m.emptyCountsText(), QStringLiteral("carregando…"));
        QVERIFY(waitLoaded(m));
        // Step 2 (the last) changed a.txt alone.
        QCOMPARE(m.fileCount(), 1);
        QCOMPARE(m.fileCountText(), QStringLiteral("1 arquivo"));
        QCOMPARE(m.selectedPath(), QStringLiteral("a.txt"));
        // A changed line counts once as added and once as deleted.
        QCOMPARE(m.totalAdded(), 1);
        QCOMPARE(m.totalDeleted(), 1);

        // Step 1 also changed a.txt: it stays selected.
        store->navigation().setSelectedTaskID(t.id);
        // The number is the step's own, not a place in the list: 1 gives step 1, as the restore
        // title below confirms. The open model follows the navigation without another call to
        // setTaskId().
        store->navigation().setSelectedTurnIndex(1);
        QVERIFY(QTest::qWaitFor([&] { return !m.loading() && m.fileCount() == 2; }, 10000));
        QCOMPARE(m.selectedPath(), QStringLiteral("a.txt"));
        QCOMPARE(m.listHeader(), QStringLiteral("2 arquivos"));
        QCOMPARE(m.restoreStepTitle(), QStringLiteral("Voltar este arquivo pra antes do passo 1"));
        QVERIFY(QTest::qWaitFor([&] { return m.card()->blockCount() == 2; }, 10000));
        QVERIFY(m.navigatorShown());
        QCOMPARE(m.positionText(), QStringLiteral("Mudança 1 de 2"));
    }

    void navigatesAcrossFiles()
    {
        const TaskItem t = addTask();
        store->navigation().setSelectedTaskID(t.id);
        // Chosen before the model exists, so it opens on step 1, the step with two files.
        store->navigation().setSelectedTurnIndex(1);
        ChangesModel m;
        m.setTaskId(idText(t.id));
        QVERIFY(QTest::qWaitFor([&] { return m.card()->blockCount() == 2 && !m.loading(); }, 10000));
        QCOMPARE(m.selectedPath(), QStringLiteral("a.txt"));

        m.move(1);
        // The target is in the same document, so the move is complete when move() returns.
        QCOMPARE(m.current(), 1);
        QCOMPARE(m.jumpTick(), 1);
        // Past the last change of a.txt: src/b.txt, on its first change.
        m.move(1);
        QCOMPARE(m.selectedPath(), QStringLiteral("src/b.txt"));
        // The path alone is not enough: the landing needs the number of blocks in the new
        // document, and the pending jump is cleared when it happens.
        QVERIFY(QTest::qWaitFor([&] { return m.card()->documentPath() == QStringLiteral("src/b.txt") && !m.pendingJump(); }, 10000));
        QCOMPARE(m.current(), 0);
        // The second tick belongs to the landing, not to the call that opened the file.
        QCOMPARE(m.jumpTick(), 2);
        // The end of the last file beeps and changes nothing.
        m.move(1);
        QCOMPARE(m.beeps(), 1);
        QCOMPARE(m.selectedPath(), QStringLiteral("src/b.txt"));
        // Back before its first change: a.txt, on its last change.
        m.move(-1);
        QVERIFY(QTest::qWaitFor([&] { return m.card()->documentPath() == QStringLiteral("a.txt") && !m.pendingJump(); }, 10000));
        // A move backward lands on the last change: index 1 of the two in a.txt.
        QCOMPARE(m.current(), 1);
        QCOMPARE(m.positionText(), QStringLiteral("Mudança 2 de 2"));
    }

    void focusFileSwitchesScopeOnce()
    {
        const TaskItem t = addTask();
        // src/b.txt changed in step 1 only: it is found in the whole task.
        store->navigation().setFocusFile(QStringLiteral("src/b.txt"));
        // The request is already waiting when the model is made, as when another screen opens this
        // one on a file.
        ChangesModel m;
        m.setTaskId(idText(t.id));
        QVERIFY(QTest::qWaitFor([&] { return !m.loading() && m.fileCount() == 2; }, 10000));
        // The last step has a.txt alone, so the model had to widen the scope to find the file.
        QVERIFY(m.cumulative());
        QCOMPARE(m.selectedPath(), QStringLiteral("src/b.txt"));
        // Taken once and cleared; left in place, it would pull the selection back at the next
        // change of the list.
        QVERIFY(!store->navigation().focusFile());

        // A request for a file the task never changed is taken; one that is
        // not in the step at all cannot be shown whole, and the first file
        // of the list is; the scope still goes back to the step.
        store->navigation().setFocusFile(QStringLiteral("nunca.txt"));
        QVERIFY(!store->navigation().focusFile());
        // The loading test stands first, so the list is not read while it is being filled and
        // first() has an entry to return.
        QVERIFY(QTest::qWaitFor([&] { return !m.loading() && m.selectedPath() == m.fileList().first().path; }, 10000));
        QVERIFY(!m.card()->unchanged());
        // The scope that the request widened is not locked: going back gives step 2 and its one
        // file.
        m.setCumulative(false);
        QVERIFY(QTest::qWaitFor([&] { return !m.loading() && m.fileCount() == 1; }, 10000));
        QVERIFY(!m.cumulative());
    }

    void focusFileWhileOpenSelectsAListedFile()
    {
        const TaskItem t = addTask();
        store->navigation().setSelectedTaskID(t.id);
        store->navigation().setSelectedTurnIndex(1);
        ChangesModel m;
        m.setTaskId(idText(t.id));
        QVERIFY(QTest::qWaitFor([&] { return !m.loading() && m.fileCount() == 2; }, 10000));
        store->navigation().setFocusFile(QStringLiteral("src/b.txt"));
        // No wait is needed: the file is already in the list, so setting the request selects it at
        // once and the scope stays on the step.
        QCOMPARE(m.selectedPath(), QStringLiteral("src/b.txt"));
        QVERIFY(!store->navigation().focusFile());
        QVERIFY(!m.cumulative());
    }

    void layoutIsSharedAndKept()
    {
        ChangesModel one;
        ChangesModel two;
        // Relies on init() leaving no layout stored by an earlier test.
        QVERIFY(!one.sideBySide());
        one.setSideBySide(true);
        // The second model was made before the change and was not told of it directly: the layout
        // belongs to all models, not to one screen.
        QVERIFY(two.sideBySide());
        // Stored as the text "true" under this key; another form would not be read back the same
        // way by code that expects the text.
        QCOMPARE(QSettings().value(QString::fromLatin1(ChangesModel::sideBySideKey)).toString(), QStringLiteral("true"));
        // Made after the change, so it must read the kept value when it is built and pass it on to
        // its card.
        ChangesModel later;
        QVERIFY(later.sideBySide());
        QVERIFY(later.card()->sideBySide());
    }

    void noStepNoLoad()
    {
        TaskItem t = makeTask(project.id, QStringLiteral("vazia"));
        // The task is real but has no turns, which is different from a step that changed no files.
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
        ChangesModel m;
        m.setTaskId(idText(t.id));
        QVERIFY(!m.hasStep());
        // Checked right after setTaskId(): with no step there is nothing to ask git for, so
        // loading must not even begin.
        QVERIFY(!m.loading());
        QCOMPARE(m.fileCount(), 0);
        QCOMPARE(m.noStepTitle(), QStringLiteral("Nenhum passo ainda"));
        QCOMPARE(m.card()->content(), QStringLiteral("empty"));
    }

    void emptyStepShowsTheNote()
    {
        const TaskItem t = addTask();
        Turn three = makeTurn(3, 0, 0);
        // Commit and parent are the same, so git has a real commit to read and finds no
        // difference.
        three.commit = c2;
        three.parent = c2;
        // The kind decides the label above the summary: a manual step does not say that the agent
        // answered.
        three.kind = TurnKind::manual;
        three.summary = QStringLiteral("Só li.");
        // Added through the store, because the task held by the test is a copy. As the last step
        // it is the one the model shows.
        store->update(t.id, [&](TaskItem &task) { task.turns.append(three); });
        ChangesModel m;
        m.setTaskId(idText(t.id));
        // Waits for the list alone. waitLoaded() would run into its limit, as a step without files
        // brings no document.
        QVERIFY(QTest::qWaitFor([&] { return !m.loading(); }, 10000));
        QCOMPARE(m.fileCount(), 0);
        QCOMPARE(m.emptyCountsText(), QStringLiteral("nenhum arquivo mudou"));
        QCOMPARE(m.card()->content(), QStringLiteral("empty"));
        QCOMPARE(m.noteHeading(), QStringLiteral("Nenhum arquivo mudou neste passo"));
        QCOMPARE(m.noteSaidLabel(), QStringLiteral("Sobre este passo"));
        QCOMPARE(m.noteSaid(), QStringLiteral("Só li."));
        QCOMPARE(m.noteQuiet(), QString());
    }

    void copiesThePath()
    {
        ChangesModel m;
        // Works without a task and copies the text as it is: the space is neither quoted nor
        // encoded.
        m.copyPath(QStringLiteral("src/a b.c"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("src/a b.c"));
    }

    // A fork chain that loops in a stored state ends.
    void forkLoopEnds()
    {
        TaskItem a = makeTask(project.id, QStringLiteral("a"));
        TaskItem b = makeTask(project.id, QStringLiteral("b"));
        a.baseCommit = QStringLiteral("base-a");
        b.baseCommit = QStringLiteral("base-b");
        // Each task names the other as its origin, so a search that followed the forks without a
        // stop would never return.
        a.forkedFrom = ForkInfo{b.id, 3};
        b.forkedFrom = ForkInfo{a.id, 3};
        store->editTasks([&](QList<TaskItem> &tasks) { tasks << a << b; });
        // Step 2 lies before the fork at step 3, so the whole-task base has to be looked for in
        // the task it was forked from, and from there in the first one again.
        Turn early = makeTurn(2, 1, 1);
        early.parent = QStringLiteral("p");
        const QString base = StepDiffs::diffBase(*store, a, early, true);
        // Either base will do: the test is about the search ending, not about where in the loop it
        // stops.
        QVERIFY(base == QStringLiteral("base-a") || base == QStringLiteral("base-b"));
        // Outside the whole-task scope the base is the step's own parent, and the forks are not
        // followed.
        QCOMPARE(StepDiffs::diffBase(*store, a, early, false), QStringLiteral("p"));
    }
};

// The models' waits need an event loop and the clipboard needs a GUI application; the macro sets
// up both when Qt Gui is linked.
QTEST_MAIN(ChangesModelTest)
#include "tst_changesmodel.moc"
