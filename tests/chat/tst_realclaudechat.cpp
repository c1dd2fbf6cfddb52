// The real Claude Code, run offline against the scripted model: it writes a
// file, runs a command, fails one and replies in Markdown; the transcript it
// writes is read into a chat while it grows and once it is complete.
// Skipped (failed where CI is set) when the pinned program is not installed
// (scripts/install-claude-code.sh, which the test run script calls).

#include "Chat/AgentChatCache.h"
#include "Chat/ClaudeUsage.h"
#include "Chat/ToolGroupRow.h"
#include "Usage/ClaudeHome.h"

#include "support/Prerequisites.h"
#include "support/RealClaude.h"
#include "support/TempGitRepo.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each test builds its own repository and scratch folder and starts the scripted model with its
// own rules. Only the RealClaude object is shared: Qt Test runs all the test functions, and both
// data rows of the permission test, on one instance of this class, so each test calls startModel()
// before it takes the environment from that object.
class RealClaudeChatTest : public QObject
{
    Q_OBJECT

    RealClaude claude;

private Q_SLOTS:
    // Qt Test calls this once before the tests. A failure or a skip here keeps the test functions
    // from running, so they need not check for the program themselves.
    void initTestCase()
    {
        REQUIRE_PREREQUISITE(RealClaude::missing());
    }

    // Runs the agent to its end while polling its transcript, then checks the chat from the
    // outside in: the incremental read against a fresh one, the turn, its items, its tools and
    // last the token count.
    void transcriptIntoChat()
    {
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        QTemporaryDir scratch;
        const QString folder = repo.path();
        const QString notes = repo.filePath(QStringLiteral("notas.md"));
        // The agent's turn is scripted as four replies: text with a Write, a Bash that works, a
        // Bash that fails, and closing text. The middle two have the same conditions and are told
        // apart by their order and by times being 1; the last has no limit. A doubled backslash
        // leaves a JSON escape, so the written content is "um", "dois" and a final newline: two
        // lines.
        const QByteArray rules = QStringLiteral(
            "{\"rules\": ["
            "{\"first_user\": \"TAREFA\", \"after_tool\": false, \"times\": 1, \"reply\": ["
            "  {\"text\": \"Vou criar as notas.\"},"
            "  {\"tool_use\": {\"name\": \"Write\", \"input\": {\"file_path\": \"%1\", \"content\": \"um\\ndois\\n\"}}}]},"
            "{\"first_user\": \"TAREFA\", \"after_tool\": true, \"times\": 1, \"reply\": ["
            "  {\"tool_use\": {\"name\": \"Bash\", \"input\": {\"command\": \"ls -1\", \"description\": \"Lista\"}}}]},"
            "{\"first_user\": \"TAREFA\", \"after_tool\": true, \"times\": 1, \"reply\": ["
            "  {\"tool_use\": {\"name\": \"Bash\", \"input\": {\"command\": \"cat nao-existe.txt\", \"description\": \"Falha\"}}}]},"
            "{\"first_user\": \"TAREFA\", \"after_tool\": true, \"reply\": ["
            "  {\"text\": \"## Pronto\\n\\n- Criei **notas.md**\\n- O `cat` falhou.\"}]}"
            "]}")
                                     .arg(notes)
                                     .toUtf8();
        QVERIFY(claude.startModel(scratch.path(), rules));
        const QString home = scratch.filePath(QStringLiteral("home"));
        QVERIFY(RealClaude::writeHome(home, {folder}));

        QProcess agent;
        // Starts empty instead of from the system environment, so the agent sees only PATH, HOME,
        // LANG and what RealClaude adds. Settings from the developer's own session can't change
        // the result, and HOME sends the transcript into the scratch folder.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        // Splits at the first equals sign only, so a value may contain more of them: "A=b=c" gives
        // the name A and the value "b=c".
        for (const QString &pair : claude.environment())
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        agent.setProcessEnvironment(env);
        agent.setWorkingDirectory(folder);
        // Merging the channels puts error output into readAll() too, which is the message shown
        // when the exit code is not 0.
        agent.setProcessChannelMode(QProcess::MergedChannels);
        agent.start(RealClaude::program(), {QStringLiteral("-p"), QStringLiteral("TAREFA: crie notas e rode comandos"),
                                            QStringLiteral("--allowedTools"), QStringLiteral("Write Bash")});
        QVERIFY(agent.waitForStarted());

        // Read the transcript while it grows: each read takes what was
        // appended since the last one.
        AgentChatCache cache;
        QString transcript;
        std::optional<AgentChat> chat;
        while (agent.state() != QProcess::NotRunning) {
            // Waits at most 100 ms per round, which paces the reads. It also lets QProcess notice
            // the exit: no event loop runs here, so without this call state() would never change
            // and the loop would not end.
            agent.waitForFinished(100);
            // The transcript's name is not known beforehand and the file appears some time after
            // the start, so each round searches until one is found. From then on the path is kept,
            // because the cache has to be asked for the same file each time.
            if (transcript.isEmpty()) {
                QDirIterator it(home + QStringLiteral("/.claude/projects"), {QStringLiteral("*.jsonl")}, QDir::Files,
                                QDirIterator::Subdirectories);
                if (it.hasNext())
                    transcript = it.next();
            }
            if (!transcript.isEmpty())
                chat = cache.chat(transcript, AgentChat::Format::claude, folder);
        }
        QVERIFY2(agent.exitCode() == 0, agent.readAll().constData());
        QVERIFY(!transcript.isEmpty());
        // One more read after the exit, so that the comparison below is made on the complete file
        // whatever the last round of the loop saw.
        chat = cache.chat(transcript, AgentChat::Format::claude, folder);
        QVERIFY(chat);

        // The same chat as one read of the finished file.
        AgentChatCache fresh;
        QCOMPARE(chat, fresh.chat(transcript, AgentChat::Format::claude, folder));

        QCOMPARE(chat->turns.size(), 1);
        const ChatTurn &turn = chat->turns.first();
        QCOMPARE(turn.prompt, QStringLiteral("TAREFA: crie notas e rode comandos"));
        QVERIFY(turn.start && turn.end && *turn.start <= *turn.end);
        QVERIFY(chat->model && !chat->model->isEmpty());
        // The items are the opening text, one group and the closing text. The three tool uses came
        // in three separate replies, yet with no text between them they share the single middle
        // item.
        QCOMPARE(turn.items.size(), 3);
        QCOMPARE(turn.items.at(0), ChatItem::makeText(QStringLiteral("Vou criar as notas.")));
        QCOMPARE(turn.items.at(2).text, QStringLiteral("## Pronto\n\n- Criei **notas.md**\n- O `cat` falhou."));

        const QList<ChatTool> tools = turn.tools();
        QCOMPARE(tools.size(), 3);
        QCOMPARE(tools.at(0).kind, ChatTool::Kind::write);
        QCOMPARE(tools.at(0).verb, QStringLiteral("Criou"));
        // The rule gives Write an absolute path; the chat shows it relative to the folder passed
        // to cache.chat().
        QCOMPARE(tools.at(0).target, QStringLiteral("notas.md"));
        QCOMPARE(tools.at(0).added, 2);
        QCOMPARE(tools.at(1).verb, QStringLiteral("Rodou"));
        QCOMPARE(tools.at(1).target, QStringLiteral("ls -1"));
        QVERIFY(!tools.at(1).failed);
        QCOMPARE(tools.at(2).target, QStringLiteral("cat nao-existe.txt"));
        // A command that exits with an error marks only its own tool as failed; the agent goes on
        // and its run still ends with exit code 0.
        QVERIFY(tools.at(2).failed);
        // Only the Write yields a file, with its two added lines; the Bash calls yield none.
        QCOMPARE(turn.files(), (QList<ChatFile>{{QStringLiteral("notas.md"), 2, 0}}));
        // The failed command is counted twice on purpose of the wording: once among the two
        // commands run and once as the failure.
        QCOMPARE(ToolGroupRow::overview(tools), QStringLiteral("editou 1 arquivo · rodou 2 comandos · 1 falhou"));

        const std::optional<qint64> tokens = ClaudeUsage::tokens(transcript);
        QVERIFY(tokens && *tokens > 0);
        // The folder the real program keeps it in is the one the app reads
        // a copy's transcript from.
        const std::optional<ClaudeTranscript> own =
            ClaudeTranscript::of(transcript, home + QStringLiteral("/.claude"), folder);
        QVERIFY2(own, qPrintable(transcript));
        // The count must be the same whether the transcript is given by its path or as the
        // ClaudeTranscript found from the Claude folder and the working folder.
        QCOMPARE(ClaudeUsage::tokens(*own), tokens);
    }
    // A write that waits for the permission hook's answer reads as wanted,
    // with no lines and no file, while the hook holds it; once answered it
    // reads as done, or as refused with nothing counted.
    void writeWaitsForPermission_data()
    {
        QTest::addColumn<bool>("allow");
        QTest::newRow("allowed") << true;
        QTest::newRow("refused") << false;
    }

    // Two files in the scratch folder keep the test and the hook in step: the hook creates
    // "asked", the test checks the waiting state and then supplies "answer", and the hook prints
    // that and ends. The checks in between therefore run while the agent is surely held.
    void writeWaitsForPermission()
    {
        QFETCH(bool, allow);
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        QTemporaryDir scratch;
        const QString folder = repo.path();
        const QString page = repo.filePath(QStringLiteral("contato.html"));
        const QByteArray rules = QStringLiteral(
            "{\"rules\": ["
            "{\"first_user\": \"SITE\", \"after_tool\": false, \"times\": 1, \"reply\": ["
            "  {\"tool_use\": {\"name\": \"Write\", \"input\": {\"file_path\": \"%1\", \"content\": \"a\\nb\\nc\\n\"}}}]},"
            "{\"first_user\": \"SITE\", \"after_tool\": true, \"reply\": [{\"text\": \"Fim.\"}]}"
            "]}")
                                     .arg(page)
                                     .toUtf8();
        QVERIFY(claude.startModel(scratch.path(), rules));
        const QString home = scratch.filePath(QStringLiteral("home"));
        QVERIFY(RealClaude::writeHome(home, {folder}));

        // The permission hook says it was asked, then holds the agent until
        // the test writes the answer, as the app's own hook does.
        const QString asked = scratch.filePath(QStringLiteral("asked"));
        const QString answer = scratch.filePath(QStringLiteral("answer"));
        const QString hook = scratch.filePath(QStringLiteral("hook.sh"));
        {
            // The inner scope closes the file at its end, so the script is completely on disk
            // before the agent can run it.
            QFile script(hook);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script drains its input, creates the file named by its first argument, polls
            // every 0.05 s for the second and prints it. Creating "asked" comes before the loop;
            // the other way round the test and the hook would wait for each other.
            script.write("cat >/dev/null\n: > \"$1\"\nwhile [ ! -f \"$2\" ]; do sleep 0.05; done\ncat \"$2\"\n");
        }
        // QFile does not create missing folders, so the settings file needs this one to exist. An
        // existing folder also counts as success.
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.claude")));
        {
            // All three paths go in with one arg() call, so a percent sign in one path is not
            // taken as a place for the next. Inside the script they are $0, $1 and $2.
            const QString command = QStringLiteral("/bin/sh '%1' '%2' '%3'").arg(hook, asked, answer);
            const QJsonObject group{{QStringLiteral("hooks"),
                                     QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("command")},
                                                            {QStringLiteral("command"), command}}}}};
            const QJsonObject settings{
                {QStringLiteral("hooks"), QJsonObject{{QStringLiteral("PermissionRequest"), QJsonArray{group}}}}};
            QFile file(home + QStringLiteral("/.claude/settings.json"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(settings).toJson());
        }

        QProcess agent;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        for (const QString &pair : claude.environment())
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        agent.setProcessEnvironment(env);
        agent.setWorkingDirectory(folder);
        agent.setProcessChannelMode(QProcess::MergedChannels);
        // No --allowedTools here, unlike in the other test: the Write has to need permission, or
        // the hook would not be asked.
        agent.start(RealClaude::program(), {QStringLiteral("-p"), QStringLiteral("SITE: página de contato")});
        QVERIFY(agent.waitForStarted());
        // A failed check returns from the test at once, which would leave the hook polling for an
        // answer. This guard then creates an empty one to release it and gives the agent up to 30
        // s to end. It runs before agent and scratch are destroyed, as they were declared earlier.
        // When the test has already answered, the file exists and is left alone.
        auto finish = qScopeGuard([&agent, &answer] {
            QFile release(answer);
            if (!release.exists() && release.open(QIODevice::WriteOnly))
                release.close();
            agent.waitForFinished(30000);
        });

        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(asked), 60000);
        // The program writes its transcript in batches: the tool use shows
        // up a moment after the hook was asked.
        QString transcript;
        AgentChatCache cache;
        std::optional<AgentChat> chat;
        // Besides reporting whether the last turn has a tool yet, each call updates transcript and
        // chat, which the checks below go on to use.
        auto toolRead = [&] {
            if (transcript.isEmpty()) {
                QDirIterator it(home + QStringLiteral("/.claude/projects"), {QStringLiteral("*.jsonl")}, QDir::Files,
                                QDirIterator::Subdirectories);
                if (it.hasNext())
                    transcript = it.next();
            }
            if (!transcript.isEmpty())
                chat = cache.chat(transcript, AgentChat::Format::claude, folder);
            return chat && !chat->turns.isEmpty() && !chat->turns.last().tools().isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(toolRead(), 30000);
        QCOMPARE(chat->turns.last().tools().size(), 1);
        ChatTool write = chat->turns.last().tools().first();
        QCOMPARE(write.state, ChatTool::State::waiting);
        QCOMPARE(write.shownVerb(), QStringLiteral("Quer escrever"));
        QCOMPARE(write.target, QStringLiteral("contato.html"));
        // The Write carries three lines, but none may be shown as added before it has happened.
        QCOMPARE(write.shownAdded(), 0);
        QVERIFY(chat->turns.last().files().isEmpty());

        {
            // The hook tests only that the answer exists, so writing it in place could let it
            // print half a document. It is written under another name, closed to flush it, and
            // then renamed.
            QFile reply(answer + QStringLiteral(".tmp"));
            QVERIFY(reply.open(QIODevice::WriteOnly));
            reply.write(allow ? R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}})"
                              : R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"deny","message":"O usuário negou pelo Varnel."}}})");
            reply.close();
            QVERIFY(QFile::rename(answer + QStringLiteral(".tmp"), answer));
        }
        QVERIFY(agent.waitForFinished(60000));
        QVERIFY2(agent.exitCode() == 0, agent.readAll().constData());

        // The same cache that saw the write waiting reads on, so a tool already in the chat has to
        // change its state; a fresh cache would not test that.
        chat = cache.chat(transcript, AgentChat::Format::claude, folder);
        QVERIFY(chat);
        // The earlier value is a copy and still says waiting, so the tool is fetched again from
        // the new chat.
        write = chat->turns.last().tools().first();
        QCOMPARE(QFileInfo::exists(page), allow);
        if (allow) {
            QCOMPARE(write.state, ChatTool::State::done);
            QCOMPARE(write.shownVerb(), QStringLiteral("Criou"));
            QCOMPARE(write.shownAdded(), 3);
            QCOMPARE(chat->turns.last().files(), (QList<ChatFile>{{QStringLiteral("contato.html"), 3, 0}}));
        } else {
            QCOMPARE(write.state, ChatTool::State::refused);
            QCOMPARE(write.shownVerb(), QStringLiteral("Quis escrever"));
            QCOMPARE(write.outcomeText(), QStringLiteral("negado"));
            QCOMPARE(write.shownAdded(), 0);
            QVERIFY(chat->turns.last().files().isEmpty());
            // A refused write counts as a refusal alone, not also as an edited file.
            QCOMPARE(ToolGroupRow::overview(chat->turns.last().tools()), QStringLiteral("1 negado"));
        }
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(RealClaudeChatTest)
#include "tst_realclaudechat.moc"
