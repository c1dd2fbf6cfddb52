// What runs after a step: the project's test command and a second-opinion
// reviewer (a small script standing in for the agent's program), run
// through the login shell in the task copy; and the cleaning of step names.

#include "steps/StepsTestEnv.h"

#include "Lifecycle/LifecycleServices.h"
#include "Steps/ProjectCommand.h"
#include "Steps/Reviews.h"
#include "Steps/StepJobs.h"
#include "Steps/StepNamer.h"
#include "Steps/TestRuns.h"
#include "Model/TextRules.h"
#include "Store/AppStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace StepsTest;

class AfterStepTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir tools;

    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = tools.path() + QLatin1Char('/') + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        qputenv("SHELL", "/bin/sh");
    }

    void init() { Lifecycle::resetServices(); }

    void testCommandPassesAndFails_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QString>("tailEnd");
        QTest::newRow("passing") << "  echo tudo certo \n" << true << "tudo certo";
        QTest::newRow("failing") << "echo quebrou; exit 3" << false << "quebrou";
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
        QVERIFY2(r.tail.endsWith(tailEnd), qPrintable(r.tail));
        QVERIFY(!r.tail.contains(QChar(27)));
        QCOMPARE(r.command, TextRules::trimmed(command));
    }

    void testCommandRunsInAFolderWithAQuoteAndAClearedEnvironment()
    {
        QTemporaryDir base;
        const QString folder = base.path() + QStringLiteral("/it's here");
        QVERIFY(QDir().mkpath(folder));
        qputenv("VARNEL_SECRET_THING", "x");
        qputenv("CLAUDECODE", "1");
        qputenv("CLAUDE_CODE_ENTRYPOINT", "cli");
        const TestResult r = TestRuns::execute(
            QStringLiteral("pwd; echo \"ci=$CI fc=$FORCE_COLOR v=${VARNEL_SECRET_THING:-none} "
                           "c=${CLAUDECODE:-none} e=${CLAUDE_CODE_ENTRYPOINT:-none}\""),
            folder);
        qunsetenv("VARNEL_SECRET_THING");
        qunsetenv("CLAUDECODE");
        qunsetenv("CLAUDE_CODE_ENTRYPOINT");
        QVERIFY(r.passed);
        QVERIFY2(r.tail.contains(QStringLiteral("it's here")), qPrintable(r.tail));
        QVERIFY2(r.tail.contains(QStringLiteral("ci=1 fc=0 v=none c=none e=none")), qPrintable(r.tail));
    }

    void tailKeepsTheEnd()
    {
        QStringList lines;
        for (int i = 1; i <= 100; ++i)
            lines.append(QString::number(i));
        const QString t = TestRuns::tail(lines.join(QLatin1Char('\n')));
        QVERIFY(t.startsWith(QStringLiteral("61\n")));
        QVERIFY(t.endsWith(QStringLiteral("\n100")));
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
        p.testCommand = QStringLiteral("test -f novo.txt");
        store.setProjects({p});
        c.task.projectID = p.id;
        store.setTasks({c.task});
        c.write(QStringLiteral("novo.txt"), "x\n");
        Steps::finishAgentTurn(store, c.task.id, QStringLiteral("cria"), [] { return std::optional<QString>(); });
        QTRY_VERIFY_WITH_TIMEOUT(!store.task(c.task.id)->turns.isEmpty()
                                     && store.task(c.task.id)->turns.last().tests.has_value(),
                                 60000);
        QVERIFY(store.task(c.task.id)->turns.last().tests->passed);
        QVERIFY(store.testing().isEmpty());

        // By hand, on a manual step, with a failing command: flashed.
        QFile::remove(c.file(QStringLiteral("novo.txt")));
        std::optional<Turn> manual;
        bool called = false;
        Steps::snapshot(store, c.task.id, TurnKind::manual, std::nullopt, std::nullopt, false,
                        [&](std::optional<Turn> t) {
                            manual = t;
                            called = true;
                        });
        QTRY_VERIFY_WITH_TIMEOUT(called, 60000);
        QVERIFY(manual);
        QVERIFY(!manual->tests);
        TestRuns::runTests(store, c.task.id, manual->id);
        TestRuns::runTests(store, c.task.id, manual->id); // dropped while the first runs
        QCOMPARE(store.testing().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(store.task(c.task.id)->turns.last().tests.has_value(), 60000);
        QVERIFY(!store.task(c.task.id)->turns.last().tests->passed);
        QVERIFY(store.flash());
        QCOMPARE(store.flash()->text, QStringLiteral("Testes falharam"));
    }

    void reviewCommandLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("line");
        const QString arg = QStringLiteral("\"$(cat \"$VARNEL_REVIEW_PROMPT\")\"");
        QTest::newRow("claude") << int(AgentKind::claude) << "" << "claude -p " + arg + " --permission-mode plan";
        QTest::newRow("codex") << int(AgentKind::codex) << " codex "
                               << "codex exec --sandbox read-only --skip-git-repo-check " + arg;
        QTest::newRow("gemini") << int(AgentKind::gemini) << "" << "gemini -p " + arg;
        QTest::newRow("opencode") << int(AgentKind::opencode) << "" << "opencode -p " + arg + " --permission-mode plan";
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
        QVERIFY(prompt.endsWith(QStringLiteral("\n\nO pedido foi: adiciona cupom\n\nTestes (npm test): falharam.")));
        const QString full = Reviews::fullPrompt(QStringLiteral("P"), QString(50000, QLatin1Char('d')));
        QCOMPARE(full.size(), 1 + 2 + 8 + 40000 + 4);
    }

    void fakeReviewerAnswersThroughAPrivatePromptFile()
    {
        QTemporaryDir folder;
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
        QCOMPARE(text, QStringLiteral("Parece bom."));
        auto read = [&](const char *name) {
            QFile f(folder.path() + QLatin1Char('/') + QLatin1String(name));
            f.open(QIODevice::ReadOnly);
            return QString::fromUtf8(f.readAll()).trimmed();
        };
        QCOMPARE(read("mode"), QStringLiteral("600"));
        QCOMPARE(read("prompt"), QStringLiteral("revise isto\ncom ção"));
        QCOMPARE(read("config"), QStringLiteral("/conta/dois"));
        QVERIFY(!QFileInfo::exists(read("path")));
    }

    void failingReviewerGivesTheFailureText()
    {
        QTemporaryDir folder;
        const QString reviewer = script(QStringLiteral("quebrado"), "echo 'sem login' >&2\nexit 2\n");
        const QString text = Reviews::runReview(reviewer, QStringLiteral("x"), folder.path(), {});
        QVERIFY2(text.startsWith(Reviews::failurePrefix), qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("sem login")));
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
        reviewer.command = script(QStringLiteral("codex"),
                                  "i=0; while [ ! -e '" + go.toUtf8() + "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                                  "echo \"revisado: $(echo \"$5\" | head -c 20)\"\n");
        store.setProfiles({reviewer});
        p.autoReviewer = reviewer.id;
        store.setProjects({p});
        c.task.projectID = p.id;
        store.setTasks({c.task});
        c.write(QStringLiteral("a.txt"), "1\n");
        Steps::finishAgentTurn(store, c.task.id, QStringLiteral("cria a"), [] { return std::optional<QString>(); });
        QTRY_VERIFY_WITH_TIMEOUT(!store.task(c.task.id)->turns.isEmpty(), 60000);
        QCOMPARE(store.reviewingTasks().size(), 1);
        QCOMPARE(store.activity().value(c.task.id), QStringLiteral("Codex revisor está revisando"));
        QFile gate(go);
        QVERIFY(gate.open(QIODevice::WriteOnly));
        gate.close();
        QTRY_VERIFY_WITH_TIMEOUT(store.task(c.task.id)->turns.last().review.has_value(), 60000);
        const StepReview r = *store.task(c.task.id)->turns.last().review;
        QCOMPARE(r.reviewer, QStringLiteral("Codex revisor"));
        QVERIFY2(r.text.startsWith(QStringLiteral("revisado: Você é revisor")), qPrintable(r.text));
        QVERIFY(store.reviewingTasks().isEmpty());
        QVERIFY(!store.activity().contains(c.task.id));
        QCOMPARE(store.flash()->text, QStringLiteral("Segunda opinião de Codex revisor"));
    }

    void stepNamesAreCleaned_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("title");
        QTest::newRow("prefix and stop") << "TÍTULO: adiciona cupom." << "Adiciona cupom";
        QTest::newRow("bold") << "**corrige o login**" << "Corrige o login";
        QTest::newRow("curly quotes") << "\u201cMuda o tema\u201d" << "Muda o tema";
        QTest::newRow("lonely opening quote") << "\"Remove o botão" << "Remove o botão";
        QTest::newRow("odd quote inside") << "Troca \"ok por sim" << "Troca \"ok por sim\"";
        QTest::newRow("two lines") << "\n\nPrimeira linha\nsegunda" << "Primeira linha";
        QTest::newRow("too short") << "ok" << "";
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
        QVERIFY(!Lifecycle::services().languageModelAvailable());
        QCOMPARE(StepNamer::input(std::nullopt, QStringLiteral("  "), QString()), QStringLiteral("Mudanças (diff):\n\n"));
    }
};

QTEST_GUILESS_MAIN(AfterStepTest)
#include "tst_afterstep.moc"
