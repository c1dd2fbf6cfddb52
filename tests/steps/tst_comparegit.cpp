// The comparison of two heads in a real repository: each side's files since
// the common point and the files between them, with every path exactly as
// git keeps it (spaces, quotes, " b/", accents, line breaks, moves), binary
// files and files that changed kind, heads that are not object names, and
// the order of the file list.

#include "steps/StepsTestEnv.h"

#include "Git/GitError.h"
#include "Steps/Snapshots.h"
#include "Steps/StepDiffs.h"
#include "support/TempGitRepo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A repository whose "main" holds `base`; the two branches "a" and "b"
// start there. Returns nothing: the caller writes and commits on each.
struct TwoHeads
{
    TempGitRepo repo;

    void write(const QString &path, const QByteArray &content) const
    {
        const QString full = repo.filePath(path);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile f(full);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            throw std::runtime_error("could not write the fixture");
    }
    QString on(const QString &branch)
    {
        repo.git({u"checkout"_s, u"-q"_s, branch});
        return branch;
    }
    QString start(const QString &branch)
    {
        repo.git({u"checkout"_s, u"-q"_s, u"main"_s});
        repo.git({u"checkout"_s, u"-q"_s, u"-b"_s, branch});
        return branch;
    }
    QString commit(const QString &message) { return repo.commitAll(message); }
};

QStringList pathsOf(const QList<FileDiff> &files)
{
    QStringList out;
    for (const FileDiff &f : files)
        out << f.path;
    return out;
}

QStringList textsOf(const FileDiff &file)
{
    QStringList out;
    for (const DiffLine &l : file.lines)
        out << l.text;
    return out;
}

} // namespace

class CompareGitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }

    void oddPathsComeBackExactly_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("spaces") << u"meu arquivo.txt"_s;
        QTest::newRow("\" b/\" inside") << u"a b/c.txt"_s;
        QTest::newRow("both sides look split") << u"x b/y b/x.txt"_s;
        QTest::newRow("non-ASCII") << u"ação/ñandú ç.txt"_s;
        QTest::newRow("double quotes") << u"diz \"oi\".txt"_s;
        QTest::newRow("backslash") << u"barra\\invertida.txt"_s;
        QTest::newRow("tab") << u"com\ttab.txt"_s;
        QTest::newRow("line break") << u"duas\nlinhas.txt"_s;
        QTest::newRow("leading dash") << u"-n.txt"_s;
        QTest::newRow("trailing space") << u"fim .txt"_s;
    }

    void oddPathsComeBackExactly()
    {
        QFETCH(QString, path);
        TwoHeads t;
        t.write(path, "um\ndois\n");
        const QString base = t.commit(u"base"_s);
        t.start(u"a"_s);
        t.write(path, "um\nDOIS\n");
        const QString a = t.commit(u"a"_s);
        t.start(u"b"_s);
        t.write(u"outro.txt"_s, "b\n");
        const QString b = t.commit(u"b"_s);

        // The files alone come first, with the same paths and no lines.
        std::optional<Snapshots::Comparison> listed;
        const Snapshots::Comparison c =
            Snapshots::compare(t.repo.path(), a, b, [&](const Snapshots::Comparison &files) { listed = files; });
        QCOMPARE(c.base, base);
        QVERIFY(listed);
        QCOMPARE(listed->base, base);
        QCOMPARE(pathsOf(listed->left), QStringList{path});
        QCOMPARE(pathsOf(listed->right), pathsOf(c.right));
        QCOMPARE(pathsOf(listed->between), pathsOf(c.between));
        QVERIFY(listed->left[0].lines.isEmpty());
        QCOMPARE(pathsOf(c.left), QStringList{path});
        QCOMPARE(c.left[0].oldPath, QString());
        QCOMPARE(c.left[0].added, 1);
        QCOMPARE(c.left[0].deleted, 1);
        QCOMPARE(textsOf(c.left[0]).mid(1), (QStringList{u"um"_s, u"dois"_s, u"DOIS"_s}));
        QCOMPARE(pathsOf(c.right), QStringList{u"outro.txt"_s});
        QCOMPARE(c.between.size(), 2);
        QVERIFY(CompareData::find(c.between, path));

        CompareData data;
        data.left = c.left;
        data.right = c.right;
        const QList<CompareRow> rows = data.rows();
        QCOMPARE(rows.size(), 2);
        for (const CompareRow &row : rows) {
            QCOMPARE(row.inLeft, row.path == path);
            QCOMPARE(row.inRight, row.path == u"outro.txt"_s);
        }
    }

    // A file the first task moved (and changed) while the second changed it
    // in place: each side names it as it ends there, and the between list
    // is found under either name.
    void movesKeepBothNames()
    {
        TwoHeads t;
        const QString moved = u"pasta b/novo \"nome\".txt"_s;
        QByteArray body;
        for (int i = 1; i <= 20; ++i)
            body += "linha " + QByteArray::number(i) + '\n';
        t.write(u"velho nome.txt"_s, body);
        t.commit(u"base"_s);
        t.start(u"a"_s);
        QDir().mkpath(t.repo.filePath(u"pasta b"_s));
        t.repo.git({u"mv"_s, u"velho nome.txt"_s, moved});
        t.write(moved, body + "fim\n");
        const QString a = t.commit(u"a"_s);
        t.start(u"b"_s);
        t.write(u"velho nome.txt"_s, "linha zero\n" + body);
        const QString b = t.commit(u"b"_s);

        std::optional<Snapshots::Comparison> listed;
        const Snapshots::Comparison c =
            Snapshots::compare(t.repo.path(), a, b, [&](const Snapshots::Comparison &files) { listed = files; });
        QVERIFY(listed);
        QCOMPARE(listed->left[0].oldPath, u"velho nome.txt"_s);
        QCOMPARE(listed->between[0].oldPath, moved);
        QCOMPARE(pathsOf(c.left), QStringList{moved});
        QCOMPARE(c.left[0].oldPath, u"velho nome.txt"_s);
        QCOMPARE(c.left[0].lines[0].text, u"Renomeado de velho nome.txt"_s);
        QCOMPARE(c.left[0].added, 1);
        QCOMPARE(pathsOf(c.right), QStringList{u"velho nome.txt"_s});

        // From the first's version to the second's the file moves back.
        QCOMPARE(c.between.size(), 1);
        const FileDiff *byNew = CompareData::find(c.between, u"velho nome.txt"_s, true);
        const FileDiff *byOld = CompareData::find(c.between, moved, true);
        QVERIFY(byNew);
        QCOMPARE(byOld, byNew);
        QVERIFY(!CompareData::find(c.between, moved, false));
    }

    void binaryFilesAndChangedKinds()
    {
        TwoHeads t;
        t.write(u"vira link.txt"_s, "texto\n");
        t.commit(u"base"_s);
        t.start(u"a"_s);
        t.write(u"logo.bin"_s, QByteArray("\x00\x01\x02png", 6));
        QFile::remove(t.repo.filePath(u"vira link.txt"_s));
        QVERIFY(QFile::link(u"logo.bin"_s, t.repo.filePath(u"vira link.txt"_s)));
        const QString a = t.commit(u"a"_s);
        // The second changed nothing: its head is the common point.
        const QString b = t.repo.git({u"rev-parse"_s, u"main"_s}).trimmed();

        const Snapshots::Comparison c = Snapshots::compare(t.repo.path(), a, b);
        QCOMPARE(pathsOf(c.left), (QStringList{u"logo.bin"_s, u"vira link.txt"_s}));
        QCOMPARE(c.left[0].added, 0);
        QVERIFY(textsOf(c.left[0]).contains(u"Arquivo binário"_s));
        // git writes a file turned link as a removal and a creation: one
        // entry here, holding both.
        QCOMPARE(c.left[1].deleted, 1);
        QCOMPARE(c.left[1].added, 1);
        QVERIFY(textsOf(c.left[1]).contains(u"Arquivo apagado"_s));
        QVERIFY(textsOf(c.left[1]).contains(u"Arquivo novo"_s));
        QVERIFY(c.right.isEmpty());
        QCOMPARE(pathsOf(c.between), (QStringList{u"logo.bin"_s, u"vira link.txt"_s}));
    }

    // The line limit holds over each list, whatever the number of files.
    void longListsAreCut()
    {
        TwoHeads t;
        t.write(u"a.txt"_s, "a\n");
        t.commit(u"base"_s);
        t.start(u"a"_s);
        QByteArray big;
        for (int i = 0; i < 300; ++i)
            big += "linha\n";
        for (int i = 0; i < 20; ++i)
            t.write(u"grande/%1.txt"_s.arg(i, 2, 10, QLatin1Char('0')), big);
        const QString a = t.commit(u"a"_s);
        const Snapshots::Comparison c = Snapshots::compare(t.repo.path(), a, t.repo.git({u"rev-parse"_s, u"main"_s}).trimmed());
        QCOMPARE(c.left.size(), 20);
        int kept = 0;
        for (const FileDiff &f : c.left)
            kept += int(f.lines.size());
        QVERIFY(kept <= Snapshots::compareLineLimit + 20);
        QCOMPARE(c.left.last().lines.size(), 1);
        QCOMPARE(c.left.last().lines[0].text, DiffParser::cutMarker);
        QCOMPARE(c.left.last().added, 0);
    }

    void headsThatAreNotObjectNamesNeverReachGit_data()
    {
        QTest::addColumn<QString>("head");
        QTest::newRow("option") << u"--output=%1"_s;
        QTest::newRow("branch name") << u"main"_s;
        QTest::newRow("range") << u"abc1234..def5678"_s;
        QTest::newRow("empty") << QString();
    }

    void headsThatAreNotObjectNamesNeverReachGit()
    {
        QFETCH(QString, head);
        TwoHeads t;
        const QString base = t.repo.head();
        const QString written = t.repo.filePath(u"escrito-pelo-git"_s);
        if (head.contains(u"%1"_s))
            head = head.arg(written);
        try {
            Snapshots::compare(t.repo.path(), base, head);
            QFAIL("the head was taken");
        } catch (const GitError &e) {
            QVERIFY(e.message().startsWith(u"A tarefa guarda um commit que não é válido"_s));
        }
        QVERIFY(!QFileInfo::exists(written));
    }

    void aMissingCommitIsGitsError()
    {
        TwoHeads t;
        try {
            Snapshots::compare(t.repo.path(), t.repo.head(), u"0123456789abcdef0123456789abcdef01234567"_s);
            QFAIL("a missing commit was compared");
        } catch (const GitError &e) {
            QVERIFY(e.message().startsWith(u"git merge-base"_s));
        }
    }

    void rowsFollowCodePoints()
    {
        CompareData data;
        auto file = [](const QString &p) {
            FileDiff f;
            f.path = p;
            return f;
        };
        // U+E000 is one UTF-16 unit, U+1F600 two starting with a high
        // surrogate (0xD83D): by code units the emoji would come first.
        data.left = {file(u"src/x.cpp"_s), file(u"Zeta.txt"_s), file(u"a-b"_s), file(u"\U0001F600.txt"_s)};
        data.right = {file(u"a/b"_s), file(u"src/x.cpp"_s), file(u"\uE000.txt"_s), file(u"alpha"_s)};
        QStringList paths;
        for (const CompareRow &r : data.rows())
            paths << r.path;
        QCOMPARE(paths, (QStringList{u"Zeta.txt"_s, u"a-b"_s, u"a/b"_s, u"alpha"_s, u"src/x.cpp"_s, u"\uE000.txt"_s,
                                     u"\U0001F600.txt"_s}));
        const QList<CompareRow> rows = data.rows();
        QCOMPARE(rows[4], (CompareRow{u"src/x.cpp"_s, true, true}));
        QCOMPARE(rows[2], (CompareRow{u"a/b"_s, false, true}));
        QCOMPARE(rows[1], (CompareRow{u"a-b"_s, true, false}));
    }

    // Without the raw list (an older caller's text) the headers name the files.
    void patchWithoutTheListReadsTheHeaders()
    {
        const QString text = u"diff --git a/x.txt b/x.txt\n@@ -1 +1 @@\n-a\n+b\n"_s;
        const QList<FileDiff> files = DiffParser::parseRawPatch(text, 100);
        QCOMPARE(pathsOf(files), QStringList{u"x.txt"_s});
        QCOMPARE(files[0].added, 1);
    }
};

QTEST_GUILESS_MAIN(CompareGitTest)
#include "tst_comparegit.moc"
