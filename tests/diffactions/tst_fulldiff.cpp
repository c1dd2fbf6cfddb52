// Reloading one changed file of a step with the whole file as context:
// which git output is kept, the document built from it, renamed files, and
// loads answered only for the document a view still wants.

#include "diffactions/DiffActionsTestEnv.h"
#include "Store/Navigation.h"
#include "support/TempGitRepo.h"

#include "DiffActions/BlockPatch.h"
#include "DiffActions/FullDiff.h"
#include "Git/Git.h"
#include "Git/GitError.h"
#include "Steps/StepDiffs.h"

#include <QSignalSpy>
#include <QtTest>

using namespace DiffActionsTest;

namespace {

QByteArray numberedLines(int count, int changedAt = -1)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += (i == changedAt ? QByteArray("mudou ") : QByteArray("linha ")) + QByteArray::number(i) + '\n';
    return out;
}

int kindCount(const DiffDoc &doc, DiffLine::Kind kind)
{
    int n = 0;
    for (const DiffLine &l : doc.lines())
        n += l.kind == kind ? 1 : 0;
    return n;
}

} // namespace

class FullDiffTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }

    void wholeFileOfAOneLineChange()
    {
        TempGitRepo repo;
        repo.writeFile(QStringLiteral("a.txt"), numberedLines(50));
        const QString base = repo.commitAll(QStringLiteral("antes"));
        repo.writeFile(QStringLiteral("a.txt"), numberedLines(50, 20));
        const QString step = repo.commitAll(QStringLiteral("depois"));

        const std::optional<FileDoc> loaded = FullDiff::load(repo.path(), base, step, QStringLiteral("a.txt"), {});
        QVERIFY(loaded);
        QVERIFY(loaded->full);
        QCOMPARE(loaded->doc.lines().size(), 52);
        QCOMPARE(kindCount(loaded->doc, DiffLine::Kind::hunk), 1);
        QCOMPARE(kindCount(loaded->doc, DiffLine::Kind::ctx), 49);
        QCOMPARE(loaded->doc.blocks().size(), 1);
        QVERIFY(BlockPatch::patchable(loaded->doc));
        // The file did not change between these two: no document.
        QVERIFY(!FullDiff::load(repo.path(), base, step, QStringLiteral("README.md"), {}));
    }

    // The whole-file output is kept up to 30,000 newlines; one more and
    // the load falls back to three lines of context.
    void outputLimit_data()
    {
        QTest::addColumn<int>("newlines");
        QTest::addColumn<bool>("full");
        QTest::newRow("at the limit") << 30000 << true;
        QTest::newRow("one above") << 30001 << false;
    }

    void outputLimit()
    {
        QFETCH(int, newlines);
        QFETCH(bool, full);
        TempGitRepo repo;
        // Measure how many newlines the header and a one-line change add,
        // then size the file so the whole-file output has `newlines`.
        repo.writeFile(QStringLiteral("big.txt"), numberedLines(100));
        const QString probeBase = repo.commitAll(QStringLiteral("sonda"));
        repo.writeFile(QStringLiteral("big.txt"), numberedLines(100, 50));
        const QString probeStep = repo.commitAll(QStringLiteral("sonda 2"));
        const int overhead = int(Git::run(FullDiff::diffArguments(probeBase, probeStep, FullDiff::wholeFileContext,
                                                                  {QStringLiteral("big.txt")}),
                                          repo.path())
                                     .count(QLatin1Char('\n')))
            - 100;
        const int lines = newlines - overhead;
        repo.writeFile(QStringLiteral("big.txt"), numberedLines(lines));
        const QString base = repo.commitAll(QStringLiteral("antes"));
        repo.writeFile(QStringLiteral("big.txt"), numberedLines(lines, lines / 2));
        const QString step = repo.commitAll(QStringLiteral("depois"));
        QCOMPARE(Git::run(FullDiff::diffArguments(base, step, FullDiff::wholeFileContext, {QStringLiteral("big.txt")}),
                          repo.path())
                     .count(QLatin1Char('\n')),
                 newlines);

        const std::optional<FileDoc> loaded = FullDiff::load(repo.path(), base, step, QStringLiteral("big.txt"), {});
        QVERIFY(loaded);
        QCOMPARE(loaded->full, full);
        QCOMPARE(kindCount(loaded->doc, DiffLine::Kind::ctx), full ? lines - 1 : 6);
    }

    void renamedFile()
    {
        TempGitRepo repo;
        repo.writeFile(QStringLiteral("src/old.html"), numberedLines(20));
        const QString base = repo.commitAll(QStringLiteral("antes"));
        repo.git({QStringLiteral("mv"), QStringLiteral("src/old.html"), QStringLiteral("src/novo.html")});
        repo.writeFile(QStringLiteral("src/novo.html"), numberedLines(20, 3));
        const QString step = repo.commitAll(QStringLiteral("depois"));

        const QList<FileDiff> files = DiffParser::parse(
            Git::run(FullDiff::diffArguments(base, step, 3, {}), repo.path()), 6000);
        QCOMPARE(files.size(), 1);
        const std::optional<QString> old = FullDiff::oldPath(files.first());
        QCOMPARE(old, QStringLiteral("src/old.html"));
        QVERIFY(!FullDiff::oldPath(FileDiff()));

        const std::optional<FileDoc> loaded = FullDiff::load(repo.path(), base, step, QStringLiteral("src/novo.html"), old);
        QVERIFY(loaded);
        QCOMPARE(loaded->doc.path(), QStringLiteral("src/novo.html"));
        QCOMPARE(loaded->doc.blocks().size(), 1);
        // A renamed file is put back whole, never block by block.
        QVERIFY(!BlockPatch::patchable(loaded->doc));
    }

    // File names are names: a "*" in one matches no other file, and the
    // user's diff settings (no prefixes, an external diff program) change
    // nothing of what is read.
    void namesAndSettingsDoNotBendTheDiff()
    {
        TempGitRepo repo;
        repo.writeFile(QStringLiteral("*.txt"), "a\n");
        repo.writeFile(QStringLiteral("b.txt"), "b\n");
        const QString base = repo.commitAll(QStringLiteral("antes"));
        repo.writeFile(QStringLiteral("*.txt"), "A\n");
        repo.writeFile(QStringLiteral("b.txt"), "B\n");
        const QString step = repo.commitAll(QStringLiteral("depois"));
        repo.git({QStringLiteral("config"), QStringLiteral("diff.noprefix"), QStringLiteral("true")});
        repo.git({QStringLiteral("config"), QStringLiteral("diff.external"), QStringLiteral("/bin/false")});

        const std::optional<FileDoc> loaded = FullDiff::load(repo.path(), base, step, QStringLiteral("*.txt"), {});
        QVERIFY(loaded);
        QCOMPARE(loaded->doc.path(), QStringLiteral("*.txt"));
        QCOMPARE(loaded->doc.lines().size(), 3);
        QVERIFY_THROWS_EXCEPTION(GitError,
                                 FullDiff::load(repo.path(), QStringLiteral("--output=/tmp/x"), step,
                                                QStringLiteral("b.txt"), {}));
    }

    void missingNewlineFlags()
    {
        TempGitRepo repo;
        repo.writeFile(QStringLiteral("a.txt"), "a\nb\n");
        const QString base = repo.commitAll(QStringLiteral("antes"));
        repo.writeFile(QStringLiteral("a.txt"), "a\nc");
        const QString step = repo.commitAll(QStringLiteral("depois"));
        const std::optional<FileDoc> loaded = FullDiff::load(repo.path(), base, step, QStringLiteral("a.txt"), {});
        QVERIFY(loaded);
        QVERIFY(!loaded->doc.noNewlineOld());
        QVERIFY(loaded->doc.noNewlineNew());
    }

    void docKeys()
    {
        Turn turn;
        turn.commit = QStringLiteral("abc123");
        QCOMPARE(FullDiff::docKey(turn, false, QStringLiteral("src/a.c")), QStringLiteral("abc123-false-src/a.c"));
        QCOMPARE(FullDiff::docKey(turn, true, QStringLiteral("src/a.c")), QStringLiteral("abc123-true-src/a.c"));
    }

    // Through the store's git queue: a step's file loads; a commit that is
    // gone answers nothing, silently.
    void loadingAStepsFile()
    {
        StoreWithCopy s = StoreWithCopy::make();
        s.copy.write(QStringLiteral("a.txt"), numberedLines(10, 4));
        const Turn turn = s.agentStep(QStringLiteral("muda"));
        const QList<FileDiff> files = await(StepDiffs::loadDiff(s.store.get(), s.task(), turn, false));
        QCOMPARE(files.size(), 1);

        const std::optional<FileDoc> loaded =
            await(FullDiff::loadFileDoc(s.store.get(), s.task(), turn, false, files.first()));
        QVERIFY(loaded);
        QVERIFY(loaded->full);
        QCOMPARE(loaded->doc.path(), QStringLiteral("a.txt"));

        Turn gone = turn;
        gone.commit = QStringLiteral("0123456789012345678901234567890123456789");
        QVERIFY(!await(FullDiff::loadFileDoc(s.store.get(), s.task(), gone, false, files.first())));
        QVERIFY(!s.store->navigation().errorMessage());
    }

    // The view asks for one file, then another before the first answer:
    // only the second file's document is handed over.
    void lateAnswersAreDropped()
    {
        StoreWithCopy s = StoreWithCopy::make();
        s.copy.write(QStringLiteral("a.txt"), numberedLines(10, 2));
        s.copy.write(QStringLiteral("b.txt"), numberedLines(10, 7));
        const Turn turn = s.agentStep(QStringLiteral("muda"));
        const QList<FileDiff> files = await(StepDiffs::loadDiff(s.store.get(), s.task(), turn, false));
        QCOMPARE(files.size(), 2);

        FileDocLoader loader(s.store.get());
        QSignalSpy spy(&loader, &FileDocLoader::loaded);
        loader.load(s.task(), turn, false, files[0]);
        loader.load(s.task(), turn, false, files[1]);
        QCOMPARE(loader.key(), FullDiff::docKey(turn, false, QStringLiteral("b.txt")));
        QVERIFY(spy.wait(30000));
        // Both loads ran in order on the one git queue: the first answer
        // came before the second and was dropped.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().at(0).toString(), FullDiff::docKey(turn, false, QStringLiteral("b.txt")));
        QCOMPARE(spy.first().at(1).value<FileDoc>().doc.path(), QStringLiteral("b.txt"));

        // After cancelling, nothing answers.
        loader.load(s.task(), turn, false, files[0]);
        loader.cancel();
        // A load queued after it answers after it.
        QVERIFY(await(FullDiff::loadFileDoc(s.store.get(), s.task(), turn, false, files[0])));
        QCOMPARE(spy.size(), 1);
    }
};

QTEST_GUILESS_MAIN(FullDiffTest)
#include "tst_fulldiff.moc"
