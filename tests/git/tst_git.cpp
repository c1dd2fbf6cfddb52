/*
 * Runs real git through Git::run in temporary repositories and checks what comes back as output
 * and which message a GitError carries when git fails. Shell aliases show the environment that
 * git's children receive. Environment variables and the program given to Git::setProgram belong to
 * the whole process, which the tests share, so tests that change them have to put them back.
 * Further tests take an error from a pool thread into a coroutine and run git on a full disk.
 */
#include "Foundation/Background.h"
#include "Git/Git.h"
#include "Git/GitError.h"
#include "support/FullFolder.h"
#include "support/TempGitRepo.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs git expecting a GitError and returns its message.
QString failureOf(const QStringList &arguments, const QString &in, const Git::Environment &env = {})
{
    try {
        Git::run(arguments, in, env);
    } catch (const GitError &error) {
        return error.message();
    }
    // A marker instead of a thrown or reported failure: the caller's comparison then fails and
    // shows this text as the actual message.
    return QStringLiteral("<no GitError>");
}

// A git alias that runs a shell line: a way to see what git's children get.
QStringList shellAlias(const QString &line)
{
    // The "!" makes git hand the rest of the alias to a shell. The first argument is "-c", which
    // is why the messages of failing aliases begin with "git -c:" and not with the alias name.
    return {QStringLiteral("-c"), QStringLiteral("alias.sonda=!") + line, QStringLiteral("sonda")};
}

} // namespace

class GitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test, even one that stopped at a failed check, so the program path set by
    // gitMissingIsAGitError does not reach the next test.
    void cleanup() { Git::setProgram(QString()); }

    void returnsOutputUntrimmed()
    {
        TempGitRepo repo;
        const QString out = Git::run({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, repo.path());
        // A commit id of 40 hex digits plus the line break git prints.
        QCOMPARE(out.size(), 41);
        QVERIFY(out.endsWith(QLatin1Char('\n')));
        QCOMPARE(out.trimmed(), repo.head());
    }

    // Git runs with the app's environment as it is now: a variable set,
    // changed or removed since the last git is seen by the next one, and a
    // variable pointing git at another repository never is.
    void followsTheAppsEnvironment()
    {
        TempGitRepo repo;
        // "git var GIT_EDITOR" prints the editor git would use, and the variable of that name
        // comes first in git's choice, so the answer shows which environment this run of git
        // received.
        const auto editor = [&repo] {
            return Git::run({QStringLiteral("var"), QStringLiteral("GIT_EDITOR")}, repo.path()).trimmed();
        };
        qputenv("GIT_EDITOR", "editor-um");
        QCOMPARE(editor(), QStringLiteral("editor-um"));
        qputenv("GIT_EDITOR", "editor-dois");
        QCOMPARE(editor(), QStringLiteral("editor-dois"));
        qunsetenv("GIT_EDITOR");
        // Without the variable git falls back to other settings, which differ between machines, so
        // only the absence of the old values is checked.
        QVERIFY(!editor().startsWith(QStringLiteral("editor-")));

        qputenv("GIT_DIR", "/nao/existe");
        const QString head = Git::run({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, repo.path()).trimmed();
        // Removed before the comparison, because a failed QCOMPARE leaves the function at once and
        // would keep the variable set for later tests.
        qunsetenv("GIT_DIR");
        QCOMPARE(head, repo.head());
    }

    void runsInsideSubfolders()
    {
        TempGitRepo repo;
        repo.writeFile(QStringLiteral("src/app/main.c"), "int main;\n");
        QCOMPARE(Git::run({QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, repo.filePath("src/app"))
                     .trimmed(),
                 repo.path());
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("insideRepo");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("exact"); // empty: only the prefix is checked

        // The row runs in a plain temporary folder. Only the start of git's message is compared,
        // as the rest of its wording is left open.
        QTest::newRow("outside a repository") << QStringList{"status"} << false
                                              << QStringLiteral("git status: fatal: not a git repository")
                                              << QString();
        // With --quiet a missing ref gives exit code 1 and no text, so the message has to be built
        // from the code.
        QTest::newRow("nothing on the error stream")
            << QStringList{"rev-parse", "--verify", "--quiet", "refs/heads/nao-existe"} << true << QString()
            << QStringLiteral("git rev-parse: falhou (código 1)");
        // Blank lines and spaces around the text are dropped, and since git did say something,
        // exit code 5 is not mentioned.
        QTest::newRow("git's own text trimmed")
            << shellAlias(QStringLiteral("printf '\\n  deu errado  \\n\\n' >&2; exit 5")) << true << QString()
            << QStringLiteral("git -c: deu errado");
        // Octal 377 and 376 are the bytes FF and FE, which cannot occur in UTF-8. Each one turns
        // into its own replacement character and the text around them is kept.
        QTest::newRow("invalid UTF-8 replaced")
            << shellAlias(QStringLiteral("printf 'ruim \\377\\376 fim' >&2; exit 2")) << true << QString()
            << QStringLiteral("git -c: ruim \uFFFD\uFFFD fim");
        QTest::newRow("unknown revision") << QStringList{"log", "nao-existe"} << true
                                          << QStringLiteral("git log: fatal: ambiguous argument 'nao-existe'")
                                          << QString();
    }

    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, insideRepo);
        QFETCH(QString, prefix);
        QFETCH(QString, exact);

        TempGitRepo repo;
        QTemporaryDir outside;
        const QString message = failureOf(arguments, insideRepo ? repo.path() : outside.path());
        if (!exact.isEmpty())
            QCOMPARE(message, exact);
        else
            QVERIFY2(message.startsWith(prefix), qPrintable(message));
    }

    void promptingCannotBeTurnedBackOn()
    {
        TempGitRepo repo;
        // The caller asks for 1, yet the child sees 0: the value set by Git::run wins over the
        // caller's environment, so git cannot stop to wait for an answer at a terminal.
        const QString out = Git::run(shellAlias(QStringLiteral("printf %s \"$GIT_TERMINAL_PROMPT\"")), repo.path(),
                                     {{QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("1")}});
        QCOMPARE(out, QStringLiteral("0"));
    }

    void environmentReachesGit()
    {
        TempGitRepo repo;
        qputenv("VARNEL_GIT_PROBE", "do app");
        // Two sources meet here: the probe is inherited from the app and the index file is passed
        // by the caller. A GIT_INDEX_FILE passed on purpose reaches git, while an inherited one is
        // dropped, as inheritedRepositoryVariablesDoNotRedirect checks.
        const QString out =
            Git::run(shellAlias(QStringLiteral("printf '%s|%s' \"$VARNEL_GIT_PROBE\" \"$GIT_INDEX_FILE\"")),
                     repo.path(), {{QStringLiteral("GIT_INDEX_FILE"), QStringLiteral("/tmp/indice")}});
        QCOMPARE(out, QStringLiteral("do app|/tmp/indice"));
        qunsetenv("VARNEL_GIT_PROBE");
    }

    void inheritedRepositoryVariablesDoNotRedirect()
    {
        TempGitRepo repo;
        TempGitRepo other;
        other.writeFile(QStringLiteral("outro.txt"), "outro\n");
        other.commitAll(QStringLiteral("Outro repositório"));
        // If this were passed on, git would answer for the other repository although it runs in
        // the folder of the first.
        qputenv("GIT_DIR", QFile::encodeName(other.path() + "/.git"));
        qputenv("GIT_INDEX_FILE", "/nao/existe/index");
        const QString head = Git::run({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, repo.path()).trimmed();
        qunsetenv("GIT_DIR");
        qunsetenv("GIT_INDEX_FILE");
        QCOMPARE(head, repo.head());
        // Shows that the two heads differ; with equal ones the comparison above would prove
        // nothing.
        QVERIFY(head != other.head());
    }

    void accentedPathsPrintAsTheyAre()
    {
        TempGitRepo repo;
        repo.writeFile(QStringLiteral("ação/relatório.txt"), "oi\n");
        repo.commitAll(QStringLiteral("Arquivos com acento"));
        // By default git prints such names in double quotes with octal escapes, and callers could
        // not use those as paths.
        const QString out = Git::run({QStringLiteral("ls-files")}, repo.path());
        QVERIFY2(out.contains(QStringLiteral("ação/relatório.txt\n")), qPrintable(out));
    }

    void gitMissingIsAGitError()
    {
        TempGitRepo repo;
        Git::setProgram(QStringLiteral("/nao/existe/git"));
        const QString message = failureOf({QStringLiteral("status")}, repo.path());
        QCOMPARE(message, QStringLiteral("git status: não consegui executar o git (/nao/existe/git). "
                                         "Instale o git e tente de novo."));
    }

    void missingFolderIsAGitError()
    {
        // The folder is named as the cause here, rather than the git program as in the test above.
        const QString message = failureOf({QStringLiteral("status")}, QStringLiteral("/nao/existe/projeto"));
        QCOMPARE(message, QStringLiteral("git status: a pasta \"/nao/existe/projeto\" não existe. Confira se ela "
                                         "não foi movida ou apagada e tente de novo."));
    }

    void errorShowsItsMessageUnchanged()
    {
        const GitError error(QStringLiteral("git push: não deu"));
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("git push: não deu"));
        try {
            // raise() must throw the error with its own type; thrown as a base class it would pass
            // this handler by.
            error.raise();
        } catch (const GitError &caught) {
            QCOMPARE(caught.message(), error.message());
        }
    }

    // The git queue is a one-thread pool; what a job throws must reach the
    // awaiting coroutine as the GitError it was, and jobs run in order.
    void gitErrorsCrossTheQueue()
    {
        TempGitRepo repo;
        QThreadPool queue;
        queue.setMaxThreadCount(1);
        QStringList order;
        QString message;
        bool done = false;
        QEventLoop loop;
        // The coroutine captures the locals by reference, so this function has to stay in the
        // event loop until the job has finished.
        auto job = [&]() -> QCoro::Task<> {
            const QString head = co_await runInPool(&queue, [&] {
                return Git::run({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, repo.path()).trimmed();
            });
            order << head;
            try {
                // The lambda throws on the pool's thread, and the error comes out of co_await
                // here, where an ordinary catch takes it.
                co_await runInPool(&queue, [&] { Git::run({QStringLiteral("log"), QStringLiteral("nada")}, repo.path()); });
            } catch (const GitError &error) {
                message = error.message();
            }
            done = true;
            loop.quit();
        };
        auto running = job();
        // The loop is entered only if the job is still waiting: a quit() called before exec() has
        // no effect, and the loop would then never end.
        if (!done)
            loop.exec();
        QCOMPARE(order, QStringList{repo.head()});
        QVERIFY2(message.startsWith(QStringLiteral("git log: fatal: ")), qPrintable(message));
    }

    void identityCommits()
    {
        TempGitRepo repo;
        repo.writeFile(QStringLiteral("passo.txt"), "1\n");
        Git::run({QStringLiteral("add"), QStringLiteral("-A")}, repo.path());
        Git::run({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("passo")},
                 repo.path(), Git::identity());
        // Prints author and committer side by side, as git takes them from separate variables and
        // Git::identity() has to supply both.
        QCOMPARE(Git::run({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%an <%ae>|%cn <%ce>")},
                          repo.path())
                     .trimmed(),
                 QStringLiteral("Varnel <varnel@localhost>|Varnel <varnel@localhost>"));
    }

    // Git on a really full disk: the error says so in Portuguese, names the
    // folder git was writing in and what to do, not git's own words.
    void aFullDiskIsSaidPlainly()
    {
        FullFolder full;
        if (!full.unavailable().isEmpty())
            QSKIP(qPrintable(full.unavailable()));
        try {
            Git::run({QStringLiteral("init"), QStringLiteral("-q"), full.path() + QStringLiteral("/loja")}, full.path());
            QFAIL("git init on a full disk worked");
        } catch (const GitError &e) {
            // Only the start and the end are compared, so the message may name a folder below the
            // full one.
            QVERIFY2(e.message().startsWith(QStringLiteral("O disco está cheio: libere espaço em ") + full.path()),
                     qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(QStringLiteral(" e tente de novo.")), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(GitTest)
#include "tst_git.moc"
