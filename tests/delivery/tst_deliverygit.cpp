// The git and gh steps of a delivery on real repositories: the squash on the
// task branch, merging into the project checkout, pushing to a bare remote
// on disk and through git daemon, a remote that never answers, and opening
// a pull request with a scripted gh.

#include "delivery/DeliveryTestEnv.h"

#include "Delivery/DeliveryGit.h"
#include "Git/GitError.h"
#include "Store/SerialQueue.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace DeliveryTest;
using StepsTest::TaskCopy;

namespace {

QString gitMessage(const std::function<void()> &work)
{
    try {
        work();
    } catch (const GitError &error) {
        return error.message();
    }
    return QString();
}

// A project checkout (the repository of the task copy) whose main branch
// and the task branch both changed a.txt.
void makeConflict(TaskCopy &c)
{
    c.repo->writeFile(QStringLiteral("a.txt"), "projeto\n");
    c.repo->commitAll(QStringLiteral("no projeto"));
    addStep(c, QStringLiteral("a.txt"), "tarefa\n");
}

} // namespace

class DeliveryGitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }

    void cleanup() { Delivery::setPushTimeoutSeconds(300); }

    void squashesAllStepsIntoOneCommit()
    {
        TaskCopy c = TaskCopy::make();
        addStep(c, QStringLiteral("a.txt"), "1\n");
        addStep(c, QStringLiteral("b.txt"), "2\n");
        addStep(c, QStringLiteral("a.txt"), "3\n");
        c.write(QStringLiteral("later.txt"), "not in any step\n");

        const QString made = Delivery::commitTask(c.task, QStringLiteral("  Título\n\nCorpo  \n"));
        QCOMPARE(c.git({QStringLiteral("rev-parse"), QStringLiteral("refs/heads/") + c.task.branch}).trimmed(), made);
        QCOMPARE(c.git({QStringLiteral("rev-parse"), made + QStringLiteral("^")}).trimmed(), c.task.baseCommit);
        QCOMPARE(c.git({QStringLiteral("rev-parse"), made + QStringLiteral("^{tree}")}).trimmed(),
                 c.git({QStringLiteral("rev-parse"), c.task.turns.last().commit + QStringLiteral("^{tree}")}).trimmed());
        QCOMPARE(c.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%B"), made}).trimmed(),
                 QStringLiteral("Título\n\nCorpo"));
        QCOMPARE(c.git({QStringLiteral("reflog"), QStringLiteral("-1"), QStringLiteral("--format=%gs"),
                        QStringLiteral("refs/heads/") + c.task.branch})
                     .trimmed(),
                 QStringLiteral("Varnel: levar pro projeto"));
        // The copy's files are untouched; its index now matches the squash.
        QCOMPARE(c.read(QStringLiteral("a.txt")), QByteArray("3\n"));
        QCOMPARE(c.git({QStringLiteral("status"), QStringLiteral("--porcelain")}).trimmed(), QStringLiteral("?? later.txt"));

        // Nothing new: the same commit, nothing written.
        QCOMPARE(Delivery::commitTask(c.task, QStringLiteral("outra")), made);
    }

    void squashBuildsOnTheBranchAsItIsNow_data()
    {
        QTest::addColumn<bool>("packed");
        QTest::addColumn<bool>("movedByTheAgent");
        QTest::newRow("loose branch") << false << false;
        QTest::newRow("packed branch") << true << false;
        QTest::newRow("branch moved after the step") << false << true;
        QTest::newRow("packed branch moved after the step") << true << true;
    }

    void squashBuildsOnTheBranchAsItIsNow()
    {
        QFETCH(bool, packed);
        QFETCH(bool, movedByTheAgent);
        TaskCopy c = TaskCopy::make();
        addStep(c, QStringLiteral("a.txt"), "1\n");
        if (movedByTheAgent) {
            c.write(QStringLiteral("z.txt"), "do agente\n");
            c.git({QStringLiteral("add"), QStringLiteral("z.txt")});
            c.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("agente")});
        }
        if (packed)
            c.repo->git({QStringLiteral("pack-refs"), QStringLiteral("--all")});
        const QString ref = QStringLiteral("refs/heads/") + c.task.branch;
        const QString tip = c.git({QStringLiteral("rev-parse"), ref}).trimmed();

        const QString made = Delivery::commitTask(c.task, QStringLiteral("feito"));
        QCOMPARE(c.git({QStringLiteral("rev-parse"), ref}).trimmed(), made);
        QCOMPARE(c.git({QStringLiteral("rev-parse"), made + QStringLiteral("^")}).trimmed(), tip);
        QCOMPARE(c.git({QStringLiteral("rev-parse"), made + QStringLiteral("^{tree}")}).trimmed(),
                 c.git({QStringLiteral("rev-parse"), c.task.turns.last().commit + QStringLiteral("^{tree}")}).trimmed());
    }

    void squashFallsBackToTheTitleAndNeedsAStep()
    {
        TaskCopy c = TaskCopy::make(QStringLiteral("Minha tarefa"));
        QCOMPARE(gitMessage([&] { Delivery::commitTask(c.task, QStringLiteral("x")); }),
                 QStringLiteral("Essa tarefa ainda não tem nenhum passo salvo."));
        addStep(c, QStringLiteral("a.txt"), "1\n");
        const QString made = Delivery::commitTask(c.task, QStringLiteral(" \n \n"));
        QCOMPARE(c.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s"), made}).trimmed(),
                 QStringLiteral("Minha tarefa"));
    }

    void mergesIntoTheCheckedOutBranch()
    {
        TaskCopy c = TaskCopy::make();
        addStep(c, QStringLiteral("a.txt"), "1\n");
        Delivery::commitTask(c.task, QStringLiteral("feito"));
        // Untracked files in the checkout do not stop a merge.
        c.repo->writeFile(QStringLiteral("solto.txt"), "meu\n");

        const Delivery::MergeResult result
            = Delivery::merge(c.repo->path(), c.task.branch, QStringLiteral("Varnel: feito"), true);
        QCOMPARE(result, Delivery::MergeResult::merged(c.repo->head()));
        QCOMPARE(c.repo->git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s%n%P")}).split(
                     QLatin1Char('\n'))[0],
                 QStringLiteral("Varnel: feito"));
        // Always a merge commit, never a fast-forward.
        QCOMPARE(c.repo->git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%P")})
                     .trimmed()
                     .split(QLatin1Char(' '))
                     .size(),
                 2);
        QVERIFY(QFileInfo::exists(c.repo->filePath(QStringLiteral("a.txt"))));
    }

    void refusesACheckoutWithUnsavedChanges()
    {
        TaskCopy c = TaskCopy::make();
        addStep(c, QStringLiteral("a.txt"), "1\n");
        Delivery::commitTask(c.task, QStringLiteral("feito"));
        c.repo->writeFile(QStringLiteral("README.md"), "mudei\n");
        QCOMPARE(gitMessage([&] { Delivery::merge(c.repo->path(), c.task.branch, QStringLiteral("m"), true); }),
                 QStringLiteral("Você tem mudanças não salvas em main (%1). Salve ou guarde (commit/stash) e tente de "
                                "novo.")
                     .arg(c.repo->path()));
        QCOMPARE(c.repo->git({QStringLiteral("status"), QStringLiteral("--porcelain")}).trimmed(),
                 QStringLiteral("M README.md"));
    }

    void aMergeThatCannotStartIsUndone()
    {
        // An untracked file the merge would overwrite: git refuses, the
        // checkout stays as it was, git's own sentence comes back.
        TaskCopy c = TaskCopy::make();
        addStep(c, QStringLiteral("novo.txt"), "da tarefa\n");
        Delivery::commitTask(c.task, QStringLiteral("feito"));
        c.repo->writeFile(QStringLiteral("novo.txt"), "do usuário\n");
        const QString message
            = gitMessage([&] { Delivery::merge(c.repo->path(), c.task.branch, QStringLiteral("m"), true); });
        QVERIFY2(message.startsWith(QStringLiteral("git merge: ")), qPrintable(message));
        QFile file(c.repo->filePath(QStringLiteral("novo.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("do usuário\n"));
    }

    void conflictsAreKeptOrUndone()
    {
        TaskCopy c = TaskCopy::make();
        makeConflict(c);
        Delivery::commitTask(c.task, QStringLiteral("feito"));
        const QString before = c.repo->head();

        // Not kept: the checkout is restored, the files still reported.
        QCOMPARE(Delivery::merge(c.repo->path(), c.task.branch, QStringLiteral("Varnel: x"), false),
                 Delivery::MergeResult::conflict({QStringLiteral("a.txt")}));
        QVERIFY(!QFileInfo::exists(c.repo->path() + QStringLiteral("/.git/MERGE_HEAD")));
        QCOMPARE(c.repo->head(), before);

        // Kept: the merge stays in progress with its markers.
        QCOMPARE(Delivery::merge(c.repo->path(), c.task.branch, QStringLiteral("Varnel: x"), true),
                 Delivery::MergeResult::conflict({QStringLiteral("a.txt")}));
        QVERIFY(QFileInfo::exists(c.repo->path() + QStringLiteral("/.git/MERGE_HEAD")));

        // A second delivery never stacks onto the open merge.
        const QString message
            = gitMessage([&] { Delivery::merge(c.repo->path(), c.task.branch, QStringLiteral("Varnel: x"), true); });
        QVERIFY2(message.contains(QStringLiteral("no meio de uma junção")), qPrintable(message));
        QVERIFY(QFileInfo::exists(c.repo->path() + QStringLiteral("/.git/MERGE_HEAD")));
    }

    void readsTheCheckoutAtOnce_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<std::optional<QString>>("branch");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<bool>("mergeUnfinished");
        const std::optional<QString> main(QStringLiteral("main"));
        QTest::newRow("clean") << "clean" << main << false << false;
        QTest::newRow("untracked files only") << "untracked" << main << false << false;
        QTest::newRow("modified file") << "modified" << main << true << false;
        QTest::newRow("staged new file") << "staged" << main << true << false;
        QTest::newRow("detached HEAD") << "detached" << std::optional<QString>() << false << false;
        QTest::newRow("branch whose name looks detached")
            << "oddly named" << std::optional<QString>(QStringLiteral("(detached)")) << false << false;
        QTest::newRow("unfinished merge, nothing staged") << "merging" << main << false << true;
    }

    void readsTheCheckoutAtOnce()
    {
        QFETCH(QString, setup);
        QFETCH(std::optional<QString>, branch);
        QFETCH(bool, unsaved);
        QFETCH(bool, mergeUnfinished);
        TempGitRepo repo;
        if (setup == QLatin1String("untracked"))
            repo.writeFile(QStringLiteral("solto.txt"), "x\n");
        if (setup == QLatin1String("modified"))
            repo.writeFile(QStringLiteral("README.md"), "mudei\n");
        if (setup == QLatin1String("staged")) {
            repo.writeFile(QStringLiteral("novo.txt"), "x\n");
            repo.git({QStringLiteral("add"), QStringLiteral("novo.txt")});
        }
        if (setup == QLatin1String("detached"))
            repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
        if (setup == QLatin1String("oddly named"))
            repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("(detached)")});
        if (setup == QLatin1String("merging"))
            startUsersMerge(repo, repo.path());

        const Delivery::Checkout checkout = Delivery::readCheckout(repo.path());
        QCOMPARE(checkout.branch, branch);
        QCOMPARE(checkout.unsaved, unsaved);
        QCOMPARE(checkout.mergeUnfinished, mergeUnfinished);
    }

    void neverTouchesTheUsersUnfinishedMerge_data()
    {
        QTest::addColumn<bool>("linkedWorktree");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("project checkout") << false << false;
        QTest::newRow("project is a linked worktree") << true << false;
        // git itself cannot read this merge's head, yet the merge is the
        // user's and must stay.
        QTest::newRow("unreadable merge head") << false << true;
    }

    void neverTouchesTheUsersUnfinishedMerge()
    {
        // The user's own merge with nothing staged: git status is clean, yet
        // a delivery must neither merge on top of it nor undo it.
        QFETCH(bool, linkedWorktree);
        QFETCH(bool, damaged);
        TaskCopy c = TaskCopy::make();
        addStep(c, QStringLiteral("a.txt"), "1\n");
        Delivery::commitTask(c.task, QStringLiteral("feito"));
        QTemporaryDir holder;
        QString checkout = c.repo->path();
        if (linkedWorktree) {
            checkout = QFileInfo(holder.path()).canonicalFilePath() + QStringLiteral("/outra");
            c.repo->git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                         QStringLiteral("outra"), checkout});
        }
        const QString mergeHead = startUsersMerge(*c.repo, checkout);
        const QString before = c.repo->git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, checkout).trimmed();
        const QString headFile = QDir(checkout).absoluteFilePath(
            c.repo->git({QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QStringLiteral("MERGE_HEAD")},
                        checkout).trimmed());
        if (damaged) {
            QFile file(headFile);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("not a commit\n");
        }
        auto headText = [&] {
            QFile file(headFile);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray headBefore = headText();

        const QString message
            = gitMessage([&] { Delivery::merge(checkout, c.task.branch, QStringLiteral("Varnel: x"), true); });
        QVERIFY2(message.contains(QStringLiteral("no meio de uma junção")), qPrintable(message));
        QCOMPARE(headText(), headBefore);
        if (!damaged)
            QCOMPARE(QString::fromUtf8(headBefore).trimmed(), mergeHead);
        QCOMPARE(c.repo->git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, checkout).trimmed(), before);
    }

    void aCheckoutReplacedInPlaceIsReadAfresh()
    {
        // A checkout already read once, then replaced at the same folder by
        // a worktree of another repository that is mid-merge.
        QTemporaryDir holder;
        const QString place = QFileInfo(holder.path()).canonicalFilePath() + QStringLiteral("/projeto");
        TempGitRepo first;
        first.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                   QStringLiteral("um"), place});
        QVERIFY(!Delivery::readCheckout(place).mergeUnfinished);
        first.git({QStringLiteral("worktree"), QStringLiteral("remove"), QStringLiteral("--force"), place});

        TempGitRepo second;
        second.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                    QStringLiteral("dois"), place});
        startUsersMerge(second, place);
        const Delivery::Checkout checkout = Delivery::readCheckout(place);
        QVERIFY(checkout.mergeUnfinished);
        QCOMPARE(checkout.branch, std::optional<QString>(QStringLiteral("dois")));
    }

    void reportsTheCommitTheMergeMade_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("loose refs") << "loose";
        QTest::newRow("packed refs") << "packed";
        QTest::newRow("detached HEAD") << "detached";
        QTest::newRow("no identity in git") << "anonymous";
    }

    void reportsTheCommitTheMergeMade()
    {
        QFETCH(QString, setup);
        TaskCopy c = TaskCopy::make();
        addStep(c, QStringLiteral("a.txt"), "1\n");
        Delivery::commitTask(c.task, QStringLiteral("feito"));
        if (setup == QLatin1String("packed"))
            c.repo->git({QStringLiteral("pack-refs"), QStringLiteral("--all")});
        if (setup == QLatin1String("detached"))
            c.repo->git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
        if (setup == QLatin1String("anonymous")) {
            // git must not guess a name from the machine either.
            c.repo->git({QStringLiteral("config"), QStringLiteral("--unset"), QStringLiteral("user.name")});
            c.repo->git({QStringLiteral("config"), QStringLiteral("--unset"), QStringLiteral("user.email")});
            c.repo->git({QStringLiteral("config"), QStringLiteral("user.useConfigOnly"), QStringLiteral("true")});
        }
        const QString before = c.repo->head();

        const Delivery::MergeResult result
            = Delivery::merge(c.repo->path(), c.task.branch, QStringLiteral("Varnel: feito"), true);
        QVERIFY(c.repo->head() != before);
        QCOMPARE(result, Delivery::MergeResult::merged(c.repo->head()));
        QCOMPARE(c.repo->git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%cn/%an")}).trimmed(),
                 setup == QLatin1String("anonymous") ? QStringLiteral("Varnel/Varnel") : QStringLiteral("Teste/Teste"));
    }

    void pushesToABareRemote()
    {
        TaskCopy c = TaskCopy::make();
        BareRemote remote;
        c.repo->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), remote.path()});
        QVERIFY(Delivery::hasRemote(c.repo->path(), QStringLiteral("origin")));
        QVERIFY(!Delivery::hasRemote(c.repo->path(), QStringLiteral("upstream")));

        addStep(c, QStringLiteral("a.txt"), "1\n");
        const QString made = Delivery::commitTask(c.task, QStringLiteral("feito"));
        Delivery::push(c.repo->path(), c.task.branch);
        QCOMPARE(remote.git({QStringLiteral("rev-parse"), QStringLiteral("refs/heads/") + c.task.branch}).trimmed(), made);
        QCOMPARE(c.repo->git({QStringLiteral("config"), QStringLiteral("branch.") + c.task.branch + QStringLiteral(".remote")})
                     .trimmed(),
                 QStringLiteral("origin"));
    }

    void pushesThroughGitDaemon()
    {
        GitDaemon daemon;
        if (!daemon.isRunning())
            QSKIP("git daemon did not start");
        TaskCopy c = TaskCopy::make();
        const QString url = daemon.addRepository(QStringLiteral("loja.git"));
        c.repo->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), url});
        addStep(c, QStringLiteral("a.txt"), "1\n");
        const QString made = Delivery::commitTask(c.task, QStringLiteral("feito"));
        Delivery::push(c.repo->path(), c.task.branch);
        QCOMPARE(c.repo->git({QStringLiteral("ls-remote"), url, QStringLiteral("refs/heads/") + c.task.branch})
                     .section(QLatin1Char('\t'), 0, 0),
                 made);

        // A rejected push (the remote moved on) comes back as git's sentence.
        TaskCopy other = TaskCopy::make();
        other.repo->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), url});
        other.repo->git({QStringLiteral("branch"), c.task.branch});
        const QString message = gitMessage([&] { Delivery::push(other.repo->path(), c.task.branch); });
        QVERIFY2(message.startsWith(QStringLiteral("git push: ")), qPrintable(message));
    }

    void aSilentRemoteEndsOnItsTimeOutAndFreesTheQueue()
    {
        SilentRemote silent;
        TaskCopy c = TaskCopy::make();
        c.repo->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), silent.url()});
        Delivery::setPushTimeoutSeconds(2);

        SerialQueue queue(QStringLiteral("teste"));
        const QString repo = c.repo->path();
        auto stuck = queue.run([repo] { Delivery::push(repo, QStringLiteral("main")); });
        auto next = queue.run([] { return 42; });
        QCOMPARE(settled(next), 42);
        QVERIFY(stuck.await_ready());
        const QString message = gitMessage([&] { stuck.wait(); });
        QVERIFY2(message.contains(QStringLiteral("não respondeu")), qPrintable(message));
    }

    void remoteGitNeverPrompts()
    {
        const Git::Environment env = Delivery::remoteEnvironment();
        QCOMPARE(env.value(QStringLiteral("GIT_TERMINAL_PROMPT")), QStringLiteral("0"));
        QCOMPARE(env.value(QStringLiteral("GIT_ASKPASS")), QStringLiteral("true"));
        QCOMPARE(env.value(QStringLiteral("SSH_ASKPASS")), QStringLiteral("true"));
        if (qEnvironmentVariableIsEmpty("GIT_SSH_COMMAND"))
            QVERIFY(env.value(QStringLiteral("GIT_SSH_COMMAND")).contains(QStringLiteral("BatchMode=yes")));
    }

    void remoteErrorsNeverShowPasswords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("token") << QStringLiteral("fatal: unable to access 'https://eu:ghp_abc@github.com/a/b.git/'")
                               << QStringLiteral("fatal: unable to access 'https://***@github.com/a/b.git/'");
        QTest::newRow("user only") << QStringLiteral("ssh://git@host/x") << QStringLiteral("ssh://git@host/x");
        QTest::newRow("plain") << QStringLiteral("rejected (non-fast-forward)") << QStringLiteral("rejected (non-fast-forward)");
    }

    void remoteErrorsNeverShowPasswords()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(Delivery::withoutPasswords(text), shown);
    }

    void aFailedPushHidesThePassword()
    {
        // Nothing listens there, so git fails naming the address.
        TaskCopy c = TaskCopy::make();
        c.repo->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                     QStringLiteral("http://eu:segredo123@127.0.0.1:1/x.git")});
        const QString message = gitMessage([&] { Delivery::push(c.repo->path(), QStringLiteral("main")); });
        QVERIFY2(message.startsWith(QStringLiteral("git push: ")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("segredo123")), qPrintable(message));
    }

    void opensAPullRequestWithGh()
    {
        ScriptedGh gh;
        TaskCopy c = TaskCopy::make();
        gh.answer("Warning: 1 uncommitted change\nhttps://github.com/acme/loja/pull/7\n");
        const QString url = Delivery::createPR(c.repo->path(), QStringLiteral("varnel/t"), QStringLiteral("main"),
                                               QStringLiteral("--draft"), QStringLiteral("linha 1\nlinha 2"));
        QCOMPARE(url, QStringLiteral("https://github.com/acme/loja/pull/7"));
        // Outside text goes only as the value of its option.
        const QStringList expected{QStringLiteral("pr"),
                                   QStringLiteral("create"),
                                   QStringLiteral("--head=varnel/t"),
                                   QStringLiteral("--base=main"),
                                   QStringLiteral("--title=--draft"),
                                   QStringLiteral("--body=linha 1\\nlinha 2")};
        QCOMPARE(gh.runs(), QList<QStringList>{expected});
        QCOMPARE(gh.promptSettings(), QStringList{QStringLiteral("1")});
    }

    void ghFailuresAndEmptyAddresses_data()
    {
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("error output") << QByteArray("ignored\n") << QByteArray("  no permission \n") << 1
                                      << QStringLiteral("O gh não conseguiu abrir o PR.\n\nno permission");
        QTest::newRow("only standard output") << QByteArray("a pull request already exists\n") << QByteArray() << 1
                                              << QStringLiteral("O gh não conseguiu abrir o PR.\n\na pull request already exists");
        QTest::newRow("success without an address")
            << QByteArray("\n\n") << QByteArray() << 0
            << QStringLiteral("O gh terminou sem mostrar o endereço do PR. Confira no GitHub se ele foi aberto e, se "
                              "não foi, tente de novo.");
    }

    void ghFailuresAndEmptyAddresses()
    {
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(int, status);
        QFETCH(QString, message);
        ScriptedGh gh;
        gh.answer(out, err, status);
        TempGitRepo repo;
        QCOMPARE(gitMessage([&] {
                     Delivery::createPR(repo.path(), QStringLiteral("b"), QStringLiteral("main"), QStringLiteral("t"),
                                        QStringLiteral("c"));
                 }),
                 message);
    }

    void findsToolsOnThePathFirst()
    {
        QTemporaryDir onPath, fixed;
        for (QTemporaryDir *dir : {&onPath, &fixed}) {
            QFile file(dir->filePath(QStringLiteral("gh")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        QCOMPARE(Delivery::findTool(QStringLiteral("gh"), {fixed.path()}, onPath.path()),
                 std::optional<QString>(onPath.filePath(QStringLiteral("gh"))));
        QCOMPARE(Delivery::findTool(QStringLiteral("gh"), {fixed.path()}, QString()),
                 std::optional<QString>(fixed.filePath(QStringLiteral("gh"))));
    }

    void measuresTheChange()
    {
        TaskCopy c = TaskCopy::make();
        QCOMPARE(Delivery::stat(c.task), std::optional<Delivery::ChangeSize>());
        addStep(c, QStringLiteral("a.txt"), "1\n2\n");
        addStep(c, QStringLiteral("b.txt"), "3\n");
        QCOMPARE(Delivery::stat(c.task), std::optional<Delivery::ChangeSize>(Delivery::ChangeSize{2, 3, 0}));
    }

    void currentBranchOfACheckout()
    {
        TempGitRepo repo;
        QCOMPARE(Delivery::currentBranch(repo.path()), std::optional<QString>(QStringLiteral("main")));
        repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
        QCOMPARE(Delivery::currentBranch(repo.path()), std::optional<QString>());
    }
};

QTEST_GUILESS_MAIN(DeliveryGitTest)
#include "tst_deliverygit.moc"
