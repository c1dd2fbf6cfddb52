// Putting one file of a task copy back as it was at a commit: exact bytes,
// modes and links, missing folders, files the commit does not hold, the
// file never lost when git cannot answer, nothing written through a link
// planted in the copy, and the restore kept between steps by the store.

#include "diffactions/DiffActionsTestEnv.h"
#include "Store/Navigation.h"

#include "DiffActions/FileRestore.h"
#include "Git/Git.h"
#include "Git/GitError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace DiffActionsTest;

namespace {

// A file that cannot be opened reads as empty, the same as an empty one. Checks that a file is
// gone therefore use QFile::exists, and the contents compared through here are never empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Looks at the owner's execute bit alone. QFileInfo follows links, so for a link the answer is
// about its target.
bool executable(const QString &path)
{
    return QFileInfo(path).permissions() & QFileDevice::ExeOwner;
}

} // namespace

// Two levels are tested. writeFile runs directly on a plain repository and reports failure by
// throwing GitError. restoreFile goes through the store, where nothing is thrown at the caller:
// the outcome is read after settle() from the navigation's error message, the copy's files and the
// list of steps.
class FileRestoreTest : public QObject
{
    Q_OBJECT

private:
    // The length is given because the zero byte at index 8 would otherwise end the array after 8
    // bytes. The literal has 18 bytes, so 19 also takes in its closing zero. The zeros, the bytes
    // that are not UTF-8 and the mixed line ends would show any text conversion on the way from
    // git to the disk.
    QByteArray binary = QByteArray("\x89PNG\r\n\x1a\n\x00\xff\xfe text\r\n", 19);

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }
    // Runs after each test function and each data row, even a failed one, so the failing git
    // program set in gitFailureNeverDeletes does not reach the next test.
    void cleanup() { Git::setProgram({}); }

    void labels()
    {
        QCOMPARE(FileRestore::summary(QStringLiteral("src/a.ts"), FileRestore::beforeTaskLabel()),
                 QStringLiteral("Voltou src/a.ts pra como estava antes da tarefa"));
        // The step number appears in the text as passed, with no shift: 3 gives "passo 3".
        QCOMPARE(FileRestore::summary(QStringLiteral("a"), FileRestore::beforeStepLabel(3)),
                 QStringLiteral("Voltou a pra antes do passo 3"));
    }

    void writesBytesModesAndLinks()
    {
        TempGitRepo repo;
        repo.writeFile(QStringLiteral("img/logo.png"), binary);
        repo.writeFile(QStringLiteral("run.sh"), "#!/bin/sh\necho oi\n");
        repo.writeFile(QStringLiteral("plain.txt"), "texto\n");
        QFile::setPermissions(repo.filePath(QStringLiteral("run.sh")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The link holds the relative text "plain.txt", and that text is what the commit stores as
        // its content.
        QVERIFY(QFile::link(QStringLiteral("plain.txt"), repo.filePath(QStringLiteral("atalho"))));
        const QString commit = repo.commitAll(QStringLiteral("arquivos"));

        // The copy lost the folder, the executable bit and the link, and
        // made the plain file executable.
        QVERIFY(QDir(repo.filePath(QStringLiteral("img"))).removeRecursively());
        // Both content and mode now differ from the commit, so restoring only one of them fails a
        // check below.
        repo.writeFile(QStringLiteral("run.sh"), "mudado\n");
        QFile::setPermissions(repo.filePath(QStringLiteral("run.sh")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::setPermissions(repo.filePath(QStringLiteral("plain.txt")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::remove(repo.filePath(QStringLiteral("atalho")));
        // An ordinary file now stands where the commit has a link. The restore has to replace it,
        // not write the link's target into it as text.
        repo.writeFile(QStringLiteral("atalho"), "um arquivo comum\n");

        for (const QString &path : {QStringLiteral("img/logo.png"), QStringLiteral("run.sh"), QStringLiteral("plain.txt"),
                                    QStringLiteral("atalho")})
            FileRestore::writeFile(path, commit, repo.path());

        QCOMPARE(readAll(repo.filePath(QStringLiteral("img/logo.png"))), binary);
        QCOMPARE(readAll(repo.filePath(QStringLiteral("run.sh"))), QByteArray("#!/bin/sh\necho oi\n"));
        QVERIFY(executable(repo.filePath(QStringLiteral("run.sh"))));
        QVERIFY(!executable(repo.filePath(QStringLiteral("plain.txt"))));
        // symLinkTarget() gives an absolute path, so the relative target comes back resolved
        // against the repository folder.
        QCOMPARE(QFileInfo(repo.filePath(QStringLiteral("atalho"))).symLinkTarget(), repo.filePath(QStringLiteral("plain.txt")));
        // Empty output means that git sees no difference in content, mode or type, and that no
        // untracked leftover of the writing stayed in the copy.
        QCOMPARE(repo.git({QStringLiteral("status"), QStringLiteral("--porcelain")}), QString());
    }

    void fileTheCommitLacksIsDeleted()
    {
        TempGitRepo repo;
        // Taken before novo.txt is written, so this commit does not hold the file.
        const QString commit = repo.head();
        repo.writeFile(QStringLiteral("novo.txt"), "do agente\n");
        FileRestore::writeFile(QStringLiteral("novo.txt"), commit, repo.path());
        QVERIFY(!QFile::exists(repo.filePath(QStringLiteral("novo.txt"))));
        // Nothing there and nothing in the commit: nothing to do.
        FileRestore::writeFile(QStringLiteral("nada/aqui.txt"), commit, repo.path());
        // Checks the folder, not the file: a restore with nothing to write must not create the
        // parent folder either.
        QVERIFY(!QFile::exists(repo.filePath(QStringLiteral("nada"))));
    }

    // Whatever makes git fail (a commit that is not there, git itself
    // failing), the file stays as it is.
    void gitFailureNeverDeletes_data()
    {
        // An empty commit stands for the repository's head, which is known only once the test body
        // has made the repository.
        QTest::addColumn<QString>("commit");
        QTest::addColumn<bool>("brokenGit");
        QTest::newRow("unknown commit") << QStringLiteral("0123456789012345678901234567890123456789") << false;
        QTest::newRow("git fails") << QString() << true;
        // Starts with dashes, so git could read it as an option. It must end in an error like any
        // other bad commit.
        QTest::newRow("option as commit") << QStringLiteral("--output=x") << false;
    }

    void gitFailureNeverDeletes()
    {
        QFETCH(QString, commit);
        QFETCH(bool, brokenGit);
        TempGitRepo repo;
        const QString head = repo.head();
        repo.writeFile(QStringLiteral("README.md"), "editado\n");
        if (brokenGit)
            Git::setProgram(QStringLiteral("/bin/false"));
        // A failed git call must not pass for "the commit lacks this file", because that answer
        // deletes the file, as in fileTheCommitLacksIsDeleted.
        QVERIFY_THROWS_EXCEPTION(GitError, FileRestore::writeFile(QStringLiteral("README.md"),
                                                                   commit.isEmpty() ? head : commit, repo.path()));
        QCOMPARE(readAll(repo.filePath(QStringLiteral("README.md"))), QByteArray("editado\n"));
    }

    // A folder of the copy replaced by a link to somewhere else: nothing is
    // written or deleted through it.
    void plantedLinksAreNotFollowed()
    {
        TempGitRepo repo;
        repo.writeFile(QStringLiteral("sub/x.txt"), "do commit\n");
        const QString commit = repo.commitAll(QStringLiteral("sub"));
        QTemporaryDir outside;
        // Has the same name as the committed file, so a write or delete of sub/x.txt that followed
        // the link would hit exactly this file.
        QFile victim(outside.filePath(QStringLiteral("x.txt")));
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.write("de fora\n");
        victim.close();
        QVERIFY(QDir(repo.filePath(QStringLiteral("sub"))).removeRecursively());
        QVERIFY(QFile::link(outside.path(), repo.filePath(QStringLiteral("sub"))));

        QVERIFY_THROWS_EXCEPTION(GitError, FileRestore::writeFile(QStringLiteral("sub/x.txt"), commit, repo.path()));
        QCOMPARE(readAll(outside.filePath(QStringLiteral("x.txt"))), QByteArray("de fora\n"));
        // A path that climbs out of the copy is refused with the same exception, with no link
        // involved.
        QVERIFY_THROWS_EXCEPTION(GitError, FileRestore::writeFile(QStringLiteral("../x.txt"), commit, repo.path()));
    }

    // Through the store: the copy's state before is a step, the restore is
    // the next step, named by the label.
    void restoreIsKeptBetweenSteps()
    {
        StoreWithCopy s = StoreWithCopy::make();
        s.copy.write(QStringLiteral("src/a.ts"), "do agente\n");
        s.agentStep(QStringLiteral("cria a.ts"));
        // This edit makes the copy differ from the agent's step, which gives the "Antes de voltar"
        // step something to keep.
        s.copy.write(QStringLiteral("README.md"), "editado à mão\n");

        // The base commit has no src/a.ts, so going back to it removes the file.
        FileRestore::restoreFile(*s.store, s.id(), QStringLiteral("src/a.ts"), s.task().baseCommit,
                                 FileRestore::beforeTaskLabel());
        s.settle();
        QVERIFY(!s.store->navigation().errorMessage());
        QVERIFY(!QFile::exists(s.copy.file(QStringLiteral("src/a.ts"))));
        const QList<Turn> turns = s.turns();
        QCOMPARE(turns.size(), 3);
        QCOMPARE(turns[1].summary, QStringLiteral("Antes de voltar src/a.ts"));
        QCOMPARE(turns[2].kind, TurnKind::manual);
        QCOMPARE(turns[2].summary, QStringLiteral("Voltou src/a.ts pra como estava antes da tarefa"));

        // And back again from the step that still had it.
        FileRestore::restoreFile(*s.store, s.id(), QStringLiteral("src/a.ts"), turns[1].commit,
                                 FileRestore::beforeStepLabel(3));
        s.settle();
        QCOMPARE(s.copy.read(QStringLiteral("src/a.ts")), QByteArray("do agente\n"));
        // Only one step is added this time, 3 to 4: the copy had not changed since the previous
        // restore, so no "before" step was needed.
        QCOMPARE(s.turns().size(), 4);
    }

    void refusedWhileTheAgentWorks()
    {
        StoreWithCopy s = StoreWithCopy::make();
        s.copy.write(QStringLiteral("README.md"), "do agente\n");
        s.store->update(s.id(), [](TaskItem &t) { t.status = TaskStatus::running; });
        FileRestore::restoreFile(*s.store, s.id(), QStringLiteral("README.md"), s.task().baseCommit,
                                 FileRestore::beforeTaskLabel());
        s.settle();
        QCOMPARE(s.store->navigation().errorMessage(),
                 QStringLiteral("Não dá pra voltar README.md enquanto o agente trabalha nesta tarefa. "
                                "Espere ele terminar e tente de novo."));
        QCOMPARE(s.copy.read(QStringLiteral("README.md")), QByteArray("do agente\n"));
        // The task had no steps to begin with, so an empty list shows that the refusal comes
        // before even the "before" step is made.
        QVERIFY(s.turns().isEmpty());
    }

    void failureIsReported()
    {
        StoreWithCopy s = StoreWithCopy::make();
        s.copy.write(QStringLiteral("README.md"), "do agente\n");
        s.agentStep(QStringLiteral("muda"));
        FileRestore::restoreFile(*s.store, s.id(), QStringLiteral("README.md"),
                                 QStringLiteral("0123456789012345678901234567890123456789"), FileRestore::beforeTaskLabel());
        s.settle();
        QVERIFY(s.store->navigation().errorMessage());
        // The message carries the git command that failed: the path is looked up in the commit
        // with ls-tree before the copy is touched.
        QVERIFY2(s.store->navigation().errorMessage()->startsWith(QStringLiteral("Não deu pra voltar README.md.\n\ngit ls-tree: ")),
                 qPrintable(*s.store->navigation().errorMessage()));
        QCOMPARE(s.copy.read(QStringLiteral("README.md")), QByteArray("do agente\n"));
        // The copy still equals the agent's step, so no "before" step is added, and the failed
        // restore leaves none of its own.
        QCOMPARE(s.turns().size(), 1);
    }

    // A Maestro task keeps no steps: the file is put back, no step made.
    void maestroGetsNoStep()
    {
        StoreWithCopy s = StoreWithCopy::make();
        s.copy.write(QStringLiteral("README.md"), "do agente\n");
        s.store->update(s.id(), [](TaskItem &t) { t.maestroFlag = true; });
        // Unlike undoing a block, which does nothing for such a task, restoring a whole file still
        // goes ahead.
        FileRestore::restoreFile(*s.store, s.id(), QStringLiteral("README.md"), s.task().baseCommit,
                                 FileRestore::beforeTaskLabel());
        s.settle();
        QVERIFY(!s.store->navigation().errorMessage());
        QCOMPARE(s.copy.read(QStringLiteral("README.md")), QByteArray("# Projeto de teste\n"));
        QVERIFY(s.turns().isEmpty());
    }
};

// Runs the tests under a QCoreApplication, so they need no display but still have an event loop
// for the store's queued work.
QTEST_GUILESS_MAIN(FileRestoreTest)
#include "tst_filerestore.moc"
