// What the content search reads of the agents' conversations: the texts of
// real Claude Code transcripts and Codex session logs (recorded from the
// pinned programs run offline against the scripted model), only the tail of
// each, only regular files inside the agents' own session folders, cached
// while a file keeps its size and time.

#include "ContentSearch/TranscriptText.h"

#include "support/BuildPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace ContentSearch;

namespace {

// A file that can't be opened gives empty bytes instead of an error, so a wrong name shows up only
// in the caller's comparison.
QByteArray fixture(const QString &name)
{
    QFile f(BuildPaths::source(QStringLiteral("/tests/chat/fixtures/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders, replaces any earlier content and returns true only when every byte was
// taken. The file is closed on return, so the callers can set its time or read it back at once.
bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Sets the access and modification times in whole seconds. Call it after write(), since writing
// stamps the file with the current time again.
void setTime(const QString &path, qint64 seconds)
{
    struct timeval times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    ::utimes(QFile::encodeName(path).constData(), times);
}

// The text goes into the JSON unescaped, so a quote or backslash in it has to be valid JSON
// already; the bytes test relies on this to pass an escaped é. The closing line break lets results
// be joined into a log.
QByteArray userLine(const QString &text)
{
    return QStringLiteral("{\"type\":\"user\",\"message\":{\"role\":\"user\",\"content\":\"%1\"}}\n").arg(text).toUtf8();
}

// The number becomes the first field of the task's id, so the same n gives an equal id wherever it
// is rebuilt, and the day alone decides which source is newer.
TranscriptSource source(int n, const QString &path, const QStringList &roots, int day)
{
    return {QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), QDateTime(QDate(2026, 12, day), QTime(8, 0), Qt::UTC), path,
            roots};
}

} // namespace

// All tests share one temporary folder, so each keeps to file names of its own beneath the two
// roots; a new test that reuses a name would meet files left by an earlier one.
class TranscriptsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // Set once in initTestCase, which Qt Test runs before the other slots, and only read
    // afterwards. They end in the subfolders that SessionFolders::of() adds, which
    // sourcesFromTasks depends on.
    QString claudeRoot;
    QString codexRoot;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        claudeRoot = home.filePath(QStringLiteral("claude/projects"));
        codexRoot = home.filePath(QStringLiteral("codex/sessions"));
        QVERIFY(QDir().mkpath(claudeRoot));
        QVERIFY(QDir().mkpath(codexRoot));
    }

    // Texts are joined by one line break each, while the breaks inside a reply, such as those
    // around its list and code block, stay as the agent wrote them.
    void realClaudeTranscript()
    {
        QCOMPARE(TranscriptText::extract(QString::fromUtf8(fixture(QStringLiteral("claude-session.jsonl")))),
                 u"TAREFA: crie notas e rode comandos\nVou criar as notas.\nAgora leio e rodo.\n"
                 "## Pronto\n\n- Criei **notas.md**\n- Rodei `ls`; o `cat` falhou.\n\n```sh\nls -1\n```\n"
                 "SEGUNDA: faça uma lista\nVou criar as notas.\nok"_qs);
    }

    void realCodexLog()
    {
        // The developer's instructions and Codex's own context in the
        // person's role are no one's words.
        QCOMPARE(TranscriptText::extract(QString::fromUtf8(fixture(QStringLiteral("codex-two-turns.jsonl")))),
                 u"CRIE um arquivo\nVou planejar.\nO arquivo não existe; vou criá-lo.\n"
                 "Pronto, arquivo criado com ação é ✓.\nEDITE de novo\nApaguei ola.txt."_qs);
    }

    void extractLines_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("text");
        QTest::newRow("user string trimmed")
            << u"{\"type\":\"user\",\"message\":{\"content\":\"\\n  Olá mundo \\n\"}}"_qs << u"Olá mundo"_qs;
        // The tool call between the two texts adds nothing, not even an empty line: the parts come
        // out as "um", one line break, "dois".
        QTest::newRow("texts around a tool call")
            << u"{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"um\"},"
               "{\"type\":\"tool_use\",\"name\":\"Bash\",\"input\":{\"command\":\"ls\"}},{\"type\":\"text\",\"text\":\"dois\"}]}}"_qs
            << u"um\ndois"_qs;
        // The type is compared with its case: "User" is not "user".
        QTest::newRow("capital User") << u"{\"type\":\"User\",\"message\":{\"content\":\"nao\"}}"_qs << QString();
        QTest::newRow("other type") << u"{\"type\":\"summary\",\"message\":{\"content\":\"nao\"},\"text\":1}"_qs << QString();
        // Valid JSON of the right type, yet nothing is expected from it. The first row has the
        // same shape without the blank and is read, so string content counts here only when its
        // quote directly follows the colon.
        QTest::newRow("blank after the colon, no text key")
            << u"{\"type\":\"user\",\"message\":{\"content\": \"nao\"}}"_qs << QString();
        // This row and the next both hold the quoted word "text", so finding that word in a line
        // must not be enough to take anything from it.
        QTest::newRow("message not an object") << u"{\"type\":\"user\",\"message\":\"text\"}"_qs << QString();
        QTest::newRow("not JSON") << u"\"text\" {oops"_qs << QString();
        // A part that is empty after trimming is left out before joining; otherwise the result
        // would start with a line break ahead of "fim".
        QTest::newRow("blank parts dropped")
            << u"{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"  \"}]}}\n"
               "{\"type\":\"user\",\"message\":{\"content\":\"fim\"}}"_qs
            << u"fim"_qs;
        // The inner item looks just like something said, but it sits inside a tool result. Only
        // the direct items of the message's content count.
        QTest::newRow("tool result text is not said")
            << u"{\"type\":\"user\",\"message\":{\"content\":[{\"type\":\"tool_result\",\"content\":[{\"type\":\"text\",\"text\":\"saida\"}]}]}}"_qs
            << QString();
    }

    void extractLines()
    {
        QFETCH(QString, log);
        QFETCH(QString, text);
        QCOMPARE(TranscriptText::extract(log), text);
    }

    // Checks both sides of the window's edge: a file of exactly tailBytes is read whole, and one
    // byte more costs the first line.
    void readsOnlyTheTail()
    {
        TranscriptText reader;
        const QByteArray first = userLine(QStringLiteral("primeira"));
        const QByteArray last = userLine(QStringLiteral("ultima"));
        // Pads the file to exactly tailBytes. The blanks form a line of their own, which reads as
        // nothing, and the line break put at their end keeps the last record on a separate line.
        QByteArray filler(qsizetype(TranscriptText::tailBytes) - first.size() - last.size(), ' ');
        filler.back() = '\n';
        const QString exact = claudeRoot + QStringLiteral("/p/exact.jsonl");
        QVERIFY(write(exact, first + filler + last));
        QCOMPARE(reader.text(exact, TranscriptText::tailBytes), std::optional<QString>(u"primeira\nultima"_qs));
        // One byte more: the window starts at the second byte, inside the
        // first line, which then reads as nothing.
        const QString longer = claudeRoot + QStringLiteral("/p/longer.jsonl");
        // The added blank falls at the start of the last line, where JSON allows it, so that
        // record must still be read.
        QVERIFY(write(longer, first + filler + ' ' + last));
        QCOMPARE(reader.text(longer, TranscriptText::tailBytes), std::optional<QString>(u"ultima"_qs));
    }

    void invalidBytesAreReplaced()
    {
        TranscriptText reader;
        const QString path = claudeRoot + QStringLiteral("/p/bytes.jsonl");
        // The first line is no JSON and is skipped without harming the next ones. In the last,
        // \xc3 opens a two-byte character but a quote follows, so that one byte becomes U+FFFD and
        // the quote still ends the string.
        QVERIFY(write(path, "\xff\xfe\n" + userLine(QStringLiteral("caf\\u00e9")) + "{\"type\":\"user\",\"message\":{\"content\":\"a\xc3\"}}\n"));
        QCOMPARE(reader.text(path, TranscriptText::tailBytes), std::optional<QString>(u"café\na\uFFFD"_qs));
    }

    // fileReads() tells a cached answer from a fresh one, as the text alone would be the same: it
    // goes 1, 1, 2, 3, 4 and stays at 4 through the steps below.
    void cacheFollowsSizeAndTime()
    {
        TranscriptText reader;
        const QString path = claudeRoot + QStringLiteral("/p/cache.jsonl");
        QVERIFY(write(path, userLine(QStringLiteral("um"))));
        setTime(path, 1800000000);
        QCOMPARE(reader.text(path, TranscriptText::tailBytes), std::optional<QString>(u"um"_qs));
        QCOMPARE(reader.text(path, TranscriptText::tailBytes), std::optional<QString>(u"um"_qs));
        QCOMPARE(reader.fileReads(), 1u);
        // Same bytes and same size, one second later: the time alone must cause a new read.
        setTime(path, 1800000001);
        QCOMPARE(reader.text(path, TranscriptText::tailBytes), std::optional<QString>(u"um"_qs));
        QCOMPARE(reader.fileReads(), 2u);
        QVERIFY(write(path, userLine(QStringLiteral("um")) + userLine(QStringLiteral("dois"))));
        // The second write changed the time too, so it is put back to the former second. Now only
        // the size differs from what was cached.
        setTime(path, 1800000001);
        QCOMPARE(reader.text(path, TranscriptText::tailBytes), std::optional<QString>(u"um\ndois"_qs));
        QCOMPARE(reader.fileReads(), 3u);
        // A log with no usable line is an empty text, kept like any other.
        const QString empty = claudeRoot + QStringLiteral("/p/empty.jsonl");
        QVERIFY(write(empty, "{\"type\":\"system\"}\n"));
        // The expected value is a filled optional holding an empty string, which is not the same
        // as having no text at all.
        QCOMPARE(reader.text(empty, TranscriptText::tailBytes), std::optional<QString>(QString()));
        QCOMPARE(reader.text(empty, TranscriptText::tailBytes), std::optional<QString>(QString()));
        QCOMPARE(reader.fileReads(), 4u);
    }

    // Four files pass through a cache limited to two. Only the final count is checked, not which
    // two entries remain.
    void cacheIsBounded()
    {
        TranscriptText reader;
        reader.setLimit(2);
        for (int i = 0; i < 4; ++i) {
            const QString path = claudeRoot + QStringLiteral("/bound/%1.jsonl").arg(i);
            QVERIFY(write(path, userLine(QString::number(i))));
            QVERIFY(reader.text(path, TranscriptText::tailBytes));
        }
        QCOMPARE(reader.size(), 2);
    }

    void onlyRegularFilesInTheSessionFolders()
    {
        const QByteArray log = fixture(QStringLiteral("claude-session.jsonl"));
        const QString inside = claudeRoot + QStringLiteral("/-repo/a.jsonl");
        QVERIFY(write(inside, log));
        // Holds the same real log as the inside file, so only its place can be the reason for
        // leaving it out.
        const QString outside = home.filePath(QStringLiteral("elsewhere/b.jsonl"));
        QVERIFY(write(outside, log));
        const QString linkedFile = claudeRoot + QStringLiteral("/-repo/link.jsonl");
        // QFile::link() takes the target first and the link's name second. The link lies inside
        // the root while its content lies outside.
        QVERIFY(QFile::link(outside, linkedFile));
        const QString linkedFolder = claudeRoot + QStringLiteral("/linked");
        QVERIFY(QFile::link(home.filePath(QStringLiteral("elsewhere")), linkedFolder));
        const QString fifo = claudeRoot + QStringLiteral("/-repo/fifo.jsonl");
        // Opening a pipe that has no writer normally blocks a reader, so a missing check for
        // regular files could hang the test rather than fail it.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The three steps up lead from -repo to projects, then claude, then home, so the path
        // begins with the root's text but names elsewhere/b.jsonl. Comparing prefixes alone would
        // accept it.
        const QString dotted = claudeRoot + QStringLiteral("/-repo/../../../elsewhere/b.jsonl");

        const QStringList roots{claudeRoot};
        QVERIFY(SessionFolders::holds(roots, inside));
        QVERIFY(!SessionFolders::holds(roots, outside));
        QVERIFY(!SessionFolders::holds(roots, linkedFolder + QStringLiteral("/b.jsonl")));
        QVERIFY(!SessionFolders::holds(roots, dotted));
        QVERIFY(!SessionFolders::holds(roots, QStringLiteral("relative/a.jsonl")));
        // With no roots nothing is inside, not even a file that was accepted above.
        QVERIFY(!SessionFolders::holds({}, inside));

        TranscriptText reader;
        // The linked file and the pipe were not put to holds() above; this call is where they have
        // to be turned away. The limit of 60 is far above six sources, so it drops none of them.
        const QList<Doc> made = transcriptDocs({source(1, inside, roots, 1), source(2, outside, roots, 1),
                                                source(3, linkedFile, roots, 1), source(4, fifo, roots, 1),
                                                source(5, linkedFolder + QStringLiteral("/b.jsonl"), roots, 1),
                                                source(6, dotted, roots, 1)},
                                               60, nullptr, reader);
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().taskID, source(1, inside, roots, 1).taskID);
        QCOMPARE(made.first().field, Field::transcript);
        QCOMPARE(made.first().turnIndex, std::nullopt);
    }

    // An agent without session folders gets an empty list, and holds() accepts no path against
    // that.
    void sessionFoldersOfEachAgent()
    {
        QCOMPARE(SessionFolders::of(AgentKind::claude, home.filePath(QStringLiteral("conta"))),
                 QStringList{home.filePath(QStringLiteral("conta/projects"))});
        QCOMPARE(SessionFolders::of(AgentKind::codex, home.filePath(QStringLiteral("cx"))),
                 QStringList{home.filePath(QStringLiteral("cx/sessions"))});
        QVERIFY(SessionFolders::of(AgentKind::shell, QString()).isEmpty());
        QVERIFY(SessionFolders::of(AgentKind::gemini, QString()).isEmpty());
    }

    void newestFirstWithinTheLimit()
    {
        const QStringList roots{claudeRoot};
        QList<TranscriptSource> sources;
        for (int i = 1; i <= 5; ++i) {
            const QString path = claudeRoot + QStringLiteral("/order/%1.jsonl").arg(i);
            // Task 4 has the newest date but no file, which shows whether a missing log uses up a
            // place.
            if (i != 4)
                QVERIFY(write(path, userLine(QString::number(i))));
            // Days 1, 3, 3, 5, 2: task 4's log is missing.
            sources.append(source(i, path, roots, QList<int>{1, 3, 3, 5, 2}.at(i - 1)));
        }
        TranscriptText reader;
        // By date the order is 4, 2, 3, 5, 1, and the limit of 3 cuts after task 3. Task 5 has a
        // readable log but does not move up to replace the missing one, hence two documents and
        // not three.
        const QList<Doc> made = transcriptDocs(sources, 3, nullptr, reader);
        // 4 (missing, still counted), then 2 and 3 in input order.
        QCOMPARE(made.size(), 2);
        QCOMPARE(made.at(0).text, u"2"_qs);
        QCOMPARE(made.at(1).text, u"3"_qs);
        // The document carries the date given with its source, not the time of the file just
        // written.
        QCOMPARE(made.at(0).date, QDateTime(QDate(2026, 12, 3), QTime(8, 0), Qt::UTC));
        // The flag is already set when the call starts, so nothing may come back, although the
        // same sources gave two documents a moment ago.
        std::atomic<bool> cancelled{true};
        QVERIFY(transcriptDocs(sources, 3, &cancelled, reader).isEmpty());
    }

    void sourcesFromTasks()
    {
        TaskItem claude;
        claude.agent = AgentKind::claude;
        claude.worktree = QStringLiteral("/repo");
        claude.transcriptPath = claudeRoot + QStringLiteral("/-repo/x.jsonl");
        // A transcript its hook events name in another copy's folder.
        TaskItem elsewhere = claude;
        // The copy took over the first task's id as well; without a new one the check on got.at(0)
        // could not tell the two apart.
        elsewhere.id = QUuid::createUuid();
        // Still below claudeRoot, so the root does not rule it out. The folder -outra does not
        // belong to the worktree /repo, whose folder is -repo.
        elsewhere.transcriptPath = claudeRoot + QStringLiteral("/-outra/x.jsonl");
        TaskItem codex;
        codex.agent = AgentKind::codex;
        TaskItem none;
        none.agent = AgentKind::claude;
        // Four tasks give two sources: the Claude task by its own path and the Codex task by the
        // path listed under its id. The one in the other folder and the one without any path drop
        // out.
        const QList<TranscriptSource> got = transcriptSources(
            {claude, elsewhere, codex, none}, [&](const TaskItem &t) { return t.agent == AgentKind::claude ? home.filePath(u"claude"_qs) : home.filePath(u"codex"_qs); },
            {{codex.id, codexRoot + QStringLiteral("/2026/r.jsonl")}});
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.at(0).taskID, claude.id);
        QCOMPARE(got.at(0).roots, QStringList{claudeRoot});
        QVERIFY(got.at(0).claude);
        QCOMPARE(got.at(1).path, codexRoot + QStringLiteral("/2026/r.jsonl"));
        QCOMPARE(got.at(1).roots, QStringList{codexRoot});
    }

    void searchFindsWhatTheAgentsSaid()
    {
        const QString claudeLog = claudeRoot + QStringLiteral("/-repo/session.jsonl");
        const QString codexLog = codexRoot + QStringLiteral("/2026/12/16/rollout-a.jsonl");
        QVERIFY(write(claudeLog, fixture(QStringLiteral("claude-session.jsonl"))));
        QVERIFY(write(codexLog, fixture(QStringLiteral("codex-two-turns.jsonl"))));
        TranscriptText reader;
        // The days put the Claude log (2) before the Codex log (1), so made.at(1) below is the
        // Codex one.
        const QList<Doc> made =
            transcriptDocs({source(1, claudeLog, {claudeRoot}, 2), source(2, codexLog, {codexRoot}, 1)}, 60, nullptr, reader);
        QCOMPARE(made.size(), 2);

        // The query has no accents and still finds "ação"; the snippet shows the word as it was
        // written, with the transcript's line breaks turned into blanks.
        const QList<Hit> accented = search(u"acao"_qs, made, 24, 3);
        QCOMPARE(accented.size(), 1);
        QCOMPARE(accented.first().taskID, made.at(1).taskID);
        QCOMPARE(accented.first().snippet.match, u"ação"_qs);
        QCOMPARE(accented.first().snippet.after, u" é ✓. EDITE de novo Apaguei ola.txt."_qs);

        // The last occurrence in a transcript: the second turn's reply.
        const QList<Hit> notes = search(u"NOTAS"_qs, made, 24, 3);
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().snippet.before, u"…``` SEGUNDA: faça uma lista Vou criar as "_qs);
        QCOMPARE(notes.first().score, 18);
    }
};

QTEST_GUILESS_MAIN(TranscriptsTest)
#include "tst_transcripts.moc"
