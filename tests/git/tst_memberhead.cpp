// A team member's copy on a detached HEAD: the app moves the task's branch
// after the member's commits only forward, and a delivery's commit carries
// the member's HEAD along.

#include "support/TempGitRepo.h"

#include "Git/MemberHead.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestMemberHead : public QObject
{
    Q_OBJECT

private:
    // Branches are shared by all worktrees, but each has its own HEAD, so a question about the
    // member's HEAD has to pass the copy as `in`.
    static QString rev(const TempGitRepo &repo, const QString &what, const QString &in = {})
    {
        return repo.git({QStringLiteral("rev-parse"), what}, in).trimmed();
    }

private Q_SLOTS:
    void follow_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("moves");
        // The only row where the branch may move: HEAD is detached, no rebase is open and the new
        // commits sit on top of the branch.
        QTest::newRow("two commits on the detached HEAD") << "commits" << true;
        QTest::newRow("HEAD back on a branch") << "branch" << false;
        QTest::newRow("history rewritten below the branch") << "rewrite" << false;
        QTest::newRow("a rebase under way") << "rebasing" << false;
    }

    void follow()
    {
        QFETCH(QString, after);
        QFETCH(bool, moves);
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        QTemporaryDir place;
        const QString copy = place.filePath(QStringLiteral("copia"));
        repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                  QStringLiteral("varnel/m"), copy});
        // On a checked out branch git itself would move varnel/m with each commit, leaving nothing
        // to follow.
        MemberHead::detach(copy);
        // With --abbrev-ref git prints the branch name, or the plain word "HEAD" when detached.
        QCOMPARE(repo.git({QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("HEAD")}, copy)
                     .trimmed(),
                 QStringLiteral("HEAD"));
        const QString start = rev(repo, QStringLiteral("varnel/m"));
        const QString mainTip = rev(repo, QStringLiteral("main"));
        auto commit = [&](const QString &message) {
            repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
                      message},
                     copy);
        };
        commit(QStringLiteral("um"));
        commit(QStringLiteral("dois"));
        if (after == QLatin1String("branch")) {
            repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("outra")}, copy);
        } else if (after == QLatin1String("rewrite")) {
            // The branch already followed "dois"; the member then rewrites it.
            QCOMPARE(MemberHead::follow(copy, QStringLiteral("varnel/m")), rev(repo, QStringLiteral("HEAD"), copy));
            // The amended commit replaces "dois" and has "um" as its parent. The branch still
            // points at "dois", which is no longer in the history of HEAD, so moving it would not
            // be a step forward.
            repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"),
                      QStringLiteral("--amend"), QStringLiteral("-m"), QStringLiteral("dois emendado")},
                     copy);
        } else if (after == QLatin1String("rebasing")) {
            // A rebase-merge folder is how git marks a rebase under way. In a linked worktree
            // --git-dir prints an absolute path, so the folder is made in the right place whatever
            // the test's working folder is.
            QVERIFY(QDir().mkpath(repo.git({QStringLiteral("rev-parse"), QStringLiteral("--git-dir")}, copy).trimmed()
                                  + QStringLiteral("/rebase-merge")));
        }
        // Read after the setup, because in the "rewrite" row the first follow() has already moved
        // the branch from the start to "dois".
        const QString before = rev(repo, QStringLiteral("varnel/m"));
        const std::optional<QString> moved = MemberHead::follow(copy, QStringLiteral("varnel/m"));
        QCOMPARE(moved.has_value(), moves);
        if (moves)
            QCOMPARE(rev(repo, QStringLiteral("varnel/m")), rev(repo, QStringLiteral("HEAD"), copy));
        else
            QCOMPARE(rev(repo, QStringLiteral("varnel/m")), before);
        // Apart from that row the branch must still be where it began: commits on a detached HEAD
        // do not move it by themselves.
        QVERIFY(before == start || after == QLatin1String("rewrite"));
        QCOMPARE(rev(repo, QStringLiteral("main")), mainTip);
    }

    // The app's own commit on the branch takes the member's HEAD along only
    // from where the branch was.
    void carry()
    {
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        QTemporaryDir place;
        const QString copy = place.filePath(QStringLiteral("copia"));
        repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                  QStringLiteral("varnel/m"), copy});
        MemberHead::detach(copy);
        const QString tip = rev(repo, QStringLiteral("HEAD"), copy);
        // commit-tree only writes a commit on top of tip and prints its id. No branch or HEAD
        // moves, so any later change of HEAD comes from carry().
        const QString other = repo.git({QStringLiteral("commit-tree"), QStringLiteral("HEAD^{tree}"), QStringLiteral("-p"),
                                        tip, QStringLiteral("-m"), QStringLiteral("entrega")})
                                  .trimmed();
        // The second argument says where the branch was. It does not match the member's HEAD here,
        // so HEAD stays at tip.
        MemberHead::carry(copy, QStringLiteral("0000000000000000000000000000000000000000"), other);
        QCOMPARE(rev(repo, QStringLiteral("HEAD"), copy), tip);
        // Now it matches, and HEAD goes on to the delivery's commit.
        MemberHead::carry(copy, tip, other);
        QCOMPARE(rev(repo, QStringLiteral("HEAD"), copy), other);
    }
};

QTEST_GUILESS_MAIN(TestMemberHead)
#include "tst_memberhead.moc"
