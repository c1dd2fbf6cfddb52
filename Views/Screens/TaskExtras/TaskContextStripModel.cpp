/*
 * Gathers the facts of one followed task for the strip: race rivals and pipeline stages go into
 * two child list models, and the ids of the neighbouring stages are kept for the buttons. A change
 * from the followed task, a profile change and a new task id all lead to refresh(), which rebuilds
 * everything from the store. The list models signal their own differences, while changed() covers
 * the single-value properties. The actions work from the followed id and the ids the last refresh
 * found.
 */
#include "TaskContextStripModel.h"

#include "Foundation/IdText.h"
#include "Steps/StepDiffs.h"
#include "Store/Catalog.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"
#include "Team/Races.h"

namespace {

} // namespace

// ---- RaceChipsModel ----

RaceChipsModel::RaceChipsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// Replaces the chips with as little disturbance to the view as possible: an equal list signals
// nothing, the same ids in the same order signal new data, and any other difference resets the
// model.
void RaceChipsModel::setChips(const QList<Chip> &chips)
{
    if (chips == m_chips)
        return;
    bool sameTasks = chips.size() == m_chips.size();
    for (qsizetype i = 0; sameTasks && i < chips.size(); ++i)
        sameTasks = chips[i].id == m_chips[i].id;
    if (sameTasks) {
        m_chips = chips;
        // Both lists have rows here, since two empty ones would have compared equal above, so the
        // last index is valid.
        Q_EMIT dataChanged(index(0), index(int(m_chips.size()) - 1));
        return;
    }
    beginResetModel();
    m_chips = chips;
    endResetModel();
}

int RaceChipsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_chips.size());
}

QVariant RaceChipsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Chip &chip = m_chips.at(index.row());
    switch (role) {
    case TaskIdRole: return IdText::of(chip.id);
    case AgentRole: return chip.agent;
    case StateRole: return chip.state;
    case TooltipRole: return QStringLiteral("Comparar com a tarefa de ") + chip.agent;
    default: return {};
    }
}

QHash<int, QByteArray> RaceChipsModel::roleNames() const
{
    return {{TaskIdRole, "taskId"}, {AgentRole, "agent"}, {StateRole, "stateWord"}, {TooltipRole, "tooltip"}};
}

// ---- StageChipsModel ----

StageChipsModel::StageChipsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void StageChipsModel::setStages(const QList<Stage> &stages)
{
    if (stages == m_stages)
        return;
    // A stage's position is its identity: rows only come and go at the end.
    const int before = int(m_stages.size());
    const int after = int(stages.size());
    if (after < before) {
        // The range is inclusive: going from 4 stages to 2 removes rows 2 to 3. Shrinking first
        // lets the comparison below run over rows that both lists have.
        beginRemoveRows({}, after, before - 1);
        m_stages.resize(after);
        endRemoveRows();
    }
    const int common = std::min(before, after);
    for (int i = 0; i < common; ++i) {
        if (m_stages[i] != stages[i]) {
            m_stages[i] = stages[i];
            Q_EMIT dataChanged(index(i), index(i));
        }
    }
    if (after > before) {
        // The mirror case: from 2 stages to 4, rows 2 to 3 are announced before they are appended,
        // as Qt requires.
        beginInsertRows({}, before, after - 1);
        for (int i = before; i < after; ++i)
            m_stages.append(stages[i]);
        endInsertRows();
    }
}

int StageChipsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_stages.size());
}

QVariant StageChipsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Stage &stage = m_stages.at(index.row());
    switch (role) {
    case LabelRole: return stage.label;
    case PlaceRole: return stage.place;
    // The first stage has nothing before it. The value depends on the position alone, so a changed
    // stage never changes its arrow.
    case ArrowRole: return index.row() > 0;
    default: return {};
    }
}

QHash<int, QByteArray> StageChipsModel::roleNames() const
{
    return {{LabelRole, "label"}, {PlaceRole, "place"}, {ArrowRole, "arrow"}};
}

// ---- TaskContextStripModel ----

TaskContextStripModel::TaskContextStripModel(QObject *parent)
    : QObject(parent)
    , m_rivals(new RaceChipsModel(this))
    , m_stages(new StageChipsModel(this))
{
    // Rivals and stage tasks are other tasks: any task change may matter.
    connect(m_followed, &FollowedTask::changed, this, &TaskContextStripModel::refresh);
    // Stage labels and the rivals' agent names come from the catalog, so a profile change needs a
    // rebuild even when no task changed.
    if (const StoreParts &store = StoreParts::shared())
        connect(store.catalog, &Catalog::profilesChanged, this, &TaskContextStripModel::refresh);
}

bool TaskContextStripModel::applies(const TaskItem &task)
{
    return task.raceID.has_value() || task.pipeline.has_value();
}

std::optional<QUuid> TaskContextStripModel::previousStage(const StoreParts &store, const TaskItem &task)
{
    if (!task.pipeline || !task.forkedFrom || task.pipeline->index <= 0)
        return std::nullopt;
    // The fork source is looked up because the repository may not hold that task any more; then
    // there is no previous stage to open.
    if (const std::optional<TaskItem> from = store.tasks->task(task.forkedFrom->taskID))
        return from->id;
    return std::nullopt;
}

std::optional<QUuid> TaskContextStripModel::nextStage(const StoreParts &store, const TaskItem &task)
{
    if (!task.pipeline)
        return std::nullopt;
    const Pipeline &pipeline = *task.pipeline;
    // With 3 stages, index 2 is the last and has no next one; index 1 goes on to look for index 2,
    // provided advanced is set. An absent advanced counts as false.
    if (pipeline.index >= qint64(pipeline.stages.size()) - 1 || !pipeline.advanced.value_or(false))
        return std::nullopt;
    for (const TaskItem &t : store.tasks->tasks()) {
        if (t.pipeline && t.pipeline->id == pipeline.id && t.pipeline->index == pipeline.index + 1)
            return t.id;
    }
    return std::nullopt;
}

QString TaskContextStripModel::stageLabel(const StoreParts &store, const PipelineStage &stage)
{
    const std::optional<AgentProfile> profile = store.catalog->profile(stage.profileID);
    return (profile ? profile->name : QStringLiteral("?")) + QLatin1Char(' ') + stage.role;
}

QString TaskContextStripModel::taskId() const
{
    return m_followed->idText();
}

void TaskContextStripModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    refresh();
}

// Rebuilds rows and ids from the store as it is now. Without a task or a store the new lists stay
// empty, which clears both models and hides the buttons.
void TaskContextStripModel::refresh()
{
    const StoreParts &store = StoreParts::shared();
    std::optional<TaskItem> task = m_followed->task();

    QList<RaceChipsModel::Chip> chips;
    QList<StageChipsModel::Stage> stages;
    std::optional<QUuid> previous;
    std::optional<QUuid> next;
    if (task && store) {
        for (const TaskItem &rival : Races::siblings(*store.store(), *task))
            chips.append({rival.id, store.catalog->agentName(rival), statusLabel(rival.status)});
        if (task->pipeline) {
            const Pipeline &pipeline = *task->pipeline;
            for (qsizetype i = 0; i < pipeline.stages.size(); ++i) {
                // With index 1 of three stages the places are earlier, current, later.
                const QString place = i == pipeline.index ? QStringLiteral("current")
                    : i < pipeline.index                  ? QStringLiteral("earlier")
                                                          : QStringLiteral("later");
                stages.append({stageLabel(*store.store(), pipeline.stages[i]), place});
            }
            previous = previousStage(*store.store(), *task);
            next = nextStage(*store.store(), *task);
        }
    }
    // winnerShown() depends on the row count, so the old state has to be read before setChips()
    // replaces the rows.
    const bool hadRivals = m_rivals->rowCount() > 0;
    m_rivals->setChips(chips);
    m_stages->setStages(stages);
    // Changed chips and labels are left out because the list models signal them. Going between no
    // rivals and some is included because winnerShown() changes with it.
    if (task == m_task && previous == m_previous && next == m_next && hadRivals == !chips.isEmpty())
        return;
    m_task = std::move(task);
    m_previous = previous;
    m_next = next;
    Q_EMIT changed();
}

void TaskContextStripModel::compareWith(const QString &rivalId)
{
    const StoreParts &store = StoreParts::shared();
    // Text that is not a valid UUID parses to a null QUuid and is turned away below.
    const QUuid rival(rivalId.trimmed());
    if (!store || m_followed->isNull() || rival.isNull())
        return;
    StepDiffs::compare(*store.store(), m_followed->id(), rival);
}

void TaskContextStripModel::keepThis()
{
    if (const StoreParts &store = StoreParts::shared(); store && !m_followed->isNull())
        Races::keepWinner(*store.store(), m_followed->id());
}

// Uses the id from the last refresh(), the same one previousShown() reports on.
void TaskContextStripModel::openPrevious()
{
    if (const StoreParts &store = StoreParts::shared(); store && m_previous)
        store.navigation->openTask(*m_previous);
}

void TaskContextStripModel::openNext()
{
    if (const StoreParts &store = StoreParts::shared(); store && m_next)
        store.navigation->openTask(*m_next);
}
