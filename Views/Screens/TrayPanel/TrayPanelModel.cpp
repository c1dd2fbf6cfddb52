/*
 * Gathers what the panel shows from the store in a single pass and carries the panel's actions
 * back to it. refresh() builds local row lists, syncs them into the four row models, then replaces
 * the summary and counts, and emits changed() only if the summary or one of the three counts
 * differs. It runs from the constructor, from store signals through m_batched, and from the
 * one-second timer. m_readyIDs ties both directions together: refresh() fills it and
 * markAllReviewed() acts on it. Actions that lead to the main window call leave() before touching
 * the store.
 */
#include "TrayPanelModel.h"

#include "Attention/DecisionAnswering.h"
#include "Attention/DecisionShortcuts.h"
#include "Foundation/IdText.h"
#include "Lifecycle/ProjectLifecycle.h"
#include "Model/AgentKind.h"
#include "Steps/TaskChanges.h"
#include "Store/AppStore.h"
#include "Store/ClosedProjects.h"
#include "Tray/MenuBarStatus.h"
#include "Tray/PanelRules.h"

#include <QSet>

namespace {

// Builds a row for the active and the ready list alike. The time is passed in so that all rows of
// one refresh are measured from the same instant.
TrayTaskRow taskRow(const AppStore &store, const TaskItem &task, const QDateTime &now)
{
    TrayTaskRow row;
    row.id = task.id;
    QString projectName;
    // Only a maestro task needs the project's name for its title; if the project is not found, the
    // name stays empty.
    if (task.isMaestro())
        if (const std::optional<Project> project = store.project(task.projectID))
            projectName = project->name;
    row.title = PanelRules::taskTitle(task, projectName);
    row.stripe = PanelRules::stripeColor(task.status);
    std::optional<QDateTime> since;
    // Asking contains() first keeps "no start time" as an empty optional; value() alone would give
    // an invalid QDateTime that looks like a set one.
    if (store.live().runningSince().contains(task.id))
        since = store.live().runningSince().value(task.id);
    row.meta = PanelRules::taskMeta(task, store.agentName(task), since, now, TaskChanges::of(store).lines(task));
    const QString activity = store.live().activity().value(task.id);
    row.help = activity.isEmpty() ? QStringLiteral("Abrir no Varnel") : activity;
    if (task.todos) {
        row.hasTodos = true;
        row.todoDone = task.todos->done;
        row.todoTotal = task.todos->total;
        row.todoText = PanelRules::todoText(task.todos->done, task.todos->total);
        row.todoHelp = task.todos->longLabel();
    }
    row.status = rawText(task.status);
    // Both texts are filled only for a task whose project is closed.
    if (const std::optional<Project> closed = ClosedProjects::of(store.catalog(), task)) {
        row.closedNote = ClosedProjects::note(closed->name);
        row.reopenName = ClosedProjects::reopenName(closed->name);
    }
    return row;
}

} // namespace

TrayPanelModel::TrayPanelModel(QObject *parent)
    : TrayPanelModel(AppStore::shared(), parent)
{
}

TrayPanelModel::TrayPanelModel(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_decisions(this)
    , m_active(this)
    , m_ready(this)
    , m_usage(this)
{
    // Only the interval is set here; refresh() starts and stops the timer.
    m_second.setInterval(1000);
    connect(&m_second, &QTimer::timeout, this, &TrayPanelModel::refresh);
    if (!store)
        return;
    // The loop works because these signals share one signature, hence one pointer type. A signal
    // with other arguments needs a connect of its own.
    for (auto signal : {&AppStore::tasksChanged, &AppStore::projectsChanged, &AppStore::decisionsChanged,
                        &AppStore::profilesChanged, &AppStore::usageChanged, &AppStore::activityChanged,
                        &AppStore::runningSinceChanged})
        connect(store, signal, this, m_batched.requester());
    // A task's change count arrives from git after the task changed.
    connect(&TaskChanges::of(*store), &TaskChanges::counted, this, m_batched.requester());
    // Fills the lists at once, so the first reader does not find an empty panel until the store
    // next changes.
    refresh();
}

QDateTime TrayPanelModel::now() const
{
    // The store's own clock is preferred, so ages are measured by the same time the store uses.
    return m_store ? m_store->now() : QDateTime::currentDateTimeUtc();
}

void TrayPanelModel::refresh()
{
    if (!m_store)
        return;
    const AppStore &store = *m_store;
    const QDateTime at = now();
    const PanelRules::Lists lists = PanelRules::lists(store.tasks(), store.catalog().projects());

    QList<TrayDecisionRow> decisions;
    const QList<Decision> &pending = store.live().decisions();
    // Rows stop at the limit, but m_decisionCount below takes the full size; the difference feeds
    // moreDecisions().
    for (qsizetype i = 0; i < pending.size() && i < PanelRules::decisionRows; ++i) {
        const Decision &d = pending.at(i);
        TrayDecisionRow row;
        row.id = d.id;
        row.taskID = IdText::of(d.taskID);
        // Kept when the decision's task is no longer in the store; such a row also has no title
        // and hasTask is not set.
        row.agent = QStringLiteral("Agente");
        if (const std::optional<TaskItem> task = store.task(d.taskID)) {
            row.hasTask = true;
            row.agent = store.agentName(*task);
            if (!task->isMaestro())
                row.title = task->title;
        }
        row.question = PanelRules::question(d);
        row.detail = PanelRules::shortDetail(d.detail.value_or(QString()));
        row.deny = PanelRules::denyWord(d.kind);
        row.approve = PanelRules::approveWord(d.kind);
        // Every row carries the shortcut texts, but only the first is marked as keyed.
        row.keyed = i == 0;
        row.denyKeys = DecisionKeys::shortcutText(DecisionKey::deny);
        row.approveKeys = DecisionKeys::shortcutText(DecisionKey::allow);
        decisions.append(row);
    }

    QList<TrayTaskRow> active;
    bool ticking = false;
    for (qsizetype i = 0; i < lists.active.size() && i < PanelRules::activeRows; ++i) {
        const TaskItem &task = lists.active.at(i);
        // Only listed rows count: a running task beyond the row limit, or one with no start time,
        // does not keep the timer going.
        ticking = ticking || (task.status == TaskStatus::running && store.live().runningSince().contains(task.id));
        active.append(taskRow(store, task, at));
    }
    QList<TrayTaskRow> ready;
    // Takes the ids of all ready tasks, also those past the row limit, so marking all covers the
    // ones behind the overflow line.
    m_readyIDs.clear();
    for (qsizetype i = 0; i < lists.ready.size(); ++i) {
        m_readyIDs.append(lists.ready.at(i).id);
        if (i < PanelRules::readyRows)
            ready.append(taskRow(store, lists.ready.at(i), at));
    }

    QList<TrayUsageRow> usage;
    for (const AgentProfile &profile : store.planAccounts()) {
        TrayUsageRow row;
        row.id = profile.id;
        row.kind = profile.kindText();
        row.name = profile.name;
        row.plan = profile.plan;
        std::optional<UsageInfo> info;
        if (store.live().usage().contains(profile.id))
            info = store.live().usage().value(profile.id);
        row.help = PanelRules::usageHelp(info, at);
        for (const PanelRules::UsageLine &line : PanelRules::usageLines(info, at)) {
            TrayUsageRow::Line shown;
            shown.title = line.title;
            // NaN stands for "no value", because the row holds a plain double; a 0 would read as a
            // real measurement.
            shown.used = line.used.value_or(qQNaN());
            shown.marker = line.marker.value_or(qQNaN());
            shown.percent = line.percent;
            shown.high = line.high;
            shown.reset = line.reset;
            row.lines.append(shown);
        }
        usage.append(row);
    }

    // The models and the counts are all updated before changed() goes out, so a slot that reads
    // them sees the result of one pass.
    m_decisions.sync(decisions);
    m_active.sync(active);
    m_ready.sync(ready);
    m_usage.sync(usage);

    const QStringList summary = MenuBarText::summary(lists.running, lists.waiting, int(lists.ready.size()));
    // Must come before the assignments below, which overwrite the values it compares with. Without
    // the comparison, changed() would go out on every tick of the timer.
    const bool different = summary != m_summary || m_decisionCount != pending.size()
        || m_activeCount != lists.active.size() || m_readyCount != lists.ready.size();
    m_summary = summary;
    m_decisionCount = int(pending.size());
    m_activeCount = int(lists.active.size());
    m_readyCount = int(lists.ready.size());
    // start() on a running timer begins its interval anew, so frequent refreshes from the store
    // could put off the tick again and again; hence the isActive() test.
    if (ticking && !m_second.isActive())
        m_second.start();
    else if (!ticking)
        m_second.stop();
    if (different)
        Q_EMIT changed();
}

QString TrayPanelModel::moreDecisions() const
{
    // With three rows, five pending decisions leave 2 hidden; three or fewer give zero or less and
    // an empty string, so there is no overflow line.
    const int hidden = m_decisionCount - PanelRules::decisionRows;
    return hidden > 0 ? PanelRules::moreDecisions(hidden) : QString();
}

QString TrayPanelModel::moreActive() const
{
    const int hidden = m_activeCount - PanelRules::activeRows;
    return hidden > 0 ? PanelRules::moreActive(hidden) : QString();
}

QString TrayPanelModel::moreReady() const
{
    const int hidden = m_readyCount - PanelRules::readyRows;
    return hidden > 0 ? PanelRules::moreReady(hidden) : QString();
}

QString TrayPanelModel::markAllHelp() const
{
    return PanelRules::markAllHelp(m_readyCount);
}

bool TrayPanelModel::answer(const QString &decisionId, bool approve)
{
    if (!m_store)
        return false;
    // Text that is not a UUID parses to a null id instead of failing.
    const QUuid id = QUuid::fromString(decisionId);
    for (const Decision &d : m_store->live().decisions()) {
        if (d.id == id) {
            // A copy: answering edits the list it came from.
            const Decision decision = d;
            // The loop is left right after answering, because the list it walks may have changed.
            // True says only that the decision was found.
            DecisionAnswering::answer(*m_store, decision, approve, false);
            return true;
        }
    }
    return false;
}

void TrayPanelModel::leave()
{
    // Asks for the main window before telling the panel to close. leaving() goes out even without
    // a store, so the panel can still close.
    if (m_store)
        Q_EMIT m_store->raiseRequested();
    Q_EMIT leaving();
}

void TrayPanelModel::openTask(const QString &taskId)
{
    leave();
    // m_store is tested after leave(), whose signals run other code; a QPointer turns null if the
    // store is destroyed there.
    if (m_store)
        m_store->open(QUuid::fromString(taskId));
}

void TrayPanelModel::reopenTask(const QString &taskId)
{
    leave();
    if (m_store)
        ProjectLifecycle::reopenForTask(*m_store, QUuid::fromString(taskId));
}

QString TrayPanelModel::reopenWord() const
{
    return ClosedProjects::reopenWord();
}

void TrayPanelModel::newRequest()
{
    leave();
    if (m_store)
        m_store->goHome();
}

void TrayPanelModel::openApp()
{
    leave();
}

void TrayPanelModel::markAllReviewed()
{
    if (!m_store || m_readyIDs.isEmpty())
        return;
    // A copy of its own, so a refresh that rewrites m_readyIDs cannot change the set while the
    // tasks are edited.
    const QSet<QUuid> ids(m_readyIDs.cbegin(), m_readyIDs.cend());
    // Straight into the records: marking as reviewed is not a task
    // finishing, so no sound, flash or notification.
    m_store->editTasks([&](QList<TaskItem> &list) {
        // The status is checked again because a task may have left review since the last refresh;
        // one that is running again keeps its status.
        for (TaskItem &t : list)
            if (ids.contains(t.id) && t.status == TaskStatus::review)
                t.status = TaskStatus::idle;
    });
    m_store->save();
}
