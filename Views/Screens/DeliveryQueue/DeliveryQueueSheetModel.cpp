/*
 * Drives both faces of the delivery queue sheet: choosing and ordering a project's candidate
 * tasks, and following the queue built from them. setProjectId resets the choices and starts load,
 * which reads git through the store and files sizes and warnings by task id. refresh then derives
 * both row models from those choices and the store, so a method that changes something a row shows
 * ends by calling it. The queue is not kept here: queue() fetches it from the store for each
 * question. Store signals lead back to refresh, and closed() ends the round.
 */
#include "DeliveryQueueSheetModel.h"

#include "Foundation/IdText.h"
#include "QueueSheetTexts.h"

#include "Delivery/Deliver.h"
#include "Delivery/DeliveryQueueStore.h"
#include "Delivery/RepoChecks.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

using namespace QueueSheetTexts;

namespace {

// QUuid::toString already writes lower case hex digits, so dropping the braces is all that is
// needed.
QString lowerIdText(const QUuid &id) { return id.toString(QUuid::WithoutBraces); }

// Names the phase for QML. The switch has no default, so a compiler can warn when a new phase is
// not handled; such a value would give an empty string.
QString phaseName(DeliveryQueue::Phase phase)
{
    switch (phase) {
    case DeliveryQueue::Phase::running: return u"running"_qs;
    case DeliveryQueue::Phase::blocked: return u"blocked"_qs;
    case DeliveryQueue::Phase::paused: return u"paused"_qs;
    case DeliveryQueue::Phase::waitingForAgent: return u"waitingForAgent"_qs;
    case DeliveryQueue::Phase::finished: return u"finished"_qs;
    }
    return {};
}

} // namespace

DeliveryQueueSheetModel::DeliveryQueueSheetModel(QObject *parent)
    : DeliveryQueueSheetModel(AppStore::shared(), parent)
{
}

// Connects to the store before looking at a request that is already pending, so a sheet created
// after the request still picks up its project. With a null store nothing is connected and the
// model stays empty.
DeliveryQueueSheetModel::DeliveryQueueSheetModel(AppStore *store, QObject *parent)
    : QObject(parent), m_store(store), m_rows(new CandidateRowsModel(this)), m_items(new QueueItemsModel(this))
{
    if (m_store) {
        connect(m_store, &AppStore::tasksChanged, this, &DeliveryQueueSheetModel::refresh);
        connect(m_store, &AppStore::deliveryQueuesChanged, this, &DeliveryQueueSheetModel::refresh);
        connect(m_store, &AppStore::projectsChanged, this, &DeliveryQueueSheetModel::refresh);
        // The sheet follows the store's request: each opening starts afresh.
        auto follow = [this] {
            // A cleared request leaves the project as it is; only changed() goes out, so that
            // shown() is read again.
            if (const std::optional<QUuid> asked = m_store->navigation().deliveryQueueProjectID())
                setProjectId(lowerIdText(*asked));
            Q_EMIT changed();
        };
        connect(&m_store->navigation(), &Navigation::deliveryQueueProjectIDChanged, this, follow);
        if (m_store->navigation().deliveryQueueProjectID())
            setProjectId(lowerIdText(*m_store->navigation().deliveryQueueProjectID()));
    }
}

bool DeliveryQueueSheetModel::shown() const
{
    return m_store && m_store->navigation().deliveryQueueProjectID().has_value();
}

QString DeliveryQueueSheetModel::projectId() const { return m_project.isNull() ? QString() : lowerIdText(m_project); }

// Switches the sheet to another project and drops every choice made for the previous one. The same
// id again returns early and keeps the choices, which is why closed() sets the project back to
// null.
void DeliveryQueueSheetModel::setProjectId(const QString &id)
{
    const QUuid project = IdText::from(id);
    if (project == m_project)
        return;
    m_project = project;
    // load() fills in the default order and selection only when the order is empty, so this
    // clearing is what gives the new project its own defaults.
    m_order.clear();
    m_selected.clear();
    m_mode = DeliverMode::merge;
    m_archiveAfter = true;
    m_messages.clear();
    m_editing.reset();
    m_target.reset();
    // Until load() has asked git, the pull request mode cannot be chosen.
    m_hasRemote = false;
    m_stats.clear();
    m_warnings.clear();
    m_acknowledged = false;
    m_loaded = false;
    m_resolving.reset();
    m_askingAgent = false;
    m_closed = false;
    // Empties the rows of the previous project at once instead of leaving them up while git is
    // asked. It also recomputes the blocking key and the blocked state, which are not reset above.
    refresh();
    if (!m_project.isNull())
        load();
}

QString DeliveryQueueSheetModel::titleOf(const QUuid &id) const
{
    const std::optional<TaskItem> task = m_store ? m_store->task(id) : std::nullopt;
    return task ? task->title : QString();
}

// Rebuilds the candidate rows and the queue rows from scratch, and along the way withdraws an
// outdated acknowledgement and ends the asking state. changed() comes last, so that whoever reads
// the properties then finds both row models already up to date.
void DeliveryQueueSheetModel::refresh()
{
    if (!m_store)
        return;
    // Set-up rows: the present candidates in the user's order.
    const QList<TaskItem> candidates = DeliveryQueue::candidates(m_store->tasks(), m_project);
    QList<CandidateRow> rows;
    // Walks m_order rather than the candidates, so the user's order decides. An id whose task is
    // no longer a candidate gets no row but keeps its place in m_order.
    for (const QUuid &id : m_order) {
        const auto it = std::find_if(candidates.begin(), candidates.end(), [&](const TaskItem &t) { return t.id == id; });
        if (it == candidates.end())
            continue;
        CandidateRow row;
        row.id = id;
        row.title = it->title;
        row.ticked = m_selected.contains(id);
        const std::optional<int> at = position(m_order, m_selected, id);
        // An unticked task has no position and shows an en dash; a position of 2 shows "2".
        row.position = at ? QString::number(*at) : u"\u2013"_qs;
        row.agent = m_store->agentName(*it);
        row.status = statusLabel(it->status);
        row.working = it->status == TaskStatus::running;
        const QList<DeliveryWarning> found = m_warnings.value(id);
        row.warningCount = int(found.size());
        row.warningBlocks = DeliveryGuard::blocks(found);
        row.warningTip = found.isEmpty() ? QString() : warningTip(int(found.size()));
        // A missing entry means that the size is not known, which differs from a known size of
        // zero: that one shows "+0" and "−0". The minus is U+2212, not a hyphen.
        if (m_stats.contains(id)) {
            const Delivery::ChangeSize size = m_stats.value(id);
            row.statKnown = true;
            row.added = u'+' + QString::number(size.added);
            row.deleted = u'\u2212' + QString::number(size.deleted);
            row.filesTip = filesTip(size.files);
        }
        row.editing = m_editing == id;
        row.message = m_messages.value(id);
        rows.append(row);
    }
    m_rows->setRows(rows);

    // A new or different set of blocking warnings needs a fresh acknowledgement.
    const QStringList key = blockingKey(warnings());
    if (key != m_blockingKey) {
        m_blockingKey = key;
        m_acknowledged = false;
    }

    // Running rows.
    const std::optional<DeliveryQueue> q = queue();
    QList<QueueItemRow> items;
    Names names;
    names.title = [this](const QUuid &id) -> std::optional<QString> {
        const std::optional<TaskItem> task = m_store->task(id);
        return task ? std::optional<QString>(task->title) : std::nullopt;
    };
    // Lets the row texts ask about other tasks without knowing the store. These callbacks are used
    // only within this call.
    names.ready = [this](const QUuid &id) { return DeliveryQueue::isReady(m_store->task(id)); };
    if (q) {
        int n = 0;
        for (const DeliveryQueue::Item &item : q->items) {
            QueueItemRow row;
            row.id = item.id;
            // Incremented before use, so the first item is "1".
            row.number = QString::number(++n);
            const std::optional<TaskItem> task = m_store->task(item.id);
            row.taskKnown = task.has_value();
            row.title = task ? task->title : removedTitle();
            row.state = rawText(item.state.kind);
            row.icon = stateIcon(item.state.kind);
            row.tone = stateTone(item.state.kind);
            row.line = stateText(item, names);
            // The state's text is passed on as an address only for a pull request and only when
            // openableAddress accepts it; otherwise prAddress stays empty.
            if (item.state.kind == DeliveryQueue::StateKind::pullRequest && openableAddress(item.state.text))
                row.prAddress = item.state.text;
            // A handed-off item points to the separate task in its state, provided that task still
            // exists. An item waiting for the agent points to its own task instead.
            if (item.state.kind == DeliveryQueue::StateKind::handedOff && m_store->task(item.state.agentTask))
                row.agentTask = lowerIdText(item.state.agentTask);
            if (item.state.kind == DeliveryQueue::StateKind::waitingAgent && task)
                row.agentTask = lowerIdText(item.id);
            items.append(row);
        }
    }
    m_items->setRows(items);

    // The asking spinner lasts until the blocked item's state changes.
    const std::optional<DeliveryQueue::Item> blocked = q ? q->blockedItem() : std::nullopt;
    // The whole state is compared, not just its kind. No blocked item gives nullopt, so leaving
    // the blocked state counts as a change too.
    const std::optional<DeliveryQueue::State> state = blocked ? std::optional(blocked->state) : std::nullopt;
    if (state != m_blockedState) {
        m_blockedState = state;
        m_askingAgent = false;
    }
    Q_EMIT changed();
}

QString DeliveryQueueSheetModel::subtitle() const
{
    const std::optional<Project> project = m_store ? m_store->project(m_project) : std::nullopt;
    return QueueSheetTexts::subtitle(project ? std::optional(project->name) : std::nullopt, m_target);
}

QString DeliveryQueueSheetModel::countText() const { return QueueSheetTexts::countText(int(m_selected.size()), int(m_order.size())); }

// Ignores a name that is not a mode, the mode already set, and the pull request mode while no
// origin remote is known.
void DeliveryQueueSheetModel::setMode(const QString &raw)
{
    const std::optional<DeliverMode> mode = deliverModeFromRaw(raw);
    if (!mode || *mode == m_mode || (*mode == DeliverMode::pullRequest && !m_hasRemote))
        return;
    m_mode = *mode;
    Q_EMIT changed();
}

void DeliveryQueueSheetModel::setArchiveAfter(bool on)
{
    if (on == m_archiveAfter)
        return;
    m_archiveAfter = on;
    Q_EMIT changed();
}

void DeliveryQueueSheetModel::setAcknowledged(bool on)
{
    if (on == m_acknowledged)
        return;
    m_acknowledged = on;
    Q_EMIT changed();
}

QString DeliveryQueueSheetModel::mergeTitle() const { return QueueSheetTexts::mergeTitle(m_target); }
QString DeliveryQueueSheetModel::pullRequestDetail() const { return QueueSheetTexts::pullRequestDetail(m_hasRemote); }
QString DeliveryQueueSheetModel::toggleAllLabel() const
{
    // Counts the visible rows rather than m_order, the same number toggleAll() compares with.
    return QueueSheetTexts::toggleAllLabel(int(m_selected.size()), m_rows->rowCount());
}
QString DeliveryQueueSheetModel::explanation() const { return QueueSheetTexts::explanation(m_mode, m_target); }
QString DeliveryQueueSheetModel::startLabel() const { return QueueSheetTexts::startLabel(int(m_selected.size())); }

// Gathers the warnings of the tasks in the current order and selection. titleOf supplies the
// titles, empty for a task the store no longer has.
QList<DeliveryWarning> DeliveryQueueSheetModel::warnings() const
{
    return aggregatedWarnings(m_order, m_selected, m_warnings, [this](const QUuid &id) { return titleOf(id); });
}

// Collects the conditions for starting and leaves the verdict to QueueSheetTexts::canStart.
// start() asks again itself, so it does not depend on the button being disabled.
bool DeliveryQueueSheetModel::canStart() const
{
    StartGate gate;
    gate.selected = int(m_selected.size());
    gate.mode = m_mode;
    gate.hasTarget = m_target.has_value();
    gate.blocks = DeliveryGuard::blocks(warnings());
    gate.acknowledged = m_acknowledged;
    gate.checking = checking();
    return QueueSheetTexts::canStart(gate);
}

// True while some ticked task has no scan result. load() stores an entry even when a scan finds
// nothing, so a present but empty list means "scanned". With three tasks ticked and two answered,
// the third makes this true; unticking it makes it false.
bool DeliveryQueueSheetModel::checking() const
{
    for (const QUuid &id : m_selected) {
        if (!m_warnings.contains(id))
            return true;
    }
    return false;
}

QString DeliveryQueueSheetModel::checkingText() const
{
    return Deliver::checkingWarningsText();
}

void DeliveryQueueSheetModel::setTicked(const QString &taskId, bool on)
{
    const QUuid id = IdText::from(taskId);
    // Covers both repeats: ticking a ticked task and unticking an unticked one.
    if (id.isNull() || m_selected.contains(id) == on)
        return;
    if (on)
        m_selected.insert(id);
    else
        m_selected.remove(id);
    refresh();
}

void DeliveryQueueSheetModel::toggleAll()
{
    const QList<CandidateRow> &rows = m_rows->rows();
    // With three rows and two ticked, 2 differs from 3 and all become ticked; the next call finds
    // 3 and 3 and unticks them all.
    if (m_selected.size() == rows.size()) {
        m_selected.clear();
    } else {
        // Cleared first so that ids without a row do not linger in the selection.
        m_selected.clear();
        for (const CandidateRow &row : rows)
            m_selected.insert(row.id);
    }
    refresh();
}

void DeliveryQueueSheetModel::move(const QString &taskId, int by)
{
    const QList<QUuid> next = DeliveryQueue::moved(m_order, IdText::from(taskId), by);
    if (next == m_order)
        return;
    m_order = next;
    refresh();
}

// Tells the view whether the drop was accepted. A valid dropped id returns true even when the
// order comes out the same; only a null id is refused.
bool DeliveryQueueSheetModel::drop(const QString &dropped, const QString &ontoId)
{
    const QUuid id = IdText::from(dropped);
    if (id.isNull())
        return false;
    const QList<QUuid> next = DeliveryQueue::moved(m_order, id, IdText::from(ontoId));
    if (next != m_order) {
        m_order = next;
        refresh();
    }
    return true;
}

// Opens the message editor for one task or closes it. m_editing holds a single id, so opening one
// closes another.
void DeliveryQueueSheetModel::toggleEditor(const QString &taskId)
{
    const QUuid id = IdText::from(taskId);
    if (id.isNull())
        return;
    if (m_editing == id) {
        m_editing.reset();
    } else {
        // The suggestion is filled in only the first time. Text the user has typed survives
        // closing and reopening the editor.
        if (!m_messages.contains(id) && m_store) {
            if (const std::optional<TaskItem> task = m_store->task(id))
                m_messages.insert(id, Deliver::suggestedCommitMessage(*m_store, *task));
        }
        m_editing = id;
    }
    refresh();
}

void DeliveryQueueSheetModel::setMessage(const QString &taskId, const QString &text)
{
    const QUuid id = IdText::from(taskId);
    // For a task without a stored message, value() gives an empty string, so an empty text stores
    // nothing there. An existing message can still be emptied.
    if (id.isNull() || m_messages.value(id) == text)
        return;
    m_messages.insert(id, text);
    refresh();
}

// Builds a queue from the ticked tasks in the user's order and hands it to the store. Everything
// it needs is copied into the queue, so later changes to the choices here do not reach it.
void DeliveryQueueSheetModel::start()
{
    if (!m_store || !canStart())
        return;
    const QList<QUuid> ids = DeliveryQueue::queueOrder(m_order, m_selected);
    QMap<QUuid, QString> messages;
    for (const QUuid &id : ids) {
        // Only tasks with a stored message get an entry. A task whose editor was never opened is
        // left out of the map rather than given an empty text.
        if (m_messages.contains(id))
            messages.insert(id, m_messages.value(id));
    }
    m_editing.reset();
    if (ids.isEmpty())
        return;
    // What the person acknowledged goes with the queue: each delivery scans
    // its task again when it starts and goes only with those warnings.
    DeliveryQueue fresh = DeliveryQueue::make(m_project, ids, m_mode, m_archiveAfter, messages);
    // Stores the ids of the blocking warnings per task. Warnings that do not block are left out,
    // and a task without blocking ones gets no entry.
    if (m_acknowledged) {
        for (const QUuid &id : ids) {
            QStringList seen;
            for (const DeliveryWarning &w : m_warnings.value(id))
                if (w.blocks())
                    seen << w.id();
            if (!seen.isEmpty())
                fresh.acknowledged.insert(id, seen);
        }
    }
    // DeliveryQueues::start replaces nothing while the project's queue runs.
    DeliveryQueues::start(*m_store, fresh);
    refresh();
}

// Fills the sheet in steps: the candidates at once, then the checkout's branch and remote, then
// each task's size and warnings, with a refresh after each step. Callers drop the returned task,
// since a QCoro task starts running immediately and goes on without being awaited.
QCoro::Task<void> DeliveryQueueSheetModel::load()
{
    // The sheet or the store can be destroyed while the coroutine is suspended. These guarded
    // pointers turn null then, which makes that detectable after each co_await.
    QPointer<DeliveryQueueSheetModel> self(this);
    if (!m_store)
        co_return;
    QPointer<AppStore> store = m_store;
    const QUuid project = m_project;
    const QList<TaskItem> candidates = DeliveryQueue::candidates(m_store->tasks(), project);
    // An order that is already there is kept along with its selection.
    if (m_order.isEmpty()) {
        for (const TaskItem &task : candidates)
            m_order.append(task.id);
        m_selected = DeliveryQueue::defaultSelection(candidates);
    }
    m_loaded = true;
    refresh();

    const std::optional<Project> found = m_store->project(project);
    const QString repo = found ? found->path : QString();
    struct Checkout
    {
        std::optional<QString> branch;
        bool remote = false;
    };
    // An unknown project has no folder: git never runs in whatever folder
    // the app happens to be in.
    auto checkout = [repo] {
        // The lambda captures the path by value and touches no member, because it runs through
        // runGit while the model may change or go away.
        Checkout out;
        if (!repo.isEmpty()) {
            out.branch = Delivery::currentBranch(repo);
            out.remote = Delivery::hasRemote(repo, u"origin"_qs);
        }
        return out;
    };
    const Checkout probe = co_await store->runGit(std::move(checkout));
    // Self is tested first, because reading m_project of a destroyed model would be invalid. The
    // project test discards an answer that arrives after the sheet has moved to another project or
    // been closed.
    if (!self || !store || m_project != project)
        co_return;
    m_target = probe.branch;
    m_hasRemote = probe.remote;
    // Keeps the rule that setMode enforces: no pull request mode without a remote.
    if (!m_hasRemote && m_mode == DeliverMode::pullRequest)
        m_mode = DeliverMode::merge;
    refresh();

    // One task at a time, each followed by a refresh, so rows fill in as answers arrive instead of
    // all waiting for the slowest. The list is the snapshot taken at the start.
    for (const TaskItem &task : candidates) {
        struct Found
        {
            std::optional<Delivery::ChangeSize> stat;
            QList<DeliveryWarning> warnings;
        };
        auto look = [task] {
            Found out;
            out.stat = Delivery::stat(task);
            // last() needs a non-empty list. A task without steps is not scanned and gets an empty
            // warning list.
            if (!task.turns.isEmpty())
                out.warnings = DeliveryGuard::scan(task.worktree, task.baseCommit, task.turns.last().commit);
            return out;
        };
        const Found result = co_await store->runGit(std::move(look));
        if (!self || !store || m_project != project)
            co_return;
        // An unknown size removes the old entry, so the row does not go on showing a figure from
        // an earlier load.
        if (result.stat)
            m_stats.insert(task.id, *result.stat);
        else
            m_stats.remove(task.id);
        // Inserted even when empty, as this entry is what ends checking() for the task.
        m_warnings.insert(task.id, result.warnings);
        refresh();
    }
}

// Also stands in for the null check on the store: with no store there is no queue, so code that
// has found an item through it can use m_store directly.
std::optional<DeliveryQueue> DeliveryQueueSheetModel::queue() const
{
    if (!m_store || m_project.isNull())
        return std::nullopt;
    return DeliveryQueues::queue(*m_store, m_project);
}

QString DeliveryQueueSheetModel::notice() const
{
    const std::optional<DeliveryQueue> q = queue();
    return q && q->notice ? *q->notice : QString();
}

QString DeliveryQueueSheetModel::phase() const
{
    const std::optional<DeliveryQueue> q = queue();
    return q ? phaseName(q->phase()) : QString();
}

QString DeliveryQueueSheetModel::footerText() const
{
    const std::optional<DeliveryQueue> q = queue();
    return q ? QueueSheetTexts::footerText(*q) : QString();
}

// True when the queue is stopped, nothing blocks it and at least one item could go on.
bool DeliveryQueueSheetModel::canContinue() const
{
    const std::optional<DeliveryQueue> q = queue();
    if (!q || q->running || q->blockedItem())
        return false;
    // This needs a pass of its own: with a waiting item ahead of a running one, a single loop
    // would answer true before reaching the running one.
    for (const DeliveryQueue::Item &item : q->items) {
        if (item.state.kind == DeliveryQueue::StateKind::running)
            return false;
    }
    for (const DeliveryQueue::Item &item : q->items) {
        if (item.state.kind == DeliveryQueue::StateKind::waiting)
            return true;
        // An item waiting for its agent counts only once its task is ready; if it is the only one
        // left and not ready, the answer is false.
        if (item.state.kind == DeliveryQueue::StateKind::waitingAgent && DeliveryQueue::isReady(m_store->task(item.id)))
            return true;
    }
    return false;
}

QString DeliveryQueueSheetModel::blockedKind() const
{
    const std::optional<DeliveryQueue> q = queue();
    const std::optional<DeliveryQueue::Item> item = q ? q->blockedItem() : std::nullopt;
    return item ? rawText(item->state.kind) : QString();
}

QString DeliveryQueueSheetModel::blockedTitle() const
{
    const std::optional<DeliveryQueue> q = queue();
    const std::optional<DeliveryQueue::Item> item = q ? q->blockedItem() : std::nullopt;
    if (!item)
        return {};
    const std::optional<TaskItem> task = m_store->task(item->id);
    return QueueSheetTexts::blockedTitle(*item, task ? task->title : u"a tarefa"_qs);
}

QStringList DeliveryQueueSheetModel::blockedFiles() const
{
    const std::optional<DeliveryQueue> q = queue();
    const std::optional<DeliveryQueue::Item> item = q ? q->blockedItem() : std::nullopt;
    return item ? item->state.files : QStringList();
}

QString DeliveryQueueSheetModel::blockedMessage() const
{
    const std::optional<DeliveryQueue> q = queue();
    const std::optional<DeliveryQueue::Item> item = q ? q->blockedItem() : std::nullopt;
    // The text field is shared between kinds, holding an address for a pull request for instance,
    // so it is read as a message only for a failure.
    return item && item->state.kind == DeliveryQueue::StateKind::failed ? item->state.text : QString();
}

QString DeliveryQueueSheetModel::blockedTarget() const
{
    const std::optional<DeliveryQueue> q = queue();
    const std::optional<DeliveryQueue::Item> item = q ? q->blockedItem() : std::nullopt;
    return item ? item->state.target : QString();
}

// Checks the item's present state instead of trusting m_resolving alone. The resolver therefore
// goes away when the conflict ends by another route, or when the task or the project disappears.
bool DeliveryQueueSheetModel::resolverShown() const
{
    if (!m_resolving || !m_store)
        return false;
    const std::optional<DeliveryQueue> q = queue();
    const std::optional<DeliveryQueue::State> state = q ? q->state(*m_resolving) : std::nullopt;
    return state && state->kind == DeliveryQueue::StateKind::conflict && m_store->task(*m_resolving)
        && m_store->project(m_project);
}

QString DeliveryQueueSheetModel::resolvingTaskId() const { return m_resolving ? lowerIdText(*m_resolving) : QString(); }

QString DeliveryQueueSheetModel::projectPath() const
{
    const std::optional<Project> project = m_store ? m_store->project(m_project) : std::nullopt;
    return project ? project->path : QString();
}

// Gives the blocked item a new state and lets the queue go on. The item is looked up at the time
// of the call, so a late click with nothing blocked does nothing.
void DeliveryQueueSheetModel::resumeBlocked(const DeliveryQueue::State &state)
{
    const std::optional<DeliveryQueue> q = queue();
    const std::optional<DeliveryQueue::Item> item = q ? q->blockedItem() : std::nullopt;
    if (!item)
        return;
    DeliveryQueues::resumeBlocked(*m_store, m_project, item->id, state);
}

// The two ways on differ only in the state: skipped passes over the item, waiting puts it up for
// delivery again.
void DeliveryQueueSheetModel::skipBlocked() { resumeBlocked(DeliveryQueue::State::skipped()); }
void DeliveryQueueSheetModel::retryBlocked() { resumeBlocked(DeliveryQueue::State::waiting()); }

void DeliveryQueueSheetModel::askAgent()
{
    const std::optional<DeliveryQueue> q = queue();
    const std::optional<DeliveryQueue::Item> item = q ? q->blockedItem() : std::nullopt;
    // Asking applies to a conflict only, and m_askingAgent keeps a second click from asking twice.
    if (!item || item->state.kind != DeliveryQueue::StateKind::conflict || m_askingAgent)
        return;
    // Set before the store is asked, so that a state change resulting from the request can clear
    // it in refresh().
    m_askingAgent = true;
    Q_EMIT changed();
    DeliveryQueues::queueAskAgent(*m_store, m_project, item->id);
}

void DeliveryQueueSheetModel::resolveHere()
{
    const std::optional<DeliveryQueue> q = queue();
    const std::optional<DeliveryQueue::Item> item = q ? q->blockedItem() : std::nullopt;
    // While the agent is being asked, the resolver does not open, so the two ways out are not
    // taken at once.
    if (!item || item->state.kind != DeliveryQueue::StateKind::conflict || m_askingAgent)
        return;
    // Only remembers which item is being resolved; the queue is left untouched until
    // resolverDone().
    m_resolving = item->id;
    Q_EMIT changed();
}

void DeliveryQueueSheetModel::resolverDone(bool finished)
{
    if (!m_resolving || !m_store)
        return;
    // Copied before the reset, since the id is still needed below. Resetting first means that
    // resolverShown() is already false if the store signals during the calls.
    const QUuid id = *m_resolving;
    m_resolving.reset();
    if (finished)
        DeliveryQueues::queueConflictResolved(*m_store, m_project, id);
    else
        DeliveryQueues::queuePause(*m_store, m_project, id, DeliveryQueues::undoneNotice(titleOf(id)));
    refresh();
}

void DeliveryQueueSheetModel::continueQueue()
{
    if (m_store && canContinue())
        DeliveryQueues::continueDeliveryQueue(*m_store, m_project);
}

void DeliveryQueueSheetModel::endQueue()
{
    if (!m_store)
        return;
    DeliveryQueues::clearDeliveryQueue(*m_store, m_project);
    Q_EMIT dismissRequested();
}

// Clears the queue and returns to the set-up face within the same opening, without closing the
// sheet.
void DeliveryQueueSheetModel::buildAnother()
{
    if (!m_store)
        return;
    DeliveryQueues::clearDeliveryQueue(*m_store, m_project);
    if (hasQueue())
        return; // still running: nothing is replaced
    // The emptied order makes load() take the present candidates and the default selection anew.
    m_order.clear();
    m_selected.clear();
    refresh();
    load();
}

// Opens the task and then asks for the sheet to be dismissed. An id the store does not know leaves
// the sheet open.
void DeliveryQueueSheetModel::openAgent(const QString &taskId)
{
    const QUuid id = IdText::from(taskId);
    if (!m_store || id.isNull() || !m_store->task(id))
        return;
    m_store->open(id);
    Q_EMIT dismissRequested();
}

// Ends this opening once; further calls do nothing until setProjectId() takes up a project again.
void DeliveryQueueSheetModel::closed()
{
    if (m_closed || !m_store)
        return;
    // Raised before anything else, so a call that comes back here through the signals below
    // returns at once.
    m_closed = true;
    m_resolving.reset();
    // Has to come before the project is set to null, because the store needs to know whose sheet
    // closed.
    if (!m_project.isNull())
        DeliveryQueues::sheetClosed(*m_store, m_project);
    // A later opening, even of the same project, starts from the beginning.
    m_project = QUuid();
    m_store->navigation().setDeliveryQueueProjectID(std::nullopt);
    Q_EMIT changed();
}
