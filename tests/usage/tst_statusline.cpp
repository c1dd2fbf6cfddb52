// The status-line script as Claude Code runs it (real /bin/sh, real files),
// the status line the installer sets, and the reader of the saved documents.

#include "Channels/HookInstaller.h"
#include "Usage/UsageReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

namespace {

// Covers both forms of a percentage: a number with a reset time, and text without one. Tests also
// compare it byte for byte with the saved file, so spacing matters as much as meaning.
const QByteArray kStatus = R"({"model":{"display_name":"Opus"},"workspace":{"current_dir":"/w"},)"
                           R"("rate_limits":{"five_hour":{"used_percentage":41.6,"resets_at":1797420000},)"
                           R"("seven_day":{"used_percentage":"12.5"}}})";

// What one run of a status line left behind: its exit code and standard output. Standard error is
// not kept.
struct Run
{
    int exitCode = -1; // -1: it did not end in time
    QByteArray out;
};

// An unreadable file gives the same empty result as an empty one, so a missing file shows up as a
// mismatch against the expected bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a status-line command line the way Claude Code does: through a shell,
// the status document on standard input.
Run runLine(const QString &commandLine, const QByteArray &input, const QString &dataDir,
            const QString &configDir = QString())
{
    QProcess sh;
    // Starts from the real environment but drops any CLAUDE_CONFIG_DIR of the developer's shell,
    // which would change the name the document is saved under. A null configDir leaves it unset.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARNEL_HOME"), dataDir);
    env.remove(QStringLiteral("CLAUDE_CONFIG_DIR"));
    if (!configDir.isNull())
        env.insert(QStringLiteral("CLAUDE_CONFIG_DIR"), configDir);
    sh.setProcessEnvironment(env);
    // Stray files made by a relative path land in the data folder, which is where
    // savesAndPassesThrough() looks for them.
    sh.setWorkingDirectory(dataDir);
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
    sh.waitForStarted();
    sh.write(input);
    // Ends the script's standard input. Without it, a script that reads to the end of the document
    // would wait until the timeout.
    sh.closeWriteChannel();
    Run run;
    // Generous: only a script that hangs misses it.
    if (!sh.waitForFinished(60000)) {
        // Waits again after the kill so that the process is gone before QProcess is destroyed; the
        // exit code stays -1.
        sh.kill();
        sh.waitForFinished();
        return run;
    }
    // After a crash exitCode() means nothing, so a shell ended by a signal also reports -1.
    run.exitCode = sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : -1;
    run.out = sh.readAllStandardOutput();
    return run;
}

} // namespace

// One script, written to m_dir, serves the whole class. Each test that runs it brings its own data
// folder, so saved documents do not pass from one test to another.
class StatusLineTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set in initTestCase(); scriptLine() and the tests that build a command line depend on it.
    QString m_script;

    // Quotes text as one shell word. A single quote cannot stand inside single quotes, so each one
    // closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    QString quoted(const QString &s) const
    {
        QString q = s;
        q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
        return QLatin1Char('\'') + q + QLatin1Char('\'');
    }
    // Passes the user's command as a single argument, however many words it has. Null adds no
    // argument at all, whereas an empty string would add ''.
    QString scriptLine(const QString &userCommand = QString()) const
    {
        QString line = QStringLiteral("/bin/sh ") + quoted(m_script);
        if (!userCommand.isNull())
            line += QLatin1Char(' ') + quoted(userCommand);
        return line;
    }
    // Lists hidden and system entries too, so a temporary file left behind by the script would
    // break the exact comparisons. A missing folder gives an empty list.
    QStringList usageFiles(const QString &data) const
    {
        return QDir(QDir(data).filePath(QStringLiteral("usage"))).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(UsageReader::writeScript(m_dir.path()));
        m_script = m_dir.filePath(QStringLiteral("statusline.sh"));
    }

    void scriptFile()
    {
        // The ten bytes are the whole first line, newline included.
        QCOMPARE(readAll(m_script).left(10), QByteArray("#!/bin/sh\n"));
        // Qt reports owner bits next to the user bits; the mask drops them and leaves user, group
        // and other. What is expected is mode 0755.
        QCOMPARE(QFileInfo(m_script).permissions() & 0x0777,
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup
                     | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("usage"))).isDir());
        // A deleted or changed script is put back.
        QVERIFY(QFile::remove(m_script));
        // The second call must restore the file in full, both for the check below and for the
        // later tests that run the same script.
        QVERIFY(UsageReader::writeScript(m_dir.path()));
        QCOMPARE(readAll(m_script), UsageReader::script());
    }

    // Each row gives a document, an optional user command and an optional account folder, with the
    // file name and output they must lead to. A null string means "none", which differs from an
    // empty one.
    void savesAndPassesThrough_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("userCommand"); // null: none
        QTest::addColumn<QString>("configDir");   // null: unset
        QTest::addColumn<QString>("savedAs");     // null: nothing saved
        QTest::addColumn<QByteArray>("output");

        QTest::newRow("no user command") << kStatus << QString() << QString() << "claude-default.json" << QByteArray();
        // The command gets the document on its standard input, as it would without the script in
        // between, and its output becomes the status line.
        QTest::newRow("user command sees the document")
            << kStatus << "cat; printf ' |fim'" << QString() << "claude-default.json" << kStatus + " |fim";
        // Each byte that is not a plain letter or digit here turns into an underscore. The slash
        // and dot give two, and the dash with the two bytes of "é" gives three.
        QTest::newRow("account key, byte by byte")
            << kStatus << QString() << QStringLiteral("/home/me/.claude-é") << "claude-_home_me__claude___.json"
            << QByteArray();
        QTest::newRow("no limits: nothing saved, still passed on")
            << QByteArray(R"({"model":{"display_name":"Opus"}})") << "cat" << QString() << QString()
            << QByteArray(R"({"model":{"display_name":"Opus"}})");
        // The command's output is kept, but its exit code 7 is not passed on: the run below still
        // expects 0.
        QTest::newRow("failing user command") << kStatus << "echo meu; exit 7" << QString() << "claude-default.json"
                                              << QByteArray("meu\n");
        // The document is data: nothing in it is run or expanded.
        const QByteArray hostile = R"({"rate_limits":{},"cwd":"$(touch pwned) `touch pwned2` ' \" ; touch pwned3 $HOME %s %n"})";
        // An empty limits object is enough for the document to be saved. It has to come out
        // unchanged both in the file and through cat.
        QTest::newRow("hostile document") << hostile << "cat" << QString() << "claude-default.json" << hostile;
        // Unlike the document, the user's command is shell code, so $(echo x) does run. The quotes
        // must survive being passed as an argument and evaluated again.
        QTest::newRow("quotes in the user command")
            << kStatus << R"(printf '%s|' "it's" 'a "b"' $(echo x))" << QString() << "claude-default.json"
            << QByteArray(R"(it's|a "b"|x|)");
        QTest::newRow("empty input") << QByteArray() << "printf vazio" << QString() << QString() << QByteArray("vazio");
    }

    void savesAndPassesThrough()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, userCommand);
        QFETCH(QString, configDir);
        QFETCH(QString, savedAs);
        QFETCH(QByteArray, output);
        QTemporaryDir data;
        // The added newline appears in neither the expected output nor the saved file, so the
        // script has to drop it.
        const Run run = runLine(scriptLine(userCommand), input + "\n", data.path(), configDir);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, output);
        const QStringList files = usageFiles(data.path());
        if (savedAs.isNull()) {
            // Holds whether the script made an empty usage folder or none at all.
            QCOMPARE(files, QStringList());
        } else {
            QCOMPARE(files, QStringList{savedAs});
            QCOMPARE(readAll(data.filePath(QStringLiteral("usage/") + savedAs)), input);
        }
        // The names the document's embedded commands would create. They are relative, so they
        // would appear in the run's working directory, which is this data folder.
        for (const char *name : {"pwned", "pwned2", "pwned3"})
            QVERIFY(!QFileInfo::exists(data.filePath(QLatin1String(name))));
    }

    // A disk that refuses the document costs the usage only: the user's own
    // status line still shows, the previous document stays, nothing hangs.
    void usageFolderRefused()
    {
        QTemporaryDir data;
        // A plain file named "usage" stops the script from creating its folder or writing into it,
        // and does so even for a user whom permissions would not stop.
        QFile blocker(data.filePath(QStringLiteral("usage")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Run run = runLine(scriptLine(QStringLiteral("printf minha")), kStatus, data.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("minha"));
        // The obstacle is still a file: the script did not remove it to make room.
        QVERIFY(QFileInfo(data.filePath(QStringLiteral("usage"))).isFile());
    }

    void laterDocumentReplacesEarlier()
    {
        QTemporaryDir data;
        QCOMPARE(runLine(scriptLine(), kStatus, data.path()).exitCode, 0);
        // Shorter than the first document, so writing over the old bytes without truncating would
        // leave a visible remainder.
        const QByteArray second = R"({"rate_limits":{"five_hour":{"used_percentage":90}}})";
        QCOMPARE(runLine(scriptLine(), second, data.path()).exitCode, 0);
        // A single entry also shows that no temporary file stays behind after two runs.
        QCOMPARE(usageFiles(data.path()), QStringList{"claude-default.json"});
        QCOMPARE(readAll(data.filePath(QStringLiteral("usage/claude-default.json"))), second);
    }

    // The line the installer sets, run as Claude Code runs it: the saved
    // document reads back as usage, and the user's own line still shows.
    void installedLineEndToEnd()
    {
        QTemporaryDir copy;
        QTemporaryDir claudeHome;
        QVERIFY(QDir().mkpath(copy.filePath(QStringLiteral(".claude"))));
        QFile own(copy.filePath(QStringLiteral(".claude/settings.json")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        // The user's command mixes double quotes, single quotes and an escaped quote, and prints
        // [it's mine]. The installer has to quote all of it once more to carry it inside its own
        // line.
        own.write(QJsonDocument(QJsonObject{{"statusLine", QJsonObject{{"type", "command"},
                                                                        {"command", "printf \"[%s]\" 'it'\\''s mine'"}}}})
                      .toJson());
        // Closed first, so the settings are on disk when the installer looks for the user's
        // command.
        own.close();
        HookInstaller::install(copy.path(), false, false, claudeHome.path(), m_dir.path());
        QFile settings(copy.filePath(QStringLiteral(".claude/settings.local.json")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // A missing key at any level yields an empty string, so the check below fails with the
        // line printed instead of crashing.
        const QString line = QJsonDocument::fromJson(settings.readAll())
                                 .object()
                                 .value("statusLine")
                                 .toObject()
                                 .value("command")
                                 .toString();
        // Compares the beginning only; the user's command follows it, and the run below tests that
        // part by its output.
        QVERIFY2(line.startsWith(QStringLiteral("/bin/sh ") + quoted(m_script)), qPrintable(line));

        QTemporaryDir data;
        const QString account = claudeHome.path();
        // The script learns the account from the environment and the reader from its argument.
        // Both must arrive at the same key for the document to be found.
        const Run run = runLine(line, kStatus, data.path(), account);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("[it's mine]"));

        const std::optional<UsageInfo> usage = UsageReader::read(AgentKind::claude, account, data.path());
        QVERIFY(usage);
        QVERIFY(usage->shortWindow);
        QCOMPARE(usage->shortWindow->usedPercent, 41.6);
        QCOMPARE(usage->shortWindow->resetsAt, QDateTime::fromSecsSinceEpoch(1797420000, QTimeZone::utc()));
        QVERIFY(usage->week);
        QCOMPARE(usage->week->usedPercent, 12.5);
        // The weekly window came without a reset time, which stays empty and does not cost the
        // window.
        QVERIFY(!usage->week->resetsAt);
        // Dated by the saved document itself.
        QCOMPARE(usage->updated,
                 QFileInfo(data.filePath(QStringLiteral("usage/claude-%1.json").arg(UsageReader::claudeKey(account))))
                     .lastModified()
                     .toUTC());
        // Another account, or another kind, reads nothing of it.
        QVERIFY(!UsageReader::read(AgentKind::claude, QString(), data.path()));
        QVERIFY(!UsageReader::read(AgentKind::codex, account, data.path()));
    }

    // A profile without a folder: the agent runs with the folder the app
    // was started with, and the script keys the account by it; the reader
    // finds it there.
    void inheritedFolder()
    {
        QVERIFY(UsageReader::writeScript(m_dir.path()));
        QTemporaryDir data;
        // A space and a two-byte letter test that script and reader form the same key. The folder
        // is never created, since its path alone decides the file name.
        const QString exported = data.filePath(QStringLiteral("conta é"));
        const Run run = runLine(QStringLiteral("/bin/sh ") + quoted(m_script), kStatus, data.path(), exported);
        QCOMPARE(run.exitCode, 0);
        qputenv("CLAUDE_CONFIG_DIR", exported.toUtf8());
        const std::optional<UsageInfo> found = UsageReader::read(AgentKind::claude, QStringLiteral(" "), data.path());
        // Removed before the checks, which return on failure, and also because the next reading
        // needs the variable unset.
        qunsetenv("CLAUDE_CONFIG_DIR");
        QVERIFY(found);
        QCOMPARE(found->shortWindow->usedPercent, 41.6);
        // Not exported: the default account, which has saved nothing.
        QVERIFY(!UsageReader::read(AgentKind::claude, QString(), data.path()));
        // A profile's own folder wins over the exported one.
        qputenv("CLAUDE_CONFIG_DIR", exported.toUtf8());
        // The folder named here has no saved document. A result would mean that the reader had
        // fallen back to the exported account.
        QVERIFY(!UsageReader::read(AgentKind::claude, data.filePath(QStringLiteral("outra")), data.path()));
        qunsetenv("CLAUDE_CONFIG_DIR");
    }

    void tildeAndBlankFolders()
    {
        // With the variable set, a blank folder would mean that account and not the default one.
        qunsetenv("CLAUDE_CONFIG_DIR");
        QTemporaryDir data;
        QVERIFY(QDir().mkpath(data.filePath(QStringLiteral("usage"))));
        const QString key = UsageReader::claudeKey(QDir::homePath() + QStringLiteral("/.claude-b"));
        // Two documents with different percentages, 7 and 3, so the number read tells which
        // account was chosen.
        for (const QString &name : {key, QStringLiteral("default")}) {
            QFile f(data.filePath(QStringLiteral("usage/claude-%1.json").arg(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(name == key ? R"({"rate_limits":{"five_hour":{"used_percentage":7}}})"
                                : R"({"rate_limits":{"five_hour":{"used_percentage":3}}})");
        }
        // The folder is trimmed before "~" is expanded; otherwise the leading blank would hide the
        // tilde and give another key.
        QCOMPARE(UsageReader::read(AgentKind::claude, QStringLiteral(" ~/.claude-b "), data.path())->shortWindow->usedPercent, 7.0);
        QCOMPARE(UsageReader::read(AgentKind::claude, QStringLiteral("  \n"), data.path())->shortWindow->usedPercent, 3.0);
        // These kinds give nothing even though a default document lies in the folder.
        for (AgentKind kind : {AgentKind::gemini, AgentKind::opencode, AgentKind::custom, AgentKind::shell})
            QVERIFY(!UsageReader::read(kind, QString(), data.path()));
        // Slash, dot and dash all become underscores, so different folders can share a key: /a.b
        // and /a-b both give _a_b.
        QCOMPARE(UsageReader::claudeKey(QStringLiteral("/Users/me/.claude-work")), QStringLiteral("_Users_me__claude_work"));
        QCOMPARE(UsageReader::claudeKey(std::nullopt), QStringLiteral("default"));
    }

    // Rows for the number rules. A percentage that cannot be used removes its own window, and the
    // reading is absent once both windows are gone.
    void parseStatus_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<double>("shortUsed"); // -1: no window
        QTest::addColumn<double>("weekUsed");  // -1: no window
        QTest::addColumn<bool>("present");

        QTest::newRow("both") << kStatus << 41.6 << 12.5 << true;
        QTest::newRow("week only") << QByteArray(R"({"rate_limits":{"seven_day":{"used_percentage":5}}})") << -1.0 << 5.0 << true;
        QTest::newRow("true reads as 1") << QByteArray(R"({"rate_limits":{"five_hour":{"used_percentage":true}}})") << 1.0 << -1.0 << true;
        QTest::newRow("text 37.5") << QByteArray(R"({"rate_limits":{"five_hour":{"used_percentage":"37.5"}}})") << 37.5 << -1.0 << true;
        // Hexadecimal floating-point text is accepted: 0x1p3 is 1 times 2 to the power 3, so 8.
        QTest::newRow("hex text") << QByteArray(R"({"rate_limits":{"five_hour":{"used_percentage":"0x1p3"}}})") << 8.0 << -1.0 << true;
        QTest::newRow("text abc") << QByteArray(R"({"rate_limits":{"five_hour":{"used_percentage":"abc"}}})") << -1.0 << -1.0 << false;
        // The C library's strtod() would skip the blank and read 5; here the whole text has to be
        // the number.
        QTest::newRow("blank before") << QByteArray(R"({"rate_limits":{"five_hour":{"used_percentage":" 5"}}})") << -1.0 << -1.0 << false;
        QTest::newRow("two signs") << QByteArray(R"({"rate_limits":{"five_hour":{"used_percentage":"+-5"}}})") << -1.0 << -1.0 << false;
        // Rejected outright, not read as 5 up to the comma.
        QTest::newRow("comma decimal") << QByteArray(R"({"rate_limits":{"five_hour":{"used_percentage":"5,5"}}})") << -1.0 << -1.0 << false;
        // A negative percentage is kept as it is, while null counts as no window. The -2 differs
        // from the -1 that marks an absent window.
        QTest::newRow("one usable window") << QByteArray(R"({"rate_limits":{"five_hour":{"used_percentage":null},"seven_day":{"used_percentage":-2}}})") << -1.0 << -2.0 << true;
        QTest::newRow("limits not an object") << QByteArray(R"({"rate_limits":[1]})") << -1.0 << -1.0 << false;
        QTest::newRow("not an object") << QByteArray(R"([{"rate_limits":{}}])") << -1.0 << -1.0 << false;
        QTest::newRow("not json") << QByteArray("rate_limits") << -1.0 << -1.0 << false;
        QTest::newRow("infinity as text") << QByteArray(R"({"rate_limits":{"five_hour":{"used_percentage":"inf"},"seven_day":{"used_percentage":"-Infinity"}}})") << -1.0 << -1.0 << false;
        QTest::newRow("not a number as text") << QByteArray(R"({"rate_limits":{"five_hour":{"used_percentage":"nan"},"seven_day":{"used_percentage":3}}})") << -1.0 << 3.0 << true;
        // The largest double is about 1.8e308, so this text overflows and is dropped like
        // infinity.
        QTest::newRow("too large for a double") << QByteArray(R"({"rate_limits":{"five_hour":{"used_percentage":"1e400"}}})") << -1.0 << -1.0 << false;
        // The limit is the range of a 64-bit integer, about 9.22e18. The second value, 9.5e18,
        // lies just beyond it, so both windows go.
        QTest::newRow("too large for a whole number") << QByteArray(R"({"rate_limits":{"five_hour":{"used_percentage":1e300},"seven_day":{"used_percentage":9.5e18}}})") << -1.0 << -1.0 << false;
    }

    void parseStatus()
    {
        QFETCH(QByteArray, doc);
        QFETCH(double, shortUsed);
        QFETCH(double, weekUsed);
        QFETCH(bool, present);
        const QDateTime written = QDateTime::fromSecsSinceEpoch(1797000000, QTimeZone::utc());
        const std::optional<UsageInfo> info = UsageReader::parseClaudeStatus(doc, written);
        // Checked before the optional is used; rows without a reading then leave at the return
        // below.
        QCOMPARE(info.has_value(), present);
        if (!info)
            return;
        QCOMPARE(info->updated, written);
        QCOMPARE(info->shortWindow ? info->shortWindow->usedPercent : -1.0, shortUsed);
        QCOMPARE(info->week ? info->week->usedPercent : -1.0, weekUsed);
    }

    // Under the Brazilian locale the C library reads "37,5", not "37.5";
    // the reader never asks it.
    void numbersIgnoreTheProcessLocale()
    {
        // A null argument asks for the current locale without changing it. The name is copied into
        // a QByteArray because the next setlocale() call may overwrite the string returned.
        const QByteArray before = std::setlocale(LC_ALL, nullptr);
        // Needs the pt_BR.UTF-8 locale on the machine; without it the test fails here and proves
        // nothing about the reader.
        QVERIFY(std::setlocale(LC_ALL, "pt_BR.UTF-8"));
        const auto info = UsageReader::parseClaudeStatus(
            R"({"rate_limits":{"five_hour":{"used_percentage":"37.5","resets_at":"1797420000.25"},)"
            R"("seven_day":{"used_percentage":"37,5"}}})",
            QDateTime::currentDateTimeUtc());
        // Restored before the checks, since a failing one returns at once and would leave later
        // tests in the Brazilian locale.
        std::setlocale(LC_ALL, before.constData());
        QVERIFY(info);
        QCOMPARE(info->shortWindow->usedPercent, 37.5);
        // The quarter second in the text survives as 250 milliseconds.
        QCOMPARE(info->shortWindow->resetsAt->toMSecsSinceEpoch(), Q_INT64_C(1797420000250));
        // "37,5" is refused even while the process locale would accept it, so the weekly window is
        // absent.
        QVERIFY(!info->week);
    }

    // Reset times may be text with a fraction, so .5 becomes 500 milliseconds. One that cannot be
    // read, like "soon", is left empty while its window keeps its percentage.
    void resetTimes()
    {
        const auto info = UsageReader::parseClaudeStatus(
            R"({"rate_limits":{"five_hour":{"used_percentage":1,"resets_at":"1797420000.5"},)"
            R"("seven_day":{"used_percentage":2,"resets_at":"soon"}}})",
            QDateTime::currentDateTimeUtc());
        QVERIFY(info);
        QCOMPARE(info->shortWindow->resetsAt->toMSecsSinceEpoch(), Q_INT64_C(1797420000500));
        QVERIFY(info->week);
        QVERIFY(!info->week->resetsAt);
    }
};

// No test here needs a display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(StatusLineTest)
#include "tst_statusline.moc"
