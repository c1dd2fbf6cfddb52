// Screenshots of a task's steps in its pull request: which steps get a row
// and which picture stands before each, the "## Telas" text, which files
// count as screenshots, and the publication to the side branch of a real
// remote (a git daemon on the loopback address standing for GitHub).

#include "delivery/DeliveryTestEnv.h"

#include "Delivery/PullRequestShots.h"
#include "Foundation/ProcessRunner.h"
#include "Foundation/Paths.h"
#include "Git/GitError.h"
#include "Preview/StepShots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace DeliveryTest;
using StepsTest::TaskCopy;

Q_DECLARE_METATYPE(QList<PRShots::Pair>)

namespace QTest {
template<>
char *toString(const QList<PRShots::Pair> &pairs)
{
    QStringList out;
    for (const PRShots::Pair &p : pairs)
        out << QStringLiteral("%1[%2<-%3]").arg(p.step).arg(p.after).arg(p.before ? QString::number(*p.before) : QStringLiteral("-"));
    return qstrdup(out.join(QLatin1Char(' ')).toUtf8().constData());
}
} // namespace QTest

namespace {

Turn turn(qint64 index)
{
    Turn t;
    t.index = index;
    t.kind = TurnKind::agent;
    t.aiTitle = QStringLiteral("Passo %1").arg(index);
    return t;
}

QList<Turn> turns(std::initializer_list<qint64> indices)
{
    QList<Turn> out;
    for (qint64 i : indices)
        out.append(turn(i));
    return out;
}

PRShots::Pair pair(qint64 step, std::optional<qint64> before)
{
    return PRShots::Pair{step, turn(step).title(), before, step};
}

void writeShot(const QUuid &task, qint64 index, const QByteArray &bytes)
{
    const QString path = StepShots::shot(task, index);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a screenshot");
}

QString gitIn(const QString &folder, const QStringList &arguments)
{
    const ProcessRunner::Output out = ProcessRunner::run(QStringLiteral("/usr/bin/git"), arguments, folder, std::nullopt, 60);
    if (out.status != 0)
        throw std::runtime_error(out.err.toStdString());
    return QString::fromUtf8(out.out);
}

} // namespace

class PullRequestShotsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }
    void cleanup() { PRShots::setWebHost(QString()); }

    void pairing_data()
    {
        QTest::addColumn<QList<Turn>>("steps");
        QTest::addColumn<qint64>("fork");
        QTest::addColumn<QList<qint64>>("shots");
        QTest::addColumn<QList<PRShots::Pair>>("pairs");
        QTest::newRow("no screenshot") << turns({1, 2, 3}) << qint64(0) << QList<qint64>{} << QList<PRShots::Pair>{};
        QTest::newRow("the first has nothing before it")
            << turns({1, 2}) << qint64(0) << QList<qint64>{1, 2} << QList<PRShots::Pair>{pair(1, {}), pair(2, 1)};
        QTest::newRow("a step without one is passed over")
            << turns({1, 2, 3}) << qint64(0) << QList<qint64>{1, 3} << QList<PRShots::Pair>{pair(1, {}), pair(3, 1)};
        QTest::newRow("a fork's inherited step stands before")
            << turns({1, 2, 3, 4, 5}) << qint64(3) << QList<qint64>{2, 4} << QList<PRShots::Pair>{pair(4, 2)};
        QTest::newRow("at most eight, the newest")
            << turns({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) << qint64(0)
            << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}
            << QList<PRShots::Pair>{pair(4, 3), pair(5, 4), pair(6, 5), pair(7, 6),
                                    pair(8, 7), pair(9, 8), pair(10, 9), pair(11, 10)};
        QTest::newRow("steps out of order") << turns({3, 1, 2}) << qint64(0) << QList<qint64>{1, 3}
                                            << QList<PRShots::Pair>{pair(1, {}), pair(3, 1)};
    }

    void pairing()
    {
        QFETCH(QList<Turn>, steps);
        QFETCH(qint64, fork);
        QFETCH(QList<qint64>, shots);
        QTEST(PRShots::pairs(steps, fork, [&](qint64 i) { return shots.contains(i); }), "pairs");
    }

    void sectionText()
    {
        QList<PRShots::Pair> rows{{1, QStringLiteral("Barra | quebra\nlinha <b> & >"), std::nullopt, 1},
                                  {3, QStringLiteral("Outro"), 1, 3},
                                  {4, QStringLiteral("Sem foto"), 3, 4}};
        const QString text = PRShots::markdown(rows, [](qint64 n) -> std::optional<QString> {
            if (n == 4)
                return std::nullopt;
            return QStringLiteral("https://h/p-%1.png").arg(n);
        });
        QCOMPARE(text,
                 QStringLiteral(
                     "## Telas\n\n| Passo | Antes | Depois |\n| --- | --- | --- |\n"
                     "| 1 · Barra \\| quebra linha &lt;b> & > | — | <img src=\"https://h/p-1.png\" alt=\"Depois do passo 1\" width=\"420\"> |\n"
                     "| 3 · Outro | <img src=\"https://h/p-1.png\" alt=\"Antes do passo 1\" width=\"420\"> | <img src=\"https://h/p-3.png\" alt=\"Depois do passo 3\" width=\"420\"> |\n"
                     "| 4 · Sem foto | <img src=\"https://h/p-3.png\" alt=\"Antes do passo 3\" width=\"420\"> | — |\n"
                     "\n<sub>Fotos tiradas pela prévia do Varnel, guardadas no branch `varnel/telas`.</sub>"));
        QCOMPARE(PRShots::markdown({}, [](qint64) { return std::optional<QString>(); }), QString());
        QCOMPARE(PRShots::rawURL(QStringLiteral("acme"), QStringLiteral("loja"), QStringLiteral("f-abc123/passo-2.png")),
                 QStringLiteral("https://github.com/acme/loja/blob/varnel/telas/f-abc123/passo-2.png?raw=true"));
    }

    void githubNames_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("names");
        QTest::newRow("https") << "https://github.com/acme/loja.git" << "acme/loja";
        QTest::newRow("https with a token") << "https://x:tok@github.com/acme/loja" << "acme/loja";
        QTest::newRow("scp-like") << "git@github.com:acme/loja.git" << "acme/loja";
        QTest::newRow("ssh with a port") << "ssh://git@github.com:22/acme/loja.git/" << "acme/loja";
        QTest::newRow("upper-case host") << "https://GitHub.com/acme/loja" << "acme/loja";
        QTest::newRow("only one .git goes") << "https://github.com/acme/loja.git.git" << "acme/loja.git";
        QTest::newRow("another host") << "https://github.com.evil.org/acme/loja" << "";
        QTest::newRow("the host in the path") << "https://gitlab.com/github.com/loja" << "";
        QTest::newRow("a local folder") << "/srv/git/loja.git" << "";
        QTest::newRow("no repository") << "https://github.com/acme" << "";
        QTest::newRow("a quote in a name") << "https://github.com/ac\"me/loja" << "";
        QTest::newRow("empty") << "" << "";
    }

    void githubNames()
    {
        QFETCH(QString, remote);
        const auto names = PRShots::ownerRepo(remote);
        QTEST(names ? names->first + QLatin1Char('/') + names->second : QString(), "names");
    }

    void onlyTheDataFolderScreenshotsCount()
    {
        TaskItem task;
        task.id = QUuid::createUuid();
        task.title = QStringLiteral("Fotos");
        task.turns = turns({1, 2, 3, 4});
        writeShot(task.id, 1, "png 1");
        // A link to a file elsewhere is not a screenshot.
        QTemporaryDir elsewhere;
        QFile::link(elsewhere.filePath(QStringLiteral("secreto")), StepShots::shot(task.id, 2));
        QFile secret(elsewhere.filePath(QStringLiteral("secreto")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("id_rsa");
        secret.close();
        // Nor is a picture past the size limit.
        QFile big(StepShots::shot(task.id, 3));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(StepShots::maxFileBytes + 1));
        big.close();
        writeShot(task.id, 4, "png 4");
        QCOMPARE(PRShots::pairs(task), (QList<PRShots::Pair>{pair(1, {}), pair(4, 1)}));
    }

    void noScreenshotRunsNoGit()
    {
        TaskItem task;
        task.id = QUuid::createUuid();
        task.turns = turns({1});
        // Any git command in a folder that does not exist would throw.
        QCOMPARE(PRShots::section(task, QStringLiteral("/nao/existe"), QStringLiteral("origin")), std::optional<QString>());
    }

    void aRemoteElsewhereIsRefused()
    {
        TaskCopy copy = TaskCopy::make(QStringLiteral("Longe"));
        copy.repo->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                        QStringLiteral("https://gitlab.com/acme/loja.git")});
        addStep(copy, QStringLiteral("a.txt"), "1\n");
        writeShot(copy.task.id, copy.task.turns.last().index, "png");
        try {
            PRShots::section(copy.task, copy.repo->path(), QStringLiteral("origin"));
            QFAIL("no error");
        } catch (const GitError &e) {
            QCOMPARE(e.message(), QStringLiteral("o remoto origin não é do GitHub"));
        }
    }

    void publishesToTheSideBranch()
    {
        GitDaemon daemon;
        if (!daemon.isRunning())
            QSKIP("git daemon is not available");
        PRShots::setWebHost(QStringLiteral("127.0.0.1"));
        const QString address = daemon.addRepository(QStringLiteral("acme/loja.git"));
        const QString bare = daemon.folder() + QStringLiteral("/acme/loja.git");

        TaskCopy a = TaskCopy::make(QStringLiteral("Tela de login"));
        a.repo->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), address});
        addStep(a, QStringLiteral("a.txt"), "1\n");
        addStep(a, QStringLiteral("a.txt"), "2\n");
        writeShot(a.task.id, a.task.turns.at(0).index, "antes");
        writeShot(a.task.id, a.task.turns.at(1).index, "depois");
        const QString headBefore = a.repo->head();
        const QString folder = PRShots::folderName(a.task);
        QVERIFY(folder.startsWith(QStringLiteral("tela-de-login-")));

        const std::optional<QString> first = PRShots::section(a.task, a.repo->path(), QStringLiteral("origin"));
        QVERIFY(first);
        const QString link = QStringLiteral("https://127.0.0.1/acme/loja/blob/varnel/telas/") + folder
            + QStringLiteral("/passo-%1.png?raw=true").arg(a.task.turns.at(1).index);
        QVERIFY2(first->contains(QStringLiteral("<img src=\"") + link), qPrintable(*first));

        const QString tip = gitIn(bare, {QStringLiteral("rev-parse"), QStringLiteral("refs/heads/varnel/telas")}).trimmed();
        QCOMPARE(gitIn(bare, {QStringLiteral("log"), QStringLiteral("--format=%P|%s"), tip}).trimmed(),
                 QStringLiteral("|Varnel: telas de ") + folder);
        const QByteArray readme = gitIn(bare, {QStringLiteral("show"), tip + QStringLiteral(":README.md")}).toUtf8();
        QCOMPARE(readme.size(), 175);
        QVERIFY(readme.endsWith("perdem as fotos.\n"));
        QCOMPARE(gitIn(bare, {QStringLiteral("show"), tip + QStringLiteral(":") + folder + QStringLiteral("/passo-1.png")}),
                 QStringLiteral("antes"));
        QCOMPARE(a.git({QStringLiteral("rev-parse"), QStringLiteral("refs/varnel/telas")}).trimmed(), tip);
        // The user's checkout and branches are untouched.
        QCOMPARE(a.repo->head(), headBefore);
        QVERIFY(a.repo->git({QStringLiteral("status"), QStringLiteral("--porcelain")}).trimmed().isEmpty());
        QVERIFY(!a.repo->git({QStringLiteral("branch"), QStringLiteral("--list"), QStringLiteral("varnel/telas")})
                     .contains(QStringLiteral("telas")));

        // The same screenshots again: no new commit, the same text.
        QCOMPARE(PRShots::section(a.task, a.repo->path(), QStringLiteral("origin")), first);
        QCOMPARE(gitIn(bare, {QStringLiteral("rev-parse"), QStringLiteral("refs/heads/varnel/telas")}).trimmed(), tip);

        // Another repository publishes its task; this one's next publication
        // fetches that tip first (without FETCH_HEAD) and keeps both folders.
        TaskCopy b = TaskCopy::make(QStringLiteral("Carrinho"));
        b.repo->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), address});
        addStep(b, QStringLiteral("b.txt"), "1\n");
        writeShot(b.task.id, b.task.turns.at(0).index, "carrinho");
        QVERIFY(PRShots::section(b.task, b.repo->path(), QStringLiteral("origin")));
        const QString otherTip = gitIn(bare, {QStringLiteral("rev-parse"), QStringLiteral("refs/heads/varnel/telas")}).trimmed();
        QCOMPARE(gitIn(bare, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%P"), otherTip}).trimmed(), tip);

        writeShot(a.task.id, a.task.turns.at(1).index, "depois, refeita");
        QVERIFY(PRShots::section(a.task, a.repo->path(), QStringLiteral("origin")));
        QVERIFY(!QFileInfo::exists(a.repo->filePath(QStringLiteral(".git/FETCH_HEAD"))));
        const QString last = gitIn(bare, {QStringLiteral("rev-parse"), QStringLiteral("refs/heads/varnel/telas")}).trimmed();
        QCOMPARE(gitIn(bare, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%P"), last}).trimmed(), otherTip);
        const QStringList root = gitIn(bare, {QStringLiteral("ls-tree"), QStringLiteral("--name-only"), last})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(root, (QStringList{QStringLiteral("README.md"), PRShots::folderName(b.task), folder}));
        QCOMPARE(gitIn(bare, {QStringLiteral("show"), last + QStringLiteral(":") + folder + QStringLiteral("/passo-2.png")}),
                 QStringLiteral("depois, refeita"));
    }

    void aPublicationOvertakenIsMadeAgainOnTop()
    {
        GitDaemon daemon;
        if (!daemon.isRunning())
            QSKIP("git daemon is not available");
        PRShots::setWebHost(QStringLiteral("127.0.0.1"));
        const QString address = daemon.addRepository(QStringLiteral("acme/corrida.git"));
        const QString bare = daemon.folder() + QStringLiteral("/acme/corrida.git");

        TaskCopy a = TaskCopy::make(QStringLiteral("Corrida"));
        a.repo->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), address});
        addStep(a, QStringLiteral("a.txt"), "1\n");
        writeShot(a.task.id, a.task.turns.at(0).index, "primeira");
        QVERIFY(PRShots::section(a.task, a.repo->path(), QStringLiteral("origin")));
        const QString first = gitIn(bare, {QStringLiteral("rev-parse"), QStringLiteral("refs/heads/varnel/telas")}).trimmed();

        // Another delivery's commit on top of the same tip, with its own folder.
        const QString folderTree = gitIn(bare, {QStringLiteral("rev-parse"),
                                                first + QStringLiteral(":") + PRShots::folderName(a.task)}).trimmed();
        QByteArray listing = gitIn(bare, {QStringLiteral("ls-tree"), first}).toUtf8();
        listing += "040000 tree " + folderTree.toUtf8() + "\toutra-tarefa-abc123\n";
        QProcess mktree;
        mktree.setWorkingDirectory(bare);
        mktree.start(QStringLiteral("/usr/bin/git"), {QStringLiteral("mktree")});
        QVERIFY(mktree.waitForStarted());
        mktree.write(listing);
        mktree.closeWriteChannel();
        QVERIFY(mktree.waitForFinished());
        const QString otherTree = QString::fromUtf8(mktree.readAllStandardOutput()).trimmed();
        const QString other = gitIn(bare, {QStringLiteral("-c"), QStringLiteral("user.name=Outra"), QStringLiteral("-c"),
                                           QStringLiteral("user.email=outra@example.com"), QStringLiteral("commit-tree"),
                                           otherTree, QStringLiteral("-p"), first, QStringLiteral("-m"),
                                           QStringLiteral("outra")})
                                  .trimmed();

        // It lands while this publication is already on its way: right
        // before this repository's push sends anything.
        const QString hook = a.repo->filePath(QStringLiteral(".git/hooks/pre-push"));
        QFile file(hook);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n"
                   "unset GIT_DIR GIT_INDEX_FILE GIT_WORK_TREE\n"
                   "[ -f \"$0.done\" ] && exit 0\n"
                   "touch \"$0.done\"\n"
                   "exec /usr/bin/git -C '" + bare.toUtf8() + "' update-ref refs/heads/varnel/telas " + other.toUtf8()
                   + " " + first.toUtf8() + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        writeShot(a.task.id, a.task.turns.at(0).index, "segunda");
        QVERIFY(PRShots::section(a.task, a.repo->path(), QStringLiteral("origin")));
        QVERIFY(QFileInfo::exists(hook + QStringLiteral(".done")));
        const QString last = gitIn(bare, {QStringLiteral("rev-parse"), QStringLiteral("refs/heads/varnel/telas")}).trimmed();
        QCOMPARE(gitIn(bare, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%P"), last}).trimmed(), other);
        const QStringList root = gitIn(bare, {QStringLiteral("ls-tree"), QStringLiteral("--name-only"), last})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(root, (QStringList{QStringLiteral("README.md"), PRShots::folderName(a.task),
                                    QStringLiteral("outra-tarefa-abc123")}));
        QCOMPARE(gitIn(bare, {QStringLiteral("show"), last + QStringLiteral(":") + PRShots::folderName(a.task)
                                                          + QStringLiteral("/passo-1.png")}),
                 QStringLiteral("segunda"));
    }

    void aFileWhereTheFolderGoesIsReplaced()
    {
        GitDaemon daemon;
        if (!daemon.isRunning())
            QSKIP("git daemon is not available");
        PRShots::setWebHost(QStringLiteral("127.0.0.1"));
        const QString address = daemon.addRepository(QStringLiteral("acme/arquivo.git"));
        const QString bare = daemon.folder() + QStringLiteral("/acme/arquivo.git");

        TaskCopy a = TaskCopy::make(QStringLiteral("Pasta"));
        a.repo->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), address});
        addStep(a, QStringLiteral("a.txt"), "1\n");
        writeShot(a.task.id, a.task.turns.at(0).index, "foto");
        const QString folder = PRShots::folderName(a.task);

        // The branch already holds a file under the task folder's name.
        const QString blob = gitIn(bare, {QStringLiteral("hash-object"), QStringLiteral("-w"), QStringLiteral("--"),
                                          StepShots::shot(a.task.id, a.task.turns.at(0).index)})
                                 .trimmed();
        QProcess mktree;
        mktree.setWorkingDirectory(bare);
        mktree.start(QStringLiteral("/usr/bin/git"), {QStringLiteral("mktree")});
        QVERIFY(mktree.waitForStarted());
        mktree.write("100644 blob " + blob.toUtf8() + "\t" + folder.toUtf8() + "\n");
        mktree.closeWriteChannel();
        QVERIFY(mktree.waitForFinished());
        const QString tree = QString::fromUtf8(mktree.readAllStandardOutput()).trimmed();
        const QString start = gitIn(bare, {QStringLiteral("-c"), QStringLiteral("user.name=X"), QStringLiteral("-c"),
                                           QStringLiteral("user.email=x@example.com"), QStringLiteral("commit-tree"), tree,
                                           QStringLiteral("-m"), QStringLiteral("inicio")})
                                  .trimmed();
        gitIn(bare, {QStringLiteral("update-ref"), QStringLiteral("refs/heads/varnel/telas"), start});

        QVERIFY(PRShots::section(a.task, a.repo->path(), QStringLiteral("origin")));
        const QString last = gitIn(bare, {QStringLiteral("rev-parse"), QStringLiteral("refs/heads/varnel/telas")}).trimmed();
        QCOMPARE(gitIn(bare, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%P"), last}).trimmed(), start);
        QCOMPARE(gitIn(bare, {QStringLiteral("ls-tree"), last, folder}).section(QLatin1Char(' '), 0, 1),
                 QStringLiteral("040000 tree"));
        QCOMPARE(gitIn(bare, {QStringLiteral("ls-tree"), QStringLiteral("--name-only"), last + QStringLiteral(":") + folder})
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList{QStringLiteral("passo-1.png")});
        // Not the creation of the branch: no README is added.
        QVERIFY(gitIn(bare, {QStringLiteral("ls-tree"), QStringLiteral("--name-only"), last}).indexOf(QStringLiteral("README")) < 0);
    }
};

QTEST_GUILESS_MAIN(PullRequestShotsTest)
#include "tst_prshots.moc"
