// Finishing a merge that stopped on conflicts, on real repositories: each
// side chosen piece by piece, whole files (a side that deleted the file,
// binary files), file modes kept, the fallback identity, and paths that
// would leave the checkout.

#include "Delivery/ConflictResolution.h"
#include "Git/GitError.h"

#include "support/TempGitRepo.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

using Conflicts::Choice;

// Drives Conflicts::finish against merges that git itself stopped. ConflictedRepo builds the
// history: a common commit, a branch cut from it, a change on each side, then a merge that leaves
// MERGE_HEAD behind. The tests hand finish the texts and the whole-file choices, then read the
// result back from the working tree, the commit and the index. Refusals come out as GitError,
// whose message gitMessage returns for comparison.
Q_DECLARE_METATYPE(Conflicts::Choice)

namespace {

// Only GitError is caught, so another kind of exception still fails the test. Work that throws
// nothing gives a null string, which then fails the callers' startsWith or contains checks.
QString gitMessage(const std::function<void()> &work)
{
    try {
        work();
    } catch (const GitError &error) {
        return error.message();
    }
    return QString();
}

// A file that cannot be opened reads as empty, so a test that cares whether the file exists has to
// check that separately.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A repository whose main and "tarefa" branches changed the same files;
// main is checked out and a merge of "tarefa" stopped on conflicts.
struct ConflictedRepo
{
    // The calls have an order: write and commit the base, branchOff, write and commit main's
    // version, onTask, then mergeTask. Branching after main's second commit would leave main
    // nothing of its own to conflict with.
    TempGitRepo repo;

    void branchOff()
    {
        // Creates the branch without switching to it, so what is committed next still lands on
        // main.
        repo.git({QStringLiteral("branch"), QStringLiteral("tarefa")});
    }
    // Writes into whatever is checked out and commits nothing. Called inside onTask, it therefore
    // writes the task's version.
    void onMain(const QString &file, const QByteArray &content) { repo.writeFile(file, content); }
    void commitMain() { repo.commitAll(QStringLiteral("projeto")); }
    // Runs the change with "tarefa" checked out, commits it there and returns to main. Main's own
    // changes must be committed before, or they would be carried along or block the switch.
    void onTask(const std::function<void()> &change)
    {
        repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("tarefa")});
        change();
        repo.commitAll(QStringLiteral("tarefa"));
        repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
    }
    void mergeTask()
    {
        // A conflict makes git exit with an error, which arrives as an exception. Other merge
        // failures are swallowed too, which is why tests check merging() afterwards.
        try {
            repo.git({QStringLiteral("merge"), QStringLiteral("--no-ff"), QStringLiteral("-m"),
                      QStringLiteral("Varnel: tarefa"), QStringLiteral("tarefa")});
        } catch (const std::runtime_error &) {
            // The conflict is what the test wants.
        }
    }
    // Git keeps MERGE_HEAD from the moment a merge stops until it is committed or aborted.
    bool merging() const { return QFileInfo::exists(repo.path() + QStringLiteral("/.git/MERGE_HEAD")); }
    QString show(const QString &spec) const { return repo.git({QStringLiteral("show"), spec}); }
};

} // namespace

class ConflictResolutionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Keeps the machine's own git settings, such as an identity, from influencing the results.
    void initTestCase() { TempGitRepo::isolateGitConfiguration(); }

    void finishesWithEachChoice_data()
    {
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("ours") << Choice::ours << QByteArray("top\nprojeto\nbottom\n");
        QTest::newRow("theirs") << Choice::theirs << QByteArray("top\ntarefa\nbottom\n");
        // With both, the project's line comes before the task's, and the shared lines around them
        // appear once.
        QTest::newRow("both") << Choice::both << QByteArray("top\nprojeto\ntarefa\nbottom\n");
    }

    void finishesWithEachChoice()
    {
        QFETCH(Choice, choice);
        QFETCH(QByteArray, expected);
        ConflictedRepo c;
        c.onMain(QStringLiteral("run.sh"), "top\nbase\nbottom\n");
        // The bit is set before the first commit, so base, main and task all carry the file as
        // executable and the merge has no mode change to settle.
        QFile::setPermissions(c.repo.filePath(QStringLiteral("run.sh")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        c.commitMain();
        c.branchOff();
        c.onMain(QStringLiteral("run.sh"), "top\nprojeto\nbottom\n");
        c.commitMain();
        c.onTask([&] { c.onMain(QStringLiteral("run.sh"), "top\ntarefa\nbottom\n"); });
        c.mergeTask();
        QVERIFY(c.merging());

        // After the stopped merge the file on disk holds git's markers. The sides differ only in
        // the middle line, so there is one conflict between "top" and "bottom".
        const QString text = QString::fromUtf8(readFile(c.repo.filePath(QStringLiteral("run.sh"))));
        const QList<Conflicts::Piece> pieces = Conflicts::parse(text);
        QCOMPARE(Conflicts::conflictCount(pieces), 1);
        // The second argument maps a path to its full resolved text; the third, empty here, maps a
        // path to the side taken whole.
        Conflicts::finish(c.repo.path(), {{QStringLiteral("run.sh"), Conflicts::resolvedText(pieces, {choice})}}, {});

        QVERIFY(!c.merging());
        QCOMPARE(c.show(QStringLiteral("HEAD:run.sh")).toUtf8(), expected);
        // The subject is the one given to the stopped merge, so finishing keeps git's prepared
        // message.
        QCOMPARE(c.repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}).trimmed(),
                 QStringLiteral("Varnel: tarefa"));
        // The executable bit survives the rewrite, on disk and in the commit.
        QVERIFY(QFileInfo(c.repo.filePath(QStringLiteral("run.sh"))).isExecutable());
        // ls-tree prints the mode first, and 100755 is git's mode for an executable file.
        QVERIFY(c.repo.git({QStringLiteral("ls-tree"), QStringLiteral("HEAD"), QStringLiteral("run.sh")})
                    .startsWith(QStringLiteral("100755")));
    }

    void wholeFilesAndDeletions()
    {
        ConflictedRepo c;
        c.onMain(QStringLiteral("gone.txt"), "base\n");
        // The length is given because the content starts with a NUL byte. The literal is split
        // because "b" and "a" are hex digits and would otherwise be read as part of the \x01
        // escape.
        c.onMain(QStringLiteral("logo.bin"), QByteArray("\x00\x01" "base", 6));
        c.commitMain();
        c.branchOff();
        c.onMain(QStringLiteral("gone.txt"), "projeto mudou\n");
        c.onMain(QStringLiteral("logo.bin"), QByteArray("\x00\x02" "proj", 6));
        c.commitMain();
        c.onTask([&] {
            // One side changed the file and the other removed it. Git stops on this without
            // markers, so only a whole-file choice can settle it.
            c.repo.git({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("gone.txt")});
            c.onMain(QStringLiteral("logo.bin"), QByteArray("\x00\x03" "task", 6));
        });
        c.mergeTask();
        QVERIFY(c.merging());

        // The task deleted gone.txt: taking its side records the deletion.
        Conflicts::finish(c.repo.path(), {},
                          {{QStringLiteral("gone.txt"), Choice::theirs}, {QStringLiteral("logo.bin"), Choice::theirs}});
        QVERIFY(!c.merging());
        QVERIFY(!QFileInfo::exists(c.repo.filePath(QStringLiteral("gone.txt"))));
        // The merge leaves the project's bytes on disk for a binary conflict, so finding the
        // task's bytes shows that the choice was applied.
        QCOMPARE(readFile(c.repo.filePath(QStringLiteral("logo.bin"))), QByteArray("\x00\x03" "task", 6));
    }

    void keepingTheSideThatHasTheFileNeverDeletesIt()
    {
        ConflictedRepo c;
        c.onMain(QStringLiteral("gone.txt"), "base\n");
        c.commitMain();
        c.branchOff();
        c.onMain(QStringLiteral("gone.txt"), "projeto mudou\n");
        c.commitMain();
        c.onTask([&] { c.repo.git({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("gone.txt")}); });
        c.mergeTask();
        // The same conflict as above with the other side chosen: main still has the file, so its
        // version is committed.
        Conflicts::finish(c.repo.path(), {}, {{QStringLiteral("gone.txt"), Choice::ours}});
        QCOMPARE(c.show(QStringLiteral("HEAD:gone.txt")), QStringLiteral("projeto mudou\n"));
    }

    void anUnresolvedFileStopsTheCommit()
    {
        ConflictedRepo c;
        c.onMain(QStringLiteral("a.txt"), "base\n");
        c.onMain(QStringLiteral("b.txt"), "base\n");
        c.commitMain();
        c.branchOff();
        c.onMain(QStringLiteral("a.txt"), "p\n");
        c.onMain(QStringLiteral("b.txt"), "p\n");
        c.commitMain();
        c.onTask([&] {
            c.onMain(QStringLiteral("a.txt"), "t\n");
            c.onMain(QStringLiteral("b.txt"), "t\n");
        });
        c.mergeTask();
        // Only a.txt is resolved. b.txt is still unmerged in the index, and git refuses to commit
        // while such an entry exists.
        const QString message = gitMessage(
            [&] { Conflicts::finish(c.repo.path(), {{QStringLiteral("a.txt"), QStringLiteral("t\n")}}, {}); });
        QVERIFY2(message.startsWith(QStringLiteral("git commit: ")), qPrintable(message));
        // What was done stays done, and the merge stays open.
        QVERIFY(c.merging());
        // The U filter lists unmerged paths, so a.txt has been staged and b.txt is the one left.
        QCOMPARE(c.repo.git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")})
                     .trimmed(),
                 QStringLiteral("b.txt"));
    }

    void commitsWithTheFallbackIdentity()
    {
        ConflictedRepo c;
        c.onMain(QStringLiteral("a.txt"), "base\n");
        c.commitMain();
        c.branchOff();
        c.onMain(QStringLiteral("a.txt"), "p\n");
        c.commitMain();
        c.onTask([&] { c.onMain(QStringLiteral("a.txt"), "t\n"); });
        c.mergeTask();
        // No identity at all: git must not guess one from the machine.
        c.repo.git({QStringLiteral("config"), QStringLiteral("--unset"), QStringLiteral("user.name")});
        // The identity goes only now because the commits above needed one. With user.useConfigOnly
        // set, git fails instead of building a name from the account and host.
        c.repo.git({QStringLiteral("config"), QStringLiteral("--unset"), QStringLiteral("user.email")});
        c.repo.git({QStringLiteral("config"), QStringLiteral("user.useConfigOnly"), QStringLiteral("true")});
        Conflicts::finish(c.repo.path(), {{QStringLiteral("a.txt"), QStringLiteral("p\nt\n")}}, {});
        // %cn is the committer's name, here the fallback that finish supplies.
        QCOMPARE(c.repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%cn")}).trimmed(),
                 QStringLiteral("Varnel"));
    }

    void refusesPathsOutsideTheCheckout_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent") << QStringLiteral("../fora.txt");
        QTest::newRow("absolute") << QStringLiteral("/tmp/fora.txt");
        // "link" is a symbolic link to a folder outside, so the path looks local as text and
        // leaves the checkout only once the link is followed.
        QTest::newRow("through a link") << QStringLiteral("link/fora.txt");
        // "arquivo" is itself a link to a file that does not exist yet; writing through it would
        // create that file outside.
        QTest::newRow("the link itself") << QStringLiteral("arquivo");
    }

    void refusesPathsOutsideTheCheckout()
    {
        QFETCH(QString, path);
        QTemporaryDir outside;
        // No merge is in progress here; the test looks for the refusal of the path itself.
        ConflictedRepo c;
        QFile::link(outside.path(), c.repo.filePath(QStringLiteral("link")));
        QFile::link(outside.filePath(QStringLiteral("alvo")), c.repo.filePath(QStringLiteral("arquivo")));
        const QString message
            = gitMessage([&] { Conflicts::finish(c.repo.path(), {{path, QStringLiteral("x\n")}}, {}); });
        QVERIFY2(message.contains(QStringLiteral("sai da pasta do projeto")), qPrintable(message));
        // The message alone would not show that nothing was written, so the folder the links lead
        // to is inspected too.
        QVERIFY(!QFileInfo::exists(outside.filePath(QStringLiteral("fora.txt"))));
        QVERIFY(!QFileInfo::exists(outside.filePath(QStringLiteral("alvo"))));
    }

    void onlyCommitsWhenNothingIsLeft()
    {
        ConflictedRepo c;
        c.onMain(QStringLiteral("a.txt"), "base\n");
        c.commitMain();
        c.branchOff();
        c.onMain(QStringLiteral("a.txt"), "p\n");
        c.commitMain();
        c.onTask([&] { c.onMain(QStringLiteral("a.txt"), "t\n"); });
        c.mergeTask();
        // Resolved outside (by hand): finishing with empty maps only commits.
        c.repo.writeFile(QStringLiteral("a.txt"), "feito à mão\n");
        // Adding the file clears its unmerged entries, which leaves the commit as the only step to
        // do.
        c.repo.git({QStringLiteral("add"), QStringLiteral("a.txt")});
        Conflicts::finish(c.repo.path(), {}, {});
        QVERIFY(!c.merging());
        QCOMPARE(c.show(QStringLiteral("HEAD:a.txt")), QStringLiteral("feito à mão\n"));
    }
};

QTEST_GUILESS_MAIN(ConflictResolutionTest)
#include "tst_conflictresolution.moc"
