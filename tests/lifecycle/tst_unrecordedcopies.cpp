// Task copies that no task record names, as an app that ended between
// making a copy and saving its task leaves them: on a real repository, a
// pristine one goes with its branch, one with any work in it stays.

#include "steps/StepsTestEnv.h"
#include "support/TempGitRepo.h"

#include "Foundation/Paths.h"
#include "Git/Worktrees.h"
#include "Lifecycle/Cleanup.h"
#include "Lifecycle/UnrecordedCopies.h"
#include "Projects/ProjectTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

class UnrecordedCopiesTest : public QObject
{
    Q_OBJECT

    static bool hasBranch(const TempGitRepo &repo, const QString &branch)
    {
        return !repo.git({"branch", "--list", branch}).trimmed().isEmpty();
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }

    void workDecides_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<bool>("removed");
        QTest::newRow("nothing") << "nothing" << true;
        // What preparing a copy adds is kept out of git: it is no work.
        QTest::newRow("prepared copy") << "prepared" << true;
        QTest::newRow("changed file") << "edit" << false;
        QTest::newRow("new file") << "untracked" << false;
        QTest::newRow("deleted file") << "delete" << false;
        QTest::newRow("commit of its own") << "commit" << false;
    }

    void workDecides()
    {
        QFETCH(QString, work);
        QFETCH(bool, removed);
        TempGitRepo repo;
        const Worktrees::Created made = Worktrees::create(repo.path(), "Loja", "Arrumar " + work);
        if (work == "prepared") {
            QVERIFY(QDir().mkpath(made.path + "/.varnel/rpc"));
            ProjectTools::exclude({"/.varnel"}, made.path);
        } else if (work == "edit") {
            write(made.path + "/README.md", "mudou\n");
        } else if (work == "untracked") {
            write(made.path + "/novo.txt", "novo\n");
        } else if (work == "delete") {
            QVERIFY(QFile::remove(made.path + "/README.md"));
        } else if (work == "commit") {
            write(made.path + "/novo.txt", "novo\n");
            repo.git({"add", "novo.txt"}, made.path);
            repo.git({"commit", "-q", "-m", "trabalho"}, made.path);
        }

        const QList<UnrecordedCopies::Found> found = UnrecordedCopies::settle({{repo.path(), {}, {}}});
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().branch, made.branch);
        QCOMPARE(found.first().removed, removed);
        QCOMPARE(QFileInfo::exists(made.path), !removed);
        QCOMPARE(hasBranch(repo, made.branch), !removed);
        QCOMPARE(repo.git({"worktree", "list", "--porcelain"}).contains(made.path), !removed);
        if (!removed) {
            QVERIFY(UnrecordedCopies::keptNotice(found).contains(QDir::toNativeSeparators(made.path)));
            if (work == "edit")
                QCOMPARE(QFile(made.path + "/README.md").size(), qint64(6));
        } else {
            QVERIFY(UnrecordedCopies::keptNotice(found).isEmpty());
        }
    }

    // Only copies the app made and no task names are looked at: a task's
    // own copy, a branch of the person's, a worktree outside the app's
    // folder and the project's own checkout stay as they are.
    void onlyTheAppsCopiesWithoutATask()
    {
        TempGitRepo repo;
        const Worktrees::Created owned = Worktrees::create(repo.path(), "Loja", "Com tarefa");
        const QString personal = QDir(Paths::worktrees()).filePath("loja/minha");
        repo.git({"worktree", "add", "-q", "-b", "minha", personal});
        QTemporaryDir outside;
        const QString elsewhere = outside.filePath("fora");
        repo.git({"worktree", "add", "-q", "-b", "varnel/fora", elsewhere});

        const QList<UnrecordedCopies::Found> found =
            UnrecordedCopies::settle({{repo.path(), {Cleanup::normalised(owned.path)}, {owned.branch}}});
        QVERIFY(found.isEmpty());
        QVERIFY(QFileInfo(owned.path).isDir());
        QVERIFY(hasBranch(repo, owned.branch));
        QVERIFY(QFileInfo(personal).isDir());
        QVERIFY(QFileInfo(elsewhere).isDir());
        QVERIFY(hasBranch(repo, "varnel/fora"));
        QVERIFY(QFileInfo(repo.filePath("README.md")).isFile());
    }

    // A task branch whose copy was never made (its making was cut off)
    // goes while it never moved; one with a commit of its own, or one a
    // task names, stays.
    void aBranchWhoseCopyWasNeverMade()
    {
        TempGitRepo repo;
        repo.git({"branch", "varnel/solto"});
        repo.git({"branch", "varnel/de-tarefa"});
        repo.git({"checkout", "-q", "-b", "varnel/andou"});
        repo.writeFile("novo.txt", "novo\n");
        repo.commitAll("trabalho");
        repo.git({"checkout", "-q", "main"});

        const QList<UnrecordedCopies::Found> found =
            UnrecordedCopies::settle({{repo.path(), {}, {"varnel/de-tarefa"}}});
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().branch, QString("varnel/solto"));
        QVERIFY(found.first().removed);
        QVERIFY(!hasBranch(repo, "varnel/solto"));
        QVERIFY(hasBranch(repo, "varnel/andou"));
        QVERIFY(hasBranch(repo, "varnel/de-tarefa"));
    }
};

QTEST_GUILESS_MAIN(UnrecordedCopiesTest)
#include "tst_unrecordedcopies.moc"
