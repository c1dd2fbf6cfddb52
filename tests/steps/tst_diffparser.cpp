// The one parser of unified diffs: files, line kinds, the line limit and
// the names git writes in headers.

#include "Model/FileDiff.h"

#include <QtTest>

// Feeds hand-written git diff text to DiffParser::parse and single header lines to
// DiffParser::headerPath, without running git. parse turns each "diff --git" section into a
// FileDiff whose lines hold notes, hunk headers and content, and its second argument limits the
// lines kept over the whole text, not per file. The tests share no state, so their order does not
// matter.
class DiffParserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyTextGivesNoFiles() { QVERIFY(DiffParser::parse(QString(), 6000).isEmpty()); }

    void fileKinds()
    {
        // Five sections, one per case: new and empty, deleted, renamed, new binary, edited. The
        // text before the first header makes no file of its own, so the count below is five.
        const QString text = QStringLiteral(
            "preamble ignored\n"
            "diff --git a/vazio.txt b/vazio.txt\n"
            "new file mode 100644\n"
            "index 0000000..e69de29\n"
            "diff --git a/apagado.txt b/apagado.txt\n"
            "deleted file mode 100644\n"
            "index 1111111..0000000\n"
            "--- a/apagado.txt\n"
            "+++ /dev/null\n"
            "@@ -1,2 +0,0 @@\n"
            "-um\n"
            "-dois\n"
            "diff --git a/velho.txt b/novo.txt\n"
            "similarity index 100%\n"
            "rename from velho.txt\n"
            "rename to novo.txt\n"
            "diff --git a/img.png b/img.png\n"
            "new file mode 100644\n"
            "index 0000000..1234567\n"
            "Binary files /dev/null and b/img.png differ\n"
            "diff --git a/m.txt b/m.txt\n"
            "index 1..2 100644\n"
            "--- a/m.txt\n"
            "+++ b/m.txt\n"
            "@@ -1,3 +1,3 @@ func\n"
            " a\n"
            "-b\n"
            "+B\n"
            "\\ No newline at end of file\n"
            "\n");
        const QList<FileDiff> files = DiffParser::parse(text, 6000);
        QCOMPARE(files.size(), 5);

        QCOMPARE(files[0].path, QStringLiteral("vazio.txt"));
        // With no hunk to show, the note that stands for "new file mode" is the file's one line.
        QCOMPARE(files[0].lines.size(), 1);
        QCOMPARE(files[0].lines[0].text, QStringLiteral("Arquivo novo"));
        QCOMPARE(files[0].lines[0].id, 0);

        QCOMPARE(files[1].lines[0].text, QStringLiteral("Arquivo apagado"));
        QCOMPARE(files[1].lines[1].kind, DiffLine::Kind::hunk);
        // Counts the two "-" lines; the note and the hunk header in front of them are lines too,
        // but not deletions.
        QCOMPARE(files[1].deleted, 2);
        QCOMPARE(files[1].lines[2].text, QStringLiteral("um"));

        QCOMPARE(files[2].path, QStringLiteral("novo.txt"));
        QCOMPARE(files[2].lines.size(), 1);
        QCOMPARE(files[2].lines[0].text, QStringLiteral("Renomeado de velho.txt"));

        QCOMPARE(files[3].lines.size(), 2);
        QCOMPARE(files[3].lines[1].text, QStringLiteral("Arquivo binário"));
        QCOMPARE(files[3].added, 0);

        QCOMPARE(files[4].lines.size(), 4);
        QCOMPARE(files[4].lines[0].text, QStringLiteral("@@ -1,3 +1,3 @@ func"));
        QCOMPARE(files[4].lines[1].kind, DiffLine::Kind::ctx);
        QCOMPARE(files[4].lines[3].kind, DiffLine::Kind::add);
        // The sign is cut from the text and lives on in the kind, while the hunk header above
        // keeps its text whole, "func" included.
        QCOMPARE(files[4].lines[3].text, QStringLiteral("B"));
        QCOMPARE(files[4].added, 1);
        QCOMPARE(files[4].deleted, 1);
        // Ids run across the whole parse.
        QCOMPARE(files[4].lines[3].id, 1 + 4 + 1 + 2 + 3);
    }

    void limitCutsFilesWithOneMarker()
    {
        QString text = QStringLiteral("diff --git a/big.txt b/big.txt\n@@ -0,0 +1,6001 @@\n");
        for (int i = 0; i < 6001; ++i)
            text += QStringLiteral("+linha\n");
        // Small enough to fit the limit by itself; it is cut because the first file has already
        // used the limit up.
        text += QStringLiteral("diff --git a/depois.txt b/depois.txt\n@@ -1 +1 @@\n-a\n+b\n");
        text += QStringLiteral("diff --git a/ultimo.txt b/ultimo.txt\n");
        const QList<FileDiff> files = DiffParser::parse(text, 6000);
        QCOMPARE(files.size(), 3);
        QCOMPARE(files[0].lines.size(), 6001);
        QCOMPARE(files[0].lines.last().text, DiffParser::cutMarker);
        QCOMPARE(files[0].added, 5999);
        QCOMPARE(files[1].lines.size(), 1);
        QCOMPARE(files[1].lines[0].text, DiffParser::cutMarker);
        QCOMPARE(files[1].added, 0);
        // The text's final line break leaves one more (empty) line to read.
        QCOMPARE(files[2].lines.size(), 1);
        QCOMPARE(files[2].lines[0].text, DiffParser::cutMarker);
    }

    void headerPaths_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "diff --git a/src/x.cpp b/src/x.cpp" << "src/x.cpp";
        QTest::newRow("spaces and accents") << "diff --git a/meu arquivo ção.txt b/meu arquivo ção.txt"
                                            << "meu arquivo ção.txt";
        // Cutting at the first " b/" would give "c.txt b/a b/c.txt" and cutting at the last one
        // "c.txt"; the right name is the one both sides share.
        QTest::newRow("b/ inside the name") << "diff --git a/a b/c.txt b/a b/c.txt" << "a b/c.txt";
        QTest::newRow("quoted") << "diff --git \"a/com\\\"aspas.txt\" \"b/com\\\"aspas.txt\""
                                << "com\"aspas.txt";
        // Octal 303 and 247 are the bytes C3 A7, which is ç in UTF-8, so the escapes must be
        // joined as bytes before they are decoded.
        QTest::newRow("octal bytes") << "diff --git \"a/\\303\\247.txt\" \"b/\\303\\247.txt\"" << "ç.txt";
        QTest::newRow("rename, unquoted") << "diff --git a/old.txt b/new.txt" << "new.txt";
    }

    void headerPaths()
    {
        QFETCH(QString, line);
        QFETCH(QString, path);
        QCOMPARE(DiffParser::headerPath(line), path);
    }

    void renameToLineNamesTheNewPath()
    {
        // Both names contain " b/" and the two sides differ, so the header alone can be cut in
        // several places. The "rename to" line settles which name is meant.
        const QString text = QStringLiteral("diff --git a/x b/y b/x b/z\n"
                                            "similarity index 90%\n"
                                            "rename from x b/y\n"
                                            "rename to x b/z\n"
                                            "@@ -1 +1 @@\n-a\n+b\n");
        const QList<FileDiff> files = DiffParser::parse(text, 6000);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0].path, QStringLiteral("x b/z"));
        QCOMPARE(files[0].lines[0].text, QStringLiteral("Renomeado de x b/y"));
    }
};

QTEST_GUILESS_MAIN(DiffParserTest)
#include "tst_diffparser.moc"
