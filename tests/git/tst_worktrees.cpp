/*
 * Runs Worktrees::create and Worktrees::fork against real temporary git repositories and checks
 * the branch, folder and base commit they hand back. Every test builds its own repository, but all
 * of them share one worktrees folder, placed under a temporary home by initTestCase. Folders
 * therefore outlive the test that made them, and a project name used twice could push a later
 * result on to a numbered suffix, so the tests keep their project names apart. The two failure
 * tests expect a GitError naming the git command that failed, then check that no folder or branch
 * was left behind.
 */
#include "Foundation/Paths.h"
#include "Git/Git.h"
#include "Git/GitError.h"
#include "Git/Worktrees.h"
#include "support/TempGitRepo.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class WorktreesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    // Takes the slug, not the project's name: "Loja Online" has to be passed as "loja-online".
    QString projectFolder(const QString &slug) const { return Paths::worktrees() + '/' + slug; }

    static bool branchExists(const TempGitRepo &repo, const QString &branch)
    {
        // The answer is whether git throws: rev-parse --verify exits with an error when the ref
        // does not exist. The full refs/heads/ path keeps a tag of the same name from counting as
        // a branch.
        try {
            repo.git({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                      QStringLiteral("refs/heads/") + branch});
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set before Paths::ensure(), so that the folders are made under the temporary home and
        // not in the user's own.
        qputenv("VARNEL_HOME", QFile::encodeName(m_home.path()));
        Paths::ensure();
    }

    void createsBranchAndFolderAtHead()
    {
        TempGitRepo repo;
        const Worktrees::Created created =
            Worktrees::create(repo.path(), QStringLiteral("Loja Online"), QStringLiteral("Corrigir o botão de login!"));
        // The slug is lower case, with accents reduced to plain letters, spaces turned into
        // hyphens and the final "!" dropped.
        QCOMPARE(created.branch, QStringLiteral("varnel/corrigir-o-botao-de-login"));
        QCOMPARE(created.path, projectFolder("loja-online") + "/corrigir-o-botao-de-login");
        QCOMPARE(created.base, repo.head());
        QVERIFY(QFileInfo(created.path + "/README.md").isFile());
        QCOMPARE(repo.git({QStringLiteral("rev-parse"), created.branch}).trimmed(), created.base);
        // The second argument makes git run inside the new worktree; the same call without it,
        // below, asks the repository itself.
        QCOMPARE(repo.git({QStringLiteral("branch"), QStringLiteral("--show-current")}, created.path).trimmed(),
                 created.branch);
        // The user's own checkout stays on its branch.
        QCOMPARE(repo.git({QStringLiteral("branch"), QStringLiteral("--show-current")}).trimmed(),
                 QStringLiteral("main"));
    }

    void sameTitleGetsNumberedSuffixes()
    {
        TempGitRepo repo;
        QStringList branches;
        QStringList folders;
        // The first use of a title gets no number and counting starts at 2. Branch and folder must
        // carry the same number each time.
        for (int i = 0; i < 3; ++i) {
            const auto created = Worktrees::create(repo.path(), QStringLiteral("Sufixos"), QStringLiteral("Olá"));
            branches << created.branch;
            folders << QFileInfo(created.path).fileName();
        }
        QCOMPARE(branches, (QStringList{"varnel/ola", "varnel/ola-2", "varnel/ola-3"}));
        QCOMPARE(folders, (QStringList{"ola", "ola-2", "ola-3"}));
    }

    void leftoversMoveTheChoiceOn_data()
    {
        QTest::addColumn<bool>("leftoverFolder");
        QTest::addColumn<bool>("leftoverBranch");
        QTest::addColumn<QString>("project");

        // Each row has its own project because the folder left by the first row is still there
        // when the second runs; with a shared name the second row would no longer test a branch
        // alone.
        QTest::newRow("folder without branch") << true << false << QStringLiteral("Sobra Pasta");
        QTest::newRow("branch without folder") << false << true << QStringLiteral("Sobra Ramo");
    }

    void leftoversMoveTheChoiceOn()
    {
        QFETCH(bool, leftoverFolder);
        QFETCH(bool, leftoverBranch);
        QFETCH(QString, project);
        TempGitRepo repo;
        // A bare directory that git knows nothing about is enough to make the name count as taken.
        if (leftoverFolder)
            QVERIFY(QDir().mkpath(projectFolder(Worktrees::slugify(project)) + "/relatorio"));
        if (leftoverBranch)
            repo.git({QStringLiteral("branch"), QStringLiteral("varnel/relatorio")});
        const auto created = Worktrees::create(repo.path(), project, QStringLiteral("Relatório"));
        QCOMPARE(created.branch, QStringLiteral("varnel/relatorio-2"));
        QCOMPARE(QFileInfo(created.path).fileName(), QStringLiteral("relatorio-2"));
    }

    void reservedBranchIsSkipped()
    {
        TempGitRepo repo;
        // The repository is new and has no varnel/telas, yet the first result is already numbered:
        // the name itself is held back, whether or not it is in use.
        const auto created = Worktrees::create(repo.path(), QStringLiteral("Telas"), QStringLiteral("Telas"));
        QCOMPARE(created.branch, QStringLiteral("varnel/telas-2"));
        QVERIFY(!branchExists(repo, QStringLiteral("varnel/telas")));
    }

    void titleWithoutLettersBecomesTarefa()
    {
        TempGitRepo repo;
        // Nothing of this title survives as a slug, so the fallback word takes its place, without
        // a number while it is free.
        const auto created = Worktrees::create(repo.path(), QStringLiteral("Símbolos"), QStringLiteral("🚀 !!!"));
        QCOMPARE(created.branch, QStringLiteral("varnel/tarefa"));
        QCOMPARE(created.path, projectFolder("simbolos") + "/tarefa");
    }

    void projectsWithTheSameSlugShareTheFolder()
    {
        TempGitRepo first;
        TempGitRepo second;
        // Both names reduce to "meu-app". The repositories are separate, so varnel/ajuste is still
        // free in the second one, but its branch takes the folder's number anyway to keep the two
        // names paired.
        const auto a = Worktrees::create(first.path(), QStringLiteral("Meu App"), QStringLiteral("Ajuste"));
        const auto b = Worktrees::create(second.path(), QStringLiteral("meu app!"), QStringLiteral("Ajuste"));
        QCOMPARE(QFileInfo(a.path).absolutePath(), projectFolder("meu-app"));
        QCOMPARE(QFileInfo(b.path).absolutePath(), projectFolder("meu-app"));
        QCOMPARE(a.branch, QStringLiteral("varnel/ajuste"));
        QCOMPARE(b.branch, QStringLiteral("varnel/ajuste-2")); // the folder was taken, not the branch
        QVERIFY(a.path != b.path);
    }

    void forksAtAStep()
    {
        TempGitRepo repo;
        const auto task = Worktrees::create(repo.path(), QStringLiteral("Garfos"), QStringLiteral("Corrigir login"));
        repo.writeFile(QStringLiteral("x.txt"), "passo 1\n");
        // commit-tree writes a commit object without moving any branch, so the step can be reached
        // only by its hash. The fork has to start from that hash, not from the tip of the task's
        // branch.
        const QString step = repo.git({QStringLiteral("commit-tree"), QStringLiteral("HEAD^{tree}"), QStringLiteral("-p"),
                                       QStringLiteral("HEAD"), QStringLiteral("-m"), QStringLiteral("passo")})
                                 .trimmed();

        const auto first = Worktrees::fork(repo.path(), QStringLiteral("Garfos"), task.branch, 3, step);
        const auto second = Worktrees::fork(repo.path(), QStringLiteral("Garfos"), task.branch, 3, step);
        // The name is the source branch plus "-fork-t" and the number passed in, here 3. Forking
        // again at the same place adds the usual "-2" after it.
        QCOMPARE(first.branch, QStringLiteral("varnel/corrigir-login-fork-t3"));
        QCOMPARE(second.branch, QStringLiteral("varnel/corrigir-login-fork-t3-2"));
        QCOMPARE(QFileInfo(second.path).fileName(), QStringLiteral("corrigir-login-fork-t3-2"));
        QCOMPARE(repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, first.path).trimmed(), step);
    }

    void repositoryWithoutCommitsFails()
    {
        TempGitRepo repo(TempGitRepo::Start::Empty);
        try {
            Worktrees::create(repo.path(), QStringLiteral("Vazio"), QStringLiteral("Primeira"));
            // Reached only when create returns without throwing; QFAIL then ends the test.
            QFAIL("no GitError");
        } catch (const GitError &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("git rev-parse: ")), qPrintable(error.message()));
        }
        // The failure has to come before the project's folder is made, so even the parent folder
        // must be absent.
        QVERIFY(!QFileInfo::exists(projectFolder("vazio")));
    }

    void badStepCommitFailsWithGitError()
    {
        TempGitRepo repo;
        try {
            // The hash names no commit in this repository, so the error comes from the git
            // worktree command, unlike the empty repository above, where rev-parse already fails.
            Worktrees::fork(repo.path(), QStringLiteral("Garfo Ruim"), QStringLiteral("varnel/x"), 1,
                            QStringLiteral("0000000000000000000000000000000000000000"));
            QFAIL("no GitError");
        } catch (const GitError &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("git worktree: ")), qPrintable(error.message()));
        }
        QVERIFY(!branchExists(repo, QStringLiteral("varnel/x-fork-t1")));
    }
};

QTEST_GUILESS_MAIN(WorktreesTest)
#include "tst_worktrees.moc"
