#include "Channels/ApprovalPost.h"
#include "Channels/HookInstaller.h"
#include "Channels/HookScript.h"
#include "Foundation/AppLock.h"
#include "Model/ApprovalAnswers.h"
#include "Model/ApprovalLedger.h"
#include "channels/HookRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

const QString kTask = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject preToolUse(const QString &tool, const QJsonObject &input)
{
    return {{"session_id", "5b1c"},
            {"transcript_path", "/home/u/.claude/projects/x/5b1c.jsonl"},
            {"cwd", "/w"},
            {"hook_event_name", "PreToolUse"},
            {"tool_name", tool},
            {"tool_input", input}};
}

} // namespace

// The hook script as Claude Code runs it: real /bin/sh (dash), real files.
class HookScriptTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_script;

    QString eventFile() const { return m_dir.filePath(QStringLiteral("events/%1.jsonl").arg(kTask)); }

    // Runs one event and returns its one line, parsed.
    QJsonObject runOne(const QString &word, const QByteArray &input)
    {
        QFile::remove(eventFile());
        const HookRun run = runHook(m_script, word, input, m_dir.path(), kTask);
        if (run.exitCode != 0 || !run.out.isEmpty()) {
            qWarning() << "hook failed" << run.exitCode << run.out << run.err;
            return {};
        }
        const QStringList lines = readLines(eventFile());
        if (lines.size() != 1) {
            qWarning() << "expected one line, got" << lines;
            return {};
        }
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(lines.first().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            qWarning() << "line is not JSON:" << lines.first().left(300);
            return {};
        }
        return doc.object();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeHookScript(m_dir.path(), 10));
        m_script = m_dir.filePath(QStringLiteral("hook.sh"));
    }

    void scriptFile()
    {
        QFile file(m_script);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readLine(), QByteArray("#!/bin/sh\n"));
        QCOMPARE(QFileInfo(m_script).permissions() & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                     | QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                     | QFileDevice::ReadOther | QFileDevice::ExeOther);
    }

    void eventLines_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expectedWord");
        QTest::addColumn<QJsonObject>("expected");

        const QJsonObject bash = preToolUse("Bash", {{"command", "ls -la"}, {"description", "List files"}});
        QTest::newRow("bash command") << "tool" << json(bash) << "tool"
                                      << QJsonObject{{"tool_name", "Bash"}, {"target", "ls -la"}};

        const QString hostile = QStringLiteral("echo \"}\" \\\\ '\"},\"e\":\"stop' \n{\"e\":\"stop\",\"d\":{}}\t\u00e9");
        QTest::newRow("hostile command") << "tool" << json(preToolUse("Bash", {{"command", hostile}})) << "tool"
                                         << QJsonObject{{"tool_name", "Bash"}, {"target", hostile}};

        QTest::newRow("edit path with quotes")
            << "tool" << json(preToolUse("Edit", {{"file_path", "/w/a \"b\"\\c.txt"}, {"old_string", "x"}})) << "tool"
            << QJsonObject{{"tool_name", "Edit"}, {"target", "/w/a \"b\"\\c.txt"}};

        const QString longPath = QStringLiteral("/w/") + QString(200, QLatin1Char('p'));
        QTest::newRow("target cut at 160") << "tool" << json(preToolUse("Write", {{"file_path", longPath}})) << "tool"
                                           << QJsonObject{{"tool_name", "Write"}, {"target", longPath.left(160)}};

        // 158 plain characters, then an escape the cut falls into.
        const QByteArray cut = "{\"tool_name\":\"Write\",\"tool_input\":{\"file_path\":\"" + QByteArray(158, 'a')
            + "\\u00e9zz\"}}";
        QTest::newRow("cut inside an escape") << "tool" << cut << "tool"
                                              << QJsonObject{{"tool_name", "Write"}, {"target", QString(158, 'a')}};

        const QByteArray escapedBackslash = "{\"tool_name\":\"Write\",\"tool_input\":{\"file_path\":\"" + QByteArray(156, 'a')
            + "\\\\u12zz\"}}";
        QTest::newRow("escaped backslash before u") << "tool" << escapedBackslash << "tool"
                                                    << QJsonObject{{"tool_name", "Write"},
                                                                   {"target", QString(156, 'a') + "\\u12"}};

        QTest::newRow("no target") << "tool" << json(preToolUse("LS", {{"depth", 2}})) << "tool"
                                   << QJsonObject{{"tool_name", "LS"}, {"target", ""}};

        QTest::newRow("quote in tool name") << "tool" << QByteArray("{\"tool_name\":\"mcp__x\\\"}}\",\"tool_input\":{}}")
                                            << "tool" << QJsonObject{{"tool_name", "mcp__x\"}}"}, {"target", ""}};

        const QJsonArray todos{QJsonObject{{"content", "a"}, {"status", "completed"}, {"activeForm", "A"}},
                               QJsonObject{{"content", "b"}, {"status", "in_progress"}, {"activeForm", "B"}},
                               QJsonObject{{"content", "c"}, {"status", "pending"}, {"activeForm", "C"}}};
        // Spaces around the colons of "status" and line breaks are counted too.
        QByteArray todoInput = json(preToolUse("TodoWrite", {{"todos", todos}}));
        todoInput.replace("\"status\":\"pending\"", "\"status\" :  \"pending\"");
        todoInput.replace(",{", ",\n{");
        QTest::newRow("todo list") << "tool" << todoInput << "tool"
                                   << QJsonObject{{"tool_name", "TodoWrite"}, {"target", ""}, {"todos_done", 1},
                                                  {"todos_total", 3}};

        QTest::newRow("task update") << "tool"
                                     << QByteArray(R"({"tool_name":"TaskUpdate","tool_input":{"taskId": "7","status": "in_progress"}})")
                                     << "tool"
                                     << QJsonObject{{"tool_name", "TaskUpdate"}, {"target", ""}, {"task_id", "7"},
                                                    {"task_status", "in_progress"}};

        QTest::newRow("task create") << "tool" << json(preToolUse("TaskCreate", {{"subject", "x"}, {"description", "y"}}))
                                     << "tool" << QJsonObject{{"tool_name", "TaskCreate"}, {"target", ""}};

        QTest::newRow("done ignores input") << "done" << QByteArray("not json at all\n\"}") << "done" << QJsonObject{};
        QTest::newRow("empty stop") << "stop" << QByteArray() << "stop" << QJsonObject{};

        const QJsonObject prompt{{"session_id", "5b1c"},
                                 {"transcript_path", "/t.jsonl"},
                                 {"hook_event_name", "UserPromptSubmit"},
                                 {"prompt", "conserte \"isso\"\n}{\"e\":\"stop\",\"d\":{}}\\ \u0001 fim"}};
        QTest::newRow("hostile prompt") << "prompt" << json(prompt) << "prompt" << prompt;
        QTest::newRow("pretty printed prompt")
            << "prompt" << QJsonDocument(prompt).toJson(QJsonDocument::Indented) << "prompt" << prompt;

        const QJsonObject notification{{"hook_event_name", "Notification"},
                                       {"message", "Claude needs your permission to use Bash"}};
        QTest::newRow("notification") << "notify" << json(notification) << "notify" << notification;

        QTest::newRow("forged second key") << "prompt" << QByteArray(R"({"a":1},"e":"stop","x":{})") << "prompt"
                                           << QJsonObject{};
        QTest::newRow("array input") << "stop" << QByteArray(R"([{"a":1}])") << "stop" << QJsonObject{};
        QTest::newRow("not json") << "notify" << QByteArray("permission\"}") << "notify" << QJsonObject{};

        QTest::newRow("unknown word") << "we\"ird\\" << QByteArray(R"({"a":[true,null,-1.5e3]})") << "we\"ird\\"
                                      << QJsonObject{{"a", QJsonArray{true, QJsonValue(), -1500}}};
    }

    void eventLines()
    {
        QFETCH(QString, word);
        QFETCH(QByteArray, input);
        QFETCH(QString, expectedWord);
        QFETCH(QJsonObject, expected);

        const QJsonObject line = runOne(word, input);
        QCOMPARE(line.keys(), (QStringList{"d", "e"}));
        QCOMPARE(line.value("e").toString(), expectedWord);
        QVERIFY(line.value("d").isObject());
        QCOMPARE(line.value("d").toObject(), expected);
    }

    void lineIsCompact()
    {
        QFile::remove(eventFile());
        runHook(m_script, "tool", json(preToolUse("Bash", {{"command", "ls -la"}})), m_dir.path(), kTask);
        QCOMPARE(readLines(eventFile()),
                 QStringList{QStringLiteral(R"({"e":"tool","d":{"tool_name":"Bash","target":"ls -la"}})")});
    }

    void refusedTaskIds_data()
    {
        QTest::addColumn<QString>("task");
        QTest::newRow("unset") << QString();
        QTest::newRow("empty") << QString("");
        QTest::newRow("path") << QString("../../etc/x");
        QTest::newRow("uuid and more") << kTask + "\nx";
        QTest::newRow("short") << kTask.left(35);
    }

    void refusedTaskIds()
    {
        QFETCH(QString, task);
        QTemporaryDir home;
        for (const QString word : {"prompt", "tool", "permission"}) {
            const HookRun run = runHook(m_script, word, QByteArray(200000, 'x'), home.path(), task);
            QCOMPARE(run.exitCode, 0);
            QVERIFY(run.out.isEmpty());
        }
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void lowerCaseTaskIdWritesTheAppsFile()
    {
        QTemporaryDir home;
        runHook(m_script, "stop", "{}", home.path(), kTask.toLower());
        QVERIFY(QFile::exists(home.filePath("events/" + kTask + ".jsonl")));
    }

    void defaultDataFolderIsInHome()
    {
        QTemporaryDir home;
        QProcess sh;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("VARNEL_HOME");
        env.insert("HOME", home.path());
        env.insert("VARNEL_TASK", kTask);
        sh.setProcessEnvironment(env);
        sh.start("/bin/sh", {m_script, "stop"});
        sh.closeWriteChannel();
        QVERIFY(sh.waitForFinished());
        QCOMPARE(readLines(home.filePath(".varnel/events/" + kTask + ".jsonl")),
                 QStringList{R"({"e":"stop","d":{}})"});
    }

    void hugePrompt()
    {
        QString text;
        for (int i = 0; i < 40000; ++i)
            text += QStringLiteral("linha %1 \"aspas\" \\ {}\n").arg(i);
        const QJsonObject prompt{{"hook_event_name", "UserPromptSubmit"}, {"prompt", text}};
        const QJsonObject line = runOne("prompt", json(prompt));
        QCOMPARE(line.value("d").toObject(), prompt);
    }

    void cutInputs_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QJsonObject>("expectedCut");
        QTest::addColumn<QString>("longText"); // a member kept as the start of this text
        QTest::addColumn<QJsonObject>("plain"); // the members kept whole

        const QByteArray depth = QByteArray(20000, '[') + QByteArray(20000, ']');
        QTest::newRow("nested 20,000 deep")
            << "stop"
            << QByteArray("{\"session_id\":\"s1\",\"transcript_path\":\"/t/s1.jsonl\",\"hook_event_name\":\"Stop\",\"x\":"
                          + depth + "}")
            << QJsonObject{{"reason", "depth"},
                           {"limit", HookScript::kMaxDepth},
                           {"kept", QJsonArray{"session_id", "transcript_path", "hook_event_name"}},
                           {"shortened", QJsonArray{}}}
            << QString()
            << QJsonObject{{"session_id", "s1"}, {"transcript_path", "/t/s1.jsonl"}, {"hook_event_name", "Stop"}};

        // Cut inside a two-byte character, then inside an escape.
        for (const QString &unit : {QStringLiteral("\u00e9"), QStringLiteral("\u0001")}) {
            const QString text = QStringLiteral("a") + unit.repeated(HookScript::kLookBytes / 2);
            // In Claude Code's order: the prompt last.
            const QByteArray input = "{\"session_id\":\"s1\",\"hook_event_name\":\"UserPromptSubmit\",\"prompt\":"
                + QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).chopped(1).mid(1) + "}";
            QTest::newRow(unit == QStringLiteral("\u00e9") ? "huge prompt, cut in a character" : "huge prompt, cut in an escape")
                << "prompt" << input
                << QJsonObject{{"reason", "size"},
                               {"input_bytes", input.size()},
                               {"limit", HookScript::kLookBytes},
                               {"kept", QJsonArray{"session_id", "hook_event_name", "prompt"}},
                               {"shortened", QJsonArray{"prompt"}}}
                << text << QJsonObject{{"session_id", "s1"}, {"hook_event_name", "UserPromptSubmit"}};
        }
    }

    // An input nested too deep or longer than the hook looks at becomes an
    // event that keeps what the app reads and says what was cut.
    void cutInputs()
    {
        QFETCH(QString, word);
        QFETCH(QByteArray, input);
        QFETCH(QJsonObject, expectedCut);
        QFETCH(QString, longText);
        QFETCH(QJsonObject, plain);

        const QJsonObject line = runOne(word, input);
        QCOMPARE(line.value("e").toString(), word);
        const QJsonObject d = line.value("d").toObject();
        QCOMPARE(d.value("varnel_cut").toObject(), expectedCut);
        for (const QJsonValue &name : expectedCut.value("kept").toArray()) {
            const QString kept = d.value(name.toString()).toString();
            if (expectedCut.value("shortened").toArray().contains(name)) {
                // As many bytes of JSON text as are kept, less a cut
                // character or escape.
                QVERIFY(longText.startsWith(kept));
                const qsizetype bytes = QJsonDocument(QJsonArray{kept}).toJson(QJsonDocument::Compact).size() - 4;
                QVERIFY2(bytes > HookScript::kKeepBytes - 8 && bytes <= HookScript::kKeepBytes,
                         qPrintable(QString::number(bytes)));
            } else {
                QCOMPARE(kept, plain.value(name.toString()).toString());
            }
        }
        QCOMPARE(d.size(), expectedCut.value("kept").toArray().size() + 1);
    }

    void concurrentHooksKeepLinesWhole()
    {
        QTemporaryDir home;
        const QJsonObject prompt{{"prompt", QString(60000, QLatin1Char('z'))}};
        QList<QProcess *> running;
        for (int i = 0; i < 12; ++i) {
            auto *sh = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("VARNEL_HOME", home.path());
            env.insert("VARNEL_TASK", kTask);
            sh->setProcessEnvironment(env);
            const bool big = i % 2 == 0;
            sh->start("/bin/sh", {m_script, big ? "prompt" : "tool"});
            sh->write(big ? json(prompt) : json(preToolUse("Bash", {{"command", QString::number(i)}})));
            sh->closeWriteChannel();
            running << sh;
        }
        for (QProcess *sh : running) {
            QVERIFY(sh->waitForFinished(60000));
            QCOMPARE(sh->exitCode(), 0);
        }
        const QStringList lines = readLines(home.filePath("events/" + kTask + ".jsonl"));
        QCOMPARE(lines.size(), 12);
        for (const QString &line : lines)
            QVERIFY2(QJsonDocument::fromJson(line.toUtf8()).isObject(), qPrintable(line.left(80)));
        QVERIFY(!QFileInfo::exists(home.filePath("events/" + kTask + ".jsonl.lock")));
    }

    void permissionAnswered_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("allow") << QByteArray(
            R"({"hookSpecificOutput":{"decision":{"behavior":"allow"},"hookEventName":"PermissionRequest"}})");
        QTest::newRow("no decision") << QByteArray();
    }

    void permissionAnswered()
    {
        QFETCH(QByteArray, answer);
        QTemporaryDir home;
        // The app's channel is written into the script for its data folder.
        QVERIFY(writeHookScript(home.path(), 10));
        // This program is the folder's running app.
        AppLock lock;
        QVERIFY(lock.acquire(home.path()));
        ApprovalPost post(home.filePath("approvals"));
        QVERIFY(post.listen());
        const QByteArray input = json({{"hook_event_name", "PermissionRequest"},
                                       {"tool_name", "Bash"},
                                       {"tool_input", QJsonObject{{"command", "sudo ls"}}}})
            + "\n\n";

        QProcess sh;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VARNEL_HOME", home.path());
        env.insert("VARNEL_TASK", kTask);
        sh.setProcessEnvironment(env);
        sh.start("/bin/sh", {home.filePath("hook.sh"), "permission"});
        sh.write(input);
        sh.waitForBytesWritten(5000);
        sh.closeWriteChannel();

        // Acts as the app: waits for the request, checks it, answers.
        const QString approvals = home.filePath("approvals");
        QString request;
        QElapsedTimer clock;
        clock.start();
        while (request.isEmpty() && clock.elapsed() < 10000) {
            const QStringList names = QDir(approvals).entryList({"*.req"}, QDir::Files);
            if (!names.isEmpty())
                request = approvals + "/" + names.first();
            else
                sh.waitForFinished(20);
        }
        QVERIFY(!request.isEmpty());
        const QString name = QFileInfo(request).fileName();
        QVERIFY(name.startsWith(kTask + "."));
        QVERIFY(QRegularExpression(R"(^[0-9A-F-]{36}\.\d+\.\d+\.req$)").match(name).hasMatch());
        QFile req(request);
        QVERIFY(req.open(QIODevice::ReadOnly));
        QCOMPARE(req.readAll(), input.chopped(2));

        const QString base = request.chopped(4);
        ApprovalLedger::judged(base, input.chopped(2));
        QVERIFY(ApprovalAnswers::write(answer.isEmpty() ? std::nullopt
                                                        : std::optional(QJsonDocument::fromJson(answer).object()),
                                       base));

        // Waited with events: the answer socket is served on this thread.
        QTRY_VERIFY_WITH_TIMEOUT(sh.state() == QProcess::NotRunning, 10000);
        QCOMPARE(sh.exitCode(), 0);
        QCOMPARE(sh.readAllStandardOutput(), answer);
        QCOMPARE(QDir(approvals).entryList(QDir::Files), QStringList());
    }

    // Whatever the disk does, every hook ends, loses at most its own event
    // and prints nothing; a permission request that cannot be handed over
    // gets no decision at once instead of waiting out its nine minutes.
    void hooksEndWhenTheDiskRefuses_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("blocked"); // what is put in the way, relative to the data folder
        QTest::addColumn<QString>("how");     // "file": a plain file there; "readonly": a folder without write access
        QTest::addColumn<bool>("kept");       // the event line is written all the same
        for (const char *word : {"tool", "stop", "done"}) {
            QTest::addRow("%s, events folder is a file", word) << word << "events" << "file" << false;
            QTest::addRow("%s, events folder read-only", word) << word << "events" << "readonly" << false;
            // A lock left by a hook that was killed is taken over.
            QTest::addRow("%s, stale lock", word) << word << "events/" + kTask + ".jsonl.lock" << "file" << true;
        }
        QTest::newRow("permission, approvals folder is a file") << "permission" << "approvals" << "file" << false;
        QTest::newRow("permission, approvals folder read-only") << "permission" << "approvals" << "readonly" << false;
    }

    void hooksEndWhenTheDiskRefuses()
    {
        QFETCH(QString, word);
        QFETCH(QString, blocked);
        QFETCH(QString, how);
        QFETCH(bool, kept);
        QTemporaryDir home;
        // The script the app installs: a request waits up to 2700 tries.
        QVERIFY(HookInstaller::writeScript(home.path()));
        const QString script = home.filePath(QStringLiteral("hook.sh"));
        const QString path = home.filePath(blocked);
        QDir().mkpath(QFileInfo(path).path());
        if (how == QLatin1String("file")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        } else {
            QVERIFY(QDir().mkpath(path));
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            QFile probe(path + QStringLiteral("/probe"));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                QSKIP("this account writes into read-only folders (root)");
            }
        }
        const QByteArray input = word == QLatin1String("permission")
            ? json({{"hook_event_name", "PermissionRequest"}, {"tool_name", "Bash"}, {"tool_input", QJsonObject{{"command", "ls"}}}})
            : json(preToolUse("Bash", {{"command", "ls"}}));
        // Generous: a hook that hangs or waits for an answer never ends here.
        const HookRun run = runHook(script, word, input, home.path(), kTask, 60000);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(readLines(home.filePath("events/" + kTask + ".jsonl")).size(), kept ? 1 : 0);
    }

    // A request the app has withdrawn (its file deleted) ends the wait: the
    // agent asks in its own terminal.
    void permissionWithdrawnEndsTheWait()
    {
        QTemporaryDir home;
        QVERIFY(writeHookScript(home.path(), HookScript::kAnswerTries));
        QProcess sh;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VARNEL_HOME", home.path());
        env.insert("VARNEL_TASK", kTask);
        sh.setProcessEnvironment(env);
        sh.start("/bin/sh", {home.filePath("hook.sh"), "permission"});
        sh.write(R"({"tool_name":"Bash"})");
        sh.closeWriteChannel();
        const QString approvals = home.filePath("approvals");
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(approvals).entryList({"*.req"}, QDir::Files).isEmpty(), 10000);
        QVERIFY(QFile::remove(approvals + "/" + QDir(approvals).entryList({"*.req"}, QDir::Files).first()));
        QVERIFY(sh.waitForFinished(60000));
        QCOMPARE(sh.exitCode(), 0);
        QCOMPARE(sh.readAllStandardOutput(), QByteArray());
        QCOMPARE(QDir(approvals).entryList(QDir::Files), QStringList());
    }

    void permissionUnanswered()
    {
        // The script here gives up after 10 tries (2 s) instead of 2700.
        QTemporaryDir home;
        const HookRun run = runHook(m_script, "permission", R"({"tool_name":"Bash"})", home.path(), kTask);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(QDir(home.filePath("approvals")).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(HookScriptTest)
#include "tst_hookscript.moc"
