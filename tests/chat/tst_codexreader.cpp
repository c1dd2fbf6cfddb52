// Codex session logs into the chat: each tool kind and its result on lines
// cut from real logs, the turn rules, and whole real logs of two turns.

#include "chat/CodexFixtures.h"

#include "Chat/AgentChatBuilder.h"
#include "Chat/CodexChat.h"

#include <QJsonArray>
#include <QtTest>

using namespace CodexFixtures;

namespace {

// read() hands this folder to the builder with a slash appended. Rows that build a path from it
// expect only the rest back: /tmp/cxgen/repo/src/x.c becomes src/x.c.
const QString kRoot = QStringLiteral("/tmp/cxgen/repo");

// The defaults describe the plain case: no lines counted, not failed, no path. The path is apart
// from the target because only the patch rows carry one; a command, plan or image row leaves it at
// nullopt, so the comparison also catches a tool that wrongly claims a file.
ChatTool tool(ChatTool::Kind kind, const char *verb, const QString &target, qint64 added = 0, qint64 deleted = 0,
              bool failed = false, std::optional<QString> path = std::nullopt)
{
    ChatTool t;
    t.kind = kind;
    t.verb = QString::fromUtf8(verb);
    t.target = target;
    t.added = added;
    t.deleted = deleted;
    t.failed = failed;
    t.path = path;
    return t;
}

// Builds a tool call line from nothing, so a row can give any tool name and any argument text. The
// default id is the same as in output(), so the two pair up unless a row says otherwise.
QByteArray call(const char *kind, const QString &name, const QString &arguments, const char *id = "call_x")
{
    QJsonObject p{{QStringLiteral("type"), QLatin1String(kind)},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("call_id"), QLatin1String(id)}};
    // A custom tool call keeps its text under "input", a function call under "arguments". Either
    // way it is a string, not a nested object, which is what lets a row pass arguments that are
    // not JSON.
    p.insert(QLatin1String(kind) == QLatin1String("custom_tool_call") ? QStringLiteral("input") : QStringLiteral("arguments"),
             arguments);
    return QJsonDocument(QJsonObject{{QStringLiteral("timestamp"), QStringLiteral("2026-12-16T17:56:41.500Z")},
                                     {QStringLiteral("type"), QStringLiteral("response_item")},
                                     {QStringLiteral("payload"), p}})
        .toJson(QJsonDocument::Compact);
}

// Takes a fixture result line and replaces its id and its text. A result reaches a call only
// through the id: rows that answer the exec_failing fixture must pass "call_0004", or the command
// would stay unmarked.
QByteArray output(const QString &text, const char *id = "call_x")
{
    return withPayload(withPayload(line("patch_output"), QStringLiteral("call_id"), QLatin1String(id)),
                       QStringLiteral("output"), text);
}

// Each call starts a new builder, so no turn or pending call carries over from one case to the
// next. The lines are fed in the order given, which is the order of the log.
AgentChat read(const QList<QByteArray> &lines)
{
    AgentChatBuilder b(AgentChat::Format::codex, kRoot + QLatin1Char('/'));
    for (const QByteArray &l : lines)
        b.feed(l);
    return b.chat();
}

} // namespace

// Lets QtTest carry the list as a data column. The macro specialises a template of the global
// namespace, so it stands outside the unnamed one.
Q_DECLARE_METATYPE(QList<ChatTool>)

class CodexReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows give only the calls and their results; tools() adds the prompt. The expected list is
    // compared whole and in order, so a tool too many fails a row just as a missing one does.
    void tools_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QList<ChatTool>>("expected");
        using K = ChatTool::Kind;
        // The expected counts come from here: a.txt has three "+" lines, so 3 added; b.txt has one
        // "+" and two "-" lines, so 1 added and 2 deleted. The "@@" line counts as neither.
        const QString patchTwo = QStringLiteral("*** Begin Patch\n*** Add File: a.txt\n+1\n+2\n+3\n"
                                                "*** Update File: b.txt\n@@\n+x\n-y\n-z\n*** End Patch\n");

        QTest::newRow("plan") << QList<QByteArray>{line("update_plan"), line("plan_output")}
                              << QList<ChatTool>{tool(K::plan, "Atualizou o plano", QString())};
        // The command tool's real output says how the command ended in its
        // header: a failed command shows failed.
        QTest::newRow("command failed") << QList<QByteArray>{line("exec_failing"), line("exec_failing_output")}
                                        << QList<ChatTool>{tool(K::run, "Rodou", QStringLiteral("ls nada-aqui"), 0, 0, true)};
        // The target is the command without its leading cd, and the failure is still found through
        // the call's id.
        QTest::newRow("command after cd, failed")
            << QList<QByteArray>{line("exec_cd"), line("exec_cd_output")}
            << QList<ChatTool>{tool(K::run, "Rodou", QStringLiteral("cat ola.txt"), 0, 0, true)};
        // Only the header above "Output:" tells the exit code. Here it says 0, and the "code 9"
        // below is text the command printed, so the command must not show failed.
        QTest::newRow("command succeeded")
            << QList<QByteArray>{line("exec_failing"),
                                 withPayload(line("exec_failing_output"), QStringLiteral("output"),
                                             QStringLiteral("Chunk ID: 1\nWall time: 0 seconds\nProcess exited with code 0\n"
                                                            "Original token count: 3\nOutput:\nProcess exited with code 9\n"))}
            << QList<ChatTool>{tool(K::run, "Rodou", QStringLiteral("ls nada-aqui"))};
        // A command still running has no exit code in its header. The "exited with code 1" line
        // comes after "Output:", so it is again printed text and marks nothing.
        QTest::newRow("command still running")
            << QList<QByteArray>{line("exec_failing"),
                                 withPayload(line("exec_failing_output"), QStringLiteral("output"),
                                             QStringLiteral("Chunk ID: 1\nWall time: 10 seconds\nProcess running with "
                                                            "session ID 3\nOutput:\nProcess exited with code 1\n"))}
            << QList<ChatTool>{tool(K::run, "Rodou", QStringLiteral("ls nada-aqui"))};
        // One patch call gives one tool for each file, in the order of the patch, each with its
        // own line counts.
        QTest::newRow("patch") << QList<QByteArray>{line("patch_add_update"), line("patch_output")}
                               << QList<ChatTool>{tool(K::write, "Criou", QStringLiteral("ola.txt"), 2, 0, false, QStringLiteral("ola.txt")),
                                                  tool(K::edit, "Editou", QStringLiteral("README.md"), 1, 1, false, QStringLiteral("README.md"))};
        // A deletion counts 0 lines.
        QTest::newRow("patch deleting") << QList<QByteArray>{line("patch_delete"), line("patch_delete_output")}
                                        << QList<ChatTool>{tool(K::delete_, "Apagou", QStringLiteral("ola.txt"), 0, 0, false, QStringLiteral("ola.txt"))};
        // This result is JSON with the code in metadata.exit_code. The one result belongs to the
        // whole patch, so it marks both files failed, while their line counts stay as the patch
        // wrote them.
        QTest::newRow("patch failed by exit code")
            << QList<QByteArray>{call("custom_tool_call", QStringLiteral("apply_patch"), patchTwo),
                                 output(QStringLiteral("{\"output\":\"x\",\"metadata\":{\"exit_code\":1}}"))}
            << QList<ChatTool>{tool(K::write, "Criou", QStringLiteral("a.txt"), 3, 0, true, QStringLiteral("a.txt")),
                               tool(K::edit, "Editou", QStringLiteral("b.txt"), 1, 2, true, QStringLiteral("b.txt"))};
        // Both target and path lose the root, so a file named in full shows the same as one named
        // relative to the folder.
        QTest::newRow("absolute path inside the folder")
            << QList<QByteArray>{call("custom_tool_call", QStringLiteral("apply_patch"),
                                      QStringLiteral("*** Begin Patch\n*** Add File: ") + kRoot
                                          + QStringLiteral("/src/x.c\n+a\n*** End Patch"))}
            << QList<ChatTool>{tool(K::write, "Criou", QStringLiteral("src/x.c"), 1, 0, false, QStringLiteral("src/x.c"))};
        // The first line decides: it says 0, so the 1 on the second line is ordinary output and
        // the command succeeded.
        QTest::newRow("exit code 0 then more")
            << QList<QByteArray>{line("exec_failing"), output(QStringLiteral("Exit code: 0\nExit code: 1"), "call_0004")}
            << QList<ChatTool>{tool(K::run, "Rodou", QStringLiteral("ls nada-aqui"))};
        // Any code other than 0 is a failure, not just 1.
        QTest::newRow("exit code 127")
            << QList<QByteArray>{line("exec_failing"), output(QStringLiteral("Exit code: 127\nnot found"), "call_0004")}
            << QList<ChatTool>{tool(K::run, "Rodou", QStringLiteral("ls nada-aqui"), 0, 0, true)};
        // The same words below the first line are the command's own output, so this is no failure.
        QTest::newRow("exit code on the second line")
            << QList<QByteArray>{line("exec_failing"), output(QStringLiteral("ok\nExit code: 1"), "call_0004")}
            << QList<ChatTool>{tool(K::run, "Rodou", QStringLiteral("ls nada-aqui"))};
        // The result names an id that no call has. It must be dropped rather than given to the
        // latest command, which would wrongly show failed.
        QTest::newRow("output of another call")
            << QList<QByteArray>{line("exec_failing"), output(QStringLiteral("Exit code: 1"), "call_other")}
            << QList<ChatTool>{tool(K::run, "Rodou", QStringLiteral("ls nada-aqui"))};
        // Two layers come off: first the "bash -lc" wrapper of the word list, then the leading "cd
        // src &&", leaving "npm test".
        QTest::newRow("shell words") << QList<QByteArray>{call("function_call", QStringLiteral("shell"),
                                                               QStringLiteral("{\"command\":[\"bash\",\"-lc\",\"cd src && npm test\"]}"))}
                                     << QList<ChatTool>{tool(K::run, "Rodou", QStringLiteral("npm test"))};
        // Text that does not parse as JSON is taken as the command itself. After the cd is
        // dropped, only the first line is kept and "…" says there was more: "make\nmore" becomes
        // "make …".
        QTest::newRow("arguments not JSON") << QList<QByteArray>{call("function_call", QStringLiteral("exec_command"),
                                                                      QStringLiteral("cd a && make\nmore"))}
                                            << QList<ChatTool>{tool(K::run, "Rodou", QStringLiteral("make …"))};
        // The target is shortened to the folder like a patched file's, but path stays empty:
        // looking at an image is not a change to a file.
        QTest::newRow("image") << QList<QByteArray>{call("function_call", QStringLiteral("view_image"),
                                                         QStringLiteral("{\"path\":\"") + kRoot + QStringLiteral("/shot.png\"}"))}
                               << QList<ChatTool>{tool(K::read, "Viu", QStringLiteral("shot.png"))};
        // Only the last word of a tool's name is shown: "mcp__github__create_issue" ends in
        // "issue", and the dotted name in the next row ends in "open".
        QTest::newRow("mcp tool") << QList<QByteArray>{call("function_call", QStringLiteral("mcp__github__create_issue"), QStringLiteral("{}"))}
                                  << QList<ChatTool>{tool(K::other, "Usou", QStringLiteral("issue"))};
        QTest::newRow("dotted tool") << QList<QByteArray>{call("function_call", QStringLiteral("browser.open"), QStringLiteral("{}"))}
                                     << QList<ChatTool>{tool(K::other, "Usou", QStringLiteral("open"))};
        // After the underscores there is nothing left to show, so the last word that is not empty,
        // "mcp", is used instead of a blank target.
        QTest::newRow("bare mcp") << QList<QByteArray>{call("function_call", QStringLiteral("mcp__"), QStringLiteral("{}"))}
                                  << QList<ChatTool>{tool(K::other, "Usou", QStringLiteral("mcp"))};
        // Lines with "+" and "-" but no file header belong to no file, so the call leaves no tool
        // at all. The turn itself still exists, as tools() expects exactly one.
        QTest::newRow("patch without files")
            << QList<QByteArray>{call("custom_tool_call", QStringLiteral("apply_patch"), QStringLiteral("+x\n-y"))}
            << QList<ChatTool>{};
    }

    void tools()
    {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QList<ChatTool>, expected);
        // The prompt opens the turn that the row's tools land in. It must come first, since a tool
        // seen before it would not belong to this turn.
        lines.prepend(line("prompt"));
        const AgentChat chat = read(lines);
        QCOMPARE(chat.turns.size(), 1);
        QCOMPARE(chat.turns.first().prompt, QStringLiteral("CRIE um arquivo"));
        QCOMPARE(chat.turns.first().tools(), expected);
    }

    // Each case reads its own short log; the times are set by hand where the start or end of a
    // turn is what is checked.
    void turns()
    {
        const QByteArray agents = line("agents_md");
        // Set to 10:00 so that the lines stamped later in this test show up if they count: the
        // context at 10:05 and the incomplete lines at 11:00 would each move the turn's end.
        const QByteArray prompt = at(line("prompt"), QStringLiteral("2026-12-16T10:00:00Z"));
        // Codex's context in the person's role opens no turn and does not
        // move the last turn's end.
        AgentChat chat = read({prompt, at(agents, QStringLiteral("2026-12-16T10:05:00Z"))});
        QCOMPARE(chat.turns.size(), 1);
        QCOMPARE(chat.turns.first().end, std::optional(QDateTime(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC)));

        // Two prompts in a row: two turns, the first finished and empty.
        chat = read({prompt, line("prompt")});
        QCOMPARE(chat.turns.size(), 2);
        QVERIFY(chat.turns.first().finished);
        QVERIFY(chat.turns.first().items.isEmpty());
        QVERIFY(!chat.turns.last().finished);
        // The second turn has id 1, its place in the list counted from 0.
        QCOMPARE(chat.turns.last().id, 1);

        // A reply before any prompt opens an untitled turn.
        chat = read({line("assistant")});
        QCOMPARE(chat.turns.size(), 1);
        QCOMPARE(chat.turns.first().prompt, QString());
        QCOMPARE(chat.turns.first().items, QList<ChatItem>{ChatItem::makeText(QStringLiteral("Vou planejar."))});

        // The model line only sets the model.
        chat = read({prompt, line("turn_context")});
        QCOMPARE(chat.model, std::optional(QStringLiteral("gpt-5.5")));
        // With only a prompt read, a turn ends when it starts. The two staying equal shows that
        // the model line did not move the end.
        QCOMPARE(chat.turns.first().end, chat.turns.first().start);

        // Completion with no turns changes nothing; after a turn it ends it.
        QCOMPARE(read({line("task_complete")}).turns.size(), 0);
        // The same line that opened no turn above now finishes the one the prompt opened.
        chat = read({prompt, line("task_complete")});
        QVERIFY(chat.turns.first().finished);

        // A line without a record is no line at all.
        chat = read({prompt, QByteArray("{\"timestamp\":\"2026-12-16T11:00:00Z\",\"type\":\"event_msg\"}"),
                     QByteArray("{\"timestamp\":\"2026-12-16T11:00:00Z\",\"payload\":{}}")});
        QCOMPARE(chat.turns.first().end, chat.turns.first().start);
    }

    // prompts and lastTexts hold one entry for each turn, in order, while toolCount is the sum
    // over the whole log. A turn without items is expected as an empty text, as in the interrupted
    // log.
    void realLogs_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QStringList>("lastTexts");
        QTest::addColumn<int>("toolCount");
        QTest::newRow("exec, resumed") << QStringLiteral("codex-two-turns.jsonl")
                                       << QStringList{QStringLiteral("CRIE um arquivo"), QStringLiteral("EDITE de novo")}
                                       << QStringList{QStringLiteral("Pronto, arquivo criado com ação é ✓."),
                                                      QStringLiteral("Apaguei ola.txt.")}
                                       << 6;
        QTest::newRow("terminal") << QStringLiteral("codex-tui-two-turns.jsonl")
                                  << QStringList{QStringLiteral("PRIMEIRO pedido"), QStringLiteral("SEGUNDO pedido")}
                                  << QStringList{QStringLiteral("Feito o primeiro."), QStringLiteral("Feito o segundo.")}
                                  << 1;
        // Esc during the first turn: Codex aborts it and says so in the
        // person's role; the next prompt opens the next turn.
        QTest::newRow("interrupted") << QStringLiteral("codex-tui-interrupted.jsonl")
                                     << QStringList{QStringLiteral("DEMORE um pouco"), QStringLiteral("DEPOIS disso")}
                                     << QStringList{QString(), QStringLiteral("Feito depois.")}
                                     << 0;
    }

    void realLogs()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, prompts);
        QFETCH(QStringList, lastTexts);
        QFETCH(int, toolCount);
        const AgentChat chat = read(logLines(file));
        QStringList gotPrompts;
        QStringList gotTexts;
        // Counted as int to match the type of the data column, since QCOMPARE wants the same type
        // on both sides.
        int tools = 0;
        for (const ChatTurn &t : chat.turns) {
            gotPrompts.append(t.prompt);
            QVERIFY(t.finished);
            // Both times are checked to be present before they are read; a turn may start and end
            // at the same moment.
            QVERIFY(t.start && t.end && *t.start <= *t.end);
            // An interrupted turn may have no items, and last() must not be called on an empty
            // list.
            gotTexts.append(t.items.isEmpty() ? QString() : t.items.last().text);
            tools += int(t.tools().size());
            // Neighbouring items must differ in kind: tools in a row share one item, and so do
            // texts in a row. The loop starts at 1 because each item is compared with the one
            // before it.
            for (qsizetype i = 1; i < t.items.size(); ++i)
                QVERIFY(t.items.at(i).kind != t.items.at(i - 1).kind);
        }
        // Comparing whole lists also checks the number of turns.
        QCOMPARE(gotPrompts, prompts);
        QCOMPARE(gotTexts, lastTexts);
        QCOMPARE(tools, toolCount);
        QCOMPARE(chat.model, std::optional(QStringLiteral("gpt-5.5")));
    }

    void patchFiles()
    {
        // "+before" stands above any file header and counts for no file. The first "a" gets 1
        // added and 1 deleted, while "@@ x" and " context" count as neither. The blanks around "b"
        // are trimmed. The second "a" stays an entry of its own, and its bare "+" is one added
        // empty line.
        const QList<CodexChat::PatchFile> files = CodexChat::patchFiles(
            QStringLiteral("+before\n*** Begin Patch\n*** Update File: a\n@@ x\n+1\n context\n-2\n"
                           "*** Delete File:  b \n*** Add File: a\n+\n*** End Patch"));
        const QList<CodexChat::PatchFile> expected{{QStringLiteral("a"), ChatTool::Kind::edit, 1, 1},
                                                   {QStringLiteral("b"), ChatTool::Kind::delete_, 0, 0},
                                                   {QStringLiteral("a"), ChatTool::Kind::write, 1, 0}};
        QCOMPARE(files, expected);
        // A shell given by its full path is unwrapped like a bare name, leaving just the script.
        QCOMPARE(CodexChat::unwrapShell({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("ls -l")}),
                 QStringLiteral("ls -l"));
        // With no script after the flag there is nothing to unwrap, so the words are joined with
        // spaces.
        QCOMPARE(CodexChat::unwrapShell({QStringLiteral("bash"), QStringLiteral("-lc")}), QStringLiteral("bash -lc"));
        // "fish" is not among the shells that are unwrapped, so the whole command line stays.
        QCOMPARE(CodexChat::unwrapShell({QStringLiteral("fish"), QStringLiteral("-c"), QStringLiteral("ls")}),
                 QStringLiteral("fish -c ls"));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file below is included because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CodexReaderTest)
#include "tst_codexreader.moc"
