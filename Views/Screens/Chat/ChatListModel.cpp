/*
 * Builds the rows of one agent chat and turns each new build into the smallest list changes it can
 * find. Signals from the feed, the followed task and the live activity lead to refresh, which
 * gathers the inputs, has ChatRows make one run of rows per part of the chat, and hands them to
 * apply. That sets aside the runs equal at both ends, and applySpan compares the rest row by row
 * to remove, insert or repaint. The flat row list and the list of runs must describe the same
 * content, because row positions are counted from run sizes.
 */
#include "ChatListModel.h"

#include "Chat/AgentChatFeed.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"

#include <QDesktopServices>
#include <QUrl>

#include <algorithm>

ChatListModel::ChatListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    AgentChatFeed &feed = AgentChatFeed::shared();
    // The feed's signals carry a task id, and those of other tasks are ignored. The activity
    // signal below is not filtered, so it rebuilds for whichever task changed; equal rows then
    // cause no repaint.
    const auto mine = [this](const QUuid &id) {
        if (id == m_followed->id())
            refresh();
    };
    connect(&feed, &AgentChatFeed::chatChanged, this, mine);
    connect(&feed, &AgentChatFeed::checkedChanged, this, mine);
    if (const StoreParts &store = StoreParts::shared()) {
        connect(m_followed, &FollowedTask::changed, this, &ChatListModel::refresh);
        connect(store.live, &LiveState::activityChanged, this, &ChatListModel::refresh);
    }
}

QString ChatListModel::taskId() const
{
    return m_followed->idText();
}

void ChatListModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    // Another task's chat is another list.
    beginResetModel();
    // The runs must go together with the rows, or apply would count its offsets from runs whose
    // rows no longer exist. The cached turns, open groups and expanded prompts belong to the old
    // chat and would otherwise carry over to the new one.
    m_rows.clear();
    m_runs.clear();
    m_built.clear();
    m_open.clear();
    m_expanded.clear();
    endResetModel();
    Q_EMIT taskIdChanged();
    refresh();
}

void ChatListModel::setMode(const QString &mode)
{
    // Text other than "summary" selects the normal mode.
    const bool summary = mode == QLatin1String("summary");
    if (summary == m_summary)
        return;
    m_summary = summary;
    Q_EMIT modeChanged();
    refresh();
}

QString ChatListModel::state() const
{
    return m_state;
}

QString ChatListModel::emptyDetail() const
{
    // With no task found, the text falls through to the Claude Code one.
    const std::optional<TaskItem> task = m_followed->task();
    if (task && task->agent == AgentKind::codex) {
        return QStringLiteral("O Varnel monta esta tela com o registro da sessão que o Codex grava. Ele aparece "
                              "quando o Codex começa a responder.");
    }
    return QStringLiteral("O Varnel monta esta tela com o transcript que o Claude Code grava. Ele aparece depois "
                          "do primeiro pedido.");
}

void ChatListModel::refresh()
{
    AgentChatFeed &feed = AgentChatFeed::shared();
    const StoreParts &store = StoreParts::shared();
    const std::optional<TaskItem> task = m_followed->task();
    const std::optional<AgentChat> chat = m_followed->isNull() ? std::nullopt : feed.chat(m_followed->id());

    // A chat with turns wins whether or not the feed has marked the task as checked. Without
    // turns, the checked mark is what tells "empty" from "loading".
    QString state = QStringLiteral("loading");
    if (chat && !chat->turns.isEmpty())
        state = QStringLiteral("conversation");
    else if (feed.checked(m_followed->id()))
        state = QStringLiteral("empty");

    // Stays empty unless there is a conversation, so apply then removes the rows still shown.
    QList<QList<ChatRow>> next;
    if (state == QLatin1String("conversation")) {
        ChatRowsInput input;
        input.chat = *chat;
        input.summary = m_summary;
        if (task) {
            input.steps = task->turns;
            input.running = task->status == TaskStatus::running;
            input.waiting = task->status == TaskStatus::waiting;
        }
        if (store && store.live->activity().contains(m_followed->id()))
            input.activity = store.live->activity().value(m_followed->id());
        input.openGroups = m_open;
        input.expandedPrompts = m_expanded;
        // The cache lets an unchanged turn come back as the same shared list, which is what apply
        // recognises without comparing rows.
        next = ChatRows::runs(input, &m_built);
    }
    // Rows are applied before stateChanged goes out, so a view that switches to the conversation
    // finds them in place.
    apply(std::move(next));
    if (state != m_state) {
        m_state = state;
        Q_EMIT stateChanged();
    }
}

void ChatListModel::apply(QList<QList<ChatRow>> runs)
{
    const qsizetype before = m_rows.size();
    // The runs (turns) both builds begin and end with that are the very
    // same lists hold the same rows: only the rows between them are looked
    // at, so a growing last turn costs its own rows, not the whole chat's.
    // (The notice and the waiting note are made anew each time: one row,
    // compared.)
    const auto same = [](const QList<ChatRow> &a, const QList<ChatRow> &b) {
        // isSharedWith compares the storage, not the content. Equal lists with separate storage
        // merely fail this test and are compared row by row in applySpan.
        return a.isSharedWith(b) || (a.size() == 1 && b.size() == 1 && a.first() == b.first());
    };
    qsizetype headRuns = 0;
    qsizetype from = 0;
    while (headRuns < m_runs.size() && headRuns < runs.size() && same(m_runs.at(headRuns), runs.at(headRuns))) {
        from += m_runs.at(headRuns).size();
        ++headRuns;
    }
    qsizetype tailRuns = 0;
    qsizetype after = 0;
    // Runs already matched from the front are left out of both limits, so a run is never counted
    // at both ends. With old run sizes 1, 4, 6 and new sizes 1, 4, 8 where the last differs, the
    // front match gives from = 5 and the tail gives 0: six old rows are compared with eight new
    // ones.
    while (tailRuns < m_runs.size() - headRuns && tailRuns < runs.size() - headRuns
           && same(m_runs.at(m_runs.size() - 1 - tailRuns), runs.at(runs.size() - 1 - tailRuns))) {
        after += m_runs.at(m_runs.size() - 1 - tailRuns).size();
        ++tailRuns;
    }
    QList<ChatRow> next;
    for (qsizetype r = headRuns; r < runs.size() - tailRuns; ++r)
        next.append(runs.at(r));
    // The runs are moved only after the differing rows were copied out of them.
    m_runs = std::move(runs);
    applySpan(from, m_rows.size() - from - after, next);
    if (m_rows.size() != before)
        Q_EMIT countChanged();
}

void ChatListModel::applySpan(qsizetype from, qsizetype count, const QList<ChatRow> &next)
{
    // Within the span, the rows both lists begin with and end with (by
    // identity) stay; the ones of those that differ are repainted; the
    // rest in between are replaced.
    qsizetype head = 0;
    // The key says that two rows are the same item, even if its content has changed. Equality is
    // tested separately below.
    while (head < count && head < next.size() && m_rows.at(from + head).key == next.at(head).key)
        ++head;
    qsizetype tail = 0;
    // The limits leave out the head, so repeated keys cannot make head and tail overlap. With
    // count = 6 and eight new rows, five equal keys in front and one at the end leave oldMiddle =
    // 0 and newMiddle = 2.
    while (tail < count - head && tail < next.size() - head
           && m_rows.at(from + count - 1 - tail).key == next.at(next.size() - 1 - tail).key)
        ++tail;

    const qsizetype oldMiddle = count - head - tail;
    const qsizetype newMiddle = next.size() - head - tail;
    // Rows kept at the front and the back: repaint those that changed.
    // (Positions in the list after the change.)
    QList<std::pair<qsizetype, qsizetype>> changed; // at, in next
    // Differences are collected before rows are removed or inserted, while the old positions still
    // hold.
    for (qsizetype i = 0; i < head; ++i) {
        if (!(m_rows.at(from + i) == next.at(i)))
            changed.append({from + i, i});
    }
    for (qsizetype i = 0; i < tail; ++i) {
        // A kept tail row moves when the middle changes size. In the example with from = 5, the
        // last row goes from position 10 to 12, and the later repaint must use 12.
        const qsizetype oldAt = from + count - 1 - i;
        const qsizetype newAt = next.size() - 1 - i;
        if (!(m_rows.at(oldAt) == next.at(newAt)))
            changed.append({from + newAt, newAt});
    }
    // Removal comes first, so from + head is then exactly the gap where the new rows go. Both ends
    // of the announced range are inclusive, hence the -1, and an empty range must not be
    // announced.
    if (oldMiddle > 0) {
        beginRemoveRows({}, int(from + head), int(from + head + oldMiddle - 1));
        m_rows.remove(from + head, oldMiddle);
        endRemoveRows();
    }
    if (newMiddle > 0) {
        beginInsertRows({}, int(from + head), int(from + head + newMiddle - 1));
        // Makes room with blank rows in one move, then fills them before endInsertRows, when the
        // view may start reading them.
        m_rows.insert(from + head, newMiddle, ChatRow());
        for (qsizetype i = 0; i < newMiddle; ++i)
            m_rows[from + head + i] = next.at(head + i);
        endInsertRows();
    }
    // A changed row names the roles that changed: the view then reads
    // those alone, and a growing reply re-lays out its text and nothing else.
    QList<int> roles = roleNames().keys();
    // A hash gives its keys in no fixed order; sorting makes the reported roles ascending.
    std::sort(roles.begin(), roles.end());
    for (const auto &[i, n] : std::as_const(changed)) {
        QList<int> differ;
        for (const int role : roles) {
            // Compares what the view would read, while the old row is still stored. A difference
            // that no role exposes gives an empty list.
            if (value(m_rows.at(i), role) != value(next.at(n), role))
                differ.append(role);
        }
        // Stored even when nothing visible differs, so the next comparison starts from the current
        // row.
        m_rows[i] = next.at(n);
        if (differ.isEmpty())
            continue; // nothing the view shows
        const QModelIndex at = index(int(i));
        Q_EMIT dataChanged(at, at, differ);
    }
}

int ChatListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString ChatListModel::symbol(ChatTool::Kind kind)
{
    switch (kind) {
    case ChatTool::Kind::edit: return QStringLiteral("pencil");
    case ChatTool::Kind::write: return QStringLiteral("doc.badge.plus");
    case ChatTool::Kind::delete_: return QStringLiteral("trash");
    case ChatTool::Kind::read: return QStringLiteral("doc.text");
    case ChatTool::Kind::run: return QStringLiteral("terminal");
    case ChatTool::Kind::search: return QStringLiteral("magnifyingglass");
    case ChatTool::Kind::web: return QStringLiteral("globe");
    case ChatTool::Kind::delegate: return QStringLiteral("person.2");
    case ChatTool::Kind::plan: return QStringLiteral("checklist");
    case ChatTool::Kind::other: return QStringLiteral("wrench.and.screwdriver");
    }
    // Reached only by a value outside the listed kinds.
    return QStringLiteral("wrench.and.screwdriver");
}

namespace {

QString rowKindName(ChatRow::Kind kind)
{
    switch (kind) {
    case ChatRow::Kind::notice: return QStringLiteral("notice");
    case ChatRow::Kind::prompt: return QStringLiteral("prompt");
    case ChatRow::Kind::stepHeader: return QStringLiteral("stepHeader");
    case ChatRow::Kind::block: return QStringLiteral("block");
    case ChatRow::Kind::tools: return QStringLiteral("tools");
    case ChatRow::Kind::toolRow: return QStringLiteral("toolRow");
    case ChatRow::Kind::summaryLine: return QStringLiteral("summaryLine");
    case ChatRow::Kind::working: return QStringLiteral("working");
    case ChatRow::Kind::footer: return QStringLiteral("footer");
    case ChatRow::Kind::waiting: return QStringLiteral("waiting");
    }
    return QString();
}

} // namespace

QVariant ChatListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    return value(m_rows.at(index.row()), role);
}

QVariant ChatListModel::value(const ChatRow &row, int role) const
{
    // The tool a row shows: its own, or the latest of a live group.
    const ChatTool tool = row.tools.isEmpty() ? ChatTool() : row.tools.last();
    // Roles not listed here, such as Qt::DisplayRole, fall out of the switch to an empty value.
    switch (Role(role)) {
    case KindRole: return rowKindName(row.kind);
    case KeyRole: return row.key;
    case TurnRole: return row.turn;
    case GapRole: return row.gap;
    case TextRole:
        return row.kind == ChatRow::Kind::block ? row.block.text : row.text;
    case LongPromptRole: return row.longPrompt;
    case ExpandedRole: return row.expanded;
    case BlockKindRole: return row.block.kindName();
    case HtmlRole:
        // Code keeps its characters; every other block is styled from
        // escaped pieces only.
        if (row.kind != ChatRow::Kind::block)
            return QString();
        // The HTML is made on each read from the current colours and is not kept in the row, so a
        // colour change needs no rebuild.
        return MarkdownLite::blockHtml(row.block, m_linkColor, m_lineColor);
    case LevelRole: return row.block.level;
    case MarkerRole: return row.block.marker;
    case DepthRole: return row.block.depth;
    case LiveRole: return row.live;
    case OpenRole: return row.open;
    case SingleRole: return row.single;
    case OverviewRole: return row.overview;
    case ToolSymbolRole: return symbol(tool.kind);
    case ToolVerbRole: return tool.shownVerb();
    case ToolTargetRole: return tool.target;
    case ToolAddedRole: return tool.shownAdded();
    case ToolDeletedRole: return tool.shownDeleted();
    case ToolFailedRole: return tool.failed;
    case ToolOutcomeRole: return tool.outcomeText();
    case LastRole: return row.last;
    // -1 stands for no step, and openFile reads a negative index the same way.
    case StepIndexRole: return row.stepIndex ? QVariant(*row.stepIndex) : QVariant(qint64(-1));
    case StepTitleRole: return row.stepTitle;
    case DurationRole: return row.duration;
    // The footer's files as they are: its chips model reads them, and no
    // script list is made on each read.
    case ChipsRole: return QVariant::fromValue(row.chips);
    case MoreFilesRole: return row.moreFiles;
    case FilesTextRole: return row.filesText;
    case AddedRole: return row.added;
    case DeletedRole: return row.deleted;
    case StepLinkRole: return row.stepLink;
    }
    return {};
}

QHash<int, QByteArray> ChatListModel::roleNames() const
{
    // applySpan takes its roles from this table too. A role missing here would never be named in
    // its dataChanged, so a new role must be added to the enum, to value and here.
    return {{KindRole, "kind"},
            {KeyRole, "key"},
            {TurnRole, "turn"},
            {GapRole, "gap"},
            {TextRole, "text"},
            {LongPromptRole, "longPrompt"},
            {ExpandedRole, "expanded"},
            {BlockKindRole, "blockKind"},
            {HtmlRole, "html"},
            {LevelRole, "level"},
            {MarkerRole, "marker"},
            {DepthRole, "depth"},
            {LiveRole, "live"},
            {OpenRole, "open"},
            {SingleRole, "single"},
            {OverviewRole, "overview"},
            {ToolSymbolRole, "toolSymbol"},
            {ToolVerbRole, "toolVerb"},
            {ToolTargetRole, "toolTarget"},
            {ToolAddedRole, "toolAdded"},
            {ToolDeletedRole, "toolDeleted"},
            {ToolFailedRole, "toolFailed"},
            {ToolOutcomeRole, "toolOutcome"},
            {LastRole, "last"},
            {StepIndexRole, "stepIndex"},
            {StepTitleRole, "stepTitle"},
            {DurationRole, "duration"},
            {ChipsRole, "chips"},
            {MoreFilesRole, "moreFiles"},
            {FilesTextRole, "filesText"},
            {AddedRole, "added"},
            {DeletedRole, "deleted"},
            {StepLinkRole, "stepLink"}};
}

void ChatListModel::setLinkColor(const QString &color)
{
    if (color == m_linkColor)
        return;
    m_linkColor = color;
    Q_EMIT linkColorChanged();
    // Only the HTML role uses the colours, so the other roles are not read again. An empty list
    // has no valid first and last index to report.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {HtmlRole});
}

void ChatListModel::setLineColor(const QString &color)
{
    if (color == m_lineColor)
        return;
    m_lineColor = color;
    Q_EMIT lineColorChanged();
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {HtmlRole});
}

void ChatListModel::toggleOpen(const QString &key)
{
    // remove returns false when the key was not in the set, which is the case where it has to be
    // opened.
    if (!m_open.remove(key))
        m_open.insert(key);
    refresh();
}

void ChatListModel::toggleExpanded(int turn)
{
    if (!m_expanded.remove(turn))
        m_expanded.insert(turn);
    // The rebuild reads the set and changes the prompt's row; nothing is repainted directly here.
    refresh();
}

void ChatListModel::openStep(qint64 index)
{
    if (const StoreParts &store = StoreParts::shared())
        store.navigation->selectTurn(m_followed->id(), int(index));
}

void ChatListModel::openFile(const QString &path, qint64 stepIndex)
{
    const StoreParts &store = StoreParts::shared();
    if (!store)
        return;
    store.navigation->setFocusFile(path);
    // Step 0 is a real step and is selected. With -1 there is no step to select, so only the tab
    // is switched, and only if another one is showing.
    if (stepIndex >= 0)
        store.navigation->selectTurn(m_followed->id(), int(stepIndex));
    else if (store.navigation->tab() != PanelTab::changes)
        store.navigation->setTab(PanelTab::changes);
}

bool ChatListModel::openLink(const QString &address)
{
    // The address comes from the agent's text, so it must pass this check before it reaches the
    // system's URL handler.
    if (!MarkdownLite::isOpenableLink(address))
        return false;
    // Strict mode makes a malformed address an invalid URL instead of repairing it.
    return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}
