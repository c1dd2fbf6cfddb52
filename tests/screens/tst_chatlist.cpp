// The agent chat as rows: what each turn shows in each view mode, and the
// list model that applies a changed chat as the rows that changed (a
// growing turn repaints its own row alone). Also the composer's rules.

#include "store/StoreTestEnv.h"
#include "support/BuildPaths.h"
#include "support/ClaudeFolder.h"

#include "Chat/AgentChatFeed.h"
#include "Chat/ChatComposerModel.h"
#include "Chat/ChatListModel.h"
#include "Chat/ChatRows.h"
#include "Chat/FileChipsModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// A fixed UTC instant, so turn times and step dates line up the same way on every machine and at
// every hour.
const QDateTime t0(QDate(2026, 3, 1), QTime(10, 0, 0), Qt::UTC);

// Fills a path only for kinds that change a file, so a read, run or search gives a footer nothing
// to list. The kind is set before changesFile() is asked.
ChatTool tool(ChatTool::Kind kind, const QString &verb, const QString &target, qint64 added = 0,
              qint64 deleted = 0, bool failed = false)
{
    ChatTool t;
    t.kind = kind;
    t.verb = verb;
    t.target = target;
    t.added = added;
    t.deleted = deleted;
    t.failed = failed;
    if (t.changesFile())
        t.path = target;
    return t;
}

// Leaves start and end unset, so a turn built here has no duration to show unless it also goes
// through timed().
ChatTurn turn(qint64 id, const QString &prompt, QList<ChatItem> items, bool finished = true)
{
    ChatTurn t;
    t.id = id;
    t.prompt = prompt;
    t.items = std::move(items);
    t.finished = finished;
    return t;
}

// Works on its own copy and gives it a span from t0. Zero seconds makes end equal start, the case
// that must show no duration.
ChatTurn timed(ChatTurn t, int seconds)
{
    t.start = t0;
    t.end = t0.addSecs(seconds);
    return t;
}

// A row in a few words: "kind gap text" and what else the kind shows.
QString show(const ChatRow &row)
{
    // A fallback in raw numbers; each kind handled below replaces it with its own wording.
    QString out = QStringLiteral("%1 %2").arg(int(row.kind)).arg(row.gap);
    switch (row.kind) {
    case ChatRow::Kind::notice: out = QStringLiteral("notice %1 ").arg(row.gap) + row.text; break;
    case ChatRow::Kind::prompt:
        // Prints the length in UTF-16 code units, not the text. A prompt cut at 560 plain letters
        // therefore reads 561, since the added ellipsis counts too.
        out = QStringLiteral("prompt %1 %2%3").arg(row.gap).arg(row.text.size()).arg(row.longPrompt ? " long" : "");
        break;
    case ChatRow::Kind::stepHeader:
        // A missing step index would print as -1, which no expected row holds, so it would fail
        // the comparison.
        out = QStringLiteral("step %1 %2 ").arg(row.gap).arg(row.stepIndex.value_or(-1)) + row.stepTitle;
        break;
    case ChatRow::Kind::block:
        // Line breaks become a visible sign, so an expected row tells a break kept inside one
        // block from a new block, which is a row of its own.
        out = QStringLiteral("block %1 ").arg(row.gap) + QString(row.block.text).replace(QLatin1Char('\n'), QStringLiteral("⏎"));
        break;
    case ChatRow::Kind::tools:
        out = QStringLiteral("tools %1 %2%3%4 ").arg(row.gap).arg(row.tools.size()).arg(row.single ? " single" : "")
                  .arg(row.live ? " live" : "")
            + row.overview;
        break;
    case ChatRow::Kind::toolRow: out = QStringLiteral("tool %1 ").arg(row.gap) + row.tools.value(0).verb; break;
    case ChatRow::Kind::summaryLine: out = QStringLiteral("summary %1 ").arg(row.gap) + row.text; break;
    case ChatRow::Kind::working: out = QStringLiteral("working %1 ").arg(row.gap) + row.text; break;
    // The braces give `parts` its own scope: without them the jump to the next case label would
    // cross its initialization, which C++ rejects. Only the pieces that are set are joined, so the
    // text also proves what a footer leaves out.
    case ChatRow::Kind::footer: {
        QStringList parts{QStringLiteral("footer %1").arg(row.gap)};
        if (!row.duration.isEmpty())
            parts.append(row.duration);
        for (const ChatFile &file : row.chips)
            parts.append(file.path);
        if (row.moreFiles)
            parts.append(QStringLiteral("+%1").arg(row.moreFiles));
        // The summary view gives totals in place of chips: one edit of 3 added and 1 deleted lines
        // reads "1 arquivo +3 -1".
        if (!row.filesText.isEmpty())
            parts.append(row.filesText + QStringLiteral(" +%1 -%2").arg(row.added).arg(row.deleted));
        if (row.stepLink)
            parts.append(QStringLiteral("passo %1").arg(row.stepIndex.value_or(-1)));
        out = parts.join(QLatin1Char(' '));
        break;
    }
    case ChatRow::Kind::waiting: out = QStringLiteral("waiting %1").arg(row.gap); break;
    }
    return out;
}

// Builds without a cache, so the expected lists are checked against a whole build. The cached path
// is compared with it separately in rows().
QStringList shown(const ChatRowsInput &input)
{
    QStringList out;
    for (const ChatRow &row : ChatRows::build(input))
        out.append(show(row));
    return out;
}

// The callers pass a date inside the start and end of a timed turn, which is what lets the step
// and the turn be matched. Either title source may be absent.
Turn step(qint64 index, const QDateTime &date, std::optional<QString> aiTitle, std::optional<QString> summary)
{
    Turn s = makeTurn(index, 1, 0);
    s.date = date;
    s.aiTitle = std::move(aiTitle);
    s.summary = std::move(summary);
    return s;
}

} // namespace

// The data table keeps its columns as QVariants, so this type has to be known to the meta-type
// system. The macro belongs at global scope, after the anonymous namespace is closed.
Q_DECLARE_METATYPE(ChatRowsInput)

class ChatListTest : public QObject
{
    Q_OBJECT

private:
    // A new store for each case and each data row, because QtTest runs init() and cleanup() around
    // every row too.
    std::unique_ptr<AppStore> store;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        // The reset comes before the store is built, so the new store starts from the cleared
        // state.
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        // The shared pointer is cleared first, so it never points at a store that is already
        // destroyed.
        AppStore::setShared(nullptr);
        store.reset();
    }

    // Each newRow() streams a copy of `in`, so later edits leave earlier cases alone. But `in`
    // itself carries over: running, summary, steps and the rest hold until a line resets them.
    // Moving or adding a case can change what the ones after it test.
    void rows_data()
    {
        QTest::addColumn<ChatRowsInput>("input");
        QTest::addColumn<QStringList>("rows");

        // One item, two blocks: the heading and the paragraph become separate rows, and the
        // heading loses its marker.
        const ChatItem reply = ChatItem::makeText(QStringLiteral("# Feito\nTudo certo."));
        // Mixed kinds with one failure. The group's overview puts the command first and the
        // failure count last, whatever the order here, while an opened group lists the tools in
        // this order.
        const ChatItem reads = ChatItem::makeTools({tool(ChatTool::Kind::read, "Leu", "a.txt"),
                                                    tool(ChatTool::Kind::run, "Rodou", "make", 0, 0, true),
                                                    tool(ChatTool::Kind::search, "Buscou", "TODO")});
        const ChatItem oneEdit = ChatItem::makeTools({tool(ChatTool::Kind::edit, "Editou", "src/a.cpp", 3, 1)});

        ChatRowsInput in;
        in.chat.turns = {turn(0, "", {reply})};
        QTest::newRow("no prompt, no bubble") << in << QStringList{"block 0 Feito", "block 8 Tudo certo."};

        // 600 is the last length shown whole. One more character and the prompt is cut to 560 plus
        // an ellipsis, so a cut always hides a fair piece and not a single letter.
        in.chat.turns = {turn(0, QString(600, QLatin1Char('a')), {})};
        QTest::newRow("600 characters whole") << in << QStringList{"prompt 0 600"};
        in.chat.turns = {turn(0, QString(601, QLatin1Char('a')), {})};
        QTest::newRow("601 characters cut") << in << QStringList{"prompt 0 561 long"};
        // Accents written as combining marks count once each.
        in.chat.turns = {turn(0, QString(600, QLatin1Char('e')).replace(QLatin1Char('e'), QStringLiteral("e\u0301")), {})};
        QTest::newRow("600 whole characters of two code units") << in << QStringList{"prompt 0 1200"};
        // An expanded prompt shows all 601 characters but keeps its long flag, so the row still
        // differs from a prompt that was never cut.
        in.expandedPrompts = {0};
        in.chat.turns = {turn(0, QString(601, QLatin1Char('a')), {})};
        QTest::newRow("601 expanded") << in << QStringList{"prompt 0 601 long"};
        in.expandedPrompts = {};

        // A turn is live when the chat is running and the turn is not finished. With nothing else
        // to show, the working line falls back to a wording that depends on the view, and an
        // activity replaces it in both views.
        in.running = true;
        in.chat.turns = {turn(0, "oi", {}, false)};
        QTest::newRow("live, nothing yet") << in << QStringList{"prompt 0 2", "working 12 Pensando…"};
        in.summary = true;
        QTest::newRow("live, nothing yet, summary") << in << QStringList{"prompt 0 2", "working 12 Trabalhando…"};
        in.activity = QStringLiteral("Rodando make");
        QTest::newRow("live, activity, summary") << in << QStringList{"prompt 0 2", "working 12 Rodando make"};
        in.summary = false;
        QTest::newRow("live, activity") << in << QStringList{"prompt 0 2", "working 12 Rodando make"};
        // Cleared so that the next cases show what the items alone decide, without an activity
        // text.
        in.activity.reset();
        in.chat.turns = {turn(0, "oi", {reply, reads}, false)};
        QTest::newRow("live tool group last: no working line")
            << in << QStringList{"prompt 0 2", "block 12 Feito", "block 8 Tudo certo.", "tools 12 3 live rodou 1 comando · leu 1 · buscou 1 · 1 falhou"};
        // A lone tool is marked single only once it is no longer live. While live it keeps the
        // group form, as the next tool may join it.
        in.chat.turns = {turn(0, "oi", {oneEdit}, false)};
        QTest::newRow("one live tool has a header") << in << QStringList{"prompt 0 2", "tools 12 1 live editou 1 arquivo"};
        // The summary view has no tool group, so the last tool's verb and target serve as the
        // working text.
        in.summary = true;
        QTest::newRow("live summary shows the last tool") << in << QStringList{"prompt 0 2", "working 12 Editou src/a.cpp"};
        in.summary = false;
        // The turn is still unfinished here; turning off running alone is enough to end the live
        // form and bring the footer with its chip.
        in.running = false;
        QTest::newRow("not running: not live")
            << in << QStringList{"prompt 0 2", "tools 12 1 single editou 1 arquivo", "footer 12 src/a.cpp"};

        // With no written reply, the summary view counts the tools, in singular or plural. The
        // case with three tools has no footer, because none of them changed a file.
        in.summary = true;
        in.chat.turns = {turn(0, "", {oneEdit})};
        QTest::newRow("summary, one tool") << in << QStringList{"summary 0 1 ferramenta, sem resposta escrita", "footer 12 1 arquivo +3 -1"};
        in.chat.turns = {turn(0, "", {reads})};
        QTest::newRow("summary, three tools") << in << QStringList{"summary 0 3 ferramentas, sem resposta escrita"};
        // Once there is a text, only the text is shown: the tool groups on both sides of it leave
        // no row and no count.
        in.chat.turns = {turn(0, "", {reads, reply, reads})};
        QTest::newRow("summary, last text") << in << QStringList{"block 0 Feito", "block 8 Tudo certo."};

        // Steps: an AI title, a summary, or neither.
        in.chat.turns = {timed(turn(0, "", {}), 0)};
        // A summary of only white space counts as no summary, so the summary view has no title to
        // make a header from.
        in.steps = {step(4, t0, std::nullopt, QStringLiteral("  \n"))};
        QTest::newRow("summary, no title: no header") << in << QStringList{};
        in.summary = false;
        QTest::newRow("normal, no title: the link") << in << QStringList{"footer 0 passo 4"};
        in.summary = true;
        // Both sources are set here: the AI title wins, and the summary is used only when there is
        // no AI title, as in the case after it.
        in.steps = {step(4, t0, QStringLiteral("Arrumar o login"), QStringLiteral("resumo"))};
        QTest::newRow("summary, AI title") << in << QStringList{"step 0 4 Arrumar o login"};
        in.steps = {step(4, t0, std::nullopt, QStringLiteral("resumo"))};
        QTest::newRow("summary, summary title") << in << QStringList{"step 0 4 resumo"};
        // The step's summary is the reply: said once, below its number.
        in.chat.turns = {timed(turn(0, "", {ChatItem::makeText(QStringLiteral("**Feito:** mudei\n`a.cpp`.\n\nMais nada."))}), 0)};
        in.steps = {step(4, t0, std::nullopt, QStringLiteral("**Feito:** mudei `a.cpp`. Mais nada."))};
        QTest::newRow("summary, the summary is the reply")
            << in << QStringList{"step 0 4 ", "block 12 **Feito:** mudei⏎`a.cpp`.", "block 8 Mais nada."};
        // A summary that ends in an ellipsis is matched as the beginning of the reply: what stands
        // before the "…" is enough, even when it stops in the middle of a word.
        in.steps = {step(4, t0, std::nullopt, QStringLiteral("**Feito:** mudei `a.c…"))};
        QTest::newRow("summary, the summary is the reply cut short")
            << in << QStringList{"step 0 4 ", "block 12 **Feito:** mudei⏎`a.cpp`.", "block 8 Mais nada."};
        // This summary is not the reply, so it is shown as the title, with its bold and code
        // markers taken off.
        in.steps = {step(4, t0, std::nullopt, QStringLiteral("**Antes** de `tudo`"))};
        QTest::newRow("summary, another summary without its markers")
            << in << QStringList{"step 0 4 Antes de tudo", "block 12 **Feito:** mudei⏎`a.cpp`.", "block 8 Mais nada."};
        // An AI title is shown even though the summary repeats the start of the reply; the check
        // for repeats concerns only a title taken from the summary.
        in.steps = {step(4, t0, QStringLiteral("`login` consertado"), QStringLiteral("**Feito:** mudei"))};
        QTest::newRow("summary, AI title without its markers")
            << in << QStringList{"step 0 4 login consertado", "block 12 **Feito:** mudei⏎`a.cpp`.", "block 8 Mais nada."};
        // Without this the footers below would also carry the link to step 4.
        in.steps = {};

        // Footers.
        in.summary = false;
        in.chat.turns = {timed(turn(0, "", {}), 0)};
        QTest::newRow("end equals start: no duration, no footer") << in << QStringList{};
        // 125 seconds are 2 minutes and 5 seconds; the seconds are padded to two digits.
        in.chat.turns = {timed(turn(0, "", {}), 125)};
        QTest::newRow("duration") << in << QStringList{"footer 0 2m 05s"};
        // File i adds i lines and deletes one, so the totals are 1+2+…+7 = 28 and 7. Five files
        // get chips and the other two are counted as +2.
        QList<ChatTool> seven;
        for (int i = 1; i <= 7; ++i)
            seven.append(tool(ChatTool::Kind::edit, "Editou", QStringLiteral("f%1").arg(i), i, 1));
        in.chat.turns = {turn(0, "", {ChatItem::makeTools(seven)})};
        QTest::newRow("seven files, normal")
            << in << QStringList{"tools 0 7 editou 7 arquivos", "footer 12 f1 f2 f3 f4 f5 +2"};
        in.summary = true;
        QTest::newRow("seven files, summary")
            << in << QStringList{"summary 0 7 ferramentas, sem resposta escrita", "footer 12 7 arquivos +28 -7"};

        // Spacing between turns, the long-chat note and the waiting note.
        in.chat.turns = {turn(0, "a", {}), turn(1, "b", {})};
        QTest::newRow("summary turns 22 apart") << in << QStringList{"prompt 0 1", "prompt 22 1"};
        in.summary = false;
        QTest::newRow("normal turns 28 apart") << in << QStringList{"prompt 0 1", "prompt 28 1"};
        // The notice becomes the first row with gap 0, and the first prompt moves from gap 0 to 14
        // below it. The gap between the turns stays 28.
        in.chat.truncated = true;
        in.waiting = true;
        QTest::newRow("truncated and waiting")
            << in << QStringList{"notice 0 conversa longa: mostrando só o fim", "prompt 14 1", "prompt 28 1", "waiting 18"};
        in.chat.truncated = false;
        in.waiting = false;

        // An open group lists its tools.
        in.chat.turns = {turn(0, "", {reads})};
        // The key names turn 0, its item 0 and the kind of row. The first tool sits 6 below the
        // header and the following ones 5 apart.
        in.openGroups = {QStringLiteral("t0/i0/tools")};
        QTest::newRow("open group")
            << in << QStringList{"tools 0 3 rodou 1 comando · leu 1 · buscou 1 · 1 falhou", "tool 6 Leu", "tool 5 Rodou", "tool 5 Buscou"};
    }
    void rows()
    {
        QFETCH(ChatRowsInput, input);
        QFETCH(QStringList, rows);
        QCOMPARE(shown(input), rows);
        // The same rows through one cache kept across the table's cases:
        // each case is built over what the one before left in it.
        static ChatRowsCache kept;
        // The cache is static because QtTest calls this function anew for each data row; a local
        // one would start empty every time and test nothing about leftovers.
        QVERIFY(ChatRows::build(input, &kept) == ChatRows::build(input));
    }

    // A cached build gives the rows a whole build gives, whatever changed
    // in which turn: a growing reply, a new item, a turn that ends, a new
    // turn, the activity, a step, a truncated log, a removed turn.
    void cachedBuildFollowsEveryChange()
    {
        ChatRowsCache cache;
        ChatRowsInput in;
        in.running = true;
        // All four turns span the same 30 seconds, so the step dated ten seconds after t0 further
        // down falls inside each of them.
        for (int i = 0; i < 4; ++i)
            in.chat.turns.append(timed(turn(i, QStringLiteral("pedido %1").arg(i),
                                            {ChatItem::makeText(QStringLiteral("Feito %1.").arg(i))}),
                                       30));
        in.chat.turns.last().finished = false;
        // Captures by reference, so each call sees the input as just edited and leaves the cache
        // filled from it. Edits pile up: every check compares against the state of the one before,
        // so their order is part of the test.
        const auto same = [&] { return ChatRows::build(in, &cache) == ChatRows::build(in); };
        QVERIFY(same());
        in.chat.turns[3].items[0].text += QStringLiteral("\n\nMais um parágrafo.");
        QVERIFY(same());
        in.activity = QStringLiteral("Rodando make");
        QVERIFY(same());
        in.chat.turns[3].items.append(ChatItem::makeTools({tool(ChatTool::Kind::run, "Rodou", "make")}));
        QVERIFY(same());
        in.chat.turns[1].items[0].text = QStringLiteral("Trocado.");
        QVERIFY(same());
        in.steps = {step(1, t0.addSecs(10), QStringLiteral("Ajusta o cupom"), std::nullopt)};
        QVERIFY(same());
        // Two changes at once: the live turn ends and another takes its place, so the old one must
        // lose its live rows although its items are the same.
        in.chat.turns[3].finished = true;
        in.chat.turns.append(turn(4, QStringLiteral("de novo"), {}, false));
        QVERIFY(same());
        // The notice goes above the first turn, whose gap changes though its content does not.
        in.chat.truncated = true;
        QVERIFY(same());
        in.waiting = true;
        in.running = false;
        QVERIFY(same());
        in.summary = true;
        QVERIFY(same());
        in.summary = false;
        in.chat.turns.removeLast();
        QVERIFY(same());
        // Every remaining turn moves up one place, and the new first turn's gap drops from 28 to
        // 14, since the notice is still there. Rows cached by position or with the old gap would
        // show up here.
        in.chat.turns.removeFirst();
        QVERIFY(same());
        // The tool group was appended to turn 3 as its second item, which gives this key.
        in.openGroups = {QStringLiteral("t3/i1/tools")};
        QVERIFY(same());
        in.expandedPrompts = {2};
        QVERIFY(same());
    }

    // Turns that did not change give the very lists of rows they gave
    // before (the list model finds the changed turns by that alone).
    void unchangedTurnsKeepTheirRuns()
    {
        ChatRowsCache cache;
        ChatRowsInput in;
        in.running = true;
        for (int i = 0; i < 3; ++i)
            in.chat.turns.append(turn(i, QStringLiteral("pedido %1").arg(i), {ChatItem::makeText(QStringLiteral("Feito."))}));
        in.chat.turns.last().finished = false;
        // `first` keeps the old lists alive during the second call, so sharing found below means
        // the same data and not an address used again.
        const QList<QList<ChatRow>> first = ChatRows::runs(in, &cache);
        QCOMPARE(first.size(), 3);
        in.chat.turns[2].items[0].text += QStringLiteral(" Mais.");
        const QList<QList<ChatRow>> second = ChatRows::runs(in, &cache);
        QCOMPARE(second.size(), 3);
        // isSharedWith() compares the storage, not the content: a list rebuilt with equal rows
        // would pass an == but fail here.
        QVERIFY(second.at(0).isSharedWith(first.at(0)));
        QVERIFY(second.at(1).isSharedWith(first.at(1)));
        QVERIFY(!second.at(2).isSharedWith(first.at(2)));
    }

    // Whatever changes where, the list model's rows are the rows a new
    // model builds from scratch.
    void modelFollowsEveryChange()
    {
        // The feed is one object for the whole process, so each test takes a new random id to keep
        // clear of chats published by other tests.
        TaskItem task = makeTask(QUuid::createUuid(), QStringLiteral("t"), TaskStatus::running);
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        AgentChatFeed &feed = AgentChatFeed::shared();
        feed.markChecked(task.id);
        ChatListModel model;
        // Checks the model's signals against its row counts at every change, and reports a
        // mismatch as a test failure. It has to exist before the first change.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTaskId(task.id.toString());

        AgentChat chat;
        for (int i = 0; i < 5; ++i)
            chat.turns.append(timed(turn(i, QStringLiteral("pedido %1").arg(i),
                                         {ChatItem::makeText(QStringLiteral("Feito %1.").arg(i))}),
                                    30));
        chat.turns.last().finished = false;
        // Publishes first, then compares the followed model with one that starts from the finished
        // chat. No event loop runs in between, so the model has to be up to date when publish()
        // returns. The check for rows keeps two empty models from passing as equal.
        const auto same = [&] {
            feed.publish(task.id, chat);
            ChatListModel fresh;
            fresh.setTaskId(task.id.toString());
            return model.rows() == fresh.rows() && !model.rows().isEmpty();
        };
        QVERIFY(same());
        chat.turns[4].items[0].text += QStringLiteral("\n\nMais um parágrafo.");
        QVERIFY(same());
        chat.turns[2].items[0].text = QStringLiteral("Trocado no meio.");
        QVERIFY(same());
        chat.turns[1].items.append(ChatItem::makeTools({tool(ChatTool::Kind::run, "Rodou", "make")}));
        QVERIFY(same());
        chat.truncated = true;
        QVERIFY(same());
        // The notice has pushed every turn's rows down by one, so this edit must land at the
        // shifted position.
        chat.turns[0].items[0].text = QStringLiteral("Primeiro, depois do aviso.");
        QVERIFY(same());
        chat.turns.removeAt(2);
        QVERIFY(same());
        chat.turns.append(turn(9, QStringLiteral("outro"), {ChatItem::makeText(QStringLiteral("Novo."))}, false));
        QVERIFY(same());
        // last() is the task added at the top of this test. This change reaches the model through
        // the store and not through a chat.
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.last().status = TaskStatus::waiting; });
        QVERIFY(same());
        chat.turns.last().items[0].text += QStringLiteral(" E mais.");
        QVERIFY(same());
        chat.truncated = false;
        chat.turns.removeFirst();
        QVERIFY(same());
        // Compared by count and not with same(), which demands at least one row.
        chat.turns.clear();
        feed.publish(task.id, chat);
        QCOMPARE(model.rowCount(), 0);
    }

    void promptCutsWholeCharacters()
    {
        // 561 emoji of two code units each: the cut keeps 560 whole ones.
        const QString face = QStringLiteral("\U0001F600");
        QString prompt;
        // 601 characters are 1202 code units, one character over the limit of 600. The expected
        // text is the first 560 faces, 1120 units, plus the ellipsis. A cut counted in units could
        // split a pair in two.
        for (int i = 0; i < 601; ++i)
            prompt += face;
        bool isLong = false;
        const QString shown = ChatRows::promptShown(prompt, false, &isLong);
        QVERIFY(isLong);
        QCOMPARE(shown, prompt.left(560 * 2) + QStringLiteral("…"));
    }

    // The list model follows the feed: a growing turn changes its own row,
    // new parts are inserted, nothing is rebuilt.
    void growingTurnRepaintsItsRow()
    {
        TaskItem task = makeTask(QUuid::createUuid(), QStringLiteral("t"), TaskStatus::running);
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        AgentChatFeed &feed = AgentChatFeed::shared();

        ChatListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The task is set before the feed has looked for its log, so the model passes through all
        // three states: loading, empty once checked, and conversation after the first chat.
        model.setTaskId(task.id.toString());
        QCOMPARE(model.state(), QStringLiteral("loading"));
        feed.markChecked(task.id);
        QCOMPARE(model.state(), QStringLiteral("empty"));

        AgentChat chat;
        chat.turns = {turn(0, "primeiro", {ChatItem::makeText("ok")}), turn(1, "segundo", {ChatItem::makeText("Come")}, false)};
        feed.publish(task.id, chat);
        QCOMPARE(model.state(), QStringLiteral("conversation"));
        const int before = model.rowCount();
        QCOMPARE(before, 5); // prompt, block | prompt, block, working

        // The spies start after the first publish, so they count only what the later updates do.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        chat.turns[1].items[0].text = QStringLiteral("Começando a olhar o código");
        feed.publish(task.id, chat);
        QCOMPARE(changed.size(), 1);
        // Row 3 is the second turn's block: two rows of the first turn and its own prompt come
        // before it. The working line below it must stay untouched.
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 3);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 3);
        // only what the growing text changes: its text and its styled text
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(),
                 (QList<int>{ChatListModel::TextRole, ChatListModel::HtmlRole}));
        QCOMPARE(model.index(3).data(ChatListModel::TextRole).toString(), QStringLiteral("Começando a olhar o código"));
        QCOMPARE(inserted.size() + removed.size() + reset.size(), 0);

        // A tool group comes: it is inserted; the working line goes.
        changed.clear();
        // The live group takes row 4 from the working line, so the count stays at 5 while the last
        // row's kind changes.
        chat.turns[1].items.append(ChatItem::makeTools({tool(ChatTool::Kind::read, "Leu", "a.txt")}));
        feed.publish(task.id, chat);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.index(4).data(ChatListModel::KindRole).toString(), QStringLiteral("tools"));
        QCOMPARE(model.index(0).data(ChatListModel::TextRole).toString(), QStringLiteral("primeiro"));

        // The same chat again changes nothing.
        changed.clear();
        inserted.clear();
        removed.clear();
        feed.publish(task.id, chat);
        model.refresh();
        QCOMPARE(changed.size() + inserted.size() + removed.size() + reset.size(), 0);

        // Opening the group inserts its tool rows under it.
        model.toggleOpen(model.index(4).data(ChatListModel::KeyRole).toString());
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(model.index(5).data(ChatListModel::KindRole).toString(), QStringLiteral("toolRow"));
        QCOMPARE(reset.size(), 0);
    }

    // The feed's loop reads a Claude task's transcript off the window's
    // thread and publishes its chat; a task with no log yet is marked looked
    // for; a demo task is never read.
    void feedFollowsTranscripts()
    {
        AgentChatFeed &feed = AgentChatFeed::shared();
        const ClaudeFolder folder;
        TaskItem claude = makeTask(QUuid::createUuid(), QStringLiteral("a"), TaskStatus::running);
        claude.transcriptPath = folder.transcriptFor(claude.worktree);
        QVERIFY(QFile::copy(BuildPaths::source(QStringLiteral("/tests/chat/fixtures/claude-session.jsonl")),
                            *claude.transcriptPath));
        TaskItem missing = makeTask(QUuid::createUuid(), QStringLiteral("b"), TaskStatus::running);
        missing.transcriptPath = folder.transcriptFor(missing.worktree);
        TaskItem demo = makeTask(QUuid::createUuid(), QStringLiteral("c"), TaskStatus::running);
        // The demo task points at the readable transcript, so if it stays unread the reason is its
        // flag and not a missing file.
        demo.transcriptPath = claude.transcriptPath;
        demo.demo = true;
        store->editTasks([&](QList<TaskItem> &tasks) { tasks << claude << missing << demo; });

        // Set up before follow(), so that the first chatChanged cannot be missed.
        QSignalSpy published(&feed, &AgentChatFeed::chatChanged);
        const std::unique_ptr<QObject> a = feed.follow(claude.id, store.get());
        const std::unique_ptr<QObject> b = feed.follow(missing.id, store.get());
        const std::unique_ptr<QObject> c = feed.follow(demo.id, store.get());
        // The reading happens on another thread, so these wait with the event loop running. Both
        // tasks are awaited before anything is said about the demo task, which would otherwise
        // pass only because nothing had been read yet.
        QTRY_VERIFY(feed.checked(claude.id));
        QTRY_VERIFY(feed.checked(missing.id));
        QVERIFY(feed.chat(claude.id).has_value());
        QVERIFY(!feed.chat(claude.id)->turns.isEmpty());
        QCOMPARE(feed.path(claude.id), claude.transcriptPath);
        QVERIFY(!feed.chat(missing.id).has_value());
        QVERIFY(!feed.checked(demo.id));
        QVERIFY(!feed.chat(demo.id).has_value());
        const qsizetype once = published.size();
        // One signal for three followed tasks: the task without a log is marked checked without
        // announcing a chat.
        QCOMPARE(once, 1);
    }

    // A footer's chips: the same files change nothing, other files change
    // the chips there are in place, and a row that holds no footer keeps them.
    void chipsChangeInPlace()
    {
        FileChipsModel chips;
        QAbstractItemModelTester tester(&chips, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Each entry is path, added, deleted. The chip's name is the last part of the path, while
        // the whole path stays available in its own role.
        const QList<ChatFile> two{{QStringLiteral("src/a/login.ts"), 3, 1}, {QStringLiteral("README.md"), 0, 2}};
        chips.setFiles(QVariant::fromValue(two));
        QCOMPARE(chips.rowCount(), 2);
        QCOMPARE(chips.index(0).data(FileChipsModel::NameRole).toString(), QStringLiteral("login.ts"));
        QCOMPARE(chips.index(0).data(FileChipsModel::PathRole).toString(), QStringLiteral("src/a/login.ts"));
        QCOMPARE(chips.index(1).data(FileChipsModel::DeletedRole).toLongLong(), 2);

        QSignalSpy reset(&chips, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&chips, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&chips, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&chips, &QAbstractItemModel::dataChanged);
        chips.setFiles(QVariant::fromValue(two));
        QCOMPARE(changed.size(), 0);

        // From two files to one: the extra chip is removed and the remaining one turns from
        // login.ts into b.ts, which gives exactly one removal and one change.
        chips.setFiles(QVariant::fromValue(QList<ChatFile>{{QStringLiteral("b.ts"), 1, 0}}));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(chips.index(0).data(FileChipsModel::NameRole).toString(), QStringLiteral("b.ts"));

        // An invalid QVariant is not an empty list: it leaves the chips as they are, so the count
        // stays 1.
        chips.setFiles(QVariant());
        QCOMPARE(chips.rowCount(), 1);

        // From one file to two: the first chip changes in place and only the second is inserted.
        chips.setFiles(QVariant::fromValue(two));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(chips.rowCount(), 2);
        QCOMPARE(chips.index(1).data(FileChipsModel::NameRole).toString(), QStringLiteral("README.md"));
        QCOMPARE(reset.size(), 0);
    }

    void blockHtmlIsEscaped()
    {
        TaskItem task = makeTask(QUuid::createUuid(), QStringLiteral("t"));
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        AgentChat chat;
        chat.turns = {turn(0, "", {ChatItem::makeText("**<img src=\"file:///etc/passwd\">** [x](javascript:alert(1))")})};
        // Published before the model exists, so setTaskId() has to pick up a chat that is already
        // in the feed.
        AgentChatFeed::shared().publish(task.id, chat);
        ChatListModel model;
        model.setTaskId(task.id.toString());
        // The whole string is compared: bold becomes a tag, the image tag inside it is escaped
        // into text, and the javascript link stays as typed without an anchor.
        QCOMPARE(model.index(0).data(ChatListModel::HtmlRole).toString(),
                 QStringLiteral("<b>&lt;img src=&quot;file:///etc/passwd&quot;&gt;</b> [x](javascript:alert(1))"));
        // openLink() is called directly here, so it must refuse these schemes by itself and not
        // count on the styled text having left them out.
        QVERIFY(!model.openLink(QStringLiteral("javascript:alert(1)")));
        QVERIFY(!model.openLink(QStringLiteral("file:///etc/passwd")));
        QVERIFY(!model.openLink(QStringLiteral("varnel://new?prompt=x")));
    }

    void composerMessage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("spaces") << "   \t " << false << "";
        // Breaks alone count as text although the message comes out empty, so hasText() does not
        // promise a message; spaces and tabs alone do not count.
        QTest::newRow("line breaks") << "\n\n" << true << "";
        QTest::newRow("words") << "  faz o teste \n" << true << "faz o teste";
        // Each break character becomes one space, so "\r\n" leaves two.
        QTest::newRow("lines joined") << "um\ndois\r\ntrês" << true << "um dois  três";
        // Only the control characters go; the printable "[A" after the escape character stays.
        QTest::newRow("control keys dropped") << "ls\x03\x1b[A\x04 ok" << true << "ls[A ok";
    }
    void composerMessage()
    {
        QFETCH(QString, text);
        QFETCH(bool, hasText);
        QFETCH(QString, message);
        ChatComposerModel composer;
        composer.setText(text);
        QCOMPARE(composer.hasText(), hasText);
        // message() is static and works on the text it is given, so it does not depend on the
        // composer filled above.
        QCOMPARE(ChatComposerModel::message(text), message);
    }

    void composerPlaceholderFollowsStatus()
    {
        TaskItem task = makeTask(QUuid::createUuid(), QStringLiteral("t"), TaskStatus::running);
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        ChatComposerModel composer;
        composer.setTaskId(task.id.toString());
        QCOMPARE(composer.placeholder(), QStringLiteral("Mandar algo enquanto ele trabalha…"));
        // The task id is not set again: the composer has to notice the change of status in the
        // store on its own.
        store->update(task.id, [](TaskItem &t) { t.status = TaskStatus::waiting; });
        QCOMPARE(composer.placeholder(), QStringLiteral("Responder ao agente…"));
    }
};

// The test class with Q_OBJECT is declared in a .cpp, so its moc output has to be included below,
// after the class is complete.
QTEST_MAIN(ChatListTest)
#include "tst_chatlist.moc"
