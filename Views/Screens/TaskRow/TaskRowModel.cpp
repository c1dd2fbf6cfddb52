/*
 * Turns one followed task into the texts and flags of a sidebar row, in two stages. refresh()
 * reads the store, builds the uncut facts with metaFor() and the help with helpFor(), and emits
 * changed() if something differs. refit() cuts those facts to the row's width at the current time
 * and emits lineChanged(), so a clock tick or a resize needs no new look at the task. retime()
 * picks the timer that suits the clock, and the actions at the end pass the followed id to the
 * store's services.
 */
#include "TaskRowModel.h"

#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"
#include "Attention/DecisionAnswering.h"
#include "Lifecycle/TaskStops.h"
#include "Lifecycle/StepJobs.h"
#include "Steps/TaskChanges.h"
#include "Store/Navigation.h"
#include "Model/QmlValue.h"

namespace {

constexpr int unmeasuredColumns = 26;
constexpr int minimumColumns = 4;
const QString middleDot = QStringLiteral(" · ");

} // namespace

TaskRowModel::TaskRowModel()
    : TaskRowModel(StoreParts::shared())
{
}

TaskRowModel::TaskRowModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_followed(new FollowedTask(store, this))
{
    connect(&m_tick, &QTimer::timeout, this, &TaskRowModel::refit);
    connect(&m_second, &SecondTimer::triggered, this, &TaskRowModel::refit);
    connectStore();
}

void TaskRowModel::connectStore()
{
    const StoreParts &s = m_store;
    if (!s)
        return;
    connect(m_followed, &FollowedTask::changed, this, &TaskRowModel::refresh);
    for (auto signal : {&Catalog::projectsChanged, &Catalog::profilesChanged})
        connect(s.catalog, signal, this, &TaskRowModel::refresh);
    // These change for one task at a time while agents work, and every row
    // hears them: a row looks again only when its own entry moved.
    for (auto signal : {&LiveState::busyChanged, &LiveState::runningSinceChanged, &LiveState::activityChanged})
        connect(s.live, signal, this, &TaskRowModel::refreshIfOwnChanged);
    connect(&TaskChanges::of(*s.store()), &TaskChanges::counted, this, [this](const QUuid &id) {
        if (m_followed->id() == id)
            refresh();
    });
    // Selection touches a single flag, so it is compared here and the facts are not read again.
    connect(s.navigation, &Navigation::selectedTaskIDChanged, this, [this] {
        const bool selected = m_task && m_store && m_store.navigation->selectedTaskID() == m_followed->id();
        if (selected == m_selected)
            return;
        m_selected = selected;
        Q_EMIT changed();
    });
}

// Compares this task's live entries with the ones the last refresh() remembered, so a change to
// another task costs three lookups and no rebuild.
void TaskRowModel::refreshIfOwnChanged()
{
    if (!m_store || m_followed->isNull())
        return;
    const QString activity = m_store.live->activity().value(m_followed->id());
    const bool busy = m_store.live->busy().contains(m_followed->id());
    const QDateTime since = m_store.live->runningSince().value(m_followed->id());
    if (activity == m_seenActivity && busy == m_busy && since == m_seenSince)
        return;
    refresh();
}

QString TaskRowModel::taskId() const
{
    return m_followed->idText();
}

void TaskRowModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    refresh();
}

void TaskRowModel::setShowProject(bool on)
{
    if (on == m_showProject)
        return;
    m_showProject = on;
    Q_EMIT showProjectChanged();
    // showDiff in the meta flips with this flag, so for a row with a task refresh() finds a
    // difference and emits changed().
    refresh();
}

void TaskRowModel::setColumns(int columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    Q_EMIT columnsChanged();
    // The width decides how the facts are cut, not what they are, so no refresh() is needed.
    refit();
}

void TaskRowModel::setLive(bool on)
{
    if (on == m_live)
        return;
    m_live = on;
    Q_EMIT liveChanged();
    // No timer runs while the row is not live, so the line is also fitted at once to catch up on
    // the time that passed.
    retime();
    refit();
}

QString TaskRowModel::status() const
{
    return m_task ? rawText(m_task->status) : QString();
}

QString TaskRowModel::trailing() const
{
    if (!m_task)
        return {};
    // The spinner wins over the bar while the task is busy.
    if (m_busy)
        return QStringLiteral("spinner");
    return m_showProject ? QStringLiteral("bar") : QString();
}

QString TaskRowModel::barHelp() const
{
    if (m_meta.added + m_meta.deleted == 0)
        return QStringLiteral("Nada mudou ainda");
    return u'+' + QString::number(m_meta.added) + u' ' + QChar(0x2212) + QString::number(m_meta.deleted)
        + QStringLiteral(" linhas");
}

QString TaskRowModel::clockKind() const
{
    switch (m_meta.clock.kind) {
    case TaskRowMeta::ClockKind::age:
        return QStringLiteral("age");
    case TaskRowMeta::ClockKind::elapsed:
        return QStringLiteral("elapsed");
    case TaskRowMeta::ClockKind::working:
        return QStringLiteral("working");
    case TaskRowMeta::ClockKind::waiting:
        break;
    }
    return QStringLiteral("waiting");
}

QString TaskRowModel::shownBranch(const QString &branch)
{
    // The prefix is dropped at the start of the name and nowhere else.
    static const QString prefix = QStringLiteral("varnel/");
    return branch.startsWith(prefix) ? branch.mid(prefix.size()) : branch;
}

// Collects the facts uncut; shortening them is left to TaskRowMeta::fit().
TaskRowMeta TaskRowModel::metaFor(const StoreParts &store, const TaskItem &task, bool showProject)
{
    TaskRowMeta meta;
    if (task.forkedFrom)
        meta.forkStep = task.forkedFrom->turnIndex;
    if (showProject) {
        if (const std::optional<Project> p = store.catalog->project(task.projectID))
            meta.project = p->name;
    }
    meta.branch = shownBranch(task.branch);
    const LineChange change = TaskChanges::of(*store.store()).lines(task);
    // Filled even when showDiff is off, since barHelp() reads them.
    meta.added = change.added;
    meta.deleted = change.deleted;
    // A row shows either the project name or the line counts in its text; with the project shown,
    // trailing() offers the bar instead.
    meta.showDiff = !showProject;
    if (task.isMaestro()) {
        const qsizetype n = store.tasks->children(task.id).size();
        if (n > 0)
            meta.note = QString::number(n) + (n > 1 ? QStringLiteral(" subagentes") : QStringLiteral(" subagente"));
    } else if (task.status == TaskStatus::running && task.todos) {
        meta.note = QString::number(task.todos->done) + u'/' + QString::number(task.todos->total);
    }
    switch (task.status) {
    case TaskStatus::running:
        // A running task without a recorded start has nothing to count from, so it gets the
        // working clock, whose text is blank.
        if (store.live->runningSince().contains(task.id))
            meta.clock = {TaskRowMeta::ClockKind::elapsed, store.live->runningSince().value(task.id)};
        else
            meta.clock = {TaskRowMeta::ClockKind::working, {}};
        break;
    case TaskStatus::waiting:
        meta.clock = {TaskRowMeta::ClockKind::waiting, {}};
        break;
    case TaskStatus::review:
    case TaskStatus::idle:
        meta.clock = {TaskRowMeta::ClockKind::age, task.lastActivity()};
        break;
    }
    return meta;
}

QString TaskRowModel::helpFor(const StoreParts &store, const TaskItem &task)
{
    QStringList lines{task.title};
    QStringList where;
    if (const std::optional<Project> p = store.catalog->project(task.projectID))
        where << p->name;
    if (!task.branch.isEmpty())
        where << task.branch;
    if (task.forkedFrom)
        where << QStringLiteral("derivada do passo ") + QString::number(task.forkedFrom->turnIndex);
    if (!where.isEmpty())
        lines << where.join(middleDot);
    QStringList state{store.catalog->agentName(task), statusLabel(task.status)};
    if (task.status == TaskStatus::running) {
        if (task.todos)
            state << task.todos->longLabel();
        const QString activity = store.live->activity().value(task.id);
        if (!activity.isEmpty())
            state << activity;
    }
    lines << state.join(middleDot);
    return lines.join(u'\n');
}

// Computes the new state in locals first and compares it as a whole, so an unchanged row emits
// nothing. Without a store, an id or a task the locals keep their defaults, which clears the row.
void TaskRowModel::refresh()
{
    std::optional<TaskItem> task;
    bool selected = false;
    bool busy = false;
    TaskRowMeta meta;
    QString help;
    if (m_store && !m_followed->isNull()) {
        task = m_followed->task();
        // Remembered even if the row turns out the same. Activity can change without showing, as
        // helpFor() uses it for running tasks alone, and refreshIfOwnChanged() would otherwise
        // find the same difference at each signal.
        m_seenActivity = m_store.live->activity().value(m_followed->id());
        m_seenSince = m_store.live->runningSince().value(m_followed->id());
        if (task) {
            selected = m_store.navigation->selectedTaskID() == m_followed->id();
            busy = m_store.live->busy().contains(m_followed->id());
            meta = metaFor(*m_store.store(), *task, m_showProject);
            help = helpFor(*m_store.store(), *task);
        }
    }
    const bool same = task == m_task && selected == m_selected && busy == m_busy && meta == m_meta
        && help == m_rowHelp;
    if (same)
        return;
    // Compared before m_meta is overwritten. A row that loses its task falls back to the default
    // working clock, so a timer that was running gets stopped this way too.
    const bool clockMoved = !(meta.clock == m_meta.clock);
    m_task = std::move(task);
    // A Maestro's note counts its sub-tasks, which change on their own.
    m_followed->setReach(maestro() ? FollowedTask::Reach::anyTask : FollowedTask::Reach::ownTask);
    m_selected = selected;
    m_busy = busy;
    m_meta = meta;
    m_rowHelp = help;
    Q_EMIT changed();
    if (clockMoved)
        retime();
    // Has to follow the assignment of m_task and m_meta, which it reads.
    refit();
}

void TaskRowModel::refit()
{
    // A width of 0 or less counts as not measured and gives 26 cells; a width of 2 is raised to 4.
    const int cells = m_columns > 0 ? std::max(m_columns, minimumColumns) : unmeasuredColumns;
    const QDateTime now = m_store ? m_store.clock->now() : QDateTime::currentDateTimeUtc();
    TaskRowMeta::Fitted next = m_task ? m_meta.fit(cells, now) : TaskRowMeta::Fitted{};
    // A tick that leaves the texts as they were emits nothing.
    if (next == m_fitted)
        return;
    m_fitted = std::move(next);
    Q_EMIT lineChanged();
}

// Runs the second timer for an elapsed clock and a 30-second tick for an age. The working and
// waiting clocks have fixed texts and need neither, and nothing runs unless the row is live and
// has a task.
void TaskRowModel::retime()
{
    const bool elapsed = m_live && m_task && m_meta.clock.kind == TaskRowMeta::ClockKind::elapsed;
    m_second.setRunning(elapsed);
    const int interval = m_live && m_task && m_meta.clock.kind == TaskRowMeta::ClockKind::age ? 30000 : 0;
    if (interval == 0) {
        m_tick.stop();
        return;
    }
    // Starting an active QTimer begins its interval again, so repeated calls would keep pushing
    // the tick back.
    if (!m_tick.isActive() || m_tick.interval() != interval)
        m_tick.start(interval);
}

void TaskRowModel::open()
{
    if (m_store && m_task)
        m_store.navigation->openTask(m_followed->id());
}

// Gives the title, agent and status as the last refresh() found them, and an empty map without a
// task.
QVariantMap TaskRowModel::flight() const
{
    if (!m_task)
        return {};
    return {{QStringLiteral("id"), taskId()},
            {QStringLiteral("title"), m_task->title},
            {QStringLiteral("agent"), m_task->agentText()},
            {QStringLiteral("status"), status()}};
}

void TaskRowModel::reveal()
{
    if (m_store)
        DecisionAnswering::reveal(*m_store.store(), m_followed->id());
}

void TaskRowModel::saveSnapshot()
{
    if (!m_store)
        return;
    // The store's current record decides: Maestro and demo tasks keep no
    // manual steps.
    const std::optional<TaskItem> current = m_store.tasks->task(m_followed->id());
    if (!current || current->isMaestro() || current->isDemo())
        return;
    Steps::snapshot(*m_store.store(), m_followed->id(), TurnKind::manual, std::nullopt, std::nullopt, false);
}

void TaskRowModel::restartAgent()
{
    // m_task is empty once refresh() finds no task for the id, so nothing is restarted then;
    // open() and archive() hold to the same condition.
    if (m_store && m_task)
        TaskStops::restartAgent(*m_store.store(), m_followed->id());
}

void TaskRowModel::archive()
{
    if (m_store && m_task)
        TaskStops::archive(*m_store.store(), m_followed->id());
}
