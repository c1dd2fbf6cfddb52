/*
 * Rebuilds the rail's rows from the store and merges them into the shown list. rows() computes a
 * full list, either by state or by project, and sync passes it to syncRows, which pairs old and
 * new rows by key. Task texts take a second path: taskData reads them from the shared task model
 * when a view asks, and tasksChanged turns that model's dataChanged into this list's own. activate
 * writes to the store instead of to the rows; the rows follow when a connected signal runs sync.
 */
#include "RailListModel.h"

#include "RailTexts.h"
#include "Store/Catalog.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include "Shared/Models.h"

#include "Model/TodoProgress.h"

#include "Lifecycle/ProjectLifecycle.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "Store/StateGroups.h"

namespace {

// A state group has no UUID of its own, so its key is derived from this namespace and the status
// name. The same name gives the same key on each rebuild, which lets syncRows recognise the
// header.
const QUuid stateSpace = QUuid::fromString(QStringLiteral("{6f1c7d52-3a2e-4b8e-9d0f-5e1a7c2b9d14}"));

// Leaves help and accessible empty. A new title therefore makes no difference between the old and
// new row, and reaches the view through tasksChanged instead.
RailRow taskRow(const StoreParts &store, const TaskItem &t, const Project &p)
{
    RailRow row;
    row.kind = RailRow::Kind::task;
    row.key = t.id;
    row.id = t.id.toString(QUuid::WithoutBraces);
    row.selected = store.navigation->selectedTaskID() == t.id;
    row.project = p.name;
    return row;
}

// The rail's roles a change of these task roles touches.
QList<int> railRoles(const QList<int> &taskRoles)
{
    QList<int> out;
    // Title and status map to the same two roles, so a change of both must still list each once.
    auto add = [&out](int role) {
        if (!out.contains(role))
            out.append(role);
    };
    for (int role : taskRoles) {
        switch (role) {
        case TaskListModel::TitleRole:
        case TaskListModel::StatusRole:
            add(RailListModel::HelpRole);
            add(RailListModel::AccessibleRole);
            break;
        // These two appear in the tooltip but not in the accessible text.
        case TaskListModel::AgentNameRole:
        case TaskListModel::TodosRole:
            add(RailListModel::HelpRole);
            break;
        case TaskListModel::MaestroRole:
            add(RailListModel::MaestroRole);
            break;
        case TaskListModel::AgentRole:
            add(RailListModel::AgentRole);
            break;
        default:
            break;
        }
    }
    return out;
}

QString groupTone(TaskStatus status)
{
    switch (status) {
    case TaskStatus::running: return QStringLiteral("blue");
    case TaskStatus::waiting: return QStringLiteral("amber");
    case TaskStatus::review: return QStringLiteral("green");
    case TaskStatus::idle: return QStringLiteral("text4");
    }
    return QStringLiteral("text4");
}

} // namespace

RailListModel::RailListModel()
    : RailListModel(StoreParts::shared())
{
}

RailListModel::RailListModel(const StoreParts &store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (store) {
        m_tasks = Models::of(store.store())->tasks();
        connect(m_tasks, &QAbstractItemModel::dataChanged, this, &RailListModel::tasksChanged);
        // After the shared rows, which hear of a task's change first.
        connect(store.tasks, &TaskRepository::tasksChanged, this, m_batched.requester());
        connect(store.catalog, &Catalog::projectsChanged, this, &RailListModel::sync);
        for (auto signal : {&AppSettings::collapsedProjectsChanged, &AppSettings::collapsedStateGroupsChanged,
                            &AppSettings::sidebarGroupingChanged})
            connect(store.settings, signal, this, &RailListModel::sync);
        connect(store.navigation, &Navigation::selectedTaskIDChanged, this, &RailListModel::sync);
    }
    sync();
}

QList<RailRow> RailListModel::rows(const StoreParts &store)
{
    QList<RailRow> out;
    const std::optional<QUuid> selected = store.navigation->selectedTaskID();
    if (store.settings->sidebarGrouping() == SidebarGrouping::state) {
        // The sidebar's own groups and folds, so the two never disagree.
        for (const StateGroup &g : TaskGroups::stateGroups(store)) {
            const bool expanded = !TaskGroups::isFolded(store, g.status);
            RailRow header;
            header.kind = RailRow::Kind::state;
            header.id = rawText(g.status);
            header.key = QUuid::createUuidV5(stateSpace, header.id);
            header.help = RailTexts::groupHelp(g.status, int(g.tasks.size()), expanded);
            header.accessible = RailTexts::groupAccessible(g.status, int(g.tasks.size()), expanded);
            header.expanded = expanded;
            header.tone = groupTone(g.status);
            out.append(header);
            for (const TaskItem &t : g.tasks) {
                // With no selection the optional is empty and differs from every id, so a folded
                // group shows its header alone.
                if (!expanded && selected != t.id)
                    continue;
                // A task whose project the catalog does not find gets no row, since its tooltip
                // needs the project's name.
                if (const std::optional<Project> p = store.catalog->project(t.projectID))
                    out.append(taskRow(store, t, *p));
            }
        }
        return out;
    }

    const QSet<QUuid> folded = store.settings->collapsedProjects();
    for (const Project &p : ProjectLifecycle::openProjects(*store.store())) {
        const QList<QPair<TaskItem, int>> tasks = store.tasks->flattenedTasks(p.id);
        const bool expanded = !folded.contains(p.id);
        bool waiting = false;
        int running = 0;
        for (const auto &entry : tasks) {
            waiting = waiting || entry.first.status == TaskStatus::waiting;
            running += entry.first.status == TaskStatus::running ? 1 : 0;
        }
        RailRow header;
        header.kind = RailRow::Kind::project;
        header.key = p.id;
        header.id = p.id.toString(QUuid::WithoutBraces);
        header.help = RailTexts::projectHelp(p.name, int(tasks.size()), waiting, running, expanded);
        header.accessible = RailTexts::projectAccessible(p.name, expanded);
        header.expanded = expanded;
        if (!expanded) {
            // An empty project keeps -1, the value for no badge, instead of 0.
            if (!tasks.isEmpty())
                header.badge = int(tasks.size());
            // Waiting outranks running: one waiting task among three running ones gives amber.
            // Unfolded headers keep an empty tone.
            if (waiting)
                header.tone = QStringLiteral("amber");
            else if (running > 0)
                header.tone = QStringLiteral("blue");
        }
        out.append(header);
        for (const auto &entry : tasks) {
            if (!expanded && selected != entry.first.id)
                continue;
            out.append(taskRow(store, entry.first, p));
        }
    }
    return out;
}

void RailListModel::sync()
{
    // While not following, signals still arrive but end here, so the dropped rows are not filled
    // again.
    if (!m_store || !m_following)
        return;
    syncRows(m_rows, rows(*m_store.store()), [](const RailRow &r) { return r.key; });
}

void RailListModel::setFollowing(bool on)
{
    if (on == m_following)
        return;
    // Set before sync, which returns early while this is false.
    m_following = on;
    if (on) {
        sync();
    } else {
        // Not sync(), which would return now that following is off; an empty list removes the rows
        // through the same path.
        syncRows(m_rows, QList<RailRow>{}, [](const RailRow &r) { return r.key; });
    }
    Q_EMIT followingChanged();
}

int RailListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RailListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RailRow &row = m_rows[index.row()];
    // These four roles of a task row are live facts. Without this detour the switch below would
    // answer with the row's empty help and accessible, false for Maestro and an empty agent.
    if (row.kind == RailRow::Kind::task) {
        switch (role) {
        case HelpRole:
        case AccessibleRole:
        case MaestroRole:
        case AgentRole:
            return taskData(row, role);
        }
    }
    switch (role) {
    case KindRole:
        switch (row.kind) {
        case RailRow::Kind::project: return QStringLiteral("project");
        case RailRow::Kind::state: return QStringLiteral("state");
        case RailRow::Kind::task: return QStringLiteral("task");
        }
        return {};
    case ItemIdRole: return row.id;
    case HelpRole: return row.help;
    case AccessibleRole: return row.accessible;
    case ExpandedRole: return row.expanded;
    case SelectedRole: return row.selected;
    case MaestroRole: return false;
    case BadgeRole: return row.badge;
    case ToneRole: return row.tone;
    case AgentRole: return QString();
    }
    return {};
}

QVariant RailListModel::taskData(const RailRow &row, int role) const
{
    // If the shared model is gone or lacks the task, the index is invalid and each fact is an
    // empty QVariant; Maestro then reads as false and the agent as an empty string.
    const QModelIndex task = m_tasks ? m_tasks->indexOf(row.key) : QModelIndex();
    const auto fact = [&task](TaskListModel::Role r) { return task.data(r); };
    switch (role) {
    case HelpRole:
    case AccessibleRole: {
        const std::optional<TaskStatus> status = taskStatusFromRaw(fact(TaskListModel::StatusRole).toString());
        if (!status)
            return QString();
        const QString title = fact(TaskListModel::TitleRole).toString();
        if (role == AccessibleRole)
            return RailTexts::taskAccessible(title, *status);
        // An invalid variant becomes nullopt, so taskHelp can tell missing progress data from a
        // real value.
        const QVariant todos = fact(TaskListModel::TodosRole);
        return RailTexts::taskHelp(title, row.project, fact(TaskListModel::AgentNameRole).toString(), *status,
                                   todos.isValid() ? std::optional(todos.value<TodoProgress>()) : std::nullopt);
    }
    case MaestroRole:
        return fact(TaskListModel::MaestroRole).toBool();
    case AgentRole:
        return fact(TaskListModel::AgentRole).toString();
    }
    return {};
}

void RailListModel::tasksChanged(const QModelIndex &from, const QModelIndex &to, const QList<int> &roles)
{
    const QList<int> touched = railRoles(roles);
    if (!roles.isEmpty() && touched.isEmpty())
        return;
    for (int r = from.row(); r <= to.row(); ++r) {
        const QUuid id = m_tasks->idAt(r);
        // A task hidden by a fold has no row and is passed over; the search stops at the first
        // match because keys identify rows.
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].kind == RailRow::Kind::task && m_rows[i].key == id) {
                const QModelIndex changed = index(int(i));
                Q_EMIT dataChanged(changed, changed, touched);
                break;
            }
        }
    }
}

QHash<int, QByteArray> RailListModel::roleNames() const
{
    return {{KindRole, "kind"},         {ItemIdRole, "itemId"}, {HelpRole, "help"},
            {AccessibleRole, "accessibleName"}, {ExpandedRole, "expanded"}, {SelectedRole, "selected"},
            {MaestroRole, "maestro"},   {BadgeRole, "badge"},   {ToneRole, "tone"},
            {AgentRole, "agent"}};
}

void RailListModel::activate(int row)
{
    if (!m_store || row < 0 || row >= m_rows.size())
        return;
    // A copy, because the store calls below can run sync and replace m_rows while target is still
    // in use.
    const RailRow target = m_rows[row];
    switch (target.kind) {
    case RailRow::Kind::project:
        m_store.settings->toggleProject(target.key);
        break;
    case RailRow::Kind::state:
        // The header's id holds rawText of its status, which is turned back into the enum here.
        if (const std::optional<TaskStatus> status = taskStatusFromRaw(target.id))
            TaskGroups::toggleStateGroup(*m_store.store(), *status);
        break;
    case RailRow::Kind::task:
        m_store.navigation->openTask(target.key);
        break;
    }
}
