#include "support/TempGitRepo.h"

#include "Git/CommitFacts.h"
#include "Git/Git.h"
#include "Git/GitError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Answers that can never change are read from git once; names that can move
// and failed reads are always asked again.
class TestCommitFacts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void treesOfCommitsAreReadOnce();
    void namesThatMoveAreReadAfresh();
    void heldPaths();

private:
    // The git programs run since the last look, as the wrapper logged them.
    int runs();

    QTemporaryDir m_tools;
    QString m_log;
};

void TestCommitFacts::init()
{
    m_log = m_tools.path() + QStringLiteral("/runs.log");
    QFile::remove(m_log);
    const QString wrapper = m_tools.path() + QStringLiteral("/git");
    QFile script(wrapper);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho run >> '" + m_log.toUtf8() + "'\nexec /usr/bin/git \"$@\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Git::setProgram(wrapper);
}

void TestCommitFacts::cleanup()
{
    Git::setProgram(QString());
}

int TestCommitFacts::runs()
{
    QFile file(m_log);
    const int count = file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    QFile::remove(m_log);
    return count;
}

void TestCommitFacts::treesOfCommitsAreReadOnce()
{
    TempGitRepo repo;
    const QString commit = repo.head();
    const QString expected = repo.git({QStringLiteral("rev-parse"), commit + QStringLiteral("^{tree}")}).trimmed();
    runs();
    QCOMPARE(CommitFacts::tree(commit, repo.path()), expected);
    QCOMPARE(runs(), 1);
    QCOMPARE(CommitFacts::tree(commit, repo.path()), expected);
    QCOMPARE(runs(), 0);

    // A tree told by the one who made the commit needs no reading at all.
    repo.writeFile(QStringLiteral("b.txt"), "b\n");
    const QString next = repo.commitAll(QStringLiteral("b"));
    const QString nextTree = repo.git({QStringLiteral("rev-parse"), next + QStringLiteral("^{tree}")}).trimmed();
    runs();
    CommitFacts::rememberTree(next, nextTree);
    QCOMPARE(CommitFacts::tree(next, repo.path()), nextTree);
    QCOMPARE(runs(), 0);

    // A commit that does not exist is an error, and is not remembered.
    const QString missing(40, QLatin1Char('e'));
    QVERIFY_THROWS_EXCEPTION(GitError, CommitFacts::tree(missing, repo.path()));
    QVERIFY_THROWS_EXCEPTION(GitError, CommitFacts::tree(missing, repo.path()));
    QCOMPARE(runs(), 2);
}

void TestCommitFacts::namesThatMoveAreReadAfresh()
{
    TempGitRepo repo;
    const QString first = CommitFacts::tree(QStringLiteral("HEAD"), repo.path());
    repo.writeFile(QStringLiteral("c.txt"), "c\n");
    repo.commitAll(QStringLiteral("c"));
    const QString second = CommitFacts::tree(QStringLiteral("HEAD"), repo.path());
    QVERIFY(first != second);
    QCOMPARE(second, repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD^{tree}")}).trimmed());
}

void TestCommitFacts::heldPaths()
{
    TempGitRepo repo;
    repo.writeFile(QStringLiteral(".claude/settings.local.json"), "{}\n");
    const QString with = repo.commitAll(QStringLiteral("settings"));
    repo.git({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral(".claude/settings.local.json")});
    const QString without = repo.commitAll(QStringLiteral("no settings"));
    const QString path = QStringLiteral(".claude/settings.local.json");
    runs();

    QVERIFY(CommitFacts::holds(with, path, repo.path()));
    QVERIFY(!CommitFacts::holds(without, path, repo.path()));
    QVERIFY(!CommitFacts::holds(with, QStringLiteral(".claude/settings"), repo.path())); // a prefix is not the path
    QVERIFY(CommitFacts::holds(with, QStringLiteral("README.md"), repo.path()));
    const int first = runs();
    QVERIFY(CommitFacts::holds(with, path, repo.path()));
    QVERIFY(!CommitFacts::holds(without, path, repo.path()));
    QCOMPARE(runs(), 0);
    QCOMPARE(first, 4);

    // An unreadable commit holds nothing, and is asked again next time.
    const QString missing(40, QLatin1Char('d'));
    QVERIFY(!CommitFacts::holds(missing, path, repo.path()));
    QVERIFY(!CommitFacts::holds(missing, path, repo.path()));
    QCOMPARE(runs(), 2);
}

QTEST_GUILESS_MAIN(TestCommitFacts)
#include "tst_commitfacts.moc"
