/*
 * Compares GitDirs with git itself over several checkout layouts: a plain checkout, a subfolder, a
 * linked worktree and a clone whose repository folder lies elsewhere. layout() builds the
 * checkout, then the tests put the same question to git and to GitDirs, or bring about a state
 * that GitDirs must notice. The repository and the holder folder are locals of each test, so the
 * checkout lives as long as they do.
 */
#include "support/TempGitRepo.h"

#include "Git/GitDirs.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// git's folders and refs read from its own files answer what git answers,
// for every way a checkout can be laid out, and give way to git where the
// files say nothing.
class TestGitDirs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before any repository is made, so that the settings of the machine's user do
        // not change the answers.
        TempGitRepo::isolateGitConfiguration();
        // Clones carry no name of their own.
        for (const char *name : {"GIT_AUTHOR_NAME", "GIT_COMMITTER_NAME"})
            qputenv(name, "Teste");
        // The "separate" layout is a clone, and git clone does not copy the source's own
        // configuration; commit-tree would find no identity there.
        for (const char *name : {"GIT_AUTHOR_EMAIL", "GIT_COMMITTER_EMAIL"})
            qputenv(name, "teste@example.com");
    }
    void foldersAsGitSeesThem_data();
    void foldersAsGitSeesThem();
    void refsAsGitSeesThem_data();
    void refsAsGitSeesThem();
    void mergeInProgressIsSeenInEveryLayout();
};

namespace {

QString canonical(const QString &path)
{
    // Resolves symbolic links and ".." so that two spellings of one folder compare equal, as when
    // the temporary folder is itself reached through a link.
    return QFileInfo(path).canonicalFilePath();
}

// The checkout of the given layout inside `holder`, made from `repo`.
QString layout(const TempGitRepo &repo, const QString &kind, const QString &holder)
{
    if (kind == QLatin1String("project checkout"))
        return repo.path();
    if (kind == QLatin1String("subfolder")) {
        // The file is only there to make the folder exist; it is not committed.
        repo.writeFile(QStringLiteral("sub/x.txt"), "x\n");
        return repo.filePath(QStringLiteral("sub"));
    }
    if (kind == QLatin1String("linked worktree")) {
        const QString place = holder + QStringLiteral("/copia");
        // In a linked worktree .git is a file that points to a folder of its own under the main
        // repository. This is the layout where gitDir and commonDir differ.
        repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                  QStringLiteral("copia"), place});
        return place;
    }
    // A checkout whose repository folder lives elsewhere.
    const QString place = holder + QStringLiteral("/separado");
    // Here .git is a file too, but the folder it names is a whole repository, so both folders are
    // the same. Any kind not matched above ends up here.
    repo.git({QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--separate-git-dir"),
              holder + QStringLiteral("/separado.git"), repo.path(), place});
    return place;
}

} // namespace

void TestGitDirs::foldersAsGitSeesThem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("project checkout") << "project checkout";
    QTest::newRow("subfolder of a checkout") << "subfolder";
    QTest::newRow("linked worktree") << "linked worktree";
    QTest::newRow("separate repository folder") << "separate";
}

void TestGitDirs::foldersAsGitSeesThem()
{
    QFETCH(QString, kind);
    TempGitRepo repo;
    QTemporaryDir holder;
    const QString checkout = layout(repo, kind, canonical(holder.path()));
    // git answers one line per option in the order asked: first the git folder, then the common
    // one.
    const QStringList asked = repo.git({QStringLiteral("rev-parse"), QStringLiteral("--absolute-git-dir"),
                                        QStringLiteral("--git-common-dir")},
                                       checkout)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const GitDirs::Dirs dirs = GitDirs::of(checkout);
    QCOMPARE(canonical(dirs.gitDir), canonical(asked.value(0)));
    // git may print the common folder relative to where it ran, such as ".git", so it is resolved
    // against the checkout. An absolute path passes through unchanged.
    QCOMPARE(canonical(dirs.commonDir), canonical(QDir(checkout).absoluteFilePath(asked.value(1))));
}

void TestGitDirs::refsAsGitSeesThem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("packed");
    QTest::addColumn<bool>("detached");
    QTest::newRow("loose, on a branch") << "project checkout" << false << false;
    QTest::newRow("packed, on a branch") << "project checkout" << true << false;
    QTest::newRow("detached") << "project checkout" << false << true;
    QTest::newRow("linked worktree") << "linked worktree" << false << false;
    QTest::newRow("linked worktree, packed") << "linked worktree" << true << false;
}

void TestGitDirs::refsAsGitSeesThem()
{
    QFETCH(QString, kind);
    QFETCH(bool, packed);
    QFETCH(bool, detached);
    TempGitRepo repo;
    QTemporaryDir holder;
    const QString checkout = layout(repo, kind, canonical(holder.path()));
    repo.writeFile(QStringLiteral("mais.txt"), "mais\n");
    // Commits on main after the layout is made. A linked worktree stays on "copia" at the older
    // commit, so its HEAD and the tip of main differ and cannot be mistaken for each other.
    repo.commitAll(QStringLiteral("mais"));
    if (packed)
        repo.git({QStringLiteral("pack-refs"), QStringLiteral("--all")});
    if (detached)
        repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")}, checkout);

    const GitDirs::Dirs dirs = GitDirs::of(checkout);
    const QString head = repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, checkout).trimmed();
    const QString mainTip = repo.git({QStringLiteral("rev-parse"), QStringLiteral("refs/heads/main")}).trimmed();
    // A packed branch is never guessed: the caller asks git.
    const std::optional<QString> none;
    // A detached HEAD holds the commit id itself, so it could be read even with packed refs. On a
    // branch HEAD only names the ref, whose own file is gone once packed.
    QCOMPARE(GitDirs::headCommit(dirs), packed && !detached ? none : std::optional<QString>(head));
    QCOMPARE(GitDirs::branchTip(dirs, QStringLiteral("main")), packed ? none : std::optional<QString>(mainTip));
    // An unknown branch gives the same empty answer as a packed one; the caller cannot tell them
    // apart without asking git.
    QCOMPARE(GitDirs::branchTip(dirs, QStringLiteral("nao-existe")), none);
    // Counted from refs/heads this path leads to the HEAD file of the repository, which holds a
    // real commit id in the detached row. A name must not climb out of the branches folder.
    QCOMPARE(GitDirs::branchTip(dirs, QStringLiteral("../../HEAD")), none);
}

void TestGitDirs::mergeInProgressIsSeenInEveryLayout()
{
    for (const QString &kind : {QStringLiteral("project checkout"), QStringLiteral("subfolder"),
                               QStringLiteral("linked worktree"), QStringLiteral("separate")}) {
        TempGitRepo repo;
        QTemporaryDir holder;
        const QString checkout = layout(repo, kind, canonical(holder.path()));
        QVERIFY2(!GitDirs::mergeInProgress(checkout), qPrintable(kind));
        // A side commit ahead of HEAD, taken in without committing.
        const QString side = repo.git({QStringLiteral("commit-tree"), QStringLiteral("HEAD^{tree}"), QStringLiteral("-p"),
                                       QStringLiteral("HEAD"), QStringLiteral("-m"), QStringLiteral("lado")},
                                      checkout)
                                 .trimmed();
        repo.git({QStringLiteral("branch"), QStringLiteral("lado"), side}, checkout);
        // The side commit is a child of HEAD, so without --no-ff git would just move forward and
        // no merge would be pending. --no-commit stops before the end, and "ours" keeps the files
        // as they are, so only git's record of the merge gives it away.
        repo.git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("--no-commit"), QStringLiteral("--no-ff"),
                  QStringLiteral("-s"), QStringLiteral("ours"), QStringLiteral("lado")},
                 checkout);
        QVERIFY2(GitDirs::mergeInProgress(checkout), qPrintable(kind));
    }
}

QTEST_GUILESS_MAIN(TestGitDirs)
#include "tst_gitdirs.moc"
