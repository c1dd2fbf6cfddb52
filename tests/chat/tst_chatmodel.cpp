// The chat's derived values: the files a turn changed, the duration under a
// turn, which saved step each turn produced, and the count line of a closed
// group of tool uses.

#include "Chat/AgentChat.h"
#include "Chat/ToolGroupRow.h"

#include <QtTest>

namespace {

using Kind = ChatTool::Kind;
using State = ChatTool::State;

// The defaults describe a use that finished without failing and changed no lines, so a row spells
// out only what it is about. `state` and `failed` are separate: a failed command is still done,
// while a refused one is not marked failed.
ChatTool tool(Kind kind, std::optional<QString> path = std::nullopt, qint64 added = 0, qint64 deleted = 0,
              bool failed = false, ChatTool::State state = ChatTool::State::done,
              const QString &verb = QStringLiteral("Usou"))
{
    ChatTool t;
    t.kind = kind;
    t.state = state;
    t.verb = verb;
    t.path = path;
    t.added = added;
    t.deleted = deleted;
    t.failed = failed;
    return t;
}

QDateTime at(const char *iso)
{
    // The text carries no zone, so it is parsed as local time. setTimeSpec() then keeps the clock
    // reading and relabels it: 10:00:00.500 becomes 10:00:00.500 UTC whatever the machine's zone.
    // Converting with toUTC() would shift it instead.
    QDateTime d = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    d.setTimeSpec(Qt::UTC);
    return d;
}

// Builds a saved step, not a turn of the chat. The index is what the tables use to name the step
// they expect, so rows with several steps number them.
Turn step(TurnKind kind, const char *date, std::optional<QString> prompt = std::nullopt, qint64 index = 1)
{
    Turn s;
    s.kind = kind;
    s.date = at(date);
    s.prompt = prompt;
    s.index = index;
    return s;
}

// The end is set equal to the start, or left out with it, so the matching of steps cannot lean on
// a real length of the turn.
ChatTurn chatTurn(qint64 id, const QString &prompt, std::optional<QDateTime> start)
{
    ChatTurn t;
    t.id = id;
    t.prompt = prompt;
    t.start = start;
    t.end = start;
    return t;
}

} // namespace

// These let the test tables carry the types as columns. The macro has to be used outside any
// namespace, which is why it comes after the unnamed one is closed.
Q_DECLARE_METATYPE(ChatTool)
Q_DECLARE_METATYPE(QList<ChatTool>)
Q_DECLARE_METATYPE(QList<ChatFile>)

class ChatModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindRawValues()
    {
        // The order matters as well as the words: entry i must be the text of allKinds().at(i).
        const QStringList raw{QStringLiteral("edit"), QStringLiteral("write"), QStringLiteral("delete"),
                              QStringLiteral("read"), QStringLiteral("run"), QStringLiteral("search"),
                              QStringLiteral("web"), QStringLiteral("delegate"), QStringLiteral("plan"),
                              QStringLiteral("other")};
        // Comparing the sizes first makes a kind added to allKinds() without a text here fail, and
        // keeps at(i) in range in the loop.
        QCOMPARE(ChatTool::allKinds().size(), raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            QCOMPARE(ChatTool::rawText(ChatTool::allKinds().at(i)), raw.at(i));
            // The way back is checked too, so no two kinds can share a text.
            QCOMPARE(ChatTool::kindFromRaw(raw.at(i)), std::optional<Kind>(ChatTool::allKinds().at(i)));
        }
        // Matching is case-sensitive.
        QCOMPARE(ChatTool::kindFromRaw(QStringLiteral("Edit")), std::nullopt);
        // The underscore belongs only to the C++ name, since delete is a keyword. The raw text is
        // "delete".
        QCOMPARE(ChatTool::kindFromRaw(QStringLiteral("delete_")), std::nullopt);
        QCOMPARE(ChatTool::kindFromRaw(QString()), std::nullopt);
    }

    void filesOfTurn_data()
    {
        QTest::addColumn<QList<QList<ChatTool>>>("groups");
        QTest::addColumn<QList<ChatFile>>("files");
        const QString a = QStringLiteral("src/a.txt");
        const QString b = QStringLiteral("b.txt");
        QTest::newRow("read, run and search change nothing")
            << QList<QList<ChatTool>>{{tool(Kind::read, a), tool(Kind::run), tool(Kind::search)}} << QList<ChatFile>{};
        // For a.txt the write adds 3 and the good edit adds 2 and deletes 1, giving 5 and 1. The 4
        // deletions of the failed edit stay out. The file keeps the place of its first change,
        // ahead of b.txt, although it is changed again in the second group.
        QTest::newRow("a write and an edit of one file, summed at the first; a failed edit changed nothing")
            << QList<QList<ChatTool>>{{tool(Kind::write, a, 3, 0), tool(Kind::edit, b, 1, 1)},
                                      {tool(Kind::edit, a, 2, 1), tool(Kind::edit, a, 0, 4, true)}}
            << QList<ChatFile>{{a, 5, 1}, {b, 1, 1}};
        // The 9 and 9 of the edit without a path belong to no file, so they are dropped rather
        // than shown under an empty name.
        QTest::newRow("a deletion counts; an edit without a path does not")
            << QList<QList<ChatTool>>{{tool(Kind::edit, std::nullopt, 9, 9), tool(Kind::delete_, b, 0, 7)}}
            << QList<ChatFile>{{b, 0, 7}};
        // The read carries line counts on purpose: the kind of the tool decides, not its numbers.
        QTest::newRow("a read with a path is no change")
            << QList<QList<ChatTool>>{{tool(Kind::read, a, 1, 1)}} << QList<ChatFile>{};
    }

    void filesOfTurn()
    {
        QFETCH(QList<QList<ChatTool>>, groups);
        QFETCH(QList<ChatFile>, files);
        ChatTurn turn;
        QList<ChatTool> all;
        for (const QList<ChatTool> &group : groups) {
            // A text item before each group makes files() and tools() step over text and collect
            // across several groups instead of looking at one.
            turn.items.append(ChatItem::makeText(QStringLiteral("texto")));
            turn.items.append(ChatItem::makeTools(group));
            all += group;
        }
        QCOMPARE(turn.files(), files);
        // Unlike files(), tools() leaves nothing out: failed uses, reads and uses without a path
        // come back in their order.
        QCOMPARE(turn.tools(), all);
    }

    void durationText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.4") << 0.4 << "0s";
        QTest::newRow("45") << 45.0 << "45s";
        // Rounding goes to the nearest whole second, so 59.4 stays below the minute.
        QTest::newRow("59.4") << 59.4 << "59s";
        // The seconds are rounded before the unit is chosen: 59.5 becomes 60, which is shown as a
        // minute. Choosing first would give "60s".
        QTest::newRow("59.5 rounds up") << 59.5 << "1m 00s";
        QTest::newRow("125") << 125.0 << "2m 05s";
        QTest::newRow("3599") << 3599.0 << "59m 59s";
        // The same rule at the hour: 3599.5 rounds to 3600, so the text is "1h 00m" and not "60m
        // 00s".
        QTest::newRow("3599.5") << 3599.5 << "1h 00m";
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds. From an hour on, the seconds are cut
        // off.
        QTest::newRow("3725") << 3725.0 << "1h 02m";
        // Hours are the largest unit, so a duration longer than a day goes on counting them.
        QTest::newRow("90000") << 90000.0 << "25h 00m";
        QTest::newRow("negative") << -3.0 << "-3s";
        // -2.5 becomes -3, not -2. Adding a half and rounding down would give -2.
        QTest::newRow("negative half away from zero") << -2.5 << "-3s";
    }

    void durationText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(AgentChat::durationText(seconds), text);
    }

    void stepsOfTurns_data()
    {
        QTest::addColumn<QList<ChatTurn>>("turns");
        QTest::addColumn<QList<Turn>>("steps");
        // For each chat turn, the index of its step, or 0 for none.
        QTest::addColumn<QList<qint64>>("expected");

        // The windows overlap near 10:04:59, because the second one opens a second before its
        // start, at 10:04:58.500. The rows below place steps around that point.
        const QList<ChatTurn> twoTurns{chatTurn(0, QStringLiteral("um"), at("2026-01-01T10:00:00.500")),
                                       chatTurn(1, QStringLiteral("dois"), at("2026-01-01T10:04:59.500"))};
        // Step 1 is half a second older than the first turn's start and still matches. Step 2, at
        // 10:05:00, is past the first window and goes to the second turn.
        QTest::newRow("each window finds its step")
            << twoTurns
            << QList<Turn>{step(TurnKind::agent, "2026-01-01T10:00:00", {}, 1),
                           step(TurnKind::agent, "2026-01-01T10:05:00", {}, 2)}
            << QList<qint64>{1, 2};
        // The first turn has steps 1 and 2 in its window and takes the newer. Step 2 also lies in
        // the second turn's window, but a step is given out once, so that turn gets step 3. The
        // auto step counts like an agent one.
        QTest::newRow("a step in both windows goes to the first; the second gets the newer")
            << twoTurns
            << QList<Turn>{step(TurnKind::agent, "2026-01-01T10:00:00", {}, 1),
                           step(TurnKind::auto_, "2026-01-01T10:04:59", {}, 2),
                           step(TurnKind::agent, "2026-01-01T10:05:00", {}, 3)}
            << QList<qint64>{2, 3};
        // A start of 10:00:01 opens the window at 10:00:00, and a step at exactly that time is in.
        QTest::newRow("the window opens one second before the start")
            << QList<ChatTurn>{chatTurn(0, QString(), at("2026-01-01T10:00:01"))}
            << QList<Turn>{step(TurnKind::agent, "2026-01-01T09:59:59.999", {}, 1),
                           step(TurnKind::agent, "2026-01-01T10:00:00", {}, 2)}
            << QList<qint64>{2};
        // Both ways of matching are tried: the first turn has no start and the manual step's
        // prompt, the second has the time and the prompt of the restore step. The kind rules both
        // out.
        QTest::newRow("manual and restore steps never match")
            << QList<ChatTurn>{chatTurn(0, QStringLiteral("faça"), std::nullopt),
                               chatTurn(1, QStringLiteral("x"), at("2026-01-01T10:00:00"))}
            << QList<Turn>{step(TurnKind::manual, "2026-01-01T10:00:00", QStringLiteral("faça"), 1),
                           step(TurnKind::restore, "2026-01-01T10:00:01", QStringLiteral("x"), 2)}
            << QList<qint64>{0, 0};
        // Both sides are trimmed, so steps 1 and 2 fit and the newer wins. Step 3 is newer still,
        // but its capital letter makes it a different prompt.
        QTest::newRow("without a start the trimmed prompt matches the newest")
            << QList<ChatTurn>{chatTurn(0, QStringLiteral("  faça isso\n"), std::nullopt)}
            << QList<Turn>{step(TurnKind::agent, "2026-01-01T10:00:00", QStringLiteral("faça isso"), 1),
                           step(TurnKind::agent, "2026-01-01T11:00:00", QStringLiteral("\tfaça isso "), 2),
                           step(TurnKind::agent, "2026-01-01T12:00:00", QStringLiteral("Faça isso"), 3)}
            << QList<qint64>{2};
        // The step's prompt is empty too, so without this rule two blanks would count as a match.
        QTest::newRow("an empty prompt without a start gets nothing")
            << QList<ChatTurn>{chatTurn(0, QString(), std::nullopt)}
            << QList<Turn>{step(TurnKind::agent, "2026-01-01T10:00:00", QString(), 1)} << QList<qint64>{0};
        // The step is two hours older than the turn, far outside the window, and is found by its
        // prompt alone.
        QTest::newRow("no step in the window falls back to the prompt")
            << QList<ChatTurn>{chatTurn(0, QStringLiteral("oi"), at("2026-01-01T12:00:00"))}
            << QList<Turn>{step(TurnKind::agent, "2026-01-01T10:00:00", QStringLiteral("oi"), 1)}
            << QList<qint64>{1};
        QTest::newRow("no steps") << twoTurns << QList<Turn>{} << QList<qint64>{0, 0};
    }

    void stepsOfTurns()
    {
        QFETCH(QList<ChatTurn>, turns);
        QFETCH(QList<Turn>, steps);
        QFETCH(QList<qint64>, expected);
        AgentChat chat;
        chat.turns = turns;
        const QHash<qint64, Turn> found = AgentChat::steps(chat, steps);
        for (qsizetype i = 0; i < turns.size(); ++i) {
            const qint64 id = turns.at(i).id;
            // A turn without a step must be absent from the hash. value() would hand back a
            // default Turn for it, so the index alone could not show that.
            if (expected.at(i) == 0)
                QVERIFY2(!found.contains(id), qPrintable(QStringLiteral("turn %1").arg(id)));
            else
                QCOMPARE(found.value(id).index, expected.at(i));
        }
        QVERIFY(AgentChat::steps(AgentChat(), steps).isEmpty());
    }

    void overview_data()
    {
        QTest::addColumn<QList<ChatTool>>("tools");
        // QTest turns the plain literals in these rows into QString from UTF-8, which fits this
        // column and keeps the accents and the middle dots.
        QTest::addColumn<QString>("text");
        const QString a = QStringLiteral("a.txt");
        const QString b = QStringLiteral("b.txt");
        QTest::newRow("empty") << QList<ChatTool>{} << "";
        QTest::newRow("only delegate, plan, other")
            << QList<ChatTool>{tool(Kind::delegate), tool(Kind::plan), tool(Kind::other)} << "";
        // Edits are counted by distinct path: three on a.txt and one write on b.txt make two
        // files, not four changes.
        QTest::newRow("three edits of one file and a write of another")
            << QList<ChatTool>{tool(Kind::edit, a), tool(Kind::edit, a), tool(Kind::edit, a), tool(Kind::write, b)}
            << "editou 2 arquivos";
        // With no path there is no file to count, so the use leaves no trace in the line.
        QTest::newRow("an edit without a path") << QList<ChatTool>{tool(Kind::edit)} << "";
        // Reads are counted by use, not by path, and a web use goes into the same count as
        // searches.
        QTest::newRow("a run, two reads, a web search")
            << QList<ChatTool>{tool(Kind::run), tool(Kind::read), tool(Kind::read), tool(Kind::web)}
            << "rodou 1 comando · leu 2 · buscou 1";
        // A failed command ran; a failed read read nothing.
        QTest::newRow("a failed read and a failed run")
            << QList<ChatTool>{tool(Kind::read, {}, 0, 0, true), tool(Kind::run, {}, 0, 0, true)}
            << "rodou 1 comando · 2 falharam";
        // A refused or a waiting command never ran.
        QTest::newRow("a refused, a waiting and a run command")
            << QList<ChatTool>{tool(Kind::run, {}, 0, 0, false, State::refused),
                               tool(Kind::run, {}, 0, 0, false, State::waiting), tool(Kind::run)}
            << "rodou 1 comando · 1 negado";
        // The two refused uses add up whatever their kind. The waiting one is counted nowhere,
        // neither as a search nor as refused.
        QTest::newRow("refused reads and searches")
            << QList<ChatTool>{tool(Kind::read, {}, 0, 0, false, State::refused),
                               tool(Kind::search, {}, 0, 0, false, State::refused),
                               tool(Kind::web, {}, 0, 0, false, State::waiting)}
            << "2 negados";
        QTest::newRow("one failed edit edited nothing")
            << QList<ChatTool>{tool(Kind::edit, a, 1, 0, true)} << "1 falhou";
        // The pieces have a fixed order, whatever order the tools came in. A deletion counts as an
        // edited file, and the failed use of kind other shows up among the failures though its
        // kind has no piece of its own.
        QTest::newRow("every piece, in order")
            << QList<ChatTool>{tool(Kind::search), tool(Kind::delete_, b), tool(Kind::run), tool(Kind::run),
                               tool(Kind::read), tool(Kind::other, {}, 0, 0, true)}
            << "editou 1 arquivo · rodou 2 comandos · leu 1 · buscou 1 · 1 falhou";
    }

    void overview()
    {
        QFETCH(QList<ChatTool>, tools);
        QFETCH(QString, text);
        QCOMPARE(ToolGroupRow::overview(tools), text);
    }

    // A tool line says what happened: a failed edit did not edit, a failed
    // command ran and failed.
    void toolLineWords_data()
    {
        QTest::addColumn<ChatTool>("tool");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("outcome");
        const QString page = QStringLiteral("index.html");
        QTest::newRow("edit done") << tool(Kind::edit, page, 1, 0, false, State::done, QStringLiteral("Editou")) << "Editou" << "";
        // A failure of a kind that should have changed or found something is told by negating the
        // verb, and the outcome stays empty so the failure is not said twice.
        QTest::newRow("edit failed") << tool(Kind::edit, page, 1, 0, true, State::done, QStringLiteral("Editou"))
                                     << "Não editou" << "";
        QTest::newRow("write failed") << tool(Kind::write, page, 3, 0, true, State::done, QStringLiteral("Criou"))
                                      << "Não criou" << "";
        QTest::newRow("delete failed") << tool(Kind::delete_, page, 0, 3, true, State::done, QStringLiteral("Apagou"))
                                       << "Não apagou" << "";
        QTest::newRow("read failed") << tool(Kind::read, page, 0, 0, true, State::done, QStringLiteral("Leu")) << "Não leu" << "";
        QTest::newRow("search failed") << tool(Kind::search, {}, 0, 0, true, State::done, QStringLiteral("Buscou"))
                                       << "Não buscou" << "";
        // A command that failed did run, so the verb stays as it was and the outcome carries the
        // failure. A failed delegation is treated the same way.
        QTest::newRow("command failed") << tool(Kind::run, {}, 0, 0, true, State::done, QStringLiteral("Rodou")) << "Rodou"
                                        << "falhou";
        QTest::newRow("delegation failed") << tool(Kind::delegate, {}, 0, 0, true, State::done, QStringLiteral("Delegou"))
                                           << "Delegou" << "falhou";
        // The tool holds the past form "Editou", and the line needs the infinitive after "Quis" or
        // "Quer". Refused and waiting differ in that word and in the outcome, which is empty while
        // the answer is open.
        QTest::newRow("edit refused") << tool(Kind::edit, page, 1, 0, false, State::refused, QStringLiteral("Editou"))
                                      << "Quis editar" << "negado";
        QTest::newRow("edit waiting") << tool(Kind::edit, page, 1, 0, false, State::waiting, QStringLiteral("Editou"))
                                      << "Quer editar" << "";
    }

    void toolLineWords()
    {
        QFETCH(ChatTool, tool);
        // QTEST compares with the current row's column of the given name, so these two need no
        // QFETCH.
        QTEST(tool.shownVerb(), "verb");
        QTEST(tool.outcomeText(), "outcome");
    }

    void valuesCompare()
    {
        // Items compare by case and payload only.
        ChatItem text = ChatItem::makeText(QStringLiteral("x"));
        ChatItem otherTools = ChatItem::makeText(QStringLiteral("x"));
        // Sets a field that a text item does not use. Equality has to ignore it, or two equal
        // texts could differ by leftovers.
        otherTools.tools = {tool(Kind::run)};
        QCOMPARE(text, otherTools);
        // Both payloads are empty, so only the case tells these items apart.
        QVERIFY(!(ChatItem::makeTools({}) == ChatItem::makeText(QString())));
        // Two tools built separately from the same values must hash alike, or a lookup in a hash
        // would miss an equal key.
        QCOMPARE(qHash(tool(Kind::edit, QStringLiteral("a"))), qHash(tool(Kind::edit, QStringLiteral("a"))));
    }
};

// The values are tested without any window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(ChatModelTest)
#include "tst_chatmodel.moc"
