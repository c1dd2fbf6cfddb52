#include "RailListModel.h"

#include "RailTexts.h"

#include "Lifecycle/ProjectLifecycle.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Store/StateGroups.h"

namespace {

const QUuid stateSpace = QUuid::fromString(QStringLiteral("{6f1c7d52-3a2e-4b8e-9d0f-5e1a7c2b9d14}"));

RailRow taskRow(const AppStore &store, const TaskItem &t, const Project &p)
{
    RailRow row;
    row.kind = RailRow::Kind::task;
    row.key = t.id;
    row.id = t.id.toString(QUuid::WithoutBraces);
    const QString agent = store.agentName(t);
    row.help = RailTexts::taskHelp(t.title, p.name, agent, t.status, t.todos);
    row.accessible = RailTexts::taskAccessible(t.title, t.status);
    row.selected = store.navigation().selectedTaskID() == t.id;
    row.maestro = t.isMaestro();
    row.agent = t.agentText();
    return row;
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

RailListModel::RailListModel(QObject *parent)
    : RailListModel(AppStore::shared(), parent)
{
}

RailListModel::RailListModel(AppStore *store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (store) {
        for (auto signal : {&AppStore::tasksChanged, &AppStore::projectsChanged, &AppStore::profilesChanged})
            connect(store, signal, this, &RailListModel::sync);
        for (auto signal : {&AppSettings::collapsedProjectsChanged, &AppSettings::collapsedStateGroupsChanged,
                            &AppSettings::sidebarGroupingChanged})
            connect(&store->settings(), signal, this, &RailListModel::sync);
        connect(&store->navigation(), &Navigation::selectedTaskIDChanged, this, &RailListModel::sync);
    }
    sync();
}

QList<RailRow> RailListModel::rows(const AppStore &store)
{
    QList<RailRow> out;
    const std::optional<QUuid> selected = store.navigation().selectedTaskID();
    if (store.settings().sidebarGrouping() == SidebarGrouping::state) {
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
                if (!expanded && selected != t.id)
                    continue;
                if (const std::optional<Project> p = store.project(t.projectID))
                    out.append(taskRow(store, t, *p));
            }
        }
        return out;
    }

    const QSet<QUuid> folded = store.settings().collapsedProjects();
    for (const Project &p : ProjectLifecycle::openProjects(store)) {
        const QList<QPair<TaskItem, int>> tasks = store.flattenedTasks(p.id);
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
            if (!tasks.isEmpty())
                header.badge = int(tasks.size());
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
    if (!m_store || !m_following)
        return;
    syncRows(m_rows, rows(*m_store), [](const RailRow &r) { return r.key; });
}

void RailListModel::setFollowing(bool on)
{
    if (on == m_following)
        return;
    m_following = on;
    if (on) {
        sync();
    } else {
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
    case MaestroRole: return row.maestro;
    case BadgeRole: return row.badge;
    case ToneRole: return row.tone;
    case AgentRole: return row.agent;
    }
    return {};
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
    const RailRow target = m_rows[row];
    switch (target.kind) {
    case RailRow::Kind::project:
        m_store->toggleProject(target.key);
        break;
    case RailRow::Kind::state:
        if (const std::optional<TaskStatus> status = taskStatusFromRaw(target.id))
            TaskGroups::toggleStateGroup(*m_store, *status);
        break;
    case RailRow::Kind::task:
        m_store->open(target.key);
        break;
    }
}
