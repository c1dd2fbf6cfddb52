/*
 * Decides whether this window shows the sheet, and holds the choice of reviewer and steps behind
 * it. Navigation changes enter through follow(), which picks the task, resets the choice,
 * refreshes and then sets a default. Task and profile changes go straight to refresh(), which
 * keeps the choice while that reviewer is still listed. Closing goes through navigation instead of
 * clearing the task here.
 */
#include "ReviewSheetModel.h"

#include "Foundation/IdText.h"
#include "Steps/Reviews.h"
#include "Store/Catalog.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

ReviewSheetModel::ReviewSheetModel()
    : ReviewSheetModel(StoreParts::shared())
{
}

ReviewSheetModel::ReviewSheetModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (!m_store)
        return;
    connect(m_store.navigation, &Navigation::reviewingTaskIDChanged, this, &ReviewSheetModel::follow);
    connect(m_store.navigation, &Navigation::reviewingInDetachedWindowChanged, this,
            &ReviewSheetModel::follow);
    connect(m_store.tasks, &TaskRepository::tasksChanged, this, &ReviewSheetModel::refresh);
    connect(m_store.catalog, &Catalog::profilesChanged, this, &ReviewSheetModel::refresh);
    // Picks up a review that was already open before the connections existed.
    follow();
}

QString ReviewSheetModel::taskId() const
{
    return m_taskID ? IdText::of(*m_taskID) : QString();
}

void ReviewSheetModel::setDetachedTaskId(const QString &id)
{
    if (id == m_detachedTaskText)
        return;
    m_detachedTaskText = id;
    const QUuid uuid = QUuid::fromString(id);
    // Text that is not a UUID counts as no detached task, so the model then acts as the main
    // window's, while the property still returns the text.
    m_detachedTask = uuid.isNull() ? std::nullopt : std::optional<QUuid>(uuid);
    Q_EMIT detachedTaskIdChanged();
    if (m_store)
        follow();
}

void ReviewSheetModel::follow()
{
    const Navigation &nav = *m_store.navigation;
    // Only the window the opinion was asked for in shows the sheet.
    std::optional<QUuid> id = nav.reviewingTaskID();
    // With task A asked for in its detached window, the main window fails the first test and the
    // window of task B fails the second; the window of A keeps the id.
    if (nav.reviewingInDetachedWindow() != m_detachedTask.has_value()
        || (m_detachedTask && id != m_detachedTask))
        id.reset();
    // The same task again keeps the choices already made in the open sheet.
    if (id == m_taskID)
        return;
    m_taskID = id;
    // Every showing starts on the last step, with the default reviewer.
    m_cumulative = false;
    m_reviewer.reset();
    // Must run before chooseDefault(), which reads the rows and the task's profile set here. It
    // may announce a choice while no reviewer is set yet, hence the choiceChanged below.
    refresh();
    chooseDefault();
    Q_EMIT shownChanged();
    Q_EMIT choiceChanged();
}

void ReviewSheetModel::refresh()
{
    const std::optional<TaskItem> task = (m_store && m_taskID) ? m_store.tasks->task(*m_taskID) : std::nullopt;
    const bool found = task.has_value();
    const QString title = found ? task->title : QString();
    const bool steps = found && !task->turns.isEmpty();
    m_taskProfile = found ? task->profileID : std::nullopt;

    QList<ReviewerListModel::Row> rows;
    if (m_store) {
        for (const AgentProfile &p : Reviews::reviewers(*m_store.store())) {
            QString text = p.name;
            if (m_taskProfile && p.id == *m_taskProfile)
                text += QStringLiteral(" (o mesmo que fez)");
            rows.append({p.id, text});
        }
    }
    // Taken before the rows change, since the index can move while the reviewer stays: if an
    // earlier profile goes away, index 2 becomes 1 and the picker has to be told.
    const int before = reviewerIndex();
    m_reviewers.setRows(rows);
    // A reviewer that disappeared is not replaced by a default; canRequest() stays false until
    // another one is chosen.
    if (m_reviewer && m_reviewers.indexOf(*m_reviewer) < 0)
        m_reviewer.reset();

    const bool taskMoved = found != m_found || title != m_title;
    const bool choiceMoved = steps != m_hasSteps || before != reviewerIndex();
    m_found = found;
    m_title = title;
    m_hasSteps = steps;
    if (taskMoved)
        Q_EMIT taskChanged();
    // A change of task counts here too, because canRequest() also depends on whether the task was
    // found.
    if (taskMoved || choiceMoved)
        Q_EMIT choiceChanged();
}

void ReviewSheetModel::chooseDefault()
{
    if (!m_taskID)
        return;
    const QList<ReviewerListModel::Row> &rows = m_reviewers.rows();
    for (const ReviewerListModel::Row &row : rows) {
        // For a task done by P1 and rows P1, P2, this picks P2. If P1 is the only row, the
        // fallback below picks it; without rows no reviewer is set.
        if (!m_taskProfile || row.id != *m_taskProfile) {
            m_reviewer = row.id;
            return;
        }
    }
    if (!rows.isEmpty())
        m_reviewer = rows.first().id;
}

int ReviewSheetModel::reviewerIndex() const
{
    return m_reviewer ? m_reviewers.indexOf(*m_reviewer) : -1;
}

void ReviewSheetModel::setReviewerIndex(int index)
{
    // An index outside the list, such as -1 from a picker with no selection, clears the reviewer.
    const std::optional<QUuid> chosen = (index >= 0 && index < m_reviewers.rows().size())
        ? std::optional<QUuid>(m_reviewers.rows().at(index).id)
        : std::nullopt;
    if (chosen == m_reviewer)
        return;
    m_reviewer = chosen;
    Q_EMIT choiceChanged();
}

void ReviewSheetModel::setCumulative(bool cumulative)
{
    if (cumulative == m_cumulative)
        return;
    m_cumulative = cumulative;
    Q_EMIT choiceChanged();
}

bool ReviewSheetModel::canRequest() const
{
    return m_found && m_hasSteps && m_reviewer.has_value();
}

void ReviewSheetModel::request()
{
    // As the disabled button: nothing to ask without a task, a step or a
    // reviewer.
    if (!m_store || !canRequest())
        return;
    // The ids can be dereferenced because canRequest() needs a found task and a reviewer. The
    // request goes first, as closing can lead back to follow(), which resets both.
    Reviews::requestReview(*m_store.store(), *m_taskID, *m_reviewer, m_cumulative);
    dismiss();
}

void ReviewSheetModel::dismiss()
{
    // Another window's sheet is not this one's to close.
    if (m_store && shown())
        m_store.navigation->closeSecondOpinion();
}
