/*
 * Checks how installed agent programs are found, how a plan and an account are read from the files
 * the tools keep, and how a project's brief is worded. The detector cases feed fixed text to the
 * parser or run the real search with the environment pointed at temporary folders; the plan cases
 * write a JSON file and hand its folder to PlanDetector; the brief is compared with a golden file.
 * A slot ending in _data fills the rows for the slot of the same name, which Qt Test runs once per
 * row. Environment changes reach the whole process, so they are undone before the results are
 * checked.
 */
#include <QtTest>

#include "support/BuildPaths.h"
#include "Agents/AgentDetector.h"
#include "Agents/MaestroBrief.h"
#include "Agents/PlanDetector.h"

namespace {

// QVERIFY returns from this helper, not from the test that called it: a failure is recorded, but
// the caller runs on.
void writeExecutable(const QString &path, const QByteArray &body)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(body);
    // Closed before anything runs it: this flushes the body to disk, and Linux can refuse to
    // execute a file that is still open for writing.
    f.close();
    // setPermissions replaces the whole set, so read and write are named again beside execute. The
    // shell needs the read bit too, since it runs a script by reading it.
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

void writeJson(const QString &path, const QByteArray &json)
{
    // Creates missing parents and does nothing when the folder is there. A failure shows up in the
    // open below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is flushed and closed as f goes out of scope, so the JSON is on disk by the time
    // the caller runs the detector.
    f.write(json);
}

// Builds a token of three parts joined by dots, in which the middle part is the payload in
// URL-safe base64 without its trailing equals signs, as JSON web tokens carry it. The first and
// last parts are fixed filler.
QByteArray tokenWithPayload(const QByteArray &payload)
{
    return "eyJhbGciOiJub25lIn0." + payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) + ".sig";
}

} // namespace

class DetectionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parseDetectorOutput()
    {
        // Six marked lines give four results: the greeting has no marker, the cursor line yields
        // nothing, and the opencode line stops after the name, with no path field.
        const auto found = AgentDetector::parse(
            "Welcome!\nVARNEL|claude|/usr/local/bin/claude|1.0.3 (Claude Code)\nVARNEL|codex|/opt/bin/codex|\n"
            "VARNEL|cursor|/bin/cursor|1\nVARNEL|shell|/bin/sh|x\nVARNEL|gemini|/g|v|2\nVARNEL|opencode\n");
        QCOMPARE(found.size(), 4);
        QCOMPARE(found.at(0), (AgentDetector::Found{AgentKind::claude, QStringLiteral("/usr/local/bin/claude"), QStringLiteral("1.0.3 (Claude Code)")}));
        QCOMPARE(found.at(1), (AgentDetector::Found{AgentKind::codex, QStringLiteral("/opt/bin/codex"), QString()}));
        QCOMPARE(found.at(2).kind, AgentKind::shell);
        // The version is all that follows the third bar, so a bar inside it is kept: "/g|v|2"
        // splits into the path "/g" and the version "v|2".
        QCOMPARE(found.at(3).version, QStringLiteral("v|2"));
        QVERIFY(AgentDetector::parse("").isEmpty());
        // The search path has a marker of its own. Its value runs from the first bar to the end of
        // the line, so the blank in "/a b" and the later bar both survive.
        QCOMPARE(AgentDetector::searchPath("motd\nVARNEL-PATH|/a b:/c|d\nVARNEL|claude|/a b/claude|1\n"),
                 std::optional<QString>(QStringLiteral("/a b:/c|d")));
        QVERIFY(!AgentDetector::searchPath("VARNEL|claude|/x|1\n"));
    }

    // The real script through a real login shell whose start-up file sets
    // its own search path, and through the application's environment: a
    // program on either is found, with its full path and which search path
    // found it; one that answers no version still counts.
    void detectsOnBothSearchPaths_data()
    {
        // The rows cover the four combinations of where the fake claude is placed; the third
        // column names the copy that must be reported.
        QTest::addColumn<bool>("onAppPath");
        QTest::addColumn<bool>("onLoginPath");
        QTest::addColumn<QString>("where"); // "app", "login" or empty: not found
        QTest::newRow("app's PATH only") << true << false << QStringLiteral("app");
        QTest::newRow("login shell's PATH only") << false << true << QStringLiteral("login");
        QTest::newRow("both: the login shell's, as the launch") << true << true << QStringLiteral("login");
        QTest::newRow("neither") << false << false << QString();
    }

    void detectsOnBothSearchPaths()
    {
        QFETCH(bool, onAppPath);
        QFETCH(bool, onLoginPath);
        QFETCH(QString, where);
        QTemporaryDir home;
        // The blank in the folder's name checks that the path stays in one piece through the
        // script, the search path and the parsing.
        const QString appBin = home.filePath(QStringLiteral("app bin"));
        const QString loginBin = home.filePath(QStringLiteral(".local/bin"));
        QDir().mkpath(appBin);
        QDir().mkpath(loginBin);
        // Answers in two lines; the version expected below is just the first.
        const QByteArray claude = "#!/bin/sh\necho '2.1.0 (Claude Code)'\necho segunda linha\n";
        if (onAppPath)
            writeExecutable(appBin + QStringLiteral("/claude"), claude);
        if (onLoginPath)
            writeExecutable(loginBin + QStringLiteral("/claude"), claude);
        // A program that answers no version is found all the same.
        writeExecutable(appBin + QStringLiteral("/codex"), "#!/bin/sh\nexit 3\n");
        // The login profile sets the search path without the app's folder,
        // and may print anything.
        QFile profile(home.filePath(QStringLiteral(".bash_profile")));
        // Bash reads this file from HOME when it starts as a login shell, which is why HOME is
        // replaced below along with PATH and SHELL.
        QVERIFY(profile.open(QIODevice::WriteOnly));
        profile.write("echo 'motd: bem-vindo'\nPATH=\"$HOME/.local/bin:/usr/bin:/bin\"\nexport PATH\n");
        profile.close();

        const QByteArray oldPath = qgetenv("PATH");
        const QByteArray oldShell = qgetenv("SHELL");
        const QByteArray oldHome = qgetenv("HOME");
        const QString appPath = appBin + QStringLiteral(":/usr/bin:/bin");
        qputenv("PATH", appPath.toUtf8());
        qputenv("SHELL", "/bin/bash");
        qputenv("HOME", home.path().toUtf8());
        const AgentSearch search = AgentDetector::search();
        // Put back before the first comparison: a failing QCOMPARE returns at once, and the tests
        // after it would otherwise run with this test's search path, shell and home.
        qputenv("PATH", oldPath);
        qputenv("SHELL", oldShell);
        qputenv("HOME", oldHome);

        QCOMPARE(search.shell, QStringLiteral("/bin/bash"));
        QCOMPARE(search.appPath, appPath);
        // The shell has expanded $HOME by now, so the value is the full path, and the profile's
        // greeting has not leaked into it.
        QCOMPARE(search.loginPath, std::optional<QString>(loginBin + QStringLiteral(":/usr/bin:/bin")));
        QList<AgentSearch::Found> expected;
        if (where == u"app")
            expected << AgentSearch::Found{AgentKind::claude, appBin + QStringLiteral("/claude"),
                                           QStringLiteral("2.1.0 (Claude Code)"), AgentSearch::Source::application};
        else if (where == u"login")
            expected << AgentSearch::Found{AgentKind::claude, loginBin + QStringLiteral("/claude"),
                                           QStringLiteral("2.1.0 (Claude Code)"), AgentSearch::Source::loginShell};
        // Codex lies in the application's folder in each row, so it is expected even when claude
        // is nowhere. Its script exits with 3 and prints nothing, hence the empty version. It
        // comes after claude because comparing lists also compares their order.
        expected << AgentSearch::Found{AgentKind::codex, appBin + QStringLiteral("/codex"), QString(),
                                       AgentSearch::Source::application};
        QCOMPARE(search.found, expected);
        // Said with the full path and the search path that found it.
        const QStringList lines = AgentSearchText::found(search);
        // One line of text per program found. The "neither" row has no claude line, so for it the
        // count alone is checked.
        QCOMPARE(lines.size(), expected.size());
        if (where == u"app")
            QCOMPARE(lines.first(), QStringLiteral("claude: %1/claude (no PATH do app)").arg(appBin));
        else if (where == u"login")
            QCOMPARE(lines.first(), QStringLiteral("claude: %1/claude (no PATH do shell de login)").arg(loginBin));
    }

    // A login shell that cannot be started: the application's own search
    // path still finds the program, and the report says the shell did not
    // answer.
    void loginShellMissing()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        writeExecutable(bin + QStringLiteral("/opencode"), "#!/bin/sh\necho 0.5\n");
        const QByteArray oldPath = qgetenv("PATH");
        const QByteArray oldShell = qgetenv("SHELL");
        qputenv("PATH", (bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
        // A path inside the fresh temporary folder where no file was made, so starting the shell
        // must fail.
        qputenv("SHELL", dir.filePath(QStringLiteral("nao-existe")).toUtf8());
        const AgentSearch search = AgentDetector::search();
        qputenv("PATH", oldPath);
        qputenv("SHELL", oldShell);
        QCOMPARE(search.found, (QList<AgentSearch::Found>{{AgentKind::opencode, bin + QStringLiteral("/opencode"),
                                                            QStringLiteral("0.5"), AgentSearch::Source::application}}));
        // An unset path tells "the shell gave no answer" from a shell that answered with some
        // search path.
        QVERIFY(!search.loginPath);
        QCOMPARE(AgentSearchText::lookedAt(search).first(),
                 QStringLiteral("O shell de login (%1) não respondeu.").arg(dir.filePath(QStringLiteral("nao-existe"))));
    }

    void claudePlans_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("account");
        // The rate limit tier is looked at before the organisation type, and its case does not
        // matter: "default_claude_MAX_20X" gives "Max 20x" although the type says pro.
        QTest::newRow("max 20x wins") << QByteArray("{\"oauthAccount\":{\"organizationRateLimitTier\":\"default_claude_MAX_20X\",\"organizationType\":\"claude_pro\",\"emailAddress\":\"ana@x.com\"}}") << QStringLiteral("Max 20x") << QStringLiteral("ana@x.com");
        QTest::newRow("pro") << QByteArray("{\"oauthAccount\":{\"organizationType\":\"claude_pro\"}}") << QStringLiteral("Pro") << QString();
        QTest::newRow("team") << QByteArray("{\"oauthAccount\":{\"organizationType\":\"claude_team\"}}") << QStringLiteral("Team") << QString();
        // When the type holds both words, max wins over pro.
        QTest::newRow("max and pro") << QByteArray("{\"oauthAccount\":{\"organizationType\":\"max_pro\"}}") << QStringLiteral("Max") << QString();
        // An address of blanks counts as none, so the display name takes its place.
        QTest::newRow("display name") << QByteArray("{\"oauthAccount\":{\"emailAddress\":\"  \",\"displayName\":\"Ana\"}}") << QString() << QStringLiteral("Ana");
        QTest::newRow("api key only") << QByteArray("{\"primaryApiKey\":\"sk-x\"}") << QStringLiteral("API") << QString();
        // JSON that is valid but no object, and in the next row JSON cut off in the middle, both
        // give neither plan nor account.
        QTest::newRow("not an object") << QByteArray("[1,2]") << QString() << QString();
        QTest::newRow("broken") << QByteArray("{\"oauth") << QString() << QString();
    }

    void claudePlans()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, plan);
        QFETCH(QString, account);
        QTemporaryDir dir;
        writeJson(dir.filePath(QStringLiteral(".claude.json")), json);
        // The folder is passed with blanks around it. Unless the detector trims them it looks in
        // the wrong place, and the rows that expect a plan or an account fail.
        const auto info = PlanDetector::detect(AgentKind::claude, QStringLiteral("  ") + dir.path() + QStringLiteral(" "));
        // A missing value is turned into an empty string, which is why the rows write "none" as
        // QString().
        QCOMPARE(info.plan.value_or(QString()), plan);
        QCOMPARE(info.account.value_or(QString()), account);
    }

    void codexPlans_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("account");
        // Wraps a payload in the login file's layout, with the token under tokens.id_token. Rows
        // that need no readable token write their JSON out instead.
        auto doc = [](const QByteArray &payload) {
            return QByteArray("{\"auth_mode\":\"chatgpt\",\"tokens\":{\"id_token\":\"") + tokenWithPayload(payload) + "\"}}";
        };
        QTest::newRow("api") << QByteArray("{\"auth_mode\":\"ApiKey\"}") << QStringLiteral("API") << QString();
        // The plan sits in a nested object whose key is itself a URL. Business is reported as
        // Team; in the next row "go", a name with no mapping, just gets a capital letter.
        QTest::newRow("business is team") << doc("{\"email\":\"a@b.c\",\"https://api.openai.com/auth\":{\"chatgpt_plan_type\":\"Business\"}}") << QStringLiteral("Team") << QStringLiteral("a@b.c");
        QTest::newRow("unknown capitalised") << doc("{\"https://api.openai.com/auth\":{\"chatgpt_plan_type\":\"go\"}}") << QStringLiteral("Go") << QString();
        QTest::newRow("no plan keeps email") << doc("{\"email\":\"e@x.io\"}") << QString() << QStringLiteral("e@x.io");
        // This payload is 14 bytes, which makes 20 base64 characters ending in one equals sign, or
        // 19 once that is dropped. The decoder has to cope with a length that is no multiple of
        // four.
        QTest::newRow("padding needed") << doc("{\"email\":\"ab\"}") << QString() << QStringLiteral("ab");
        // A token without dots has no payload part, so nothing can be read from it.
        QTest::newRow("one segment") << QByteArray("{\"tokens\":{\"id_token\":\"abc\"}}") << QString() << QString();
    }

    void codexPlans()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, plan);
        QFETCH(QString, account);
        QTemporaryDir dir;
        writeJson(dir.filePath(QStringLiteral("auth.json")), json);
        const auto info = PlanDetector::detect(AgentKind::codex, dir.path());
        QCOMPARE(info.plan.value_or(QString()), plan);
        QCOMPARE(info.account.value_or(QString()), account);
    }

    void otherKindsHaveNoPlan()
    {
        // Must equal a default-made Info, whatever folder is given.
        QCOMPARE(PlanDetector::detect(AgentKind::gemini, QStringLiteral("/nada")), PlanDetector::Info{});
    }

    void maestroBriefMatchesGolden()
    {
        Project project;
        project.name = QStringLiteral("Loja **Nova**");
        project.path = QStringLiteral("/home/ana/código/loja`x`");
        // Blank lines and indentation around the text, so the golden file also fixes how the
        // memory is trimmed.
        project.memory = QStringLiteral("\n  usamos pnpm\nnada de any \n\n");
        AgentProfile a = AgentProfile::ofKind(AgentKind::claude);
        a.name = QStringLiteral("Claude A");
        a.plan = QStringLiteral("Max");
        a.strengths = QStringLiteral("front-end");
        a.maxParallel = 2;
        // Disabled, and passed between the two enabled profiles below, so leaving it out must not
        // disturb their order.
        AgentProfile off = AgentProfile::ofKind(AgentKind::gemini);
        off.enabled = false;
        AgentProfile b = AgentProfile::ofKind(AgentKind::codex);
        b.name = QStringLiteral("Codex B");
        b.plan = QStringLiteral("Plus");
        b.strengths = QStringLiteral("testes, CI");
        b.maxParallel = 1;

        QFile golden(BuildPaths::source(QStringLiteral("/tests/agents/maestro-brief.golden.md")));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        const QString text = MaestroBrief::markdown(project, {a, off, b}, std::nullopt,
                                                    QStringLiteral("/home/ana/.varnel/bin/varnel"));
        // Compared in full, so the golden file must end without a newline, as the next check
        // demands of the text. An editor that adds one on saving breaks this test.
        QCOMPARE(text, QString::fromUtf8(golden.readAll()));
        QVERIFY(!text.endsWith(QLatin1Char('\n')));

        project.memory = QStringLiteral("  \n ");
        // With a disabled profile alone the team counts as empty, and a memory of blanks counts as
        // no memory. Both sections then show their fallback text.
        const QString empty = MaestroBrief::markdown(project, {off}, std::nullopt, QStringLiteral("/t"));
        QVERIFY(empty.contains(QStringLiteral("## Sua equipe\n\n- (ninguém cadastrado ainda — peça pro usuário abrir \"Agentes e contas\")\n")));
        QVERIFY(empty.contains(QStringLiteral("## Memória do projeto\n\n(vazia)\n")));
        // A value holding a placeholder's text is inserted as written.
        project.name = QStringLiteral("{{tool path}}");
        // Filling the placeholders again in text already filled would turn the name into "/t" and
        // fail here.
        QVERIFY(MaestroBrief::markdown(project, {}, std::nullopt, QStringLiteral("/t")).contains(QStringLiteral("projeto **{{tool path}}**")));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include below is there
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(DetectionTest)
#include "tst_detection.moc"
