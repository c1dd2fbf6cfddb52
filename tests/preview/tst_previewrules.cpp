// The rules of a task copy's preview that need no running site: the
// command's port flags, the environment's order, the shell line (run by a
// real shell in a folder whose name holds a single quote) and the ports.

#include "Preview/PreviewManager.h"
#include "Preview/PreviewSandbox.h"

#include <QDir>
#include <QFileInfo>

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using Env = QMap<QString, QString>;

// Qt Test calls each private slot as a test of its own and runs it once per row of the matching
// _data slot. The static functions of PreviewManager and PreviewSandbox are called directly, so no
// preview is started; the tests touch only temporary folders, one short shell and local ports.
class PreviewRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusal_data()
    {
        QTest::addColumn<int>("parent"); // 0 none, 1 a plain task, 2 a Maestro
        QTest::addColumn<bool>("sandbox");
        QTest::addColumn<bool>("refused");
        QTest::newRow("own task") << 0 << false << false;
        QTest::newRow("follow-up of a plain task") << 1 << false << false;
        QTest::newRow("member, sandbox runs here") << 2 << true << false;
        QTest::newRow("member, no sandbox here") << 2 << false << true;
    }

    // A member's copy runs its own scripts only in a sandbox: where none
    // runs, its preview is turned down with what to do.
    void refusal()
    {
        QFETCH(int, parent);
        QFETCH(bool, sandbox);
        QFETCH(bool, refused);
        // An empty optional stands for a task without a parent, which differs from a parent whose
        // maestroFlag is false; both must pass without a reason.
        std::optional<TaskItem> task;
        if (parent > 0) {
            task = TaskItem();
            task->maestroFlag = parent == 2;
        }
        const std::optional<QString> reason = PreviewManager::refusal(task, sandbox);
        QCOMPARE(reason.has_value(), refused);
        if (reason)
            QVERIFY(reason->contains(QLatin1String("bubblewrap")));
    }

    // What a member's site may see: its project and the project's own git
    // folder, whatever the copy's ".git" names; the data folder and other
    // projects hidden, but never a folder that holds its project.
    void memberReach()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The results are compared as exact path strings, so the base is resolved first: a
        // temporary folder reached through a symbolic link would otherwise have two spellings.
        const QString base = QFileInfo(root.path()).canonicalFilePath();
        const QString project = base + QStringLiteral("/casa/loja");
        const QString data = base + QStringLiteral("/dados");
        const QString copy = data + QStringLiteral("/worktrees/loja/membro");
        const QString other = base + QStringLiteral("/outro");
        for (const QString &folder : {project + QStringLiteral("/.git"), copy, other, data + QStringLiteral("/pontes/x")})
            QVERIFY(QDir().mkpath(folder));
        // Both folders get the same HEAD file, so the wrong one cannot be turned down merely for
        // lacking it.
        for (const QString &gitDir : {project + QStringLiteral("/.git"), other}) {
            QFile head(gitDir + QStringLiteral("/HEAD"));
            QVERIFY(head.open(QIODevice::WriteOnly));
            head.write("ref: refs/heads/main\n");
        }
        // The copy names another project as its git folder.
        QFile planted(copy + QStringLiteral("/.git"));
        // Closed before reach() runs, since buffered text might not be on disk yet.
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write(QStringLiteral("gitdir: %1\n").arg(other).toUtf8());
        planted.close();

        const PreviewSandbox::Reach reach = PreviewSandbox::reach(
            copy, project, data, {other, base + QStringLiteral("/casa"), QStringLiteral("/nao/existe")},
            data + QStringLiteral("/pontes/x"));
        QCOMPARE(reach.copy, copy);
        // The project's own .git is expected although the copy's .git file names the other
        // project: that pointer must not widen what can be read.
        QCOMPARE(reach.readable, (QStringList{project, project + QStringLiteral("/.git")}));
        // Of the three folders passed as other projects one is left: "/casa" is dropped because it
        // holds "/casa/loja", and "/nao/existe" because it does not exist. The data folder stays
        // hidden even though the copy and the bridge both lie inside it.
        QCOMPARE(reach.hidden, (QStringList{data, other}));
        QCOMPARE(reach.bridge, data + QStringLiteral("/pontes/x"));
    }

    void command_data()
    {
        QTest::addColumn<QString>("packageJson"); // "" writes no package file
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        // The bare "--" makes the package manager hand what follows to the script instead of
        // reading it as its own options. $PORT stays as text here for the shell to expand, and
        // --strictPort makes the server fail rather than move to another port.
        const QString flags = QStringLiteral(" -- --port $PORT --strictPort");
        QTest::newRow("vite in dev") << R"({"scripts":{"dev":"vite","start":"node server.js"}})"
                                     << "npm run dev" << QStringLiteral("npm run dev") + flags;
        QTest::newRow("astro in dev") << R"({"scripts":{"dev":"astro dev"}})" << "pnpm run dev"
                                      << QStringLiteral("pnpm run dev") + flags;
        QTest::newRow("vite in start only") << R"({"scripts":{"start":"vite preview"}})" << "npm start"
                                            << QStringLiteral("npm start") + flags;
        // Only the script that the command runs counts: "npm run dev" leads to "next dev", so the
        // "vite" under "start" adds no flags.
        QTest::newRow("dev without vite, start with it")
            << R"({"scripts":{"dev":"next dev","start":"vite"}})" << "npm run dev" << "npm run dev";
        // A command that already names $PORT is left as typed, or the port would be given twice.
        QTest::newRow("$PORT named") << R"({"scripts":{"dev":"vite"}})" << "vite --port $PORT"
                                     << "vite --port $PORT";
        QTest::newRow("case matters") << R"({"scripts":{"dev":"Vite"}})" << "npm run dev" << "npm run dev";
        QTest::newRow("no package file") << "" << "npm run dev" << "npm run dev";
        // The text contains "vite" but does not parse, so a plain search of the file would wrongly
        // add the flags.
        QTest::newRow("package not JSON") << "{vite" << "npm run dev" << "npm run dev";
    }

    void command()
    {
        QFETCH(QString, packageJson);
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        if (!packageJson.isEmpty()) {
            // The file object lives only in this block; its destructor closes it and flushes the
            // text before command() reads the folder.
            QFile file(folder.filePath(QStringLiteral("package.json")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(packageJson.toUtf8());
        }
        QCOMPARE(PreviewManager::command(command, folder.path()), expected);
    }

    void environment_data()
    {
        QTest::addColumn<Env>("app");
        QTest::addColumn<Env>("secrets");
        QTest::addColumn<Env>("copy");
        QTest::addColumn<Env>("expected"); // the names that matter; "" = absent

        // Holds two VARNEL_ names that must not reach the site, next to a PATH that must.
        const Env base{{"PATH", "/usr/bin"}, {"VARNEL_HOME", "/home/u/.varnel"}, {"VARNEL_TOKEN", "x"}};
        QTest::newRow("app's own, port and no browser")
            << base << Env{} << Env{}
            << Env{{"PATH", "/usr/bin"}, {"PORT", "4321"}, {"BROWSER", "none"}, {"VARNEL_HOME", ""}, {"VARNEL_TOKEN", ""}};
        // The app's VARNEL_ names go before the copy's lines are added. Removing them afterwards
        // would also take the copy's own VARNEL_PORT, 5173.
        QTest::newRow("copy's VARNEL_PORT survives the removal")
            << base << Env{} << Env{{"VARNEL_PORT", "5173"}, {"COMPOSE_PROJECT_NAME", "varnel-abcdef"}}
            << Env{{"VARNEL_PORT", "5173"}, {"PORT", "4321"}, {"COMPOSE_PROJECT_NAME", "varnel-abcdef"}, {"VARNEL_HOME", ""}};
        // The chosen port has the last word: 80 from the app and 9999 from the copy both give way
        // to 4321. A site listening elsewhere would not be found on the port picked for it.
        QTest::newRow("PORT of a line or the app is overridden")
            << Env{{"PORT", "80"}} << Env{} << Env{{"PORT", "9999"}} << Env{{"PORT", "4321"}};
        // BROWSER=none is only a default, set before the secrets and the copy's lines, so either
        // can replace it. PORT is the opposite case.
        QTest::newRow("a secret replaces BROWSER")
            << base << Env{{"BROWSER", "firefox"}} << Env{} << Env{{"BROWSER", "firefox"}};
        QTest::newRow("a copy line replaces BROWSER")
            << base << Env{} << Env{{"BROWSER", "chromium"}} << Env{{"BROWSER", "chromium"}};
        QTest::newRow("a secret wins over the app")
            << Env{{"API_KEY", "from-app"}} << Env{{"API_KEY", "secret"}} << Env{} << Env{{"API_KEY", "secret"}};
        // With the row before, this fixes the order of strength: the app is weakest, then the
        // secrets, then the copy's lines.
        QTest::newRow("a copy line wins over a secret")
            << Env{} << Env{{"DATABASE_URL", "secret"}} << Env{{"DATABASE_URL", "copy"}}
            << Env{{"DATABASE_URL", "copy"}};
    }

    void environment()
    {
        QFETCH(Env, app);
        QFETCH(Env, secrets);
        QFETCH(Env, copy);
        QFETCH(Env, expected);
        const Env env = PreviewManager::environment(app, 4321, secrets, copy);
        // Only the names a row lists are checked, so further variables in the result do not fail
        // the test.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // Absence is asked for with contains(), because value() gives an empty string both for
            // a missing name and for one set to nothing.
            if (it.value().isEmpty())
                QVERIFY2(!env.contains(it.key()), qPrintable(it.key()));
            else
                QCOMPARE(env.value(it.key()), it.value());
        }
    }

    // The real shell changes into a folder whose name holds a single quote
    // and runs the command there, in place of itself.
    void scriptReachesAQuotedFolder()
    {
        QTemporaryDir parent;
        // Besides the single quote, the name holds spaces, double quotes and $HOME, which the
        // shell would split or expand if the path were not inside single quotes.
        const QString folder = parent.filePath(QStringLiteral("it's a \"copy\" $HOME"));
        QVERIFY(QDir().mkpath(folder));
        const QString script = PreviewManager::script(folder, QStringLiteral("pwd -P"));
        // A single quote cannot be escaped within single quotes, so each one becomes '\'' in the
        // script: close, an escaped quote, open again. The && keeps the command from running in
        // the wrong folder when cd fails.
        QCOMPARE(script, QStringLiteral("cd '") + parent.path() + QStringLiteral("/it'\\''s a \"copy\" $HOME' && exec pwd -P"));
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        // Also false when the shell could not be started, so the exit code below belongs to a real
        // run.
        QVERIFY(shell.waitForFinished(10000));
        QCOMPARE(shell.exitCode(), 0);
        // pwd -P prints the path with links resolved, hence the canonical path on the other side;
        // trimmed() drops the line break.
        QCOMPARE(QString::fromLocal8Bit(shell.readAllStandardOutput()).trimmed(), QFileInfo(folder).canonicalFilePath());
    }

    void ports()
    {
        // freePort() returns a number and not a held socket; portUsable() can only agree below if
        // the port has been let go again.
        const int port = PreviewManager::freePort();
        QVERIFY(port > 0 && port < 65536);
        QVERIFY(PreviewManager::portUsable(port));
        QCOMPARE(PreviewManager::choosePort(port), port);

        // Bound by another socket: the stored port is not usable, another is taken.
        QTcpServer other;
        // Port 0 lets the system pick a free one. The server must stay alive until the end of
        // these checks, as its destruction would free the port.
        QVERIFY(other.listen(QHostAddress::LocalHost, 0));
        const int taken = other.serverPort();
        QVERIFY(!PreviewManager::portUsable(taken));
        const int chosen = PreviewManager::choosePort(taken);
        QVERIFY(chosen != taken);
        QVERIFY(PreviewManager::portUsable(chosen));

        // Values that are not ports.
        QVERIFY(!PreviewManager::portUsable(-1));
        // The range has to be checked before narrowing to 16 bits: 70000 would wrap to 70000 -
        // 65536 = 4464, a valid port, and -1 to 65535.
        QVERIFY(!PreviewManager::portUsable(70000));
        QVERIFY(PreviewManager::choosePort(70000) != 70000);
        // Without a stored port one is still chosen, so a first start needs no special case.
        QVERIFY(PreviewManager::choosePort(std::nullopt) > 0);
    }
};

// Builds a main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(PreviewRulesTest)
#include "tst_previewrules.moc"
