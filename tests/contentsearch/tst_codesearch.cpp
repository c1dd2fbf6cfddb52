// The code search against real repositories: literal, case-blind matches in
// the committed code of real task copies (git worktrees), file names that
// hold ":", a query that starts with "-", and a search cancelled while git
// runs: it stops before its next task copy, and the git queue that steps use
// never waits behind it.

#include "ContentSearch/CodeSearch.h"
#include "ContentSearch/SearchJobs.h"
#include "Git/Git.h"
#include "Steps/Snapshots.h"
#include "Store/AppStore.h"

#include "store/StoreTestEnv.h"

#include "support/TempGitRepo.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace CodeSearch;

namespace {

// The item lives in memory only and has no turns, so its base commit is the only revision it
// offers to a search.
TaskItem taskAt(const QString &worktree, const QString &revision, const QString &title = QStringLiteral("Tarefa"))
{
    TaskItem t;
    t.title = title;
    t.worktree = worktree;
    t.baseCommit = revision;
    return t;
}

// Joins each match into one string so that whole lists can be compared. It uses the line number as
// text, which keeps a piece that is not a number visible.
QStringList shown(const QList<Line> &lines)
{
    QStringList out;
    for (const Line &l : lines)
        out.append(l.file + QLatin1Char('|') + l.linePiece + QLatin1Char('|') + l.text);
    return out;
}

} // namespace

// All tests share one repository with a single commit and three worktrees of it, built once by
// initTestCase. The pure steps (targets, arguments, parse) are tested first, then searchOne
// against real git, and last CodeSearchJob, which runs the searches in the background.
class CodeSearchTest : public QObject
{
    Q_OBJECT

    TempGitRepo repo;
    QString commit;
    QTemporaryDir copies;
    QStringList worktrees;

private Q_SLOTS:
    void initTestCase()
    {
        StoreTest::isolateProcess();
        QVERIFY(repo.isValid());
        repo.writeFile(QStringLiteral("dir:with/colon:name.txt"), "antes\nlinha com Alvo: aqui: e ali\n");
        // Four lines match "alvo" so that the limit of three per file shows: "alvo quatro" must
        // not turn up in any result.
        repo.writeFile(QStringLiteral("src/main.c"), "int alvo = 1;\n// ALVO dois\nalvo tres\nalvo quatro\n");
        repo.writeFile(QStringLiteral("opcoes.txt"), "rode -n alvo\n   \n");
        // As a regular expression a.*b would match both lines; taken literally it matches only the
        // first.
        repo.writeFile(QStringLiteral("regex.txt"), "a.*b literal\naxxb nao\n");
        // The length is given because the text would otherwise end at its first zero byte. That
        // byte makes git treat the file as binary, and -I then skips it although it contains
        // "alvo" twice.
        repo.writeFile(QStringLiteral("binario.bin"), QByteArray("alvo\0\x01\x02 alvo", 12));
        repo.writeFile(QStringLiteral("acentos.txt"), "Ação Rápida no código\n");
        commit = repo.commitAll(QStringLiteral("codigo"));
        QVERIFY(copies.isValid());
        for (int i = 0; i < 3; ++i) {
            const QString path = copies.filePath(QStringLiteral("copia%1").arg(i));
            // Each copy gets its own branch, since git refuses to check out one branch in two
            // worktrees. The commit must exist first, as the new branches start from it.
            repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
                      QStringLiteral("varnel/t%1").arg(i), path});
            worktrees.append(path);
        }
        // Changed after the step: the search sees the committed code.
        QFile changed(worktrees.first() + QStringLiteral("/src/main.c"));
        QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        changed.write("nada aqui\n");
    }

    // Runs after every test function, also a failed one. Without it the wrapper script set by
    // cancelledSearchStopsBetweenTasks would stay in use after its temporary folder is gone.
    void cleanup()
    {
        Git::setProgram(QString());
    }

    void targetsFollowTheStore()
    {
        QList<TaskItem> tasks;
        for (int i = 0; i < 15; ++i)
            tasks.append(taskAt(worktrees.first(), QStringLiteral("base%1").arg(i)));
        // Four of the 15 tasks drop out: archived, maestro, demo, and one whose base commit is
        // only white space. That leaves 11, the first of which is tasks[4].
        tasks[0].archived = true;
        tasks[1].maestroFlag = true;
        tasks[2].demo = true;
        tasks[3].baseCommit = QStringLiteral("  \n");
        Turn step;
        step.commit = QStringLiteral("passo");
        tasks[4].turns = {step};
        const QList<Target> got = targets(tasks);
        QCOMPARE(got.size(), 11);
        // The commit of a step wins over the base commit, which for this task would have been
        // "base4".
        QCOMPARE(got.first().revision, QStringLiteral("passo"));
        QCOMPARE(got.last().revision, QStringLiteral("base14"));
        QCOMPARE(targets(tasks, 2).size(), 2);
    }

    void argumentsKeepTheQueryALiteral()
    {
        // The first -n asks git for line numbers; the second is the query, which -e marks as a
        // pattern despite its hyphen. The closing "--" keeps the revision from being taken for a
        // path.
        QCOMPARE(arguments(QStringLiteral("-n"), QStringLiteral("abc")),
                 (QStringList{u"grep"_qs, u"-n"_qs, u"-I"_qs, u"-i"_qs, u"--fixed-strings"_qs, u"-z"_qs, u"--max-count"_qs,
                              u"3"_qs, u"-e"_qs, u"-n"_qs, u"abc"_qs, u"--"_qs}));
    }

    // A record is the revision, a colon, the file name, a zero byte, the line number, a zero byte
    // and the text. The literals are split after \0 because a digit right behind it would be read
    // as part of an octal escape: "\012" is a newline.
    void parseOutput_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("colons in the name and the text")
            << QByteArray("R:a:b/c:d.txt\0" "12\0" "  x: y: z  \n", 26) << QStringList{u"a:b/c:d.txt|12|x: y: z"_qs};
        QTest::newRow("empty lines dropped")
            << QByteArray("\nR:f\0" "1\0" "a\n\nR:g\0" "2\0" "b\n", 23) << QStringList{u"f|1|a"_qs, u"g|2|b"_qs};
        // The match is kept with its text, but without a usable number; parseOutput checks that
        // only this one lacks it.
        QTest::newRow("line piece not a number")
            << QByteArray("R:f\0" "x1\0" "a\n", 9) << QStringList{u"f|x1|a"_qs};
        // The second record ends after its file name and is dropped, while the complete one before
        // it is kept.
        QTest::newRow("record cut short") << QByteArray("R:f\0" "1\0" "a\nR:g\0", 12) << QStringList{u"f|1|a"_qs};
        QTest::newRow("other revision prefix") << QByteArray("S:f\0" "1\0" "a\n", 8) << QStringList();
        // Eight records against a limit of six. This limit covers the whole output, apart from
        // git's own limit of three per file.
        QByteArray many;
        for (int i = 1; i <= 8; ++i)
            many += QByteArray("R:f\0", 4) + QByteArray::number(i) + QByteArray("\0t\n", 3);
        QTest::newRow("six lines at most")
            << many << QStringList{u"f|1|t"_qs, u"f|2|t"_qs, u"f|3|t"_qs, u"f|4|t"_qs, u"f|5|t"_qs, u"f|6|t"_qs};
    }

    void parseOutput()
    {
        QFETCH(QByteArray, output);
        QFETCH(QStringList, expected);
        const QList<Line> lines = parse(output, QStringLiteral("R"), QUuid());
        QCOMPARE(shown(lines), expected);
        for (const Line &l : lines)
            QCOMPARE(l.line.has_value(), l.linePiece != u"x1"_qs);
    }

    void searchesARealTaskCopy_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // src/main.c is matched although the file in this copy no longer contains the word,
        // because git searches the commit. The matches come in the order of the paths.
        QTest::newRow("mixed case, three per file, name with colons")
            << u"aLvO"_qs
            << QStringList{u"dir:with/colon:name.txt|2|linha com Alvo: aqui: e ali"_qs, u"opcoes.txt|1|rode -n alvo"_qs,
                           u"src/main.c|1|int alvo = 1;"_qs, u"src/main.c|2|// ALVO dois"_qs, u"src/main.c|3|alvo tres"_qs};
        QTest::newRow("query that starts with a hyphen") << u"-n alvo"_qs << QStringList{u"opcoes.txt|1|rode -n alvo"_qs};
        QTest::newRow("regular-expression characters are literal") << u"a.*b"_qs << QStringList{u"regex.txt|1|a.*b literal"_qs};
        QTest::newRow("nothing matches") << u"inexistente"_qs << QStringList();
    }

    void searchesARealTaskCopy()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const QList<Line> lines = searchOne({taskAt(worktrees.first(), commit), commit}, query);
        QCOMPARE(shown(lines), expected);
    }

    void missingRevisionOrFolderGivesNothing()
    {
        // A revision the repository does not hold makes git fail, and the next check does the same
        // with a missing folder. Both end as an empty list, the same as a search without matches.
        QVERIFY(searchOne({taskAt(worktrees.first(), QStringLiteral("0000000000000000000000000000000000000000")),
                           QStringLiteral("0000000000000000000000000000000000000000")},
                          QStringLiteral("alvo"))
                    .isEmpty());
        QVERIFY(searchOne({taskAt(copies.filePath(QStringLiteral("sumiu")), commit), commit}, QStringLiteral("alvo")).isEmpty());
    }

    // The search runs on its own lane: with the git queue of steps held
    // busy, it still finishes.
    void neverWaitsBehindTheGitQueue()
    {
        // Declared before the store so that it is destroyed after it: the queued work holds a
        // reference to it.
        QSemaphore release;
        AppStore store;
        store.runGit([&release] { release.acquire(); });
        CodeSearchJob job([&] { return QList<TaskItem>{taskAt(worktrees.at(1), commit)}; });
        job.setPause(0);
        QSignalSpy busy(&job, &QueryJob::busyChanged);
        job.setQuery(QStringLiteral("alvo"));
        // Two changes mean that the flag went on and off again, so the search has finished while
        // the queue is still blocked.
        QTRY_COMPARE(busy.count(), 2);
        QCOMPARE(job.lines().size(), 5);
        // The blocked work must be let go before the wait on the next line, which would otherwise
        // never return.
        release.release();
        store.gitQueue().pool()->waitForDone();
    }

    // A search cancelled while git greps its first task copy stops before
    // the second; a step's git work meanwhile runs at once; and the newer
    // search keeps its busy flag when the cancelled one ends.
    void cancelledSearchStopsBetweenTasks()
    {
        // The wrapper script gives the test control over time: a grep logs itself and then waits
        // as long as the hold file exists. Other git commands pass straight through, so a snapshot
        // can finish while a search is stopped halfway.
        QTemporaryDir scratch;
        const QString log = scratch.filePath(QStringLiteral("greps.log"));
        const QString hold = scratch.filePath(QStringLiteral("hold"));
        const QString wrapper = scratch.filePath(QStringLiteral("git"));
        {
            // The inner scope closes the file before it is run. This writes out the buffered text,
            // and Linux refuses to execute a file that is still open for writing.
            QFile w(wrapper);
            QVERIFY(w.open(QIODevice::WriteOnly));
            w.write(QStringLiteral("#!/bin/sh\n"
                                   "for a in \"$@\"; do\n"
                                   "  if [ \"$a\" = grep ]; then\n"
                                   "    echo \"$PWD\" >> '%1'\n"
                                   "    while [ -e '%2' ]; do sleep 0.02; done\n"
                                   "    break\n"
                                   "  fi\n"
                                   "done\n"
                                   "exec /usr/bin/git \"$@\"\n")
                        .arg(log, hold)
                        .toUtf8());
            QVERIFY(w.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        // Counts the greps that have started, not those that have ended. Before the first one
        // there is no log file, which counts as 0.
        const auto greps = [&log] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
        };
        // Only the existence of the file matters; the temporary QFile closes it at once.
        QVERIFY(QFile(hold).open(QIODevice::WriteOnly));
        Git::setProgram(wrapper);

        AppStore store;
        const QList<TaskItem> tasks{taskAt(worktrees.at(0), commit), taskAt(worktrees.at(1), commit),
                                    taskAt(worktrees.at(2), commit)};
        CodeSearchJob job([&] { return tasks; });
        job.setPause(0);
        job.setQuery(QStringLiteral("alvo"));
        QTRY_COMPARE(greps(), 1);
        QVERIFY(job.busy());

        // A step snapshot on the store's git queue is taken while the
        // search's grep is held.
        const TaskItem stepping = tasks.at(0);
        // wait() blocks this thread, and the hold file is removed only further down. If searches
        // shared the queue with steps, the snapshot would sit behind the held grep and the test
        // would hang here.
        const std::optional<Turn> step = store.runGit([&] {
                                                  return Snapshots::take(stepping, TurnKind::agent, QStringLiteral("passo"),
                                                                         std::nullopt, true);
                                              }).wait();
        QVERIFY(step);
        QVERIFY(!step->commit.isEmpty());
        QCOMPARE(greps(), 1);

        // A newer query: the held search is cancelled; the new one begins
        // at once and owns the busy flag. (Its accented letters are written
        // as in the files: git folds the case of ASCII letters only.)
        job.setQuery(QStringLiteral("ação rápida"));
        QTRY_VERIFY(job.busy());
        QVERIFY(job.lines().isEmpty());
        // Releases the grep of the cancelled search, and also that of the newer one if it is
        // already waiting.
        QFile::remove(hold);
        // The cancelled search ended after its first copy; the newer one
        // searched all three.
        QTRY_VERIFY(!job.busy());
        // One grep from the cancelled search and three from the newer one. Had the first search
        // gone on through its other copies, there would be six.
        QCOMPARE(greps(), 1 + 3);
        QCOMPARE(job.lines().size(), 3);
        for (const Line &l : job.lines())
            QCOMPARE(l.file + QLatin1Char(':') + l.linePiece, QStringLiteral("acentos.txt:1"));
        // Results keep the order of the tasks: the third line belongs to the third task.
        QCOMPARE(job.lines().at(2).taskID, tasks.at(2).id);
    }

    void shortQueriesRunNoSearch()
    {
        int gathered = 0;
        CodeSearchJob job([&] {
            ++gathered;
            return QList<TaskItem>{};
        });
        job.setPause(0);
        // Without its outer blanks the query has two characters, and the task list is not even
        // asked for. The wait gives a wrongly started search the chance to show itself. "/ab" has
        // three characters and is enough.
        job.setQuery(QStringLiteral(" ab "));
        QTest::qWait(20);
        QCOMPARE(gathered, 0);
        job.setQuery(QStringLiteral("/ab"));
        QTRY_COMPARE(gathered, 1);
    }
};

QTEST_GUILESS_MAIN(CodeSearchTest)
#include "tst_codesearch.moc"
