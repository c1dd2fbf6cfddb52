/*
 * Builds the flows menu from three sources: the followed task, which gives the project; FlowStore,
 * which gives that project's flows; and FlowRunState, which tells whether a run is going.
 * refresh() reads the flows once and fills both the submenu's FlowListModel and the menu's own
 * entries, so the two agree. The running state and the replay switch are not cached but asked for
 * on each read, so a change there needs only the changed signal. The actions go to the store or to
 * the run state and do not edit the rows themselves.
 */
#include "FlowsMenuModel.h"

#include "BrowserTools/FlowRunState.h"
#include "BrowserTools/FlowStore.h"
#include "Foundation/IdText.h"
#include "Store/AppStore.h"

FlowListModel::FlowListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int FlowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FlowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BrowserFlow &flow = m_rows.at(index.row());
    switch (role) {
    case NameRole: return flow.name;
    case FlowIdRole: return IdText::of(flow.id);
    default: return {};
    }
}

QHash<int, QByteArray> FlowListModel::roleNames() const
{
    return {{NameRole, "name"}, {FlowIdRole, "flowId"}};
}

void FlowListModel::setRows(const QList<BrowserFlow> &rows)
{
    // An equal list is not set again, since a reset makes attached views rebuild their items.
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

FlowsMenuModel::FlowsMenuModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_runs(FlowRunState::shared())
{
    // m_followed and m_flows are created by their member initializers, so they already exist when
    // this body runs.
    connect(m_followed, &FollowedTask::changed, this, &FlowsMenuModel::taskChanged);
    if (AppStore *store = m_followed->store().store()) {
        // A changed flows file needs a new read. A changed project list does not: runFlows() looks
        // the project up on each call, so the next connection only announces it.
        connect(store, &AppStore::flowsVersionChanged, this, &FlowsMenuModel::refresh);
        connect(store, &AppStore::projectsChanged, this, &FlowsMenuModel::changed);
    }
    if (m_runs)
        connect(m_runs, &FlowRunState::runningChanged, this, &FlowsMenuModel::changed);
    // Fills the menu at once: even without a task it has its two notes and the switch.
    refresh();
}

int FlowsMenuModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant FlowsMenuModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case KindRole: return entry.kind;
    case TitleRole: return entry.title;
    case FlowIdRole: return entry.flowId;
    default: return {};
    }
}

QHash<int, QByteArray> FlowsMenuModel::roleNames() const
{
    return {{KindRole, "kind"}, {TitleRole, "title"}, {FlowIdRole, "flowId"}};
}

void FlowsMenuModel::setTaskId(const QString &id)
{
    // False means the id did not change, so neither the signal nor another file read follows.
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    refresh();
}

std::optional<QUuid> FlowsMenuModel::projectID() const
{
    const std::optional<TaskItem> task = m_followed->task();
    return task ? std::optional<QUuid>(task->projectID) : std::nullopt;
}

void FlowsMenuModel::taskChanged()
{
    // Compared with the project of the last refresh. A task that changes within the same project
    // avoids reading the file again, and a task that disappears gives no value, which counts as
    // another project and empties the list.
    if (projectID() != m_project)
        refresh();
    else
        Q_EMIT changed();
}

void FlowsMenuModel::refresh()
{
    const std::optional<QUuid> project = projectID();
    m_project = project;
    const QList<BrowserFlow> flows = project ? FlowStore::load(*project) : QList<BrowserFlow>();
    // count() and help() read from m_flows, so it must be filled before changed is emitted below.
    m_flows->setRows(flows);
    const QList<Entry> entries = entriesFor(flows);
    // Two projects without flows give equal entries, so switching between them resets nothing, yet
    // changed is still sent because the replay switch may differ.
    if (entries != m_entries) {
        beginResetModel();
        m_entries = entries;
        endResetModel();
    }
    Q_EMIT changed();
}

// Three flows give 8 entries: three "run", a separator, "runAll", "delete", a separator and
// "toggle". No flows give 4: two notes, a separator and "toggle". Only "run" entries carry a flow
// id.
QList<FlowsMenuModel::Entry> FlowsMenuModel::entriesFor(const QList<BrowserFlow> &flows)
{
    QList<Entry> out;
    if (flows.isEmpty()) {
        out.append({QStringLiteral("note"), QStringLiteral("Nenhum fluxo gravado ainda"), QString()});
        out.append({QStringLiteral("note"), QStringLiteral("Grave um pelo botão de gravar"), QString()});
    } else {
        for (const BrowserFlow &flow : flows)
            out.append({QStringLiteral("run"), QStringLiteral("Rodar ") + flow.name, IdText::of(flow.id)});
        out.append({QStringLiteral("separator"), QString(), QString()});
        out.append({QStringLiteral("runAll"), QStringLiteral("Rodar todos"), QString()});
        out.append({QStringLiteral("delete"), deleteTitle(), QString()});
    }
    out.append({QStringLiteral("separator"), QString(), QString()});
    out.append({QStringLiteral("toggle"), QStringLiteral("Rodar a cada passo"), QString()});
    return out;
}

bool FlowsMenuModel::running() const
{
    return m_runs && m_runs->isRunning(m_followed->id());
}

bool FlowsMenuModel::runFlows() const
{
    AppStore *store = m_followed->store().store();
    const std::optional<QUuid> project = projectID();
    if (!store || !project)
        return false;
    // The task may name a project that the store does not find; the switch then reads as off.
    const std::optional<Project> found = store->project(*project);
    return found && found->runsFlows();
}

QString FlowsMenuModel::help() const
{
    return help(count(), running());
}

QString FlowsMenuModel::help(int count, bool running)
{
    // A run in progress takes the place of the count.
    if (running)
        return QStringLiteral("Rodando os fluxos…");
    return QStringLiteral("Fluxos gravados (%1)").arg(count);
}

QString FlowsMenuModel::deleteQuestion(const QString &name)
{
    return QStringLiteral("Apagar o fluxo \u201C%1\u201D?").arg(name);
}

void FlowsMenuModel::run(const QString &flowId)
{
    const QUuid flow = IdText::from(flowId);
    // An id that reads as null stops here, as does a task that is not found. Running every flow is
    // asked for only by runAll(), which passes no flow id.
    if (!m_runs || flow.isNull() || !m_followed->task())
        return;
    m_runs->run(m_followed->id(), flow);
}

void FlowsMenuModel::runAll()
{
    if (!m_runs || !m_followed->task())
        return;
    m_runs->run(m_followed->id(), std::nullopt);
}

void FlowsMenuModel::remove(const QString &flowId)
{
    AppStore *store = m_followed->store().store();
    const std::optional<QUuid> project = projectID();
    const QUuid flow = IdText::from(flowId);
    if (!store || !project || flow.isNull())
        return;
    // The rows are left alone here; they change when flowsVersionChanged leads to refresh(), which
    // reads the file again.
    FlowStore::deleteFlow(*store, flow, *project);
}

void FlowsMenuModel::setRunFlows(bool on)
{
    AppStore *store = m_followed->store().store();
    const std::optional<QUuid> project = projectID();
    if (!store || !project)
        return;
    bool found = false;
    // This is a copy of the list: the loop changes one project in it by reference, and the catalog
    // sees the change only when the whole list is set back.
    QList<Project> projects = store->catalog().projects();
    for (Project &p : projects) {
        if (p.id == *project) {
            p.runFlows = on;
            found = true;
            break;
        }
    }
    // When the project is not in the catalog nothing is set or saved.
    if (!found)
        return;
    // The catalog must have the new list before save(), or the old value would be written.
    store->catalog().setProjects(projects);
    store->save();
}
