/*
 * Lists the child tasks of one Maestro as rows holding the task, its live activity and its agent's
 * name. sync() builds the whole list again on a store signal or a new id and hands it to syncRows
 * to bring m_rows up to date. Running times and line counts are not kept in the rows but worked
 * out in data(), so they need announcements of their own: tick() for the times, the counted signal
 * for the lines.
 */
#include "SubagentCardsModel.h"

#include "Design/Theme.h"
#include "Foundation/IdText.h"
#include "MaestroTexts.h"
#include "Mission/Mission.h"
#include "Mission/MissionRole.h"
#include "Steps/TaskChanges.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include <QVariantList>

#include <limits>

namespace {

// The task's one count of its change, as the sidebar and the island show it.
LineChange changeOf(const TaskItem &task)
{
    // Without a store there is no TaskChanges to ask, so the task's own total stands in.
    const StoreParts &store = StoreParts::shared();
    return store ? TaskChanges::of(*store.store()).lines(task) : task.totalChange();
}

int clampedInt(qint64 value)
{
    // The roles give QML an int, so a count above 2147483647 stops there instead of wrapping, and
    // a negative one becomes 0. The type of clamp is spelled out because the qint64 and int
    // arguments would not deduce to a single one.
    return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

SubagentCardsModel::SubagentCardsModel(QObject *parent)
    : StoreListModel(parent)
{
    m_tick.setInterval(30 * 1000);
    connect(&m_tick, &QTimer::timeout, this, &SubagentCardsModel::tick);
    m_tick.start();
    if (const StoreParts &s = StoreParts::shared()) {
        // A card's change count arrives from git after its task changed.
        connect(&TaskChanges::of(*s.store()), &TaskChanges::counted, this, [this](const QUuid &id) {
            // The Row itself does not change when a count arrives, so comparing rows in sync()
            // could not reveal it; the two roles are announced by hand. A task outside this team
            // matches no row and nothing is emitted.
            for (int row = 0; row < rowCount(); ++row)
                if (index(row).data(TaskIdRole).toString() == IdText::of(id))
                    Q_EMIT dataChanged(index(row), index(row), {AddedRole, DeletedRole});
        });
        // These three signals cover what a Row is built from: the task, its activity and the
        // agent's name.
        connect(s.tasks, &TaskRepository::tasksChanged, this, &SubagentCardsModel::sync);
        connect(s.live, &LiveState::activityChanged, this, &SubagentCardsModel::sync);
        connect(s.catalog, &Catalog::profilesChanged, this, &SubagentCardsModel::sync);
    }
}

QString SubagentCardsModel::maestroId() const
{
    return m_maestro.isNull() ? QString() : IdText::of(m_maestro);
}

void SubagentCardsModel::setMaestroId(const QString &id)
{
    const QUuid uuid(id.trimmed());
    if (uuid == m_maestro)
        return;
    m_maestro = uuid;
    // Sent before the rows change, so a direct handler of this signal still sees the previous
    // team.
    Q_EMIT maestroIdChanged();
    sync();
}

void SubagentCardsModel::sync()
{
    const StoreParts &s = StoreParts::shared();
    // Stays empty without a store or an id, which clears the strip.
    QList<Row> next;
    if (s && !m_maestro.isNull()) {
        for (const TaskItem &t : s.tasks->children(m_maestro)) {
            const auto activity = s.live->activity().constFind(t.id);
            // A task with no entry gets nullopt, which keeps "no activity" distinct from an empty
            // text.
            next.append({t,
                         activity == s.live->activity().cend() ? std::nullopt : std::optional<QString>(*activity),
                         s.catalog->agentName(t)});
        }
    }
    // The task id is a row's identity, so a card stays the same row when its title, status or
    // activity changes.
    syncRows(m_rows, next, [](const Row &row) { return row.task.id; });
}

void SubagentCardsModel::tick()
{
    // With no rows the last index would be -1, which is invalid, so there is nothing to announce.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {MetaPartsRole});
}

int SubagentCardsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString SubagentCardsModel::roleText(const TaskItem &task, const QString &agentName)
{
    const std::optional<Mission::Role> role = Mission::roleOf(task);
    // A task without a mission role shows which agent runs it instead.
    if (!role)
        return agentName;
    // There is no default case, so compilers that check enum switches can point out a role added
    // later; the return after the switch covers a value outside the four.
    switch (*role) {
    case Mission::Role::plan: return QStringLiteral("Planeja");
    case Mission::Role::build: return QStringLiteral("Implementa");
    case Mission::Role::test: return QStringLiteral("Testa");
    case Mission::Role::review: return QStringLiteral("Revisa");
    }
    return agentName;
}

QVariant SubagentCardsModel::data(const QModelIndex &index, int role) const
{
    // Rejects an index that is invalid, out of range or from another model, since at() below
    // requires an existing row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    const TaskItem &t = row.task;
    switch (role) {
    case TaskIdRole: return IdText::of(t.id);
    case TitleRole: return t.title;
    // A finished task that still waits for review keeps full contrast.
    case DimmedRole: return Mission::isDone(t) && t.status != TaskStatus::review;
    case RoleTextRole: return roleText(t, row.agentName);
    case DoingRole: return Mission::doing(t, row.activity);
    case WaitingRole: return t.status == TaskStatus::waiting;
    case MetaPartsRole: {
        const StoreParts &s = StoreParts::shared();
        const QDateTime now = s ? s.clock->now() : QDateTime::currentDateTimeUtc();
        QVariantList parts;
        if (t.todos)
            parts.append(Mission::todoText(*t.todos));
        parts.append(Theme::ageText(qint64(Mission::duration(t, now))));
        return parts;
    }
    case AddedRole: return clampedInt(changeOf(t).added);
    case DeletedRole: return clampedInt(changeOf(t).deleted);
    case TooltipRole: return MaestroTexts::cardTooltip(t.title, row.agentName, t.status);
    case AccessibleNameRole: return MaestroTexts::cardAccessibleName(t.title, t.status);
    default: return {};
    }
}

QHash<int, QByteArray> SubagentCardsModel::roleNames() const
{
    // QML delegates bind to these names as text, so renaming one here breaks them without a C++
    // compile error.
    return {{TaskIdRole, "taskId"},         {TitleRole, "title"},
            {DimmedRole, "dimmed"},         {RoleTextRole, "roleText"},
            {DoingRole, "doing"},           {WaitingRole, "waiting"},
            {MetaPartsRole, "metaParts"},   {AddedRole, "added"},
            {DeletedRole, "deleted"},       {TooltipRole, "tooltip"},
            {AccessibleNameRole, "accessibleName"}};
}

void SubagentCardsModel::open(int row)
{
    // The row comes from QML and may be out of range, for instance after the team has shrunk.
    if (row < 0 || row >= m_rows.size())
        return;
    if (const StoreParts &s = StoreParts::shared())
        s.navigation->openTask(m_rows.at(row).task.id);
}
