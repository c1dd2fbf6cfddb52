// Codex session-log lines into the events that move a task, on lines cut
// from real logs; the search for a task's log in a real Codex home.

#include "chat/CodexFixtures.h"

#include "Chat/CodexSessions.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using CodexSessions::Event;
using namespace CodexFixtures;

// Rows need the empty optional as an expected value too: it stands for a line that moves nothing.
Q_DECLARE_METATYPE(std::optional<Event>)

class CodexSessionsTest : public QObject
{
    Q_OBJECT

    static QByteArray tokens(int input, int cached, int output)
    {
        // Takes negative numbers and a cache larger than the input as they are, since the rows
        // check how such totals are handled.
        QJsonObject total{{QStringLiteral("input_tokens"), input},
                          {QStringLiteral("cached_input_tokens"), cached},
                          {QStringLiteral("output_tokens"), output}};
        // Replaces the whole info object, so nothing of the fixture's own counts is left to mix
        // in.
        return withPayload(line("token_count"), QStringLiteral("info"),
                           QJsonObject{{QStringLiteral("total_token_usage"), total}});
    }

    // One message with several text parts. Only the content is replaced; the rest of the line
    // stays that of the prompt fixture, so it is still read as the person's message.
    static QByteArray userTexts(const QStringList &texts)
    {
        QJsonArray content;
        for (const QString &t : texts)
            content.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("input_text")},
                                       {QStringLiteral("text"), t}});
        return withPayload(line("prompt"), QStringLiteral("content"), content);
    }

    static TodoProgress progress(int done, int total)
    {
        TodoProgress p;
        p.done = done;
        p.total = total;
        return p;
    }

    // A session log whose first line names `cwd`, modified at `modified`.
    static QString writeSession(const QString &home, const QString &day, const QString &name, const QString &cwd,
                                const QDateTime &modified)
    {
        // day is a path such as "2026/12/16", so the log lands three folders below sessions.
        const QString folder = QDir(home).filePath(QStringLiteral("sessions/") + day);
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        QFile f(path);
        // An empty path tells the caller that nothing was written; opening or comparing it then
        // fails the test.
        if (!f.open(QIODevice::WriteOnly))
            return {};
        // The first line of a real log with only its folder replaced, so the search reads the same
        // shape that Codex writes.
        f.write(withPayload(logLines(QStringLiteral("codex-two-turns.jsonl")).first(), QStringLiteral("cwd"), cwd));
        f.write("\n");
        f.write(line("task_started") + "\n");
        // The bytes must reach the file before its time is set. Left in the buffer, they would be
        // written on close and the modification time would jump to now.
        f.flush();
        // Needs the file to be open, so it comes before close().
        f.setFileTime(modified, QFileDevice::FileModificationTime);
        f.close();
        return path;
    }

private Q_SLOTS:
    // Each row is one line and the event it must give. An empty optional means the line is read
    // and leads to nothing, which is the expected fate of most bookkeeping lines.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<std::optional<Event>>("expected");

        QTest::newRow("task started") << line("task_started") << std::optional(Event::started());
        QTest::newRow("prompt") << line("prompt") << std::optional(Event::prompt(QStringLiteral("CRIE um arquivo")));
        // The parts are joined with a line break and the outer blanks are trimmed: " a" and "b "
        // give "a\nb".
        QTest::newRow("two texts") << userTexts({QStringLiteral(" a"), QStringLiteral("b ")})
                                   << std::optional(Event::prompt(QStringLiteral("a\nb")));
        // Codex's own context in the person's role is never the prompt.
        QTest::newRow("AGENTS.md context") << line("agents_md") << std::optional<Event>();
        QTest::newRow("environment block")
            << userTexts({QStringLiteral("<environment_context>\n  <cwd>/w</cwd>\n</environment_context>")})
            << std::optional<Event>();
        QTest::newRow("developer") << line("developer") << std::optional<Event>();
        QTest::newRow("assistant") << line("assistant") << std::optional<Event>();
        // The fixture's plan has two steps, neither of them completed: 0 of 2.
        QTest::newRow("plan") << line("update_plan") << std::optional(Event::todos(progress(0, 2)));
        // Only "completed" counts as done. The step in progress and the one with no status still
        // count in the total, which gives 1 of 3.
        QTest::newRow("plan of three")
            << withPayload(line("update_plan"), QStringLiteral("arguments"),
                           QStringLiteral("{\"plan\":[{\"step\":\"a\",\"status\":\"completed\"},"
                                          "{\"step\":\"b\",\"status\":\"in_progress\"},{\"step\":\"c\"}]}"))
            << std::optional(Event::todos(progress(1, 3)));
        // With no list of steps there is no progress to report, so the call falls back to an
        // activity text instead of 0 of 0.
        QTest::newRow("plan unread") << withPayload(line("update_plan"), QStringLiteral("arguments"), QStringLiteral("{}"))
                                     << std::optional(Event::activity(QStringLiteral("Atualizando o plano")));
        QTest::newRow("command") << line("exec_failing")
                                 << std::optional(Event::activity(QStringLiteral("Rodando ls nada-aqui")));
        QTest::newRow("command after cd") << line("exec_cd")
                                          << std::optional(Event::activity(QStringLiteral("Rodando cat ola.txt")));
        // The patch touches two files, but the activity names only the first.
        QTest::newRow("patch") << line("patch_add_update")
                               << std::optional(Event::activity(QStringLiteral("Editando ola.txt")));
        // A patch that only deletes gives no file name to show, so the general text is used.
        QTest::newRow("patch deleting") << line("patch_delete")
                                        << std::optional(Event::activity(QStringLiteral("Editando arquivos")));
        QTest::newRow("tokens") << line("token_count") << std::optional(Event::tokenTotal(19));
        // The cache is taken off the input but never below zero: 1000 - 1200 counts as 0, and 0 +
        // 50 gives 50.
        QTest::newRow("tokens cached above input") << tokens(1000, 1200, 50) << std::optional(Event::tokenTotal(50));
        // 1000 - 300 + 50 = 750: input served from the cache is not counted.
        QTest::newRow("tokens cached") << tokens(1000, 300, 50) << std::optional(Event::tokenTotal(750));
        // A negative output counts as 0, so 1000 - 300 gives 700 and not 650.
        QTest::newRow("tokens with a negative output") << tokens(1000, 300, -50) << std::optional(Event::tokenTotal(700));
        // A negative cache counts as 0 as well; taking it off as it is would raise the total to
        // 1550 instead of 1050.
        QTest::newRow("tokens with a negative cache") << tokens(1000, -500, 50) << std::optional(Event::tokenTotal(1050));
        // The empty QJsonValue is a JSON null. It must give no event, since a total of 0 would be
        // a wrong count.
        QTest::newRow("tokens without info")
            << withPayload(line("token_count"), QStringLiteral("info"), QJsonValue()) << std::optional<Event>();
        QTest::newRow("complete") << line("task_complete")
                                  << std::optional(Event::finished(QStringLiteral("Pronto, arquivo criado com ação é ✓.")));
        // A message of blanks only becomes no message, but the turn still ends.
        QTest::newRow("complete blank")
            << withPayload(line("task_complete"), QStringLiteral("last_agent_message"), QStringLiteral(" \n "))
            << std::optional(Event::finished(std::nullopt));
        // A null message must not swallow the event: without it the task would never leave its
        // turn.
        QTest::newRow("complete without message")
            << withPayload(line("task_complete"), QStringLiteral("last_agent_message"), QJsonValue())
            << std::optional(Event::finished(std::nullopt));
        QTest::newRow("tool output") << line("plan_output") << std::optional<Event>();
        QTest::newRow("turn context") << line("turn_context") << std::optional<Event>();
        QTest::newRow("item completed") << line("item_completed_user") << std::optional<Event>();
        QTest::newRow("command item") << line("item_completed_command") << std::optional<Event>();
        QTest::newRow("usage record") << line("token_usage_record") << std::optional<Event>();
        QTest::newRow("world state") << line("world_state") << std::optional<Event>();
        // Cut in the middle of the object, as a line looks while it is still being written.
        QTest::newRow("not JSON") << QByteArray("{\"type\": \"event_msg\", ") << std::optional<Event>();
        // Valid JSON, but not an object, so it has no type to read.
        QTest::newRow("array") << QByteArray("[1,2]") << std::optional<Event>();
    }

    void parse()
    {
        QFETCH(QByteArray, input);
        QFETCH(std::optional<Event>, expected);
        // A missing fixture could come out as an empty line, which would give no event and let the
        // rows that expect none pass for the wrong reason.
        QVERIFY(!input.isEmpty());
        const std::optional<Event> got = CodexSessions::parse(input);
        // Compared first because QCOMPARE leaves the function on a mismatch; past this line both
        // hold an event or neither does, so reading got below is valid.
        QCOMPARE(got.has_value(), expected.has_value());
        if (expected) {
            // The fields are compared for each kind, also those the kind does not use, so an event
            // that fills in a field it should leave alone fails.
            QCOMPARE(int(got->kind), int(expected->kind));
            QCOMPARE(got->text, expected->text);
            QCOMPARE(got->message, expected->message);
            QCOMPARE(got->tokens, expected->tokens);
            QCOMPARE(got->progress.done, expected->progress.done);
            QCOMPARE(got->progress.total, expected->progress.total);
        }
    }

    void describe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The words are joined with spaces and nothing is unwrapped. The cd stays because the text
        // begins with "bash", not with "cd".
        QTest::newRow("shell list") << QStringLiteral("shell")
                                    << QStringLiteral("{\"command\":[\"bash\",\"-lc\",\"cd /w && npm test\"]}")
                                    << QStringLiteral("Rodando bash -lc cd /w && npm test");
        QTest::newRow("cmd") << QStringLiteral("exec_command") << QStringLiteral("{\"cmd\":\"ls\"}")
                             << QStringLiteral("Rodando ls");
        // Under "command" only a list of words is read, as in the first row. A plain text there is
        // not, so the activity names the tool.
        QTest::newRow("command text") << QStringLiteral("exec_command") << QStringLiteral("{\"command\":\"ls\"}")
                                      << QStringLiteral("Usando exec_command");
        // The input is not valid JSON, yet the command is still found in it by its "cmd:" label
        // and the escaped quotes around the value.
        QTest::newRow("embedded cmd") << QStringLiteral("exec_command")
                                      << QStringLiteral("{cmd: \\\"git status\\\", workdir: x}")
                                      << QStringLiteral("Rodando git status");
        // Only the file's own name is shown, without its folder.
        QTest::newRow("patch in folder") << QStringLiteral("apply_patch")
                                         << QStringLiteral("*** Begin Patch\n*** Update File: docs/notes.txt\n+x\n")
                                         << QStringLiteral("Editando notes.txt");
        // A patch passed as a shell's argument is described as an edit and not as a command. The
        // name ends at the line break, written here as the JSON escape \n.
        QTest::newRow("patch inside shell") << QStringLiteral("shell")
                                            << QStringLiteral("{\"command\":[\"apply_patch\",\"*** Add File: a.txt\\n+x\"]}")
                                            << QStringLiteral("Editando a.txt");
        QTest::newRow("other tool") << QStringLiteral("view_image") << QStringLiteral("{\"path\":\"a.png\"}")
                                    << QStringLiteral("Usando view_image");
        // With no tool name there is nothing to say but that work goes on; the input is not looked
        // at.
        QTest::newRow("nothing") << QString() << QStringLiteral("x") << QStringLiteral("Trabalhando");
    }

    void describe()
    {
        QFETCH(QString, name);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(CodexSessions::describe(name, input), expected);
    }

    void describeCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        const QString a44(44, QLatin1Char('a'));
        QTest::newRow("44 whole") << a44 << QStringLiteral("Rodando ") + a44;
        // The limit is 44 characters with the mark included: 43 are kept and "…" is the 44th.
        QTest::newRow("45 cut") << a44 + QLatin1Char('b') << QStringLiteral("Rodando ") + a44.left(43) + QStringLiteral("…");
        // Characters are counted whole: an accent typed as its own code
        // point and an emoji are one character each, never split.
        const QString accents = QString(42, QLatin1Char('a')) + QStringLiteral("e\u0301😀");
        // 42 letters, the accented e and the emoji make 44 characters but 46 code units. Counting
        // units would cut a text that fits.
        QTest::newRow("44 characters, more code units") << accents << QStringLiteral("Rodando ") + accents;
        // 45 characters, so the first 43 stay: the 42 letters and one emoji, followed by the mark.
        QTest::newRow("45 characters, emoji at the cut")
            << QString(42, QLatin1Char('a')) + QStringLiteral("😀😀b")
            << QStringLiteral("Rodando ") + QString(42, QLatin1Char('a')) + QStringLiteral("😀…");
        QTest::newRow("leading cd") << QStringLiteral("  cd src && npm test ") << QStringLiteral("Rodando npm test");
        // A semicolon ends the cd just as "&&" does.
        QTest::newRow("cd with semicolon") << QStringLiteral("cd a; make") << QStringLiteral("Rodando make");
        // Only a cd at the very start is dropped; one further on is part of what the command does.
        QTest::newRow("cd not leading") << QStringLiteral("echo x && cd a && b")
                                        << QStringLiteral("Rodando echo x && cd a && b");
        QTest::newRow("empty") << QStringLiteral("  ") << QStringLiteral("Rodando um comando");
        // Nothing is left once the cd is gone, so it reads like an empty command.
        QTest::newRow("only cd") << QStringLiteral("cd a && ") << QStringLiteral("Rodando um comando");
    }

    void describeCommand()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QCOMPARE(CodexSessions::describeCommand(command), expected);
    }

    // The search keeps only logs a process of the task's terminal holds
    // open for writing (here the test itself, as Codex appends to its log
    // while it runs).
    void find()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("codex"));
        const QString worktree = dir.filePath(QStringLiteral("w"));
        QDir().mkpath(worktree);
        const QString link = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(worktree, link));
        // A minute back, so that the times set below, up to 40 s after it, still lie in the past.
        const QDateTime opened = QDateTime::currentDateTimeUtc().addSecs(-60);
        const QList<qint64> mine{QCoreApplication::applicationPid()};
        // A QFile cannot be copied or moved, hence the pointers. Each file stays open as long as
        // the vector lives, and that is what makes its log held. Declared after dir, the vector
        // goes first, so the files close before the folder is removed.
        std::vector<std::unique_ptr<QFile>> held;
        // Append opens for writing without emptying the file. Write-only mode alone would truncate
        // the log and lose the line that names its folder.
        const auto hold = [&held](const QString &path) {
            held.push_back(std::make_unique<QFile>(path));
            return held.back()->open(QIODevice::Append);
        };

        // Nothing there yet.
        QCOMPARE(CodexSessions::find(worktree, home, opened, mine), QString());

        // Another folder's session, and one of this folder modified 6 s
        // before the terminal opened: neither is the task's.
        QVERIFY(hold(writeSession(home, QStringLiteral("2026/12/16"), QStringLiteral("other.jsonl"),
                                  dir.filePath(QStringLiteral("x")), opened.addSecs(10))));
        QVERIFY(hold(writeSession(home, QStringLiteral("2026/12/16"), QStringLiteral("old.jsonl"), worktree,
                                  opened.addSecs(-6))));
        QCOMPARE(CodexSessions::find(worktree, home, opened, mine), QString());

        // 4 s before still counts; the session may name the folder through a link.
        const QString early =
            writeSession(home, QStringLiteral("2026/12/16"), QStringLiteral("early.jsonl"), link, opened.addSecs(-4));
        // Accepted at 4 s and refused at 6 s: the margin before the terminal's opening lies
        // between the two.
        QVERIFY(hold(early));
        QCOMPARE(CodexSessions::find(worktree, home, opened, mine), early);
        // Asking through the link finds the same log, so links are resolved on both sides before
        // folders are compared.
        QCOMPARE(CodexSessions::find(link, home, opened, mine), early);

        // Of the logs held, the newest modification wins.
        const QString later =
            writeSession(home, QStringLiteral("2026/12/16"), QStringLiteral("a-later.jsonl"), worktree, opened.addSecs(20));
        // Its name sorts before the others, so being chosen shows that time decides and not the
        // order of names.
        QVERIFY(hold(later));
        QCOMPARE(CodexSessions::find(worktree, home, opened, mine), later);

        // A planted log names the task's folder and is the newest, on a later
        // day: no process of the terminal holds it, so it is never the
        // task's. Nor is any log for a terminal without processes.
        const QString planted =
            writeSession(home, QStringLiteral("2026/12/17"), QStringLiteral("planted.jsonl"), worktree, opened.addSecs(40));
        // Modified 20 s after the held log, it would win if time and folder alone decided.
        QCOMPARE(CodexSessions::find(worktree, home, opened, mine), later);
        QVERIFY(!CodexSessions::isHeld(planted, home, mine));
        // Codex reads other sessions' logs as it starts: a log held only for
        // reading is still not the task's.
        QFile reading(planted);
        QVERIFY(reading.open(QIODevice::ReadOnly));
        QCOMPARE(CodexSessions::find(worktree, home, opened, mine), later);
        QVERIFY(!CodexSessions::isHeld(planted, home, mine));
        reading.close();
        // The same check says yes for a log open for appending, so the refusals above do not come
        // from a check that refuses everything.
        QVERIFY(CodexSessions::isHeld(later, home, mine));
        QCOMPARE(CodexSessions::find(worktree, home, opened, {}), QString());

        // A link or a pipe planted among the logs is never read, held or not.
        const QString folder = QDir(home).filePath(QStringLiteral("sessions/2026/12/18"));
        // A later day than the good log's, so a search that trusts the newest folder would meet
        // these two entries first.
        QDir().mkpath(folder);
        // Points at a log that is held and names the right folder. Following the link would
        // therefore give a believable answer, and only refusing links keeps it out.
        QVERIFY(QFile::link(later, QDir(folder).filePath(QStringLiteral("link.jsonl"))));
        // Opening a pipe for reading waits until someone writes to it. A search that opened it
        // would hang here instead of failing a comparison.
        QCOMPARE(::mkfifo(QFile::encodeName(QDir(folder).filePath(QStringLiteral("pipe.jsonl"))).constData(), 0600), 0);
        QCOMPARE(CodexSessions::find(worktree, home, opened, mine), later);
        QCOMPARE(CodexSessions::sessionCwd(QDir(folder).filePath(QStringLiteral("pipe.jsonl"))), std::nullopt);
        QCOMPARE(CodexSessions::sessionCwd(QDir(folder).filePath(QStringLiteral("link.jsonl"))), std::nullopt);
        // The folder comes back as the log's first line names it, so the two refusals above are
        // not simply a reader that finds nothing.
        QCOMPARE(CodexSessions::sessionCwd(later), std::optional(worktree));
    }

    // Only a process of the terminal's own tree counts: another process
    // holding the log (another task's agent) does not make it this task's.
    void heldByAnotherTree()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("codex"));
        const QString worktree = dir.filePath(QStringLiteral("w"));
        QDir().mkpath(worktree);
        const QDateTime opened = QDateTime::currentDateTimeUtc().addSecs(-60);
        const QString log =
            writeSession(home, QStringLiteral("2026/12/16"), QStringLiteral("held.jsonl"), worktree, opened.addSecs(5));
        // A child holds the log open for appending, on its standard output.
        QProcess holder;
        // Must be set before start(). Append matters again: the default mode would empty the log
        // just written. sleep prints nothing, so the log's content and time stay as they were.
        holder.setStandardOutputFile(log, QIODevice::Append);
        holder.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(holder.waitForStarted());
        const QString sessions = CodexSessions::normalised(QDir(home).filePath(QStringLiteral("sessions")));
        // Asks again for up to 5 s until the child is seen holding the log, because each find()
        // below asks only once.
        QVERIFY(QTest::qWaitFor([&] { return !CodexSessions::heldLogs({holder.processId()}, sessions).isEmpty(); },
                                5000));
        QCOMPARE(CodexSessions::find(worktree, home, opened, {holder.processId()}), log);
        // The test's own tree includes the child.
        QCOMPARE(CodexSessions::find(worktree, home, opened, {QCoreApplication::applicationPid()}), log);
        // Another terminal's tree (a second child) holds nothing.
        QProcess other;
        // Started without the log, so its output goes elsewhere. It is a child of the test just
        // like the holder.
        other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(other.waitForStarted());
        // The search goes down from the given process to its children, not up to the parent or
        // across to the holder. If it did, two tasks working in the same folder could take each
        // other's log.
        QCOMPARE(CodexSessions::find(worktree, home, opened, {other.processId()}), QString());
        // kill() only sends the signal; waitForFinished() then sees both children end before their
        // QProcess objects and the folder go away.
        holder.kill();
        other.kill();
        holder.waitForFinished();
        other.waitForFinished();
    }
};

// The application object made here is also what the QProcess objects and the timed wait above run
// on.
QTEST_GUILESS_MAIN(CodexSessionsTest)
#include "tst_codexsessions.moc"
