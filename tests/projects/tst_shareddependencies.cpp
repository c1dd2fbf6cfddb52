/*
 * Runs ProjectTools::shareDependencies and ProjectTools::exclude on real git repositories in
 * temporary folders. The first links ignored dependency folders of a main checkout into a
 * worktree, and the second adds patterns to the repository's exclude file. Except for the case
 * outside a repository, a test builds a Checkout, prepares files, calls one of the two and
 * compares the result on disk. Both functions write the same exclude file, so its exact bytes are
 * checked, against a snapshot taken after the set-up or against a literal text.
 */
#include "Projects/ProjectTools.h"
#include "support/TempGitRepo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives a marker text when the file cannot be opened, so a missing file never compares equal to an
// empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the parent folders first, because QFile::open does not. WriteOnly truncates, so earlier
// content is replaced.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A repository with a committed .gitignore and a task worktree of it.
struct Checkout
{
    TempGitRepo repo;
    QTemporaryDir worktreeParent;
    QString worktree;

    explicit Checkout(const QByteArray &ignore)
    {
        // The commit has to come before the worktree is added: the new branch starts from it,
        // which also puts the same .gitignore into the worktree.
        repo.writeFile(QStringLiteral(".gitignore"), ignore);
        repo.commitAll(QStringLiteral("Ignorar dependências"));
        worktree = QFileInfo(worktreeParent.path()).canonicalFilePath() + QStringLiteral("/tarefa");
        repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                  QStringLiteral("varnel/tarefa"), worktree});
    }

    // Git reads info/exclude from the common directory, so this one file in the main checkout also
    // governs the worktree.
    QString excludeFile() const { return repo.filePath(QStringLiteral(".git/info/exclude")); }
};

} // namespace

class SharedDependenciesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linksIgnoredFolders()
    {
        Checkout checkout("node_modules/\n.venv/\nvendor/bundle/\n");
        const QString main = checkout.repo.path();
        writeAll(main + "/node_modules/leftpad/index.js", "x");
        writeAll(main + "/.venv/bin/python", "x");
        writeAll(main + "/venv/bin/python", "x"); // not ignored: stays unshared
        writeAll(main + "/vendor/bundle/gems/x", "x");
        const QByteArray excludeBefore = readAll(checkout.excludeFile());

        const QStringList linked = ProjectTools::shareDependencies(main, checkout.worktree);
        // The list is compared in order, and the names carry no trailing slash although the
        // .gitignore patterns do.
        QCOMPARE(linked, (QStringList{"node_modules", ".venv", "vendor/bundle"}));
        for (const QString &name : linked) {
            const QFileInfo link(checkout.worktree + '/' + name);
            QVERIFY2(link.isSymLink(), qPrintable(name));
            QCOMPARE(link.symLinkTarget(), main + '/' + name);
        }
        QVERIFY(!QFileInfo::exists(checkout.worktree + "/venv"));
        // For the nested vendor/bundle only the last part is a link. Its parent must be a real
        // folder in the worktree, or other content of vendor would be shared too.
        QVERIFY(QFileInfo(checkout.worktree + "/vendor").isDir());
        QVERIFY(!QFileInfo(checkout.worktree + "/vendor").isSymLink());

        const QByteArray exclude = readAll(checkout.excludeFile());
        // The leading slash ties each pattern to the top folder. The missing trailing slash
        // matters as well: git matches "node_modules/" against directories only and a symbolic
        // link is not one, so the .gitignore alone would leave the links showing as untracked.
        QCOMPARE(exclude, excludeBefore + "/node_modules\n/.venv\n/vendor/bundle\n");
        // The links do not show up as changes in the task copy.
        QCOMPARE(checkout.repo.git({QStringLiteral("status"), QStringLiteral("--porcelain")}, checkout.worktree),
                 QString());

        // A second run links nothing and leaves the exclude file as it was.
        QCOMPARE(ProjectTools::shareDependencies(main, checkout.worktree), QStringList());
        QCOMPARE(readAll(checkout.excludeFile()), exclude);
    }

    void leavesWhatIsAlreadyThere_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("working link") << QStringLiteral("link");
        // QFileInfo::exists follows links and reports false for a broken one, so this row fails if
        // existence alone decides whether the name is free.
        QTest::newRow("broken link") << QStringLiteral("broken");
    }

    void leavesWhatIsAlreadyThere()
    {
        QFETCH(QString, existing);
        Checkout checkout("node_modules/\n");
        const QString main = checkout.repo.path();
        writeAll(main + "/node_modules/a/index.js", "x");
        // The link rows point at something other than main/node_modules, so a link that was
        // replaced would show up in the target comparison below.
        const QString target = checkout.worktree + "/node_modules";
        if (existing == "folder")
            QVERIFY(QDir().mkpath(target));
        else if (existing == "link")
            QVERIFY(QFile::link(main + "/node_modules/a", target));
        else
            QVERIFY(QFile::link(main + "/nao-existe", target));
        const QByteArray excludeBefore = readAll(checkout.excludeFile());

        QCOMPARE(ProjectTools::shareDependencies(main, checkout.worktree), QStringList());
        QCOMPARE(readAll(checkout.excludeFile()), excludeBefore);
        if (existing == "folder")
            QVERIFY(!QFileInfo(target).isSymLink());
        else if (existing == "broken")
            QCOMPARE(QFileInfo(target).symLinkTarget(), main + "/nao-existe");
        else
            QCOMPARE(QFileInfo(target).symLinkTarget(), main + "/node_modules/a");
    }

    void excludeWritesTheCommonFile()
    {
        Checkout checkout("");
        const QString file = checkout.excludeFile();
        // The unfinished last line must be closed before anything is appended, or "*.log" and
        // "/.env.varnel" would merge into one pattern. "*.log" is also passed in below and must
        // not appear twice.
        writeAll(file, "# do usuário\n*.log"); // no line feed at the end
        ProjectTools::exclude({"/.env.varnel", "*.log", "/.claude"}, checkout.worktree);
        QCOMPARE(readAll(file), QByteArray("# do usuário\n*.log\n/.env.varnel\n/.claude\n"));

        // The pattern holds in the main checkout too.
        writeAll(checkout.repo.filePath(".env.varnel"), "SEGREDO=1\n");
        QCOMPARE(checkout.repo.git({QStringLiteral("status"), QStringLiteral("--porcelain")}), QString());
    }

    void excludeLeavesThePresentUntouched()
    {
        Checkout checkout("");
        const QString file = checkout.excludeFile();
        writeAll(file, "/node_modules\n/.venv\n");
        const QDateTime before = QFileInfo(file).lastModified();
        // The metadata change time also moves when a file is rewritten with the same bytes or has
        // its modification time put back, so it reveals writes that the content check misses.
        const QString changed = QString::number(QFileInfo(file).fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch());
        // Leaves a gap, so that a rewrite would get a visibly later timestamp.
        QTest::qSleep(20);
        // The patterns are given in the opposite order to the file, so being present must not
        // depend on position.
        ProjectTools::exclude({"/.venv", "/node_modules"}, checkout.repo.path());
        QCOMPARE(readAll(file), QByteArray("/node_modules\n/.venv\n"));
        QCOMPARE(QFileInfo(file).lastModified(), before);
        QCOMPARE(QString::number(QFileInfo(file).fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch()),
                 changed);
    }

    void excludeCreatesAMissingFile()
    {
        Checkout checkout("");
        QFile::remove(checkout.excludeFile());
        // With the info folder gone too, exclude has to create the folder as well as the file.
        QDir(checkout.repo.filePath(".git/info")).removeRecursively();
        ProjectTools::exclude({"/node_modules"}, checkout.worktree);
        QCOMPARE(readAll(checkout.excludeFile()), QByteArray("/node_modules\n"));
    }

    void excludeOutsideARepositoryDoesNothing()
    {
        TempGitRepo::isolateGitConfiguration();
        QTemporaryDir dir;
        ProjectTools::exclude({"/node_modules"}, dir.path());
        // Hidden is needed here, otherwise a newly created .git folder would go unnoticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // There is nothing to compare for a folder that does not exist; the call only has to
        // return normally.
        ProjectTools::exclude({"/node_modules"}, dir.filePath("nao-existe"));
    }
};

QTEST_GUILESS_MAIN(SharedDependenciesTest)
#include "tst_shareddependencies.moc"
