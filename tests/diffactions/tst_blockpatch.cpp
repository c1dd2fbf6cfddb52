// Cutting one changed block into a patch of its own, and the patch's trip
// through the real git apply: forwards it must turn the old file into the
// old file with only that block changed, and in reverse it must undo just
// that block of the new file.

#include "support/TempGitRepo.h"

#include "DiffActions/BlockPatch.h"
#include "DiffActions/FullDiff.h"
#include "DiffDoc/DiffDoc.h"
#include "Git/GitError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

DiffLine line(DiffLine::Kind kind, const QString &text)
{
    // Counts on across all documents of the run, so no two lines made here share an id.
    static int next = 0;
    DiffLine l;
    l.id = next++;
    l.kind = kind;
    l.text = text;
    return l;
}

DiffLine ctx(const QString &t) { return line(DiffLine::Kind::ctx, t); }
DiffLine add(const QString &t) { return line(DiffLine::Kind::add, t); }
DiffLine del(const QString &t) { return line(DiffLine::Kind::del, t); }
DiffLine hunk(const QString &t) { return line(DiffLine::Kind::hunk, t); }
DiffLine info(const QString &t) { return line(DiffLine::Kind::info, t); }

// A file that can't be opened reads as empty. The contents expected by the tests are never empty,
// so such a failure still shows up in the comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A repository whose file `path` goes from `before` to `after` in one commit.
struct Change
{
    TempGitRepo repo;
    QString path;
    QString base;
    QString step;

    // Commits both states and keeps the two commit ids for the diff. The working file is left in
    // its `after` state, which is what a reverse patch applies to.
    Change(const QString &file, const QByteArray &before, const QByteArray &after)
        : path(file)
    {
        repo.writeFile(path, before);
        base = repo.commitAll(QStringLiteral("antes"));
        repo.writeFile(path, after);
        step = repo.commitAll(QStringLiteral("depois"));
    }

    DiffDoc doc() const
    {
        // A failed load becomes an empty document; roundTripThroughGit compares the path first, so
        // there it can't pass for a real one.
        const std::optional<FileDoc> loaded = FullDiff::load(repo.path(), base, step, path, std::nullopt);
        return loaded ? loaded->doc : DiffDoc();
    }
};

} // namespace

class BlockPatchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Has to run before the first repository is made: a setting such as core.autocrlf would change
    // the very bytes these tests compare.
    void initTestCase() { TempGitRepo::isolateGitConfiguration(); }

    void patchOfTheOnlyBlock()
    {
        const DiffDoc doc(QStringLiteral("f.txt"),
                          {hunk(QStringLiteral("@@ -1,5 +1,5 @@")), ctx(QStringLiteral("a")), ctx(QStringLiteral("b")),
                           ctx(QStringLiteral("c")), del(QStringLiteral("d")), add(QStringLiteral("D")),
                           ctx(QStringLiteral("e"))},
                          false, false);
        QVERIFY(BlockPatch::patchable(doc));
        // The block has three context lines before it and one after, as the file ends there. Both
        // sides count five lines: a, b, c and e are shared, plus d on the old side and D on the
        // new one.
        QCOMPARE(*BlockPatch::patch(doc, 0, 3),
                 QStringLiteral("diff --git a/f.txt b/f.txt\n--- a/f.txt\n+++ b/f.txt\n@@ -1,5 +1,5 @@\n"
                                " a\n b\n c\n-d\n+D\n e\n"));
        // There is one block, so the indexes on either side of the valid 0 give no patch.
        QVERIFY(!BlockPatch::patch(doc, 1, 3));
        QVERIFY(!BlockPatch::patch(doc, -1, 3));
    }

    void headersOfInsertions()
    {
        const DiffDoc doc(QStringLiteral("f.txt"),
                          {hunk(QStringLiteral("@@ -1,2 +1,3 @@")), add(QStringLiteral("x")), ctx(QStringLiteral("a")),
                           ctx(QStringLiteral("b"))},
                          false, false);
        // Nothing precedes the block and only two lines follow it, so the context is shorter than
        // the three asked for: two old lines, three new ones.
        QVERIFY(BlockPatch::patch(doc, 0, 3)->contains(QStringLiteral("\n@@ -1,2 +1,3 @@\n+x\n a\n b\n")));
        // Without context the old side is empty. Its header then names the line before the
        // insertion, which is 0 at the top of the file, with a count of 0; a count of 1, as on the
        // new side, is left out.
        QVERIFY(BlockPatch::patch(doc, 0, 0)->endsWith(QStringLiteral("\n@@ -0,0 +1 @@\n+x\n")));
    }

    // The marker belongs right after the last line of a side that lacks the final newline. The two
    // flags say which sides lack it, and the marker may appear only if the patch reaches that
    // side's end.
    void missingNewlineMarkers_data()
    {
        QTest::addColumn<QList<DiffLine>>("lines");
        QTest::addColumn<bool>("oldFlag");
        QTest::addColumn<bool>("newFlag");
        QTest::addColumn<QString>("body");
        const QString m = QStringLiteral("\\ No newline at end of file\n");
        QTest::newRow("new file lacks it")
            << QList<DiffLine>{hunk(QStringLiteral("@@ -1,2 +1,2 @@")), ctx(QStringLiteral("a")),
                               del(QStringLiteral("b")), add(QStringLiteral("c"))}
            << false << true << (QStringLiteral(" a\n-b\n+c\n") + m);
        // The last line is context and belongs to both sides, so a single marker covers them.
        QTest::newRow("shared last line")
            << QList<DiffLine>{hunk(QStringLiteral("@@ -1,2 +1,2 @@")), del(QStringLiteral("a")),
                               add(QStringLiteral("A")), ctx(QStringLiteral("z"))}
            << true << true << (QStringLiteral("-a\n+A\n z\n") + m);
        // Each side has a last line of its own here, so each gets its own marker.
        QTest::newRow("both sides lack it")
            << QList<DiffLine>{hunk(QStringLiteral("@@ -1 +1 @@")), del(QStringLiteral("b")), add(QStringLiteral("c"))}
            << true << true << (QStringLiteral("-b\n") + m + QStringLiteral("+c\n") + m);
        QTest::newRow("context stops before the end")
            << QList<DiffLine>{hunk(QStringLiteral("@@ -1,6 +1,6 @@")), del(QStringLiteral("a")),
                               add(QStringLiteral("A")), ctx(QStringLiteral("1")), ctx(QStringLiteral("2")),
                               ctx(QStringLiteral("3")), ctx(QStringLiteral("4")), ctx(QStringLiteral("5"))}
            << true << true << QStringLiteral("-a\n+A\n 1\n 2\n 3\n");
    }

    void missingNewlineMarkers()
    {
        QFETCH(QList<DiffLine>, lines);
        QFETCH(bool, oldFlag);
        QFETCH(bool, newFlag);
        QFETCH(QString, body);
        const DiffDoc doc(QStringLiteral("f.txt"), lines, oldFlag, newFlag);
        const QString patch = *BlockPatch::patch(doc, 0, 3);
        // Starting the match at the end of the hunk header pins the whole body, so a marker too
        // many or in the wrong place fails.
        QVERIFY2(patch.endsWith(QStringLiteral(" @@\n") + body), qPrintable(patch));
    }

    void notesMakeDocumentsUncuttable_data()
    {
        QTest::addColumn<QString>("note");
        QTest::newRow("new") << QStringLiteral("Arquivo novo");
        QTest::newRow("deleted") << QStringLiteral("Arquivo apagado");
        QTest::newRow("binary") << QStringLiteral("Arquivo binário");
        QTest::newRow("renamed") << QStringLiteral("Renomeado de src/old.html");
        QTest::newRow("cut") << QStringLiteral("Diff cortado aqui (grande demais).");
    }

    void notesMakeDocumentsUncuttable()
    {
        QFETCH(QString, note);
        // Apart from the note this is an ordinary one-line change, so the note alone must be what
        // rules out a patch.
        const DiffDoc doc(QStringLiteral("f.txt"),
                          {info(note), hunk(QStringLiteral("@@ -1 +1 @@")), del(QStringLiteral("a")),
                           add(QStringLiteral("b"))},
                          false, false);
        QVERIFY(!BlockPatch::patchable(doc));
        QVERIFY(!BlockPatch::patch(doc, 0, 3));
        // A document without a changed block has nothing to cut either.
        QVERIFY(!BlockPatch::patchable(DiffDoc(QStringLiteral("f.txt"), {ctx(QStringLiteral("a"))}, false, false)));
    }

    void labels_data()
    {
        QTest::addColumn<QList<DiffLine>>("lines");
        QTest::addColumn<int>("block");
        QTest::addColumn<QString>("label");
        auto numbered = [](int start, int dels, int adds) {
            // arg() replaces both %1 marks, so old and new numbering start at the same line.
            QList<DiffLine> l{hunk(QStringLiteral("@@ -%1 +%1 @@").arg(start))};
            for (int i = 0; i < dels; ++i)
                l.append(del(QStringLiteral("d")));
            for (int i = 0; i < adds; ++i)
                l.append(add(QStringLiteral("a")));
            return l;
        };
        // New lines win when there are any: seven from 12 give 12–18, and the removed line isn't
        // mentioned.
        QTest::newRow("several new lines") << numbered(12, 1, 7) << 0 << QStringLiteral("linhas 12–18");
        QTest::newRow("one new line") << numbered(7, 1, 1) << 0 << QStringLiteral("linha 7");
        // With nothing added, the label falls back to the old file's numbers and says that the
        // lines went out.
        QTest::newRow("one line out") << numbered(7, 1, 0) << 0 << QStringLiteral("a linha 7 que saíu");
        QTest::newRow("lines out") << numbered(7, 3, 0) << 0 << QStringLiteral("as linhas 7–9 que saíram");
        // Index 2 doesn't exist, so the label just counts from one: 2 + 1 = 3.
        QTest::newRow("not a block") << numbered(7, 1, 0) << 2 << QStringLiteral("o trecho 3");
    }

    void labels()
    {
        QFETCH(QList<DiffLine>, lines);
        QFETCH(int, block);
        QFETCH(QString, label);
        QCOMPARE(BlockPatch::rangeLabel(DiffDoc(QStringLiteral("f"), lines, false, false), block), label);
    }

    // Blanks and accents stay as they are. A quote, a backslash or a control character puts the
    // whole path in quotes with C escapes; those without a short form become three octal digits,
    // so ESC (0x1b) is \033.
    void pathsQuotedAsGitDoes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << QStringLiteral("src/a.c") << QStringLiteral("src/a.c");
        QTest::newRow("blank and accent") << QStringLiteral("docs/ação x.md") << QStringLiteral("docs/ação x.md");
        QTest::newRow("quote") << QStringLiteral("a\"b") << QStringLiteral("\"a\\\"b\"");
        QTest::newRow("backslash and tab") << QStringLiteral("a\\b\tc") << QStringLiteral("\"a\\\\b\\tc\"");
        QTest::newRow("escape") << QStringLiteral("a\x1b") << QStringLiteral("\"a\\033\"");
    }

    void pathsQuotedAsGitDoes()
    {
        QFETCH(QString, path);
        QFETCH(QString, quoted);
        QCOMPARE(BlockPatch::quotedPath(path), quoted);
    }

    // Each block reverted on its own in the new file gives exactly the new
    // file with that block as it was; all of them give the old file back.
    void roundTripThroughGit_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // Holds one entry per block, in order: the new file with just that block undone.
        QTest::addColumn<QByteArrayList>("eachUndone");

        // Undoing block 0 brings back "2" but keeps "nove"; undoing block 1 brings back "9" but
        // keeps "DOIS".
        QTest::newRow("two blocks")
            << QStringLiteral("f.txt") << QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n")
            << QByteArray("1\nDOIS\n3\n4\n5\n6\n7\n8\nnove\n10\n")
            << QByteArrayList{"1\n2\n3\n4\n5\n6\n7\n8\nnove\n10\n", "1\nDOIS\n3\n4\n5\n6\n7\n8\n9\n10\n"};
        QTest::newRow("new file lacks the final newline")
            << QStringLiteral("f.txt") << QByteArray("a\nb\nc\n") << QByteArray("a\nb\nC")
            << QByteArrayList{"a\nb\nc\n"};
        QTest::newRow("old file lacked it")
            << QStringLiteral("f.txt") << QByteArray("a\nb\nc") << QByteArray("a\nb\nC\n")
            << QByteArrayList{"a\nb\nc"};
        // The changed line is the first one, and the unchanged "z" without a newline is context,
        // so the marker has to follow a context line.
        QTest::newRow("both lack it, same last line")
            << QStringLiteral("f.txt") << QByteArray("a\nb\nz") << QByteArray("A\nb\nz") << QByteArrayList{"a\nb\nz"};
        QTest::newRow("both lack it, last line changed")
            << QStringLiteral("f.txt") << QByteArray("a\nb") << QByteArray("a\nB") << QByteArrayList{"a\nb"};
        QTest::newRow("insertion at the top")
            << QStringLiteral("f.txt") << QByteArray("a\nb\n") << QByteArray("x\na\nb\n") << QByteArrayList{"a\nb\n"};
        QTest::newRow("deletion at the end")
            << QStringLiteral("f.txt") << QByteArray("a\nb\nc\n") << QByteArray("a\nb\n") << QByteArrayList{"a\nb\nc\n"};
        // The carriage return is part of a line's content and must pass through the document and
        // the patch; without it the old lines would not match the file.
        QTest::newRow("crlf")
            << QStringLiteral("win.txt") << QByteArray("um\r\ndois\r\ntres\r\nquatro\r\ncinco\r\nseis\r\nsete\r\noito\r\n")
            << QByteArray("um\r\nDOIS\r\ntres\r\nquatro\r\ncinco\r\nseis\r\nsete\r\nOITO\r\n")
            << QByteArrayList{"um\r\ndois\r\ntres\r\nquatro\r\ncinco\r\nseis\r\nsete\r\nOITO\r\n",
                              "um\r\nDOIS\r\ntres\r\nquatro\r\ncinco\r\nseis\r\nsete\r\noito\r\n"};
        QTest::newRow("tabs and trailing blanks")
            << QStringLiteral("t.txt") << QByteArray("\ta  \nb\t\n") << QByteArray("\tA  \nb\t\n")
            << QByteArrayList{"\ta  \nb\t\n"};
        QTest::newRow("blanks and accents in the path")
            << QStringLiteral("pasta com espaço/ação final.txt") << QByteArray("a\nb\n") << QByteArray("a\nB\n")
            << QByteArrayList{"a\nb\n"};
        QTest::newRow("quote in the path")
            << QStringLiteral("diz \"oi\".txt") << QByteArray("a\nb\n") << QByteArray("a\nB\n")
            << QByteArrayList{"a\nb\n"};
        // In the "diff --git" line the two names are parted by " b/", which this path contains as
        // well.
        QTest::newRow("' b/' in the path")
            << QStringLiteral("docs/a b/c.txt") << QByteArray("a\n") << QByteArray("b\n") << QByteArrayList{"a\n"};
    }

    void roundTripThroughGit()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QByteArrayList, eachUndone);
        const Change change(path, before, after);
        const DiffDoc doc = change.doc();
        QCOMPARE(doc.path(), path);
        QVERIFY(BlockPatch::patchable(doc));
        QCOMPARE(doc.blocks().size(), eachUndone.size());
        const QString file = change.repo.filePath(path);
        for (int b = 0; b < doc.blocks().size(); ++b) {
            // Starting from the full new file each time keeps an earlier undo from hiding a block
            // that fails on its own.
            change.repo.writeFile(path, after);
            FullDiff::applyReverse(*BlockPatch::patch(doc, b, 3), change.repo.path());
            QCOMPARE(readAll(file), eachUndone[b]);
        }
        change.repo.writeFile(path, after);
        // Goes from the last block to the first: undoing a later block moves no line above it, so
        // the line numbers in the remaining patches still hold.
        for (int b = int(doc.blocks().size()) - 1; b >= 0; --b)
            FullDiff::applyReverse(*BlockPatch::patch(doc, b, 3), change.repo.path());
        QCOMPARE(readAll(file), before);
        // Forwards, the same patches turn the old file into the new one.
        change.repo.writeFile(path, before);
        QTemporaryDir patches;
        // In the rows with two blocks each block swaps one line for one, so applying the first
        // doesn't shift the second.
        for (int b = 0; b < doc.blocks().size(); ++b) {
            const QString patchFile = patches.filePath(QStringLiteral("fwd.patch"));
            QFile out(patchFile);
            // Opened without the Text flag, so line endings are written as they are; each pass
            // overwrites the previous patch.
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(BlockPatch::patch(doc, b, 3)->toUtf8());
            // git reads the file from another process, so the buffered bytes must be on disk
            // first.
            out.close();
            change.repo.git({QStringLiteral("apply"), patchFile});
        }
        QCOMPARE(readAll(file), after);
    }

    void binaryFilesAreRefused()
    {
        // The length is passed because the data starts with a zero byte, where a plain C string
        // would end. Seven counts the six written bytes plus the literal's closing zero. The zero
        // bytes make git treat the file as binary.
        const Change change(QStringLiteral("img.bin"), QByteArray("\x00\x01\x02 a\n", 7),
                            QByteArray("\x00\x01\x03 b\n", 7));
        const DiffDoc doc = change.doc();
        QVERIFY(!BlockPatch::patchable(doc));
        QVERIFY(!BlockPatch::patch(doc, 0, 3));
    }

    // A patch that no longer fits (the file changed after the step) is
    // refused by git as a whole: nothing of the file changes.
    void staleFileIsLeftAlone()
    {
        const Change change(QStringLiteral("f.txt"), "1\n2\n3\n4\n5\n6\n7\n8\n9\n", "1\nX\n3\n4\n5\n6\n7\n8\nY\n");
        const DiffDoc doc = change.doc();
        change.repo.writeFile(QStringLiteral("f.txt"), "1\nX\n3\n4\n5\n6\n7\n8\nZ\n");
        QVERIFY_THROWS_EXCEPTION(GitError, FullDiff::applyReverse(*BlockPatch::patch(doc, 1, 3), change.repo.path()));
        // The "X" of block 0 must also be untouched, and "Z" must not have been replaced by the
        // old "9".
        QCOMPARE(readAll(change.repo.filePath(QStringLiteral("f.txt"))), QByteArray("1\nX\n3\n4\n5\n6\n7\n8\nZ\n"));
    }
};

QTEST_GUILESS_MAIN(BlockPatchTest)
#include "tst_blockpatch.moc"
