// The checkout facts the home screen offers things by: the branch checked
// out (none when detached or not a checkout), whether origin is on GitHub,
// and where a tool is found.

#include "support/TempGitRepo.h"

#include "Delivery/RepoChecks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Runs the Delivery and GitHub checks against repositories and folders that each test makes for
// itself, so no test depends on what another left behind. The checkout tests build a repository,
// change it with git and then ask the checks about its path. The host rules run on plain strings
// from a data table, and the tool search runs on two folders whose files differ only in their
// permissions.
class RepoChecksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TempGitRepo::isolateGitConfiguration(); }

    void branchOfACheckout()
    {
        TempGitRepo repo;
        QCOMPARE(Delivery::currentBranch(repo.path()), std::optional(QStringLiteral("main")));
        // The slash belongs to the name: the whole "feature/login" is expected back, not just its
        // last part.
        repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature/login")});
        QCOMPARE(Delivery::currentBranch(repo.path()), std::optional(QStringLiteral("feature/login")));
    }

    void noBranchWhenDetachedOrNoCheckout()
    {
        TempGitRepo repo;
        // Detaching makes HEAD hold a commit instead of a branch, so there is no name to give
        // although this is a valid checkout.
        repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
        QCOMPARE(Delivery::currentBranch(repo.path()), std::nullopt);

        QTemporaryDir plain;
        QCOMPARE(Delivery::currentBranch(plain.path()), std::nullopt);
        // A path that does not exist has to give the same empty answer as a folder without a
        // repository.
        QCOMPARE(Delivery::currentBranch(plain.filePath(QStringLiteral("missing"))), std::nullopt);
    }

    void remotes_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<bool>("github");
        QTest::newRow("https") << "https://github.com/acme/loja.git" << true;
        QTest::newRow("https, upper case host") << "https://GitHub.com/acme/loja" << true;
        QTest::newRow("scp-like") << "git@github.com:acme/loja.git" << true;
        QTest::newRow("ssh url") << "ssh://git@github.com/acme/loja.git" << true;
        QTest::newRow("trailing newline") << "https://github.com/acme/loja.git\n" << true;
        QTest::newRow("gitlab") << "https://gitlab.com/acme/loja.git" << false;
        // Here "github.com" only begins the host name, so a check for that text at the start of
        // the host would wrongly accept it.
        QTest::newRow("look-alike host") << "https://github.com.evil.example/acme/loja" << false;
        QTest::newRow("github in the path only") << "https://example.com/github.com/loja" << false;
        QTest::newRow("local folder") << "/srv/git/loja.git" << false;
        QTest::newRow("empty") << "" << false;
    }
    void remotes()
    {
        QFETCH(QString, remote);
        QTEST(GitHub::namesGitHub(remote), "github");
    }

    void originOfACheckout()
    {
        TempGitRepo repo;
        QVERIFY(!GitHub::isGitHub(repo.path())); // no origin
        repo.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                  QStringLiteral("git@github.com:acme/loja.git")});
        QVERIFY(GitHub::isGitHub(repo.path()));
        QTemporaryDir plain;
        QVERIFY(!GitHub::isGitHub(plain.path()));
    }

    void tools()
    {
        QTemporaryDir first, second;
        const auto tool = [](const QTemporaryDir &dir, const QString &name, bool executable) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
            file.close();
            file.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                           : QFile::ReadOwner | QFile::WriteOwner);
        };
        // Both folders hold a "gh", and only the one in second has the execute bit, so the result
        // shows which file was chosen and why.
        tool(first, QStringLiteral("gh"), false);
        tool(second, QStringLiteral("gh"), true);
        const QString path = QStringLiteral("relative/bin:") + second.path();
        // A file that cannot run is passed over; the search path comes before the folders.
        QCOMPARE(Delivery::findTool(QStringLiteral("gh"), {first.path()}, path),
                 std::optional(second.filePath(QStringLiteral("gh"))));
        // With an empty search path, only the listed folders are left to supply the tool.
        QCOMPARE(Delivery::findTool(QStringLiteral("gh"), {second.path()}, QString()),
                 std::optional(second.filePath(QStringLiteral("gh"))));
        QCOMPARE(Delivery::findTool(QStringLiteral("gh"), {first.path()}, QString()), std::nullopt);
        // A name that leads out of the folder, or an empty one, finds nothing even though second
        // holds a "gh" that can run.
        QCOMPARE(Delivery::findTool(QStringLiteral("../gh"), {second.path()}, QString()), std::nullopt);
        QCOMPARE(Delivery::findTool(QString(), {second.path()}, QString()), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(RepoChecksTest)
#include "tst_repochecks.moc"
