// The real Claude Code, run offline against the scripted model: it writes a
// file, runs a command, fails one and replies in Markdown; the transcript it
// writes is read into a chat while it grows and once it is complete.
// Skipped (failed where CI is set) when the pinned program is not installed
// (scripts/install-claude-code.sh, which the test run script calls).

#include "Chat/AgentChatCache.h"
#include "Chat/ClaudeUsage.h"
#include "Chat/ToolGroupRow.h"

#include "support/Prerequisites.h"
#include "support/RealClaude.h"
#include "support/TempGitRepo.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class RealClaudeChatTest : public QObject
{
    Q_OBJECT

    RealClaude claude;

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_PREREQUISITE(RealClaude::missing());
    }

    void transcriptIntoChat()
    {
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        QTemporaryDir scratch;
        const QString folder = repo.path();
        const QString notes = repo.filePath(QStringLiteral("notas.md"));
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
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        for (const QString &pair : claude.environment())
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        agent.setProcessEnvironment(env);
        agent.setWorkingDirectory(folder);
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
            agent.waitForFinished(100);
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
        QCOMPARE(turn.items.size(), 3);
        QCOMPARE(turn.items.at(0), ChatItem::makeText(QStringLiteral("Vou criar as notas.")));
        QCOMPARE(turn.items.at(2).text, QStringLiteral("## Pronto\n\n- Criei **notas.md**\n- O `cat` falhou."));

        const QList<ChatTool> tools = turn.tools();
        QCOMPARE(tools.size(), 3);
        QCOMPARE(tools.at(0).kind, ChatTool::Kind::write);
        QCOMPARE(tools.at(0).verb, QStringLiteral("Criou"));
        QCOMPARE(tools.at(0).target, QStringLiteral("notas.md"));
        QCOMPARE(tools.at(0).added, 2);
        QCOMPARE(tools.at(1).verb, QStringLiteral("Rodou"));
        QCOMPARE(tools.at(1).target, QStringLiteral("ls -1"));
        QVERIFY(!tools.at(1).failed);
        QCOMPARE(tools.at(2).target, QStringLiteral("cat nao-existe.txt"));
        QVERIFY(tools.at(2).failed);
        QCOMPARE(turn.files(), (QList<ChatFile>{{QStringLiteral("notas.md"), 2, 0}}));
        QCOMPARE(ToolGroupRow::overview(tools), QStringLiteral("editou 1 arquivo · rodou 2 comandos · 1 falhou"));

        const std::optional<qint64> tokens = ClaudeUsage::tokens(transcript);
        QVERIFY(tokens && *tokens > 0);
    }
};

QTEST_GUILESS_MAIN(RealClaudeChatTest)
#include "tst_realclaudechat.moc"
