// The conflict resolver's rules over a real merge stopped on conflicts:
// which files split into conflicts and which are taken whole, the counter
// and when "Concluir merge" may run, where the shown file moves after a
// choice, the side texts as shown, links and paths that leave the checkout,
// and finishing and undoing the merge.

#include "screens/DeliverFixture.h"

#include "Conflicts/ConflictResolverModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace DeliverFixture;
using namespace Qt::StringLiterals;

namespace {

// Checks the resolver's rules on ConflictResolverModel itself, without a screen, and on the
// ConflictFiles functions that read a file and shorten a side. A test gets a loaded model from
// resolver(), makes choices with pick, select and chooseWhole, and compares the counter, the shown
// file and the list models that follow from them. Finishing and undoing report through the done
// signal, and the repository is then asked for the outcome. Roles are read as text here, so a flag
// comes out as "true" or "false".
QStringList column(const QAbstractItemModel &m, int role)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append(m.data(m.index(r, 0), role).toString());
    return out;
}

} // namespace

class ConflictResolverModelTest : public QObject
{
    Q_OBJECT

private:
    Env env;

    // Gives the model its task, repository, files and target before load(), then waits, since
    // reading ends later than the call. The returned model is ready for choices, with its first
    // file shown.
    std::unique_ptr<ConflictResolverModel> resolver(const TaskCopy &c, const DeliverOutcome &o)
    {
        auto m = std::make_unique<ConflictResolverModel>(env.store.get());
        // The testers are children of the model, so they watch its lists for as long as it lives
        // and go with it.
        new QAbstractItemModelTester(m->fileList(), QAbstractItemModelTester::FailureReportingMode::QtTest, m.get());
        new QAbstractItemModelTester(m->cards(), QAbstractItemModelTester::FailureReportingMode::QtTest, m.get());
        m->setTaskId(c.task.id.toString());
        m->setRepo(c.repo->path());
        m->setFiles(o.files);
        m->setTarget(o.target);
        m->load();
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // pointer; the exception ends the test instead.
        if (!QTest::qWaitFor([&] { return m->loaded(); }, 60000))
            throw std::runtime_error("the files were never read");
        return m;
    }

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }
    void init() { env.init(); }
    void cleanup() { env.cleanup(); }

    void splitsTextConflictsAndOffersTheRestWhole()
    {
        TaskCopy c = env.addCopy();
        const DeliverOutcome o = env.conflicted(c);
        QCOMPARE(o.kind, DeliverOutcome::Kind::conflict);
        QCOMPARE(o.files, QStringList({u"a.txt"_s, u"gone.txt"_s, u"logo.bin"_s}));
        auto m = resolver(c, o);

        QCOMPARE(m->headerText(), u"Resolver conflitos com main"_s);
        QCOMPARE(m->oursTitle(), u"No projeto (main)"_s);
        // The states keep the order of the files given, so 0 is a.txt, 1 is gone.txt and 2 is
        // logo.bin in all the tests below.
        QCOMPARE(m->state().size(), 3);
        QVERIFY(!m->state().at(0).whole);
        QVERIFY(m->state().at(1).whole); // deleted by the project
        QVERIFY(m->state().at(2).whole); // binary
        // Each conflict of a split file counts, and a whole file counts once: 2 + 1 + 1.
        QCOMPARE(m->counterText(), u"0 de 4"_s);
        QVERIFY(!m->canFinish());
        QCOMPARE(m->current(), 0);
        QCOMPARE(column(*m->fileList(), ConflictFilesModel::NameRole), o.files);
        QCOMPARE(column(*m->cards(), ConflictCardsModel::TitleRole), QStringList({u"Trecho 1"_s, u"Trecho 2"_s}));
        QCOMPARE(m->cards()->data(m->cards()->index(0), ConflictCardsModel::OursRole).toString(), u"projeto dois"_s);
        QCOMPARE(m->cards()->data(m->cards()->index(1), ConflictCardsModel::TheirsRole).toString(),
                 u"tarefa vinte e cinco"_s);
    }

    // Each row plays its steps on a fresh merge. The doneFiles text has one digit per file in list
    // order, so "100" means that only a.txt is done.
    void whereTheShownFileMoves_data()
    {
        QTest::addColumn<QStringList>("steps"); // "pick <file> <k> <choice>", "whole <file> <choice>"
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("doneFiles");

        QTest::newRow("one of two conflicts stays") << QStringList{u"pick 0 0 ours"_s} << 0 << u"1 de 4"_s << u"000"_s;
        // The first pick leaves a.txt with one open conflict and the view stays; the second
        // completes it, the counter reads 2 and the view goes to file 1.
        QTest::newRow("last conflict moves to the next open file")
            << QStringList{u"pick 0 0 ours"_s, u"pick 0 1 both"_s} << 1 << u"2 de 4"_s << u"100"_s;
        QTest::newRow("a whole-file choice never moves")
            << QStringList{u"select 2"_s, u"whole theirs"_s} << 2 << u"1 de 4"_s << u"001"_s;
        // Choosing again replaces the earlier side, so the counter stays at 2. The file was
        // already done, yet the pick still moves the view on from file 0 to file 1.
        QTest::newRow("a change in a done file moves to the first open one")
            << QStringList{u"pick 0 0 ours"_s, u"pick 0 1 ours"_s, u"select 0"_s, u"pick 0 1 theirs"_s} << 1
            << u"2 de 4"_s << u"100"_s;
        // The picks are made on file 0 while file 2 is shown. After the last one no open file is
        // left to move to, so the view stays at 2.
        QTest::newRow("all done: the shown file stays")
            << QStringList{u"select 1"_s, u"whole ours"_s, u"select 2"_s, u"whole ours"_s, u"pick 0 0 ours"_s,
                           u"pick 0 1 theirs"_s}
            << 2 << u"4 de 4"_s << u"111"_s;
    }

    void whereTheShownFileMoves()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, current);
        QFETCH(QString, counter);
        QFETCH(QString, doneFiles);
        TaskCopy c = env.addCopy();
        auto m = resolver(c, env.conflicted(c));
        // A pick names its file and conflict, but "whole" carries only the side and acts on the
        // shown file, so the select before it matters.
        for (const QString &s : steps) {
            const QStringList w = s.split(u' ');
            if (w[0] == u"pick")
                m->pick(w[1].toInt(), w[2].toInt(), w[3]);
            else if (w[0] == u"select")
                m->select(w[1].toInt());
            else
                m->chooseWhole(w[1]);
        }
        QCOMPARE(m->current(), current);
        QCOMPARE(m->counterText(), counter);
        QString done;
        for (const QString &d : column(*m->fileList(), ConflictFilesModel::DoneRole))
            done += d == u"true" ? u'1' : u'0';
        QCOMPARE(done, doneFiles);
        // One open choice is enough to hold back the finish.
        QCOMPARE(m->canFinish(), counter == u"4 de 4");
    }

    void bothKeepsTheProjectFirst()
    {
        TaskCopy c = env.addCopy();
        auto m = resolver(c, env.conflicted(c));
        m->pick(0, 0, u"both"_s);
        QVERIFY(m->cards()->data(m->cards()->index(0), ConflictCardsModel::OursChosenRole).toBool());
        QVERIFY(m->cards()->data(m->cards()->index(0), ConflictCardsModel::TheirsChosenRole).toBool());
        // The texts can be asked for at any time: with the second conflict still open, the result
        // is complete and has no markers left.
        const QString text = m->resolvedTexts().value(u"a.txt"_s);
        QVERIFY(text.contains(u"projeto dois\ntarefa dois\n"));
        // An open conflict counts as the project's side.
        QVERIFY(text.contains(u"projeto vinte e cinco\n"));
        QVERIFY(!text.contains(u"<<<<<<<"));
    }

    // With no files at all there is nothing left to choose, so the merge may be finished, but only
    // once load() has ended; before that, an empty list proves nothing. No file is shown, hence
    // -1.
    void nothingToResolve()
    {
        auto m = std::make_unique<ConflictResolverModel>(env.store.get());
        QVERIFY(!m->canFinish()); // not read yet
        m->load();
        QVERIFY(QTest::qWaitFor([&] { return m->loaded(); }, 60000));
        QCOMPARE(m->counterText(), u"0 de 0"_s);
        QCOMPARE(m->current(), -1);
        QVERIFY(m->canFinish());
    }

    void sidesAsShown_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("shown");
        QString twenty;
        QString fourteen;
        for (int i = 1; i <= 20; ++i) {
            twenty += QString::number(i) + u'\n';
            if (i <= 14)
                fourteen += (i > 1 ? u"\n"_s : QString()) + QString::number(i);
        }
        QTest::newRow("empty") << QString() << u"(vazio)"_s;
        QTest::newRow("one line") << u"a\n"_s << u"a"_s;
        QTest::newRow("cut to 14 lines") << twenty << fourteen;
        QTest::newRow("markup stays text") << u"<b>x</b>\n"_s << u"<b>x</b>"_s;
    }

    void sidesAsShown()
    {
        QFETCH(QString, side);
        QFETCH(QString, shown);
        QCOMPARE(ConflictFiles::shownSide(side), shown);
    }

    // A refused path is not an error: it comes back as a whole-file choice with no pieces, so no
    // text from it can reach a card.
    void neverReadsThroughLinksOrOutOfTheCheckout_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("a link to a file outside") << u"link.txt"_s;
        QTest::newRow("a file under a linked folder") << u"dir/secret.txt"_s;
        QTest::newRow("a climbing path") << u"../outside/secret.txt"_s;
        QTest::newRow("an absolute path") << u"/etc/hostname"_s;
        QTest::newRow("a folder") << u"plain"_s;
        QTest::newRow("missing") << u"nada.txt"_s;
    }

    void neverReadsThroughLinksOrOutOfTheCheckout()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        // The temporary folder may itself lie under a link. With its real path, the only links in
        // play are the two made below.
        const QString base = QFileInfo(dir.path()).canonicalFilePath();
        QVERIFY(QDir().mkpath(base + u"/repo/plain"_s));
        QVERIFY(QDir().mkpath(base + u"/outside"_s));
        QFile secret(base + u"/outside/secret.txt"_s);
        QVERIFY(secret.open(QIODevice::WriteOnly));
        // Well-formed conflict markers on purpose: were this file read through a link or a
        // climbing path, it would be split and the test would fail.
        secret.write("<<<<<<< HEAD\nsegredo\n=======\noutro\n>>>>>>> x\n");
        // Closing writes out the buffered text, which the reads and the copy below need on disk.
        secret.close();
        QVERIFY(QFile::link(base + u"/outside/secret.txt"_s, base + u"/repo/link.txt"_s));
        QVERIFY(QFile::link(base + u"/outside"_s, base + u"/repo/dir"_s));

        const ConflictFile file = ConflictFiles::read(base + u"/repo"_s, relative);
        QVERIFY(file.whole);
        QVERIFY(file.pieces.isEmpty());
        // The same conflict inside the checkout is split.
        QVERIFY(QFile::copy(base + u"/outside/secret.txt"_s, base + u"/repo/real.txt"_s));
        // Shows that the refusals above come from the path and not from the text.
        QVERIFY(!ConflictFiles::read(base + u"/repo"_s, u"real.txt"_s).whole);
    }

    // Takes a different side for each kind of file, so that a mix-up of sides or files shows in
    // the commit.
    void finishCommitsTheChosenText()
    {
        TaskCopy c = env.addCopy();
        auto m = resolver(c, env.conflicted(c));
        QSignalSpy done(m.get(), &ConflictResolverModel::done);
        m->pick(0, 0, u"theirs"_s);
        m->pick(0, 1, u"both"_s);
        // The second pick completed a.txt and moved the view here, so no select is needed. The
        // whole-file choice does not move it, so logo.bin has to be selected.
        m->chooseWhole(u"theirs"_s); // gone.txt: the task's version
        m->select(2);
        m->chooseWhole(u"ours"_s); // logo.bin: the project's
        QVERIFY(m->canFinish());
        m->finish();
        // finish() returns while the work is still running. Until it ends canFinish() is false, so
        // it cannot be offered a second time.
        QVERIFY(m->working());
        QVERIFY(!m->canFinish());
        // The wait counts only signals sent from here on, which holds because done comes after
        // finish() has returned.
        QVERIFY(done.wait(60000));
        QCOMPARE(done.first().first().toBool(), true);
        QVERIFY(!merging(c.repo->path()));
        QCOMPARE(c.repo->git({u"rev-list"_s, u"--parents"_s, u"-1"_s, u"HEAD"_s}).trimmed().split(u' ').size(), 3);
        const QString a = c.repo->git({u"show"_s, u"HEAD:a.txt"_s});
        QVERIFY(a.contains(u"tarefa dois\n"));
        QVERIFY(a.contains(u"projeto vinte e cinco\ntarefa vinte e cinco\n"));
        QCOMPARE(c.repo->git({u"show"_s, u"HEAD:gone.txt"_s}), u"mudou na tarefa\n"_s);
        // A binary file is compared by its size in bytes, not by its text.
        QCOMPARE(c.repo->git({u"cat-file"_s, u"-s"_s, u"HEAD:logo.bin"_s}).trimmed(), u"6"_s);
        // Finishing also marks the task as delivered in the store.
        QVERIFY(env.store->task(c.task.id)->deliveredAt);
    }

    // After a failure the merge is still open and each choice is kept, so finishing can be tried
    // again. The reason is shown in errorText and done is not sent, as that would report an end.
    void aFailedFinishKeepsEveryChoice()
    {
        TaskCopy c = env.addCopy();
        const DeliverOutcome o = env.conflicted(c);
        auto m = resolver(c, o);
        QSignalSpy done(m.get(), &ConflictResolverModel::done);
        m->pick(0, 0, u"theirs"_s);
        m->pick(0, 1, u"theirs"_s);
        m->chooseWhole(u"ours"_s);
        m->select(2);
        m->chooseWhole(u"theirs"_s);
        // The task is gone meanwhile.
        env.store->setTasks({});
        m->finish();
        // Waits for the work to end and not for done, which a failure never sends.
        QVERIFY(QTest::qWaitFor([&] { return !m->working(); }, 60000));
        QCOMPARE(m->errorText(), u"Tarefa não encontrada."_s);
        QCOMPARE(done.size(), 0);
        QVERIFY(m->canFinish());
        QCOMPARE(m->counterText(), u"4 de 4"_s);
        QVERIFY(merging(c.repo->path()));
    }

    // done comes with false before undo() returns, unlike after finish(). The repository is
    // checked only after the store has settled.
    void undoAbortsTheMerge()
    {
        TaskCopy c = env.addCopy();
        auto m = resolver(c, env.conflicted(c));
        const QString before = c.repo->head();
        QSignalSpy done(m.get(), &ConflictResolverModel::done);
        m->pick(0, 0, u"theirs"_s);
        m->undo();
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().first().toBool(), false);
        settle(*env.store);
        QVERIFY(!merging(c.repo->path()));
        // Tracked files must be back as committed, including the ones the merge had changed;
        // untracked files are left out of the check.
        QVERIFY(c.repo->git({u"status"_s, u"--porcelain"_s, u"--untracked-files=no"_s}).trimmed().isEmpty());
        QCOMPARE(c.repo->head(), before);
        // The project's commit still holds its own side of both conflicts, one "projeto" line
        // each, and nothing of the pick made before the undo.
        QCOMPARE(c.repo->git({u"show"_s, u"HEAD:a.txt"_s}).count(u"projeto"_s), 2);
    }
};

QTEST_MAIN(ConflictResolverModelTest)
#include "tst_conflictresolvermodel.moc"
