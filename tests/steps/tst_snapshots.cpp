// Steps as commits on real task copies: the chain of steps, what goes into
// them, and that the copy's own index, HEAD and branch are never touched.

#include "steps/StepsTestEnv.h"

#include "Git/GitError.h"
#include "Steps/Snapshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace StepsTest;

// Takes steps of throwaway task copies with Snapshots::take and reads the resulting commits back
// with plain git. The usual path is TaskCopy::make, some writes in the copy, then step(), which
// takes the step and appends it to c.task.turns so that the next one builds on it. Calling take
// directly leaves that list as it was, which the tests use when they expect no step or need no
// further one. Every test makes its own copy, so nothing carries over between them.
class SnapshotsTest : public QObject
{
    Q_OBJECT

private:
    // What a step must leave as it found it: the copy's status, HEAD commit and branch, and the
    // status of the main repository. The raw git output is kept, so a plain string comparison is
    // enough.
    struct UserState
    {
        QString status;
        QString head;
        QString branch;
        QString mainStatus;
    };

    static UserState userState(const TaskCopy &c)
    {
        // With -uall, status lists each untracked file instead of just its folder, so a change
        // inside a new folder shows up as well.
        return {c.git({QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-uall")}),
                c.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}),
                c.git({QStringLiteral("symbolic-ref"), QStringLiteral("HEAD")}),
                c.repo->git({QStringLiteral("status"), QStringLiteral("--porcelain=v1")})};
    }

    // Takes a step that is expected to exist. Force is on by default, so a copy without changes
    // still gives one; pass false where the test relies on a real change.
    static Turn step(TaskCopy &c, TurnKind kind = TurnKind::agent, bool force = true,
                     std::optional<QString> prompt = std::nullopt)
    {
        std::optional<Turn> t = Snapshots::take(c.task, kind, prompt, std::nullopt, force);
        // QVERIFY cannot be used here: on failure it returns without a value, and this function
        // has to return a Turn.
        if (!t)
            throw std::runtime_error("no step made");
        // The next take gets its number and parent from the turns on the task, so a step left out
        // here would not be part of the chain.
        c.task.turns.append(*t);
        return *t;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void stepsChainWithoutTouchingTheCopysOwnGitState()
    {
        TaskCopy c = TaskCopy::make();
        c.write(QStringLiteral("README.md"), "# Projeto de teste\nmais uma linha\n");
        c.write(QStringLiteral("novo.txt"), "a\nb\nc\n");
        // The size is given because the data starts with a zero byte; without it the array would
        // end there and be empty. The zero also makes git treat the file as binary, so it counts
        // as a file with no added lines.
        c.write(QStringLiteral("imagem.bin"), QByteArray("\x00\x01\x02\x03\xff", 5));
        // Something the agent staged on its own, and a file it left untracked.
        c.write(QStringLiteral("staged.txt"), "staged\n");
        c.git({QStringLiteral("add"), QStringLiteral("staged.txt")});
        // Taken after the agent's own "git add" and before the step, so it holds the state the
        // step has to preserve.
        const UserState before = userState(c);

        const Turn first = step(c, TurnKind::agent, true, QStringLiteral("Faz a coisa\nsegunda linha"));
        QCOMPARE(first.index, 1);
        QCOMPARE(first.parent, c.task.baseCommit);
        // README.md, novo.txt, imagem.bin and staged.txt. The added lines below are 1, 3 and 1
        // from the text files and none from the binary one.
        QCOMPARE(first.files, 4);
        QCOMPARE(first.added, 1 + 3 + 1);
        QCOMPARE(first.deleted, 0);
        QCOMPARE(c.git({QStringLiteral("rev-parse"), Snapshots::refName(c.task.id, 1)}).trimmed(), first.commit);
        // The ref name carries the task id in lower case and the index file name ends with it in
        // upper case, both without braces. Code that looks for either of them has to match that
        // spelling.
        QVERIFY(Snapshots::refName(c.task.id, 1).contains(c.task.id.toString(QUuid::WithoutBraces).toLower()));
        QVERIFY(QFileInfo::exists(Snapshots::indexPath(c.task.id)));
        QVERIFY(Snapshots::indexPath(c.task.id).endsWith(c.task.id.toString(QUuid::WithoutBraces).toUpper()));

        const QString message = c.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%B"),
                                       first.commit});
        // A title with the step number, an empty line, then the whole prompt with its second line.
        // %B prints the message unchanged.
        QCOMPARE(message.trimmed(), QStringLiteral("Varnel · turno 1\n\nFaz a coisa\nsegunda linha"));
        QCOMPARE(c.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%an|%cn"), first.commit})
                     .trimmed(),
                 QStringLiteral("Varnel|Varnel"));

        // Change, delete, and a step with no prompt.
        QFile::remove(c.file(QStringLiteral("novo.txt")));
        // Back to the base content, which drops one line. Together with the three lines of the
        // removed novo.txt that makes the 4 deletions in 2 files checked below.
        c.write(QStringLiteral("README.md"), "# Projeto de teste\n");
        // The edits above changed the status, so the later status is compared with this one. HEAD,
        // branch and the main repository did not move and are compared with the first state.
        const UserState middle = userState(c);
        const Turn second = step(c, TurnKind::manual, false);
        QCOMPARE(second.index, 2);
        QCOMPARE(second.parent, first.commit);
        QCOMPARE(second.files, 2);
        QCOMPARE(second.deleted, 3 + 1);
        // Without a prompt the message is the title alone.
        QCOMPARE(c.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%B"), second.commit})
                     .trimmed(),
                 QStringLiteral("Varnel · turno 2"));

        QCOMPARE(userState(c).status, middle.status);
        QCOMPARE(userState(c).head, before.head);
        QCOMPARE(userState(c).branch, before.branch);
        QCOMPARE(userState(c).mainStatus, before.mainStatus);
        // The staged file is still staged the agent's way.
        QVERIFY(userState(c).status.contains(QStringLiteral("A  staged.txt")));
    }

    void unchangedCopyMakesNoStepUnlessForced()
    {
        TaskCopy c = TaskCopy::make();
        c.write(QStringLiteral("a.txt"), "1\n");
        step(c);
        // The same content as the last step and no force: take answers with nothing.
        QVERIFY(!Snapshots::take(c.task, TurnKind::manual, std::nullopt, std::nullopt, false));
        // rev-parse --verify fails for a ref that does not exist, and c.git turns the failure into
        // an exception. So the refused step left no ref behind.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 c.git({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"),
                                        Snapshots::refName(c.task.id, 2)}));
        const Turn forced = step(c, TurnKind::agent, true);
        // The refused take used up no number: the forced step is 2, not 3.
        QCOMPARE(forced.index, 2);
        QCOMPARE(forced.files, 0);
        // ^{tree} names the content a commit holds. Equal ids mean that the forced commit has
        // exactly its parent's files.
        QCOMPARE(c.git({QStringLiteral("rev-parse"), forced.commit + QStringLiteral("^{tree}")}),
                 c.git({QStringLiteral("rev-parse"), forced.parent + QStringLiteral("^{tree}")}));
    }

    void everyChangeAfterAStepIsSaved_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("inStep"); // files of the new step, "name=content"
        // "1\n" and "2\n" have the same size and may be written within the same clock tick, so
        // size and time cannot tell them apart. The content has to be compared.
        QTest::newRow("same size, same moment") << "rewrite" << QStringList{"a.txt=2\n", "b.txt=b\n"};
        QTest::newRow("new untracked file") << "add" << QStringList{"a.txt=1\n", "b.txt=b\n", "c.txt=c\n"};
        QTest::newRow("deleted file") << "delete" << QStringList{"a.txt=1\n"};
        QTest::newRow("file inside a new folder") << "folder" << QStringList{"a.txt=1\n", "b.txt=b\n", "d/e.txt=e\n"};
        // Someone else brought the private index up to date with the files:
        // the files match it, but it no longer holds the last step.
        QTest::newRow("private index written by another program")
            << "foreign index" << QStringList{"a.txt=1\n", "b.txt=b\n", "c.txt=c\n"};
        // After its own commit the copy looks unchanged to git status, yet a.txt differs from the
        // last step. A check against HEAD or the copy's index would miss it.
        QTest::newRow("copy's own index and HEAD moved too")
            << "own commit" << QStringList{"a.txt=3\n", "b.txt=b\n"};
    }

    // Starts each row from one step with a.txt and b.txt, applies the one change the row names,
    // and compares the files in the new step with the list. Both unchangedSinceLastStep and an
    // unforced take have to notice the change.
    void everyChangeAfterAStepIsSaved()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, inStep);
        TaskCopy c = TaskCopy::make();
        c.write(QStringLiteral("a.txt"), "1\n");
        c.write(QStringLiteral("b.txt"), "b\n");
        step(c);
        // Unchanged: no step, and a delivery may go on without one.
        QVERIFY(Snapshots::unchangedSinceLastStep(c.task));
        QVERIFY(!Snapshots::take(c.task, TurnKind::manual, std::nullopt, std::nullopt, false));

        if (change == QLatin1String("rewrite"))
            c.write(QStringLiteral("a.txt"), "2\n");
        if (change == QLatin1String("add"))
            c.write(QStringLiteral("c.txt"), "c\n");
        if (change == QLatin1String("delete"))
            QVERIFY(QFile::remove(c.file(QStringLiteral("b.txt"))));
        if (change == QLatin1String("folder"))
            c.write(QStringLiteral("d/e.txt"), "e\n");
        if (change == QLatin1String("foreign index")) {
            c.write(QStringLiteral("c.txt"), "c\n");
            // GIT_INDEX_FILE makes the next "git add" write to the private index instead of the
            // copy's own one, as another program could.
            qputenv("GIT_INDEX_FILE", QFile::encodeName(Snapshots::indexPath(c.task.id)));
            c.repo->git({QStringLiteral("add"), QStringLiteral("-A")}, c.task.worktree);
            // The variable belongs to the whole process; left set, it would send later git calls
            // to the private index too.
            qunsetenv("GIT_INDEX_FILE");
        }
        if (change == QLatin1String("own commit")) {
            c.write(QStringLiteral("a.txt"), "3\n");
            c.git({QStringLiteral("add"), QStringLiteral("-A")});
            c.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("do agente")});
        }

        QVERIFY(!Snapshots::unchangedSinceLastStep(c.task));
        const std::optional<Turn> made = Snapshots::take(c.task, TurnKind::manual, std::nullopt, std::nullopt, false);
        QVERIFY(made);
        QStringList files;
        // -z ends each name with a zero byte and prints it unquoted. The last one leaves an empty
        // part after the split, which is skipped.
        for (const QString &name : c.git({QStringLiteral("ls-tree"), QStringLiteral("-r"), QStringLiteral("--name-only"),
                                          QStringLiteral("-z"), made->commit})
                                       .split(QChar(0), Qt::SkipEmptyParts)) {
            // Comes from the base commit and is in every copy, so the rows do not list it.
            if (name == QLatin1String("README.md"))
                continue;
            // Reads the content from the commit, not from disk, for example "a.txt=2\n".
            files.append(name + QLatin1Char('=')
                         + c.git({QStringLiteral("show"), made->commit + QLatin1Char(':') + name}));
        }
        // The order counts: ls-tree lists names sorted, so each row must list its files sorted
        // too.
        QCOMPARE(files, inStep);
    }

    void anAgentsSaveKeepsTheIndexItWroteAsTheStep()
    {
        // An agent's save records with `add -A` at once; an index left as
        // the last step wrote it is that step, any other is written anew.
        TaskCopy c = TaskCopy::make();
        c.write(QStringLiteral("a.txt"), "1\n");
        const Turn first = step(c);
        // The first step has just written the private index and nothing changed since, so neither
        // an agent's save nor an automatic one makes a step.
        QVERIFY(!Snapshots::take(c.task, TurnKind::agent, std::nullopt, std::nullopt, false));
        QVERIFY(!Snapshots::take(c.task, TurnKind::auto_, std::nullopt, std::nullopt, false));

        c.write(QStringLiteral("c.txt"), "c\n");
        // Brings the private index up to date from outside. Now it matches the files, and only a
        // comparison with the last step can show that c.txt is new.
        qputenv("GIT_INDEX_FILE", QFile::encodeName(Snapshots::indexPath(c.task.id)));
        c.repo->git({QStringLiteral("add"), QStringLiteral("-A")}, c.task.worktree);
        qunsetenv("GIT_INDEX_FILE");
        const std::optional<Turn> made = Snapshots::take(c.task, TurnKind::agent, std::nullopt, std::nullopt, false);
        QVERIFY(made);
        QCOMPARE(made->parent, first.commit);
        QCOMPARE(made->files, 1);
        QCOMPARE(c.git({QStringLiteral("show"), made->commit + QStringLiteral(":c.txt")}), QStringLiteral("c\n"));
    }

    void renameCountsOneFileAndIgnoredFilesStayOut()
    {
        TaskCopy c = TaskCopy::make();
        c.write(QStringLiteral(".gitignore"), "*.log\n");
        // Several lines, left untouched by the rename, so that git can pair the old name with the
        // new one. Without the pairing the step would count 2 files and 5 added lines.
        c.write(QStringLiteral("velho nome.txt"), "um\ndois\ntrês\nquatro\ncinco\n");
        step(c);
        QFile::rename(c.file(QStringLiteral("velho nome.txt")), c.file(QStringLiteral("nome novo ção.txt")));
        c.write(QStringLiteral("saida.log"), "ignored\n");
        const Turn renamed = step(c);
        QCOMPARE(renamed.files, 1);
        QCOMPARE(renamed.added, 0);
        // Without -z, git by default writes the accented name as a quoted string with octal
        // escapes, and the search below would not find it.
        const QString tree = c.git({QStringLiteral("ls-tree"), QStringLiteral("-r"), QStringLiteral("--name-only"),
                                    QStringLiteral("-z"), renamed.commit});
        QVERIFY(tree.split(QChar(0)).contains(QStringLiteral("nome novo ção.txt")));
        QVERIFY(!tree.contains(QStringLiteral("saida.log")));
    }

    void theAppsOwnFolderStaysOutOfSteps_data()
    {
        QTest::addColumn<QByteArray>("ignoreRules");
        QTest::newRow("no ignore rules") << QByteArray();
        QTest::newRow("ignored already") << QByteArray(".varnel/\n");
        // These rules un-ignore the folder, so leaving it to the project's ignore rules is not
        // enough to keep it out of a step.
        QTest::newRow("the project brings the folder back") << QByteArray("!.varnel/\n!.varnel/**\n");
    }

    void theAppsOwnFolderStaysOutOfSteps()
    {
        QFETCH(QByteArray, ignoreRules);
        TaskCopy c = TaskCopy::make();
        if (!ignoreRules.isEmpty())
            c.write(QStringLiteral(".gitignore"), ignoreRules);
        c.write(QStringLiteral(".varnel/shots/foto-101010-000.png"), "png");
        c.write(QStringLiteral(".varnel/rpc/1.req"), "{}");
        c.write(QStringLiteral("pagina.html"), "<p>oi</p>\n");
        const Turn t = step(c);
        const QString tree = c.git({QStringLiteral("ls-tree"), QStringLiteral("-r"), QStringLiteral("--name-only"),
                                    t.commit});
        QVERIFY(tree.contains(QStringLiteral("pagina.html")));
        // The tree is passed as the message, so a failure shows which files got in.
        QVERIFY2(!tree.contains(QStringLiteral(".varnel")), qPrintable(tree));
        // A later step that only adds a screenshot is no step.
        c.write(QStringLiteral(".varnel/shots/foto-101011-000.png"), "png");
        QVERIFY(!Snapshots::take(c.task, TurnKind::agent, std::nullopt, std::nullopt, false));
    }

    void agentSettingsFollowTheBaseCommit_data()
    {
        QTest::addColumn<bool>("tracked");
        QTest::addColumn<bool>("excluded");
        QTest::newRow("not tracked by the project") << false << false;
        QTest::newRow("tracked by the project") << true << false;
        // The hook installer lists the file in the repository's exclude rules.
        QTest::newRow("excluded, as the app installs it") << false << true;
    }

    // Writes the agent's settings file in each setup and checks that a step holds it exactly when
    // the base commit does. Dropping a tracked file would look like a deletion; adding an
    // untracked one would bring the app's hooks into the project's history.
    void agentSettingsFollowTheBaseCommit()
    {
        QFETCH(bool, tracked);
        QFETCH(bool, excluded);
        TaskCopy c = TaskCopy::make();
        if (excluded) {
            // A linked worktree shares the exclude file of its main repository, which is in the
            // common git folder. git may print that folder relative to the worktree, so it is
            // resolved from there; an absolute path passes through unchanged.
            const QString common = c.git({QStringLiteral("rev-parse"), QStringLiteral("--git-common-dir")}).trimmed();
            QFile exclude(QDir(c.task.worktree).absoluteFilePath(common + QStringLiteral("/info/exclude")));
            QVERIFY(exclude.open(QIODevice::Append));
            // The leading line break keeps the rule on its own line if the file does not end with
            // one. The file closes at the end of this block, before the step reads the rules.
            exclude.write("\n.claude/settings.local.json\n");
        }
        if (tracked) {
            c.repo->writeFile(QStringLiteral(".claude/settings.local.json"), "{}\n");
            const QString base = c.repo->commitAll(QStringLiteral("settings"));
            // The commit is made in the main repository and is visible here because worktrees
            // share their objects. The base of the task has to move along with it, or the step
            // would still be compared with the old base.
            c.git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), base});
            c.task.baseCommit = base;
        }
        c.write(QStringLiteral(".claude/settings.local.json"), "{\"hooks\": {}}\n");
        c.write(QStringLiteral("x.txt"), "x\n");
        const Turn t = step(c);
        const QString tree = c.git({QStringLiteral("ls-tree"), QStringLiteral("-r"), QStringLiteral("--name-only"),
                                    t.commit});
        QCOMPARE(tree.contains(QStringLiteral(".claude/settings.local.json")), tracked);
    }

    void deletedPrivateIndexIsSeededAgain()
    {
        TaskCopy c = TaskCopy::make();
        c.write(QStringLiteral("a.txt"), "1\n");
        step(c);
        // The index is a working file that can be rebuilt from the last step. Afterwards b.txt
        // alone counts as new, as a.txt is already in step 1.
        QVERIFY(QFile::remove(Snapshots::indexPath(c.task.id)));
        c.write(QStringLiteral("b.txt"), "2\n");
        const Turn t = step(c);
        QCOMPARE(t.files, 1);
        QCOMPARE(t.added, 1);
    }

    void gitFailureIsAPortugueseSentence()
    {
        TaskCopy c = TaskCopy::make();
        c.task.baseCommit = QStringLiteral("0000000000000000000000000000000000000000");
        // With no index to start from, take has to seed one from the base commit, and that is the
        // git command whose failure is expected. The result is not checked because the index may
        // not exist yet.
        QFile::remove(Snapshots::indexPath(c.task.id));
        try {
            Snapshots::take(c.task, TurnKind::agent, std::nullopt, std::nullopt, true);
            QFAIL("expected a GitError");
        } catch (const GitError &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("git read-tree")));
        }
    }

    // Walks through a rewind by hand: step 1, step 2, some unsaved work, a safety step, the
    // restore, and a step that records it. This is the order in which nothing is lost, because
    // restoreFiles overwrites and removes files.
    void rewindBringsBackAStepAndRemovesLaterFiles()
    {
        TaskCopy c = TaskCopy::make();
        c.write(QStringLiteral(".gitignore"), "*.log\n");
        c.write(QStringLiteral("fica.txt"), "versão 1\n");
        c.write(QStringLiteral("some depois.txt"), "existe no passo 1\n");
        const Turn one = step(c);
        c.write(QStringLiteral("fica.txt"), "versão 2\n");
        QFile::remove(c.file(QStringLiteral("some depois.txt")));
        c.write(QStringLiteral("criado no passo 2.txt"), "novo\n");
        step(c);
        // Only in the copy, never part of a step; and an ignored file.
        c.write(QStringLiteral("sem passo.txt"), "trabalho não salvo\n");
        c.write(QStringLiteral("debug.log"), "ignorado\n");
        const QString headBefore = c.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});

        // What a rewind does: save what changed, write the step back, record it.
        const Turn safety = step(c, TurnKind::manual, false);
        // Just "sem passo.txt"; debug.log is ignored and does not count.
        QCOMPARE(safety.files, 1);
        Snapshots::restoreFiles(c.task, one);
        // Forced, because a rewind is recorded even when the files end up as they were. The last
        // argument is the number of the step that was brought back.
        const Turn restored = *Snapshots::take(c.task, TurnKind::restore, std::nullopt, std::nullopt, true, 1);

        QCOMPARE(c.read(QStringLiteral("fica.txt")), QByteArray("versão 1\n"));
        QCOMPARE(c.read(QStringLiteral("some depois.txt")), QByteArray("existe no passo 1\n"));
        QVERIFY(!QFileInfo::exists(c.file(QStringLiteral("criado no passo 2.txt"))));
        // This file was saved by the safety step alone. It goes as well, because step 1 does not
        // have it.
        QVERIFY(!QFileInfo::exists(c.file(QStringLiteral("sem passo.txt"))));
        // Ignored files are in no step, so a rewind could not bring them back. It leaves them
        // where they are.
        QCOMPARE(c.read(QStringLiteral("debug.log")), QByteArray("ignorado\n"));
        QCOMPARE(restored.restoredFrom, std::optional<qint64>(1));
        // History grows forward: the restored step follows the safety step and does not take the
        // chain back to step 1.
        QCOMPARE(restored.parent, safety.commit);
        QCOMPARE(c.git({QStringLiteral("rev-parse"), restored.commit + QStringLiteral("^{tree}")}),
                 c.git({QStringLiteral("rev-parse"), one.commit + QStringLiteral("^{tree}")}));
        // The unsaved work is still reachable in the safety step.
        QCOMPARE(c.git({QStringLiteral("show"), safety.commit + QStringLiteral(":sem passo.txt")}),
                 QStringLiteral("trabalho não salvo\n"));
        QCOMPARE(c.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}), headBefore);
    }

    void rewindNeverDeletesThroughALinkOutOfTheCopy()
    {
        TaskCopy c = TaskCopy::make();
        // The target of the rewind, taken before the folder exists, so going back to it means
        // removing pasta/alvo.txt.
        const Turn one = step(c);
        QTemporaryDir outside;
        // Has the same file name as the one in the step. Through the link, pasta/alvo.txt inside
        // the copy leads to this very file.
        QFile victim(outside.path() + QStringLiteral("/alvo.txt"));
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.write("do usuário\n");
        victim.close();
        // A later step holds a file under a folder that is then replaced by
        // a link pointing outside the copy.
        c.write(QStringLiteral("pasta/alvo.txt"), "no passo\n");
        step(c);
        QDir(c.file(QStringLiteral("pasta"))).removeRecursively();
        QVERIFY(QFile::link(outside.path(), c.file(QStringLiteral("pasta"))));
        try {
            Snapshots::restoreFiles(c.task, one);
        } catch (const GitError &) {
            // git may refuse to write beyond the link; what matters is below.
        }
        // An exception is accepted above, but the file outside has to survive either way.
        QVERIFY(QFileInfo::exists(outside.path() + QStringLiteral("/alvo.txt")));
    }

    void numstatReadsBinaryAndOddLines()
    {
        // Five lines: a normal one, a binary one whose "-" counts as 0, an empty one, one with a
        // tab inside the name, and one without columns. The empty line and the last one are
        // skipped, which leaves 3 files, 3 + 2 added and 1 deleted.
        const Snapshots::LineCounts counts =
            Snapshots::parseNumstat(QStringLiteral("3\t1\ta.txt\n-\t-\timg.png\n\n2\t0\tcom\ttab.txt\nlixo\n"));
        QCOMPARE(counts.files, 3);
        QCOMPARE(counts.added, 5);
        QCOMPARE(counts.deleted, 1);
    }
};

QTEST_GUILESS_MAIN(SnapshotsTest)
#include "tst_snapshots.moc"
