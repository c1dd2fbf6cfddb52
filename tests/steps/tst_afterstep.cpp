// What runs after a step: the project's test command and a second-opinion
// reviewer (a small script standing in for the agent's program), run
// through the login shell in the task copy; and the cleaning of step names.

#include "steps/StepsTestEnv.h"

#include "Steps/StepNameModel.h"
#include "Steps/ProjectCommand.h"
#include "Steps/Reviews.h"
#include "Lifecycle/StepJobs.h"
#include "Steps/StepNamer.h"
#include "Steps/TestRuns.h"
#include "Model/TextRules.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"

#include <QCoroTimer>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace StepsTest;

// Covers the functions that return their result directly (TestRuns::execute(),
// Reviews::runReview()) and the runs that work in the background and leave their result on a step
// in the store. For the second kind the tests wait with QTRY macros, which keep the event loop
// turning. Tests that need a store build their own. What they share is the scripts folder and the
// process environment, so a test that changes a variable puts it back.
class AfterStepTest : public QObject
{
    Q_OBJECT

private:
    // A member, so the scripts stay in place until the whole test object is gone.
    QTemporaryDir tools;

    // Writes an executable shell script and returns its full path, which can serve as a profile's
    // command. A second call with the same name replaces the script, as the rows of
    // automaticRunsOnlyForChangedAgentSteps() do.
    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = tools.path() + QLatin1Char('/') + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n" + body);
        // Closed before it is used: Linux refuses to execute a file that is still open for
        // writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        // The commands run through the shell named here, so a fixed one keeps the results
        // independent of the account's choice.
        qputenv("SHELL", "/bin/sh");
    }

    void testCommandPassesAndFails_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("passed");
        // Only the end of the output is compared, so text printed before it by the shell's
        // start-up does not matter.
        QTest::addColumn<QString>("tailEnd");
        QTest::newRow("passing") << "  echo tudo certo \n" << true << "tudo certo";
        // Any exit code other than zero would do. The output is kept for a failed run as well.
        QTest::newRow("failing") << "echo quebrou; exit 3" << false << "quebrou";
        // The doubled backslashes leave \033 for the shell's printf, which turns it into a real
        // escape character. The check for character 27 therefore tests actual colour output.
        QTest::newRow("colours removed") << "printf '\\033[31mvermelho\\033[0m\\n'" << true << "vermelho";
    }

    void testCommandPassesAndFails()
    {
        QFETCH(QString, command);
        QFETCH(bool, passed);
        QFETCH(QString, tailEnd);
        QTemporaryDir folder;
        const TestResult r = TestRuns::execute(TextRules::trimmed(command), folder.path());
        QCOMPARE(r.passed, passed);
        // echo ends its output with a line break. The match at the very end shows that the tail
        // has lost it.
        QVERIFY2(r.tail.endsWith(tailEnd), qPrintable(r.tail));
        QVERIFY(!r.tail.contains(QChar(27)));
        QCOMPARE(r.command, TextRules::trimmed(command));
    }

    void testCommandRunsInAFolderWithAQuoteAndAClearedEnvironment()
    {
        QTemporaryDir base;
        const QString folder = base.path() + QStringLiteral("/it's here");
        QVERIFY(QDir().mkpath(folder));
        // These are set in this process, where a child would normally inherit them. The command
        // prints "none" for a variable that is unset or empty, so v=none, c=none and e=none show
        // that they were taken out, while CI=1 and FORCE_COLOR=0 were put in.
        qputenv("VARNEL_SECRET_THING", "x");
        qputenv("CLAUDECODE", "1");
        qputenv("CLAUDE_CODE_ENTRYPOINT", "cli");
        const TestResult r = TestRuns::execute(
            QStringLiteral("pwd; echo \"ci=$CI fc=$FORCE_COLOR v=${VARNEL_SECRET_THING:-none} "
                           "c=${CLAUDECODE:-none} e=${CLAUDE_CODE_ENTRYPOINT:-none}\""),
            folder);
        // Removed before the checks, because a failed QVERIFY returns at once and would leave the
        // variables set for later tests.
        qunsetenv("VARNEL_SECRET_THING");
        qunsetenv("CLAUDECODE");
        qunsetenv("CLAUDE_CODE_ENTRYPOINT");
        QVERIFY(r.passed);
        QVERIFY2(r.tail.contains(QStringLiteral("it's here")), qPrintable(r.tail));
        QVERIFY2(r.tail.contains(QStringLiteral("ci=1 fc=0 v=none c=none e=none")), qPrintable(r.tail));
    }

    // A sequence is removed only when it is complete: escape, '[', parameters (a '?' is allowed)
    // and a closing letter. The last two rows break one condition each and must come through
    // unchanged, so ordinary text is not eaten after a stray escape character.
    void onlyColourAndCursorSequencesAreRemoved_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");
        const QString esc(QChar(27));
        QTest::newRow("colour") << esc + "[1;31mErro" + esc + "[0m" << "Erro";
        QTest::newRow("private mode") << esc + "[?25lok" + esc + "[?25h" << "ok";
        QTest::newRow("not a bracket") << esc + "(Bfim" << esc + "(Bfim";
        QTest::newRow("bracket without a letter") << esc + "[12" << esc + "[12";
    }

    void onlyColourAndCursorSequencesAreRemoved()
    {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QCOMPARE(ProjectCommand::stripEscapes(text), clean);
    }

    // Without SHELL the account's shell (else /bin/sh) runs the command.
    void emptyShellFallsBackToTheAccountShell()
    {
        QTemporaryDir folder;
        // Set to empty, not unset: an empty SHELL must count as none.
        qputenv("SHELL", "");
        const QString shell = ProjectCommand::loginShell();
        const TestResult r = TestRuns::execute(QStringLiteral("echo funcionou"), folder.path());
        // Put back before the checks, so a failure here does not change the shell of the tests
        // that follow.
        qputenv("SHELL", "/bin/sh");
        QVERIFY2(QFileInfo(shell).isExecutable(), qPrintable(shell));
        QVERIFY2(r.passed, qPrintable(r.tail));
        QVERIFY(r.tail.endsWith(QStringLiteral("funcionou")));
    }

    void tailKeepsTheEnd()
    {
        QStringList lines;
        // With the numbers 1 to 100 on a line each, the tail starts at 61, so it keeps the last 40
        // lines.
        for (int i = 1; i <= 100; ++i)
            lines.append(QString::number(i));
        const QString t = TestRuns::tail(lines.join(QLatin1Char('\n')));
        QVERIFY(t.startsWith(QStringLiteral("61\n")));
        QVERIFY(t.endsWith(QStringLiteral("\n100")));
        // The second limit: 40 lines pass the line count, but they hold 40 × 200 characters plus
        // 39 line breaks, 8039 in all, and are cut to 4000.
        const QString wide = TestRuns::tail(QStringList(40, QString(200, QLatin1Char('x'))).join(QLatin1Char('\n')));
        QCOMPARE(wide.size(), 4000);
    }

    void testsAfterAStepLandOnTheStep()
    {
        TaskCopy c = TaskCopy::make();
        AppStore store;
        Project p;
        p.path = c.repo->path();
        p.name = QStringLiteral("projeto");
        p.runTests = true;
        // Passes exactly while novo.txt exists, so the test decides the outcome by writing the
        // file or deleting it.
        p.testCommand = QStringLiteral("test -f novo.txt");
        store.catalog().setProjects({p});
        c.task.projectID = p.id;
        store.setTasks({c.task});
        c.write(QStringLiteral("novo.txt"), "x\n");
        Steps::finishAgentTurn(store, c.task.id, QStringLiteral("cria"), [] { return std::optional<QString>(); });
        // The step is saved first and its test result arrives later. The check for an empty list
        // has to come first, because last() must not be called on an empty list.
        QTRY_VERIFY_WITH_TIMEOUT(!store.task(c.task.id)->turns.isEmpty()
                                     && store.task(c.task.id)->turns.last().tests.has_value(),
                                 60000);
        QVERIFY(store.task(c.task.id)->turns.last().tests->passed);
        QVERIFY(store.live().testing().isEmpty());

        // By hand, on a manual step, with a failing command: flashed.
        QFile::remove(c.file(QStringLiteral("novo.txt")));
        std::optional<Turn> manual;
        // Tells "not called yet" apart from a call that brings no step, since manual is empty in
        // both cases.
        bool called = false;
        Steps::snapshot(store, c.task.id, TurnKind::manual, std::nullopt, std::nullopt, false,
                        [&](std::optional<Turn> t) {
                            manual = t;
                            called = true;
                        });
        QTRY_VERIFY_WITH_TIMEOUT(called, 60000);
        QVERIFY(manual);
        // The project has its tests switched on, but a manual step does not start them by itself.
        QVERIFY(!manual->tests);
        TestRuns::runTests(store, c.task.id, manual->id);
        TestRuns::runTests(store, c.task.id, manual->id); // dropped while the first runs
        // No event loop runs between the two calls, so the first one must already have marked the
        // task as being tested when the second arrives. That mark is what the second call meets.
        QCOMPARE(store.live().testing().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(store.task(c.task.id)->turns.last().tests.has_value(), 60000);
        QVERIFY(!store.task(c.task.id)->turns.last().tests->passed);
        QVERIFY(store.live().flash());
        QCOMPARE(store.live().flash()->text, QStringLiteral("Testes falharam"));
    }

    void reviewCommandLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("line");
        // The variable holds the path of a file, not the prompt. The shell reads the file inside
        // double quotes, so quotes, dollar signs and line breaks in the prompt reach the agent as
        // one argument and are not interpreted.
        const QString arg = QStringLiteral("\"$(cat \"$VARNEL_REVIEW_PROMPT\")\"");
        // A profile with an empty command falls back to the program name of its kind.
        QTest::newRow("claude") << int(AgentKind::claude) << "" << "claude -p " + arg + " --permission-mode plan";
        // The blanks around the command are trimmed. This kind takes its own subcommand and a
        // read-only sandbox in place of -p and the plan mode.
        QTest::newRow("codex") << int(AgentKind::codex) << " codex "
                               << "codex exec --sandbox read-only --skip-git-repo-check " + arg;
        QTest::newRow("gemini") << int(AgentKind::gemini) << "" << "gemini -p " + arg;
        QTest::newRow("opencode") << int(AgentKind::opencode) << "" << "opencode -p " + arg + " --permission-mode plan";
        // The profile's own arguments stay right after the program, and the review options follow
        // them.
        QTest::newRow("custom with args") << int(AgentKind::custom) << "meu-agente --x"
                                          << "meu-agente --x -p " + arg + " --permission-mode plan";
    }

    void reviewCommandLines()
    {
        QFETCH(int, kind);
        QFETCH(QString, command);
        QFETCH(QString, line);
        AgentProfile p;
        p.kind = AgentKind(kind);
        p.command = command;
        QCOMPARE(Reviews::reviewCommand(p), line);
    }

    void reviewPromptCarriesRequestAndTests()
    {
        TaskItem task;
        task.title = QStringLiteral("Cupom");
        Turn turn;
        turn.prompt = QStringLiteral("  adiciona cupom  ");
        TestResult tests;
        tests.command = QStringLiteral("npm test");
        tests.passed = false;
        turn.tests = tests;
        const QString prompt = Reviews::reviewPrompt(task, turn, QStringLiteral("Codex"));
        QVERIFY(prompt.startsWith(QStringLiteral("Você é revisor de código. Revise o diff abaixo, de um passo da "
                                                 "tarefa \"Cupom\" feita por Codex.\n")));
        // The request is trimmed before it is quoted, and the test line gives the command and its
        // outcome.
        QVERIFY(prompt.endsWith(QStringLiteral("\n\nO pedido foi: adiciona cupom\n\nTestes (npm test): falharam.")));
        const QString full = Reviews::fullPrompt(QStringLiteral("P"), QString(50000, QLatin1Char('d')));
        // The parts are "P" (1), two line breaks (2), the opening fence with its line break (8),
        // the diff cut from 50000 to 40000 characters, and a line break with the closing fence
        // (4).
        QCOMPARE(full.size(), 1 + 2 + 8 + 40000 + 4);
    }

    void fakeReviewerAnswersThroughAPrivatePromptFile()
    {
        QTemporaryDir folder;
        // The script records what reached it: the mode and path of the prompt file, the prompt as
        // its second argument (the first is -p), and the configuration folder. Its only output is
        // the answer, so nothing else can get into the review text.
        const QString reviewer = script(
            QStringLiteral("revisor"),
            "stat -c %a \"$VARNEL_REVIEW_PROMPT\" > \"$OUT/mode\"\n"
            "echo \"$VARNEL_REVIEW_PROMPT\" > \"$OUT/path\"\n"
            "printf '%s' \"$2\" > \"$OUT/prompt\"\n"
            "echo \"$CLAUDE_CONFIG_DIR\" > \"$OUT/config\"\n"
            "printf '\\033[1mParece bom.\\033[0m\\n'\n");
        QMap<QString, QString> env;
        env.insert(QStringLiteral("OUT"), folder.path());
        env.insert(QStringLiteral("CLAUDE_CONFIG_DIR"), QStringLiteral("/conta/dois"));
        const QString text = Reviews::runReview(reviewer + QStringLiteral(" -p \"$(cat \"$VARNEL_REVIEW_PROMPT\")\""),
                                                QStringLiteral("revise isto\ncom ção"), folder.path(), env);
        // The bold sequences and the final line break are gone from the answer.
        QCOMPARE(text, QStringLiteral("Parece bom."));
        // Trimmed because stat and echo end their output with a line break.
        auto read = [&](const char *name) {
            QFile f(folder.path() + QLatin1Char('/') + QLatin1String(name));
            f.open(QIODevice::ReadOnly);
            return QString::fromUtf8(f.readAll()).trimmed();
        };
        // Only the owner may read or write the prompt file, which can contain the project's code.
        QCOMPARE(read("mode"), QStringLiteral("600"));
        QCOMPARE(read("prompt"), QStringLiteral("revise isto\ncom ção"));
        QCOMPARE(read("config"), QStringLiteral("/conta/dois"));
        // The path was valid while the script ran. The file must be gone once runReview() has
        // returned.
        QVERIFY(!QFileInfo::exists(read("path")));
    }

    void failingReviewerGivesTheFailureText()
    {
        QTemporaryDir folder;
        // The message goes to the error stream, so this also shows that error output ends up in
        // the failure text.
        const QString reviewer = script(QStringLiteral("quebrado"), "echo 'sem login' >&2\nexit 2\n");
        const QString text = Reviews::runReview(reviewer, QStringLiteral("x"), folder.path(), {});
        QVERIFY2(text.startsWith(Reviews::failurePrefix), qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("sem login")));
        // A reviewer that exits with 0 but prints nothing has failed too. With no output to quote,
        // the text is the bare prefix.
        const QString silent = Reviews::runReview(script(QStringLiteral("mudo"), "exit 0\n"), QStringLiteral("x"),
                                                  folder.path(), {});
        QCOMPARE(silent, Reviews::failurePrefix);
    }

    void reviewOfAStepIsStored()
    {
        TaskCopy c = TaskCopy::make();
        AppStore store;
        Project p;
        p.path = c.repo->path();
        p.name = QStringLiteral("projeto");
        AgentProfile reviewer;
        reviewer.kind = AgentKind::codex;
        reviewer.name = QStringLiteral("Codex revisor");
        // The reviewer waits for the test's go, so the review is seen running.
        const QString go = tools.path() + QStringLiteral("/pode-revisar");
        QFile::remove(go);
        // The loop gives up after 600 waits of 0.05 seconds, about 30 seconds, so the script ends
        // even if the test stops before it opens the gate. The prompt is $5 because exec,
        // --sandbox, read-only and --skip-git-repo-check come before it. The 20 bytes kept are
        // enough for "Você é revisor", which takes 16 in UTF-8.
        reviewer.command = script(QStringLiteral("codex"),
                                  "i=0; while [ ! -e '" + go.toUtf8() + "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                                  "echo \"revisado: $(echo \"$5\" | head -c 20)\"\n");
        store.catalog().setProfiles({reviewer});
        p.autoReviewer = reviewer.id;
        store.catalog().setProjects({p});
        c.task.projectID = p.id;
        store.setTasks({c.task});
        c.write(QStringLiteral("a.txt"), "1\n");
        Steps::finishAgentTurn(store, c.task.id, QStringLiteral("cria a"), [] { return std::optional<QString>(); });
        QTRY_VERIFY_WITH_TIMEOUT(!store.task(c.task.id)->turns.isEmpty(), 60000);
        // Checked without waiting: by the time the step is in the store, its review must already
        // be marked as running. The closed gate keeps it from finishing before these checks.
        QCOMPARE(store.live().reviewingTasks().size(), 1);
        QCOMPARE(store.live().activity().value(c.task.id), QStringLiteral("Codex revisor está revisando"));
        QFile gate(go);
        // Creating the file is the signal. Its content is not read.
        QVERIFY(gate.open(QIODevice::WriteOnly));
        gate.close();
        QTRY_VERIFY_WITH_TIMEOUT(store.task(c.task.id)->turns.last().review.has_value(), 60000);
        const StepReview r = *store.task(c.task.id)->turns.last().review;
        QCOMPARE(r.reviewer, QStringLiteral("Codex revisor"));
        QVERIFY2(r.text.startsWith(QStringLiteral("revisado: Você é revisor")), qPrintable(r.text));
        // When the review lands on the step, both the running mark and the activity line must have
        // been cleared.
        QVERIFY(store.live().reviewingTasks().isEmpty());
        QVERIFY(!store.live().activity().contains(c.task.id));
        QCOMPARE(store.live().flash()->text, QStringLiteral("Segunda opinião de Codex revisor"));
    }

    // Which steps start tests and a second opinion by themselves. The
    // starts are seen in the store's sets, which a start fills before it
    // returns; the runs that do start are let finish.
    void automaticRunsOnlyForChangedAgentSteps_data()
    {
        // Names the one thing that differs from a basic setup in which both runs start: an agent
        // step with one changed file, tests on, and an enabled reviewer that is not the author.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("tests");
        QTest::addColumn<bool>("review");
        QTest::newRow("agent step") << "" << true << true;
        QTest::newRow("auto step") << "auto" << true << true;
        QTest::newRow("task without a profile") << "no profile" << true << true;
        QTest::newRow("no changed file") << "no files" << false << false;
        QTest::newRow("manual step") << "manual" << false << false;
        QTest::newRow("restore step") << "restore" << false << false;
        QTest::newRow("demo task") << "demo" << false << false;
        // An absent setting counts as off, the same as an explicit false in the next row. Neither
        // affects the review.
        QTest::newRow("tests setting absent") << "tests absent" << false << true;
        QTest::newRow("tests setting off") << "tests off" << false << true;
        QTest::newRow("maestro task") << "maestro" << true << false;
        QTest::newRow("no automatic reviewer") << "no reviewer" << true << false;
        QTest::newRow("reviewer is the task's own profile") << "own reviewer" << true << false;
        QTest::newRow("reviewer disabled") << "reviewer disabled" << true << false;
        // The project still holds the reviewer's id, but no profile in the catalog has it.
        QTest::newRow("reviewer gone") << "reviewer gone" << true << false;
    }

    void automaticRunsOnlyForChangedAgentSteps()
    {
        QFETCH(QString, change);
        QFETCH(bool, tests);
        QFETCH(bool, review);
        QTemporaryDir copy;
        AppStore store;
        AgentProfile author;
        author.kind = AgentKind::claude;
        author.name = QStringLiteral("Autor");
        AgentProfile reviewer;
        reviewer.kind = AgentKind::codex;
        reviewer.name = QStringLiteral("Revisor");
        reviewer.command = script(QStringLiteral("revisor-gate"), "echo ok\n");
        reviewer.enabled = change != QStringLiteral("reviewer disabled");
        QList<AgentProfile> profiles{author};
        if (change != QStringLiteral("reviewer gone"))
            profiles.append(reviewer);
        store.catalog().setProfiles(profiles);
        Project p;
        p.name = QStringLiteral("projeto");
        p.path = copy.path();
        p.testCommand = QStringLiteral("true");
        // Three states: false, true, or left untouched for the row where the setting is absent.
        if (change == QStringLiteral("tests off"))
            p.runTests = false;
        else if (change != QStringLiteral("tests absent"))
            p.runTests = true;
        if (change == QStringLiteral("own reviewer"))
            p.autoReviewer = author.id;
        else if (change != QStringLiteral("no reviewer"))
            p.autoReviewer = reviewer.id;
        store.catalog().setProjects({p});
        TaskItem task;
        task.projectID = p.id;
        task.title = QStringLiteral("Tarefa");
        // A plain folder and not a git repository. The test command and the fake reviewer need
        // nothing from it.
        task.worktree = copy.path();
        if (change != QStringLiteral("no profile"))
            task.profileID = author.id;
        if (change == QStringLiteral("demo"))
            task.demo = true;
        if (change == QStringLiteral("maestro"))
            task.maestroFlag = true;
        Turn turn;
        turn.index = 1;
        turn.files = change == QStringLiteral("no files") ? 0 : 1;
        turn.kind = change == QStringLiteral("auto")      ? TurnKind::auto_
            : change == QStringLiteral("manual")          ? TurnKind::manual
            : change == QStringLiteral("restore")         ? TurnKind::restore
                                                          : TurnKind::agent;
        task.turns = {turn};
        store.setTasks({task});

        // Both starts are called directly, with the task and its step already in the store, so no
        // snapshot is needed.
        TestRuns::testsAfter(store, task.id, turn);
        Reviews::autoReviewAfter(store, task.id, turn);
        QCOMPARE(store.live().testing().contains(task.id), tests);
        QCOMPARE(store.live().reviewingTasks().contains(task.id), review);
        // In rows where nothing started this passes at once, and the checks below then confirm
        // that no result was stored.
        QTRY_VERIFY_WITH_TIMEOUT(store.live().testing().isEmpty() && store.live().reviewingTasks().isEmpty(), 60000);
        QCOMPARE(store.task(task.id)->turns.last().tests.has_value(), tests);
        QCOMPARE(store.task(task.id)->turns.last().review.has_value(), review);
    }

    // A review asked for by hand: the diff covers the step alone, or all the
    // task has done; the prompt names the agent kind of a task without a
    // profile; a Claude reviewer's folder under ~ reaches it expanded.
    void reviewByHandCoversTheStepOrTheWholeTask_data()
    {
        QTest::addColumn<bool>("cumulative");
        QTest::newRow("the step") << false;
        QTest::newRow("everything") << true;
    }

    void reviewByHandCoversTheStepOrTheWholeTask()
    {
        QFETCH(bool, cumulative);
        TaskCopy c = TaskCopy::make();
        AppStore store;
        Project p;
        p.path = c.repo->path();
        p.name = QStringLiteral("projeto");
        store.catalog().setProjects({p});
        c.task.projectID = p.id;
        // The task has no profile, so the prompt has to take the author's name from this kind.
        c.task.agent = AgentKind::gemini;
        store.setTasks({c.task});
        AgentProfile reviewer;
        reviewer.kind = AgentKind::claude;
        reviewer.name = QStringLiteral("Claude revisor");
        // The blanks and the line break must be trimmed before ~ is expanded. The expected path
        // uses QDir::homePath(), which follows the HOME set by isolateProcess().
        reviewer.configDir = QStringLiteral(" ~/.claude-dois \n");
        reviewer.enabled = false; // only the automatic path looks at this
        // Answers with its configuration folder and the prompt it was given.
        reviewer.command = script(QStringLiteral("claude-eco"),
                                  "echo \"config=$CLAUDE_CONFIG_DIR\"\ncat \"$VARNEL_REVIEW_PROMPT\"\n");
        store.catalog().setProfiles({reviewer});

        // Each step adds one file and is saved before the next begins. The last step's own diff
        // therefore has only segundo.txt, while the diff of the whole task has both.
        for (const char *name : {"primeiro.txt", "segundo.txt"}) {
            c.write(QString::fromLatin1(name), "conteúdo\n");
            bool called = false;
            Steps::snapshot(store, c.task.id, TurnKind::manual, QStringLiteral("pedido"), std::nullopt, false,
                            [&](std::optional<Turn>) { called = true; });
            QTRY_VERIFY_WITH_TIMEOUT(called, 60000);
        }
        QCOMPARE(store.task(c.task.id)->turns.size(), 2);

        Reviews::requestReview(store, c.task.id, reviewer.id, cumulative);
        // Asks for the opposite span, so if this call won over the first, the check for
        // primeiro.txt would fail.
        Reviews::requestReview(store, c.task.id, reviewer.id, !cumulative); // dropped: one review per task
        QTRY_VERIFY_WITH_TIMEOUT(store.task(c.task.id)->turns.last().review.has_value(), 60000);
        QVERIFY(store.live().reviewingTasks().isEmpty());
        // Even a review of the whole task is stored on the last step only.
        QVERIFY(!store.task(c.task.id)->turns.first().review);
        const QString text = store.task(c.task.id)->turns.last().review->text;
        QVERIFY2(text.startsWith(QStringLiteral("config=") + QDir::homePath() + QStringLiteral("/.claude-dois\n")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("feita por Gemini CLI.\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("\n\nO pedido foi: pedido\n\n```diff\n")));
        // In a git diff, b/ marks the new side of a file, so this finds the file in the diff
        // itself and not in other text.
        QVERIFY(text.contains(QStringLiteral("b/segundo.txt")));
        QCOMPARE(text.contains(QStringLiteral("b/primeiro.txt")), cumulative);
        QVERIFY(text.endsWith(QStringLiteral("\n```")));
    }

    // Cuts count characters as a person sees them: an emoji is never split
    // in half, and the limits are counted in such characters.
    void cutsNeverSplitACharacter()
    {
        // One visible character, but two UTF-16 units in a QString, so a cut that counted units
        // could land in the middle of it.
        const QString face = QStringLiteral("\U0001F600");
        // 3000 letters and 2000 emoji make 5000 characters. The last 4000 are 2000 letters and all
        // the emoji, which is why exactly 2000 letters must stand before the first emoji.
        const QString t = TestRuns::tail(QString(3000, QLatin1Char('a')) + QStringList(2000, face).join(QString()));
        QCOMPARE(TextRules::graphemeCount(t), 4000);
        QVERIFY(t.startsWith(QString(2000, QLatin1Char('a')) + face));
        QVERIFY(t.endsWith(face));

        const QString full = Reviews::fullPrompt(QStringLiteral("P"), QStringList(50000, face).join(QString()));
        QCOMPARE(full, QStringLiteral("P\n\n```diff\n") + QStringList(40000, face).join(QString())
                     + QStringLiteral("\n```"));

        // Here a character is a letter plus a combining accent, again two units. Of the 500 given,
        // the request keeps 400 whole ones.
        const QString input = StepNamer::input(QStringList(500, QStringLiteral("e\u0301")).join(QString()),
                                               std::nullopt, QString());
        QCOMPARE(input, QStringLiteral("Mudanças (diff):\n\nContexto, o pedido: ")
                     + QStringList(400, QStringLiteral("e\u0301")).join(QString()) + QStringLiteral("\n"));
    }

    void longReviewKeepsItsEnd()
    {
        QTemporaryDir folder;
        // Prints the numbers 0 to 99, each padded with zeros to 100 digits: 10000 characters and
        // then "fim". The last 4000 must end with number 99 and that word.
        const QString reviewer = script(QStringLiteral("falante"),
                                        "i=0; while [ $i -lt 100 ]; do printf '%0100d' $i; i=$((i+1)); done\n"
                                        "printf 'fim\\n'\n");
        const QString text = Reviews::runReview(reviewer, QStringLiteral("x"), folder.path(), {});
        QCOMPARE(text.size(), 4000);
        QVERIFY(text.endsWith(QStringLiteral("0099fim")));
    }

    // Naming jobs run one at a time in the order the steps were saved, and
    // a step whose diff git cannot give is named from its request alone.
    void stepsAreNamedOneAtATime()
    {
        QTemporaryDir notARepo;
        AppStore store;
        QStringList inputs;
        int asked = 0;
        bool release = false;
        // A model whose answers the test writes itself, so it controls both the text and the
        // moment of each reply. The function must be set before the first step is described,
        // because calling an empty std::function throws.
        struct Model final : StepNameModel
        {
            std::function<QCoro::Task<std::optional<QString>>(QString input)> answer;
            bool available() const override { return true; }
            QCoro::Task<std::optional<QString>> ask(QString, QString input) override { return answer(input); }
        } model;
        StepNameModel::install(&model);
        // A lambda's captures live in the lambda object and not in the coroutine, so model.answer
        // must stay in place while an answer is pending. The count goes up before the wait and is
        // read after it, so two questions open at once would both answer with the number 2.
        model.answer = [&](QString input) -> QCoro::Task<std::optional<QString>> {
            inputs.append(input);
            ++asked;
            while (!release)
                co_await QCoro::sleepFor(std::chrono::milliseconds(10));
            co_return QStringLiteral("título: adiciona cupom %1.").arg(asked);
        };
        QList<TaskItem> tasks;
        for (int i = 0; i < 2; ++i) {
            TaskItem t;
            t.worktree = notARepo.path();
            Turn turn;
            turn.index = 1;
            turn.files = 2;
            turn.kind = TurnKind::agent;
            // The folder is not a repository and these ids are made up, so git has no diff to give
            // and the input's diff part stays empty.
            turn.parent = QStringLiteral("0000000");
            turn.commit = QStringLiteral("1111111");
            turn.prompt = QStringLiteral("  pedido %1 ").arg(i + 1);
            t.turns = {turn};
            tasks.append(t);
        }
        // A copy of the first step that differs only in kind.
        Turn manual = tasks[0].turns[0];
        manual.kind = TurnKind::manual;
        store.setTasks(tasks);

        StepNamer::describeTurn(store, tasks[0].id, manual); // never named
        StepNamer::describeTurn(store, tasks[0].id, tasks[0].turns[0]);
        StepNamer::describeTurn(store, tasks[1].id, tasks[1].turns[0]);
        // The first answer is held back, so the second step must wait in the queue. The total of 2
        // checked after the release shows that the manual step put no question either.
        QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 60000);
        QCOMPARE(inputs.first(), QStringLiteral("Mudanças (diff):\n\nContexto, o pedido: pedido 1\n"));
        release = true;
        QTRY_VERIFY_WITH_TIMEOUT(store.task(tasks[1].id)->turns[0].aiTitle.has_value(), 60000);
        QCOMPARE(asked, 2);
        QCOMPARE(inputs.last(), QStringLiteral("Mudanças (diff):\n\nContexto, o pedido: pedido 2\n"));
        // The model's "título: adiciona cupom 1." has been cleaned: the prefix and the full stop
        // are gone and the first letter is a capital.
        QCOMPARE(store.task(tasks[0].id)->turns[0].aiTitle, std::optional<QString>(QStringLiteral("Adiciona cupom 1")));
        QCOMPARE(store.task(tasks[1].id)->turns[0].aiTitle, std::optional<QString>(QStringLiteral("Adiciona cupom 2")));

        // With the setting off nothing is asked: the next step named after
        // it is the next question the model gets.
        store.settings().setAiTitles(false);
        StepNamer::describeTurn(store, tasks[0].id, tasks[0].turns[0]);
        // Switched on again before the event loop runs, so the setting has to be read during the
        // describeTurn() call itself. If it were read later, the skipped step would be asked about
        // after all.
        store.settings().setAiTitles(true);
        StepNamer::describeTurn(store, tasks[1].id, tasks[1].turns[0]);
        // The step already had the name "Adiciona cupom 2". Naming it again replaces that, and the
        // 3 shows that no question came in between.
        QTRY_COMPARE_WITH_TIMEOUT(store.task(tasks[1].id)->turns[0].aiTitle,
                                  std::optional<QString>(QStringLiteral("Adiciona cupom 3")), 60000);
        QCOMPARE(inputs.size(), 3);
        QCOMPARE(inputs.last(), QStringLiteral("Mudanças (diff):\n\nContexto, o pedido: pedido 2\n"));
    }

    void stepNamesAreCleaned_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("title");
        // The prefix is removed in capitals as well as in small letters.
        QTest::newRow("prefix and stop") << "TÍTULO: adiciona cupom." << "Adiciona cupom";
        QTest::newRow("bold") << "**corrige o login**" << "Corrige o login";
        QTest::newRow("curly quotes") << "\u201cMuda o tema\u201d" << "Muda o tema";
        // A quote at the start without a partner is removed, whereas in the next row one inside
        // the text is kept and closed at the end.
        QTest::newRow("lonely opening quote") << "\"Remove o botão" << "Remove o botão";
        QTest::newRow("odd quote inside") << "Troca \"ok por sim" << "Troca \"ok por sim\"";
        // Blank lines at the top are skipped and only the first line with text is used.
        QTest::newRow("two lines") << "\n\nPrimeira linha\nsegunda" << "Primeira linha";
        // An empty title stands for no name: clean() may return nothing, and the step is then left
        // without one.
        QTest::newRow("too short") << "ok" << "";
        // The expected text is one capital A, 68 small letters and the ellipsis. The name is
        // therefore cut to 70 characters, with the ellipsis counted among them.
        QTest::newRow("long") << QString(100, QLatin1Char('a')) << QString(69, QLatin1Char('A')).left(1)
                                     + QString(68, QLatin1Char('a')) + QStringLiteral("…");
    }

    void stepNamesAreCleaned()
    {
        QFETCH(QString, answer);
        QFETCH(QString, title);
        const std::optional<QString> cleaned = StepNamer::clean(answer);
        QCOMPARE(cleaned.value_or(QString()), title);
    }

    void noModelNoName()
    {
        QVERIFY(!StepNameModel::current().available());
        // Neither a missing request nor one of blanks adds a context line, so only the heading of
        // the empty diff is left.
        QCOMPARE(StepNamer::input(std::nullopt, QStringLiteral("  "), QString()), QStringLiteral("Mudanças (diff):\n\n"));
    }
};

QTEST_GUILESS_MAIN(AfterStepTest)
#include "tst_afterstep.moc"
