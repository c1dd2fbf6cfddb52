#include "Channels/HookInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

int git(const QString &dir, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start("git", args);
    p.waitForFinished();
    return p.exitCode();
}

QString q(const QString &path)
{
    return "'" + path + "'";
}

} // namespace

// The settings merge on real files in real git repositories.
class HookInstallerTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home; // stands in for the user's home: no real ~/.claude is read

    QString settingsPath(const QString &worktree) const { return worktree + "/.claude/settings.local.json"; }

    QJsonObject settings(const QString &worktree) const
    {
        return QJsonDocument::fromJson(readAll(settingsPath(worktree))).object();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
        qputenv("GIT_AUTHOR_NAME", "t");
        qputenv("GIT_AUTHOR_EMAIL", "t@t");
        qputenv("GIT_COMMITTER_NAME", "t");
        qputenv("GIT_COMMITTER_EMAIL", "t@t");
    }

    void merge_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QStringList>("keptKeys");

        QTest::newRow("absent") << QByteArray() << QStringList{};
        QTest::newRow("other keys") << QByteArray(R"({"model":"opus","env":{"A":"1"},"hooks":{"SessionStart":[{"hooks":[{"type":"command","command":"echo hi"}]}]}})")
                                    << QStringList{"env", "model"};
        QTest::newRow("empty object") << QByteArray("{}") << QStringList{};
    }

    void merge()
    {
        QFETCH(QByteArray, existing);
        QFETCH(QStringList, keptKeys);
        QTemporaryDir wt, data;
        if (!existing.isEmpty())
            writeAll(settingsPath(wt.path()), existing);

        HookInstaller::install(wt.path(), false, false, std::nullopt, data.path());
        const QJsonObject out = settings(wt.path());
        const QJsonObject before = QJsonDocument::fromJson(existing).object();
        for (const QString &key : keptKeys)
            QCOMPARE(out.value(key), before.value(key));

        const QJsonObject hooks = out.value("hooks").toObject();
        const QList<QPair<QString, QString>> events{{"UserPromptSubmit", "prompt"}, {"Stop", "stop"},
                                                    {"Notification", "notify"},  {"PreToolUse", "tool"},
                                                    {"PostToolUse", "done"},      {"PermissionRequest", "permission"}};
        for (const auto &[event, word] : events) {
            const QJsonArray groups = hooks.value(event).toArray();
            QCOMPARE(groups.size(), 1);
            QJsonObject hook{{"type", "command"}, {"command", "/bin/sh " + q(data.path() + "/hook.sh") + " " + word}};
            if (event == "PermissionRequest")
                hook.insert("timeout", 570);
            QCOMPARE(groups.first().toObject(), (QJsonObject{{"hooks", QJsonArray{hook}}}));
        }
        if (before.contains("hooks"))
            QCOMPARE(hooks.value("SessionStart"), before.value("hooks").toObject().value("SessionStart"));
        QCOMPARE(out.value("statusLine").toObject(),
                 (QJsonObject{{"type", "command"}, {"command", "/bin/sh " + q(data.path() + "/statusline.sh")}}));
        QVERIFY(!out.contains("permissions"));
    }

    void unreadableFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::newRow("typo") << QByteArray("{\"model\": \"opus\",}\n");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("binary") << QByteArray("\x01\x02\xff", 3);
    }

    void unreadableFileIsKeptAside()
    {
        QFETCH(QByteArray, existing);
        QTemporaryDir wt, data;
        writeAll(settingsPath(wt.path()), existing);
        HookInstaller::install(wt.path(), false, false, std::nullopt, data.path());

        const QStringList aside = QDir(wt.path() + "/.claude").entryList({"settings.local.ilegivel-*.json"});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(wt.path() + "/.claude/" + aside.first()), existing);
        QVERIFY(settings(wt.path()).contains("hooks"));
    }

    void userGroupsStayFirst()
    {
        QTemporaryDir wt, data;
        const QJsonObject userGroup{{"matcher", "Bash"},
                                    {"hooks", QJsonArray{QJsonObject{{"type", "command"}, {"command", "./check.sh"}}}}};
        writeAll(settingsPath(wt.path()),
                 QJsonDocument(QJsonObject{{"hooks", QJsonObject{{"PreToolUse", QJsonArray{userGroup, "odd"}}}}}).toJson());
        HookInstaller::install(wt.path(), false, false, std::nullopt, data.path());
        const QJsonArray groups = settings(wt.path()).value("hooks").toObject().value("PreToolUse").toArray();
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups.at(0).toObject(), userGroup);
        QCOMPARE(groups.at(1).toString(), QString("odd"));
    }

    void secondInstallIsIdentical()
    {
        QTemporaryDir wt, data;
        HookInstaller::install(wt.path(), true, true, std::nullopt, data.path());
        const QByteArray first = readAll(settingsPath(wt.path()));
        HookInstaller::install(wt.path(), true, true, std::nullopt, data.path());
        QCOMPARE(readAll(settingsPath(wt.path())), first);
    }

    void ownEntriesRecognisedUnderDefaultFolder()
    {
        // The usual data folder "~/.varnel": entries of an earlier install
        // from another data folder path are replaced, not duplicated.
        QTemporaryDir wt;
        const QString data = m_home.path() + "/.varnel";
        const QJsonObject old{{"hooks", QJsonArray{QJsonObject{{"type", "command"},
                                                               {"command", "/bin/sh '/old/.varnel/hook.sh' tool"}}}}};
        writeAll(settingsPath(wt.path()),
                 QJsonDocument(QJsonObject{{"hooks", QJsonObject{{"PreToolUse", QJsonArray{old}}}},
                                           {"statusLine", QJsonObject{{"type", "command"},
                                                                      {"command", "/bin/sh '/old/.varnel/statusline.sh'"}}}})
                     .toJson());
        HookInstaller::install(wt.path(), false, false, std::nullopt, data);
        const QJsonObject out = settings(wt.path());
        QCOMPARE(out.value("hooks").toObject().value("PreToolUse").toArray().size(), 1);
        QCOMPARE(out.value("statusLine").toObject().value("command").toString(),
                 "/bin/sh " + q(data + "/statusline.sh"));
    }

    void statusLine_data()
    {
        QTest::addColumn<QString>("existingCommand");
        QTest::addColumn<QByteArray>("copySettings");
        QTest::addColumn<QString>("expectedUser");

        QTest::newRow("foreign with quote") << "echo it's me" << QByteArray() << "'echo it'\\''s me'";
        QTest::newRow("own wrapper looks again")
            << "/bin/sh '/x/.varnel/statusline.sh' 'old'"
            << QByteArray(R"({"statusLine":{"type":"command","command":"ccline"}})") << "'ccline'";
        QTest::newRow("blank looks up") << "  " << QByteArray() << QString();
    }

    void statusLine()
    {
        QFETCH(QString, existingCommand);
        QFETCH(QByteArray, copySettings);
        QFETCH(QString, expectedUser);
        QTemporaryDir wt, data;
        writeAll(settingsPath(wt.path()),
                 QJsonDocument(QJsonObject{{"statusLine", QJsonObject{{"type", "command"}, {"command", existingCommand}}}})
                     .toJson());
        if (!copySettings.isEmpty())
            writeAll(wt.path() + "/.claude/settings.json", copySettings);
        HookInstaller::install(wt.path(), false, false, std::nullopt, data.path());
        QString expected = "/bin/sh " + q(data.path() + "/statusline.sh");
        if (!expectedUser.isEmpty())
            expected += " " + expectedUser;
        QCOMPARE(settings(wt.path()).value("statusLine").toObject().value("command").toString(), expected);
    }

    void statusLineFromConfigFolder()
    {
        QTemporaryDir wt, data, config;
        writeAll(config.path() + "/settings.json", R"({"statusLine":{"command":"npx ccstatusline"}})");
        HookInstaller::install(wt.path(), false, false, config.path(), data.path());
        QCOMPARE(settings(wt.path()).value("statusLine").toObject().value("command").toString(),
                 "/bin/sh " + q(data.path() + "/statusline.sh") + " 'npx ccstatusline'");
    }

    void permissions_data()
    {
        QTest::addColumn<bool>("maestro");
        QTest::addColumn<bool>("team");
        QTest::addColumn<QStringList>("allow");
        QTest::addColumn<QStringList>("deny");
        const QString tool = "Bash(%1/bin/varnel:*)";
        QTest::newRow("team") << false << true << QStringList{"Read", "Bash(varnel:*)", tool}
                              << QStringList{"AskUserQuestion"};
        QTest::newRow("maestro") << true << false << QStringList{"Read", "Bash(varnel:*)", tool}
                                 << QStringList{"AskUserQuestion", "Bash(maestri:*)", "Bash(orca:*)"};
        QTest::newRow("both") << true << true << QStringList{"Read", "Bash(varnel:*)", tool}
                              << QStringList{"AskUserQuestion", "Bash(maestri:*)", "Bash(orca:*)"};
    }

    void permissions()
    {
        QFETCH(bool, maestro);
        QFETCH(bool, team);
        QFETCH(QStringList, allow);
        QFETCH(QStringList, deny);
        QTemporaryDir wt, data;
        writeAll(settingsPath(wt.path()), R"({"permissions":{"allow":["Read"],"deny":["AskUserQuestion"],"ask":["x"]}})");
        HookInstaller::install(wt.path(), maestro, team, std::nullopt, data.path());
        HookInstaller::install(wt.path(), maestro, team, std::nullopt, data.path());
        const QJsonObject permissions = settings(wt.path()).value("permissions").toObject();
        allow[2] = allow[2].arg(data.path());
        QCOMPARE(permissions.value("allow").toVariant().toStringList(), allow);
        QCOMPARE(permissions.value("deny").toVariant().toStringList(), deny);
        QCOMPARE(permissions.value("ask").toVariant().toStringList(), QStringList{"x"});
    }

    // A team member's commands run in the agent's sandbox, which they cannot
    // leave, and still reach the permission hook; what the project had in
    // its sandbox settings that lets a command out is dropped.
    void teamCommandsAreSandboxed()
    {
        QTemporaryDir wt, data;
        writeAll(settingsPath(wt.path()),
                 R"({"sandbox":{"enabled":false,"allowUnsandboxedCommands":true,"excludedCommands":["git"],)"
                 R"("network":{"allowLocalBinding":true}}})");
        HookInstaller::install(wt.path(), false, true, std::nullopt, data.path());
        const QJsonObject sandbox = settings(wt.path()).value("sandbox").toObject();
        QCOMPARE(sandbox.value("enabled"), QJsonValue(true));
        QCOMPARE(sandbox.value("allowUnsandboxedCommands"), QJsonValue(false));
        QCOMPARE(sandbox.value("autoAllowBashIfSandboxed"), QJsonValue(false));
        QVERIFY(sandbox.value("failIfUnavailable").isBool());
        QVERIFY(!sandbox.contains("excludedCommands"));
        QCOMPARE(sandbox.value("network").toObject().value("allowLocalBinding"), QJsonValue(true));

        // Other tasks keep their settings as they are.
        QTemporaryDir own;
        writeAll(settingsPath(own.path()), R"({"sandbox":{"enabled":false}})");
        HookInstaller::install(own.path(), false, false, std::nullopt, data.path());
        QCOMPARE(settings(own.path()).value("sandbox").toObject(), (QJsonObject{{"enabled", false}}));
    }

    // The project's own sandbox allowances could open again what a member
    // must not see or change: they are replaced by the app's, its denials
    // stay beside the app's.
    void teamFilesystemKeepsOnlyDenials()
    {
        QTemporaryDir wt, data;
        const QString dataFolder = QFileInfo(data.path()).canonicalFilePath();
        writeAll(settingsPath(wt.path()),
                 QStringLiteral(R"({"sandbox":{"filesystem":{"allowRead":["//%1"],"allowWrite":["//%1"],)"
                                R"("denyRead":["~/.ssh"]}}})")
                     .arg(dataFolder)
                     .toUtf8());
        HookInstaller::install(wt.path(), false, true, std::nullopt, data.path());
        const QJsonObject fs = settings(wt.path()).value("sandbox").toObject().value("filesystem").toObject();
        const QStringList denyRead = fs.value("denyRead").toVariant().toStringList();
        QVERIFY(denyRead.contains("~/.ssh"));
        QVERIFY(denyRead.contains(QStringLiteral("/") + dataFolder));
        QVERIFY(!fs.value("allowRead").toVariant().toStringList().contains(QStringLiteral("/") + dataFolder));
        QVERIFY(!fs.value("allowWrite").toVariant().toStringList().contains(QStringLiteral("/") + dataFolder));
    }

    void noFlagsLeavePermissionsAlone()
    {
        QTemporaryDir wt, data;
        writeAll(settingsPath(wt.path()), R"({"permissions":{"allow":[1,"Read"]}})");
        HookInstaller::install(wt.path(), false, false, std::nullopt, data.path());
        QCOMPARE(settings(wt.path()).value("permissions").toObject(),
                 (QJsonObject{{"allow", QJsonArray{1, "Read"}}}));
    }

    void exclude_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("no final line feed") << QByteArray("*.log") << QByteArray("*.log\n.claude/settings.local.json\n");
        QTest::newRow("already there") << QByteArray("# x\n.claude/settings.local.json\n")
                                       << QByteArray("# x\n.claude/settings.local.json\n");
        QTest::newRow("empty") << QByteArray() << QByteArray(".claude/settings.local.json\n");
    }

    void exclude()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir repo, data;
        QCOMPARE(git(repo.path(), {"init", "-q", "-b", "main", "main"}), 0);
        const QString main = repo.path() + "/main";
        writeAll(main + "/a.txt", "a");
        QCOMPARE(git(main, {"add", "."}), 0);
        QCOMPARE(git(main, {"commit", "-q", "-m", "a"}), 0);
        QCOMPARE(git(main, {"worktree", "add", "-q", "-b", "varnel/t", repo.path() + "/copy"}), 0);
        writeAll(main + "/.git/info/exclude", before);

        // Installed in the linked worktree: the exclude file is the common one.
        const QString copy = repo.path() + "/copy";
        HookInstaller::install(copy, false, false, std::nullopt, data.path());
        QCOMPARE(readAll(main + "/.git/info/exclude"), after);

        QProcess status;
        status.setWorkingDirectory(copy);
        status.start("git", {"status", "--porcelain", "--untracked-files=all"});
        status.waitForFinished();
        QCOMPARE(status.readAllStandardOutput(), QByteArray());
    }

    // Files the app writes into a task copy never go through a link planted
    // there (by the agent or by the repository's own checkout).
    void plantedLinksAreNeverFollowed_data()
    {
        QTest::addColumn<QString>("linked"); // relative to the repository
        QTest::addColumn<bool>("throws");
        QTest::newRow("settings file") << ".claude/settings.local.json" << false;
        QTest::newRow("settings folder") << ".claude" << true;
        QTest::newRow("exclude folder") << ".git/info" << false;
    }

    void plantedLinksAreNeverFollowed()
    {
        QFETCH(QString, linked);
        QFETCH(bool, throws);
        QTemporaryDir wt, data, outside;
        QCOMPARE(git(wt.path(), {"init", "-q"}), 0);
        const QByteArray precious = R"({"model":"mine"})";
        const QString target = linked.endsWith(".json") ? outside.filePath("settings.json") : outside.path();
        if (linked.endsWith(".json"))
            writeAll(target, precious);
        QDir().mkpath(QFileInfo(wt.path() + "/" + linked).absolutePath());
        QDir(wt.path() + "/" + linked).removeRecursively();
        QVERIFY(QFile::link(target, wt.path() + "/" + linked));

        if (throws) {
            QVERIFY_THROWS_EXCEPTION(HookInstaller::Error,
                                     HookInstaller::install(wt.path(), false, false, std::nullopt, data.path()));
        } else {
            HookInstaller::install(wt.path(), false, false, std::nullopt, data.path());
            QVERIFY(settings(wt.path()).contains("hooks"));
            QVERIFY(!QFileInfo(settingsPath(wt.path())).isSymLink());
        }
        if (linked.endsWith(".json"))
            QCOMPARE(readAll(target), precious);
        else
            QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void notAGitFolder()
    {
        QTemporaryDir wt, data;
        HookInstaller::install(wt.path(), false, false, std::nullopt, data.path());
        QVERIFY(settings(wt.path()).contains("hooks"));
    }

    void unwritableFolderThrows()
    {
        QTemporaryDir wt, data;
        writeAll(wt.path() + "/.claude", "a file where the folder should be");
        QVERIFY_THROWS_EXCEPTION(HookInstaller::Error,
                                 HookInstaller::install(wt.path(), false, false, std::nullopt, data.path()));
    }
};

QTEST_GUILESS_MAIN(HookInstallerTest)
#include "tst_hookinstaller.moc"
