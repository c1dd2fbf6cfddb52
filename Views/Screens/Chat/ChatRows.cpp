/*
 * Turns a chat, its steps and the view settings into runs of rows, each row with its key, its
 * texts and the space above it. runs() makes a ChatRowsBuilder for one pass, and build() joins the
 * runs it returns. The builder walks the turns in order, writes their rows through push(), which
 * settles the spacing, and closes each run with endRun(). Given a ChatRowsCache, it first compares
 * a turn with the entry kept at the same position and hands that entry's list out again when
 * everything that shaped it is equal.
 */
#include "ChatRows.h"

#include "Chat/ToolGroupRow.h"
#include "Model/TextRules.h"

#include <utility>


namespace {

QString plural(qsizetype n, const char *word)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(word) + (n == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

void ChatRowsCache::clear()
{
    turns.clear();
    openGroups.clear();
    expandedPrompts.clear();
    summary = false;
}

// Good for one run(): the finished runs gather in m_runs and nothing empties it, so a second run()
// would add to the first. The input is held by reference and must outlive the builder, as it does
// in ChatRows::runs(), where the builder is a temporary.
class ChatRowsBuilder
{
public:
    ChatRowsBuilder(const ChatRowsInput &input, ChatRowsCache *cache)
        : m_in(input)
        , m_cache(cache)
    {
        // What every turn depends on alike changed: no turn's rows hold.
        if (m_cache
            && (m_cache->summary != m_in.summary || m_cache->openGroups != m_in.openGroups
                || m_cache->expandedPrompts != m_in.expandedPrompts)) {
            m_cache->clear();
            m_cache->summary = m_in.summary;
            m_cache->openGroups = m_in.openGroups;
            m_cache->expandedPrompts = m_in.expandedPrompts;
        }
        m_runs.reserve(m_in.chat.turns.size() + 2);
    }

    QList<QList<ChatRow>> run()
    {
        const QHash<qint64, Turn> steps = AgentChat::steps(m_in.chat, m_in.steps);
        if (m_in.chat.truncated) {
            ChatRow row;
            row.kind = ChatRow::Kind::notice;
            row.key = QStringLiteral("notice");
            row.text = QStringLiteral("conversa longa: mostrando só o fim");
            m_rows.append(row);
            endRun();
            // The notice itself keeps a gap of 0, as it is appended without push(). These 14 go to
            // the first row of the first turn, which sets no gap of its own in the loop.
            m_pendingGap = 14;
        }
        const qsizetype count = m_in.chat.turns.size();
        for (qsizetype p = 0; p < count; ++p) {
            const ChatTurn &turn = m_in.chat.turns.at(p);
            const bool live = p == count - 1 && !turn.finished && m_in.running;
            const auto found = steps.constFind(turn.id);
            const std::optional<Turn> step =
                found == steps.constEnd() ? std::nullopt : std::optional<Turn>(found.value());
            m_turnStart = true;
            if (p > 0)
                m_pendingGap = m_in.summary ? 22 : 28;
            // Withheld from a turn that is not live, so a new activity text does not make its kept
            // entry unequal and cost a rebuild.
            const std::optional<QString> activity = live ? m_in.activity : std::nullopt;
            if (!m_cache) {
                addTurn(turn, step, live, activity);
                endRun();
                continue;
            }
            // Read before addTurn(), whose first push() uses it up. It belongs to the comparison
            // because it ends up inside the first row: when the notice appears, the first turn's
            // gap goes from 0 to 14 and its old rows no longer fit.
            const int firstGap = m_pendingGap;
            if (p < m_cache->turns.size()) {
                const ChatRowsCache::Entry &kept = m_cache->turns.at(p);
                if (kept.firstGap == firstGap && kept.live == live && kept.activity == activity && kept.step == step
                    && kept.turn == turn) {
                    // The very list built last time, shared, not copied.
                    m_runs.append(kept.rows);
                    if (!kept.rows.isEmpty()) {
                        m_turnStart = false;
                        m_pendingGap = -1;
                    }
                    continue;
                }
            }
            addTurn(turn, step, live, activity);
            // Must come before endRun(), which empties m_rows. Entry and run then share one list,
            // and that sharing is what shows a caller next time that the turn did not change.
            ChatRowsCache::Entry entry{turn, step, live, activity, firstGap, m_rows};
            endRun();
            if (p < m_cache->turns.size())
                m_cache->turns[p] = std::move(entry);
            else
                m_cache->turns.append(std::move(entry));
        }
        if (m_cache && m_cache->turns.size() > count)
            m_cache->turns.resize(count);
        if (m_in.waiting && !m_in.chat.turns.isEmpty()) {
            ChatRow row;
            row.kind = ChatRow::Kind::waiting;
            row.key = QStringLiteral("waiting");
            row.text = QStringLiteral("O agente está esperando você no terminal.");
            m_pendingGap = 18;
            push(row);
            endRun();
        }
        return m_runs;
    }

private:
    // A pending gap wins over gapInside, and the first row of a turn with nothing pending gets 0.
    // With 28 pending, a reply that opens its turn gets 28 above its first block in place of 12,
    // and 8 above the second. The row is copied in, so what a caller changes later does not reach
    // the list.
    void push(ChatRow row, int gapInside = 12)
    {
        if (m_turnStart || m_pendingGap >= 0) {
            row.gap = m_pendingGap >= 0 ? m_pendingGap : 0;
        } else {
            row.gap = gapInside;
        }
        m_turnStart = false;
        m_pendingGap = -1;
        m_rows.append(row);
    }

    // A key names a place, not a content: turn 7, item 2, block 0 gives "t7/i2/b0", and an item of
    // -1 leaves that part out, as in "t7/prompt". openGroups holds such keys, so with another
    // format the groups a user opened would no longer be found.
    ChatRow base(ChatRow::Kind kind, const ChatTurn &turn, int item, const QString &part) const
    {
        ChatRow row;
        row.kind = kind;
        row.turn = int(turn.id);
        row.item = item;
        row.key = QStringLiteral("t%1/").arg(turn.id) + (item >= 0 ? QStringLiteral("i%1/").arg(item) : QString()) + part;
        return row;
    }

    void addText(const ChatTurn &turn, int item, const QString &text)
    {
        const QList<MarkdownBlock> blocks = MarkdownLite::blocks(text);
        for (qsizetype b = 0; b < blocks.size(); ++b) {
            ChatRow row = base(ChatRow::Kind::block, turn, item, QStringLiteral("b%1").arg(b));
            row.block = blocks.at(b);
            push(row, b == 0 ? 12 : 8);
        }
    }

    void addWorking(const ChatTurn &turn, const QString &text)
    {
        ChatRow row = base(ChatRow::Kind::working, turn, -1, QStringLiteral("working"));
        row.text = text;
        push(row);
    }

    void addTools(const ChatTurn &turn, int item, const QList<ChatTool> &tools, bool live)
    {
        ChatRow row = base(ChatRow::Kind::tools, turn, item, QStringLiteral("tools"));
        row.tools = tools;
        row.live = live;
        // A lone tool counts as a group while live and becomes a bare row afterwards. A bare row
        // is never open, even with its key in openGroups.
        row.single = tools.size() == 1 && !live;
        row.open = !row.single && m_in.openGroups.contains(row.key);
        row.overview = ToolGroupRow::overview(tools);
        row.text = ChatRows::toolCount(tools.size());
        const QString groupKey = row.key;
        push(row);
        if (!row.open)
            return;
        for (qsizetype t = 0; t < tools.size(); ++t) {
            ChatRow line = base(ChatRow::Kind::toolRow, turn, item, QStringLiteral("tool%1").arg(t));
            line.tools = {tools.at(t)};
            line.last = t == tools.size() - 1;
            push(line, t == 0 ? 6 : 5);
        }
    }

    void addTurn(const ChatTurn &turn, const std::optional<Turn> &step, bool live,
                 const std::optional<QString> &activity)
    {
        if (!turn.prompt.isEmpty()) {
            ChatRow row = base(ChatRow::Kind::prompt, turn, -1, QStringLiteral("prompt"));
            row.expanded = m_in.expandedPrompts.contains(int(turn.id));
            row.text = ChatRows::promptShown(turn.prompt, row.expanded, &row.longPrompt);
            push(row);
        }
        if (m_in.summary)
            addSummaryBody(turn, step, live, activity);
        else
            addFullBody(turn, live, activity);
        if (!live)
            addFooter(turn, step);
    }

    void addSummaryBody(const ChatTurn &turn, const std::optional<Turn> &step, bool live,
                        const std::optional<QString> &activity)
    {
        const QList<ChatTool> tools = turn.tools();
        qsizetype lastText = -1;
        for (qsizetype i = turn.items.size() - 1; i >= 0 && lastText < 0; --i) {
            if (turn.items.at(i).isText())
                lastText = i;
        }
        if (step) {
            if (const std::optional<QString> title = ChatRows::stepTitle(*step)) {
                ChatRow row = base(ChatRow::Kind::stepHeader, turn, -1, QStringLiteral("step"));
                row.stepIndex = step->index;
                // A title made of the reply shown right below would say it
                // twice: the header keeps only its step number then.
                const bool repeats = !live && lastText >= 0 && !step->aiTitle
                    && ChatRows::repeatsReply(*title, turn.items.at(lastText).text);
                row.stepTitle = repeats ? QString() : MarkdownLite::plainText(*title);
                push(row);
            }
        }
        // While the turn is live, one working line stands for the whole body: the activity text if
        // there is one, else the last tool's verb and target, else the plain word.
        if (live) {
            QString text = QStringLiteral("Trabalhando…");
            if (activity) {
                text = *activity;
            } else if (!tools.isEmpty()) {
                const ChatTool &lastTool = tools.last();
                const QString verb = lastTool.shownVerb();
                text = lastTool.target.isEmpty() ? verb : verb + QLatin1Char(' ') + lastTool.target;
            }
            addWorking(turn, text);
            return;
        }
        if (lastText >= 0) {
            // The item's real index goes into the keys, so these blocks have the same keys here as
            // in the full view.
            addText(turn, int(lastText), turn.items.at(lastText).text);
            return;
        }
        if (!tools.isEmpty()) {
            ChatRow row = base(ChatRow::Kind::summaryLine, turn, -1, QStringLiteral("summary"));
            row.text = ChatRows::toolCount(tools.size()) + QStringLiteral(", sem resposta escrita");
            push(row);
        }
    }

    void addFullBody(const ChatTurn &turn, bool live, const std::optional<QString> &activity)
    {
        const qsizetype count = turn.items.size();
        for (qsizetype i = 0; i < count; ++i) {
            const ChatItem &item = turn.items.at(i);
            if (item.isText())
                addText(turn, int(i), item.text);
            else
                addTools(turn, int(i), item.tools, live && i == count - 1);
        }
        if (!live)
            return;
        // No line is added after a tool group, which carries the live flag itself. The empty case
        // is tested first because last() needs an item.
        if (count == 0)
            addWorking(turn, activity.value_or(QStringLiteral("Pensando…")));
        else if (turn.items.last().isText())
            addWorking(turn, activity.value_or(QStringLiteral("Trabalhando…")));
    }

    void addFooter(const ChatTurn &turn, const std::optional<Turn> &step)
    {
        const bool timed = turn.start && turn.end && *turn.end > *turn.start;
        const QList<ChatFile> files = turn.files();
        const bool normal = !m_in.summary;
        // A step alone earns a footer in the full view, where the footer links to it, but not in
        // summary mode.
        if (!timed && files.isEmpty() && !(step && normal))
            return;
        ChatRow row = base(ChatRow::Kind::footer, turn, -1, QStringLiteral("footer"));
        if (timed)
            row.duration = AgentChat::durationText(double(turn.start->msecsTo(*turn.end)) / 1000.0);
        if (normal) {
            row.chips = files.mid(0, 5);
            // With 7 files, five become chips and 2 are counted here; with 5 or fewer the count is
            // 0.
            row.moreFiles = files.size() >= 6 ? int(files.size() - 5) : 0;
        } else if (!files.isEmpty()) {
            row.filesText = plural(files.size(), "arquivo");
            for (const ChatFile &file : files) {
                row.added += file.added;
                row.deleted += file.deleted;
            }
        }
        if (step) {
            row.stepIndex = step->index;
            row.stepLink = normal;
        }
        push(row);
    }

    const ChatRowsInput &m_in;
    // Closes the run and leaves m_rows empty for the next one. A run without rows is appended too,
    // so a turn that shows nothing still has its place among the runs.
    void endRun() { m_runs.append(std::exchange(m_rows, {})); }

    ChatRowsCache *m_cache = nullptr;
    QList<QList<ChatRow>> m_runs;
    QList<ChatRow> m_rows; // the run being built
    bool m_turnStart = true;
    // Space owed to the next pushed row; -1 when none is owed.
    int m_pendingGap = 0;
};

QList<QList<ChatRow>> ChatRows::runs(const ChatRowsInput &input, ChatRowsCache *cache)
{
    return ChatRowsBuilder(input, cache).run();
}

QList<ChatRow> ChatRows::build(const ChatRowsInput &input, ChatRowsCache *cache)
{
    const QList<QList<ChatRow>> parts = runs(input, cache);
    qsizetype total = 0;
    for (const QList<ChatRow> &part : parts)
        total += part.size();
    QList<ChatRow> rows;
    rows.reserve(total);
    for (const QList<ChatRow> &part : parts)
        rows.append(part);
    return rows;
}

QString ChatRows::toolCount(qsizetype count)
{
    return plural(count, "ferramenta");
}

QString ChatRows::promptShown(const QString &prompt, bool expanded, bool *isLong)
{
    // The cut is shorter than the limit, so a cut prompt hides at least 41 characters: 600 are
    // shown whole, 601 become 560 and "…". isLong follows the length alone, expanded or not.
    const bool longPrompt = TextRules::graphemeCount(prompt) > 600;
    if (isLong)
        *isLong = longPrompt;
    if (!longPrompt || expanded)
        return prompt;
    return TextRules::firstCharacters(prompt, 560) + QStringLiteral("…");
}

bool ChatRows::repeatsReply(const QString &summary, const QString &reply)
{
    // Runs of white space count as one space; a summary cut short ends in "…".
    QString start = summary.simplified();
    if (start.endsWith(QChar(0x2026)))
        start = start.chopped(1).simplified();
    // An empty start would match any reply, hence the first test. "Corrigi o  erro…" becomes
    // "Corrigi o erro", which does start a reply of "Corrigi o erro" and "no menu" on two lines,
    // once its line break is a space.
    return !start.isEmpty() && reply.simplified().startsWith(start);
}

std::optional<QString> ChatRows::stepTitle(const Turn &step)
{
    if (step.aiTitle)
        return step.aiTitle;
    if (step.summary)
        return TextRules::nonEmpty(*step.summary);
    return std::nullopt;
}
