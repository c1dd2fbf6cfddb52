/*
 * Moves the window between screens by assigning fields in a set order. Assigning the selected task
 * or one of the two request fields runs a hook that adjusts related fields, so the operations rely
 * on those effects. `m_nextInDetachedWindow` carries the target window from an `ask` call to the
 * hook that consumes it.
 */
#include "Store/Navigation.h"

#include <utility>

Navigation::Navigation(QObject *parent)
    : QObject(parent)
{
    // The fields start empty, false or none, except these two.
    m_tab = PanelTab::agent;
    m_appActive = true;

    // These are the three fields `attachTarget()` reads; a new one read there must be connected
    // here, or QML keeps a stale target.
    for (auto changed : {&Navigation::showingAgentsChanged, &Navigation::showingBrowserChanged,
                         &Navigation::selectedTaskIDChanged})
        connect(this, changed, this, &Navigation::attachTargetChanged);
}

void Navigation::selectedTaskIDAssigned(const std::optional<QUuid> &old)
{
    // Turn numbers belong to one task, so a real change drops the selection; selecting the same
    // task again keeps it.
    if (old != m_selectedTaskID)
        setSelectedTurnIndex(std::nullopt);
    if (m_selectedTaskID) {
        setShowingAgents(false);
        setShowingBrowser(false);
    }
}

void Navigation::reviewingTaskIDAssigned(const std::optional<QUuid> &)
{
    // Reading the flag also resets it, so a later direct assignment means the main window.
    setReviewingInDetachedWindow(std::exchange(m_nextInDetachedWindow, false));
}

void Navigation::deliverRequestAssigned(const std::optional<QUuid> &)
{
    setDeliverInDetachedWindow(std::exchange(m_nextInDetachedWindow, false));
}

void Navigation::askSecondOpinion(const QUuid &taskID, bool inDetachedWindow)
{
    // Must come before the assignment, whose hook reads it.
    m_nextInDetachedWindow = inDetachedWindow;
    setReviewingTaskID(taskID);
}

void Navigation::askToDeliver(const QUuid &taskID, bool inDetachedWindow)
{
    m_nextInDetachedWindow = inDetachedWindow;
    setDeliverRequest(taskID);
}

bool Navigation::takeDeliverRequest(const QUuid &taskID, bool inDetachedWindow)
{
    if (m_deliverRequest != taskID || m_deliverInDetachedWindow != inDetachedWindow)
        return false;
    // Clearing runs the hook too, which sets the window flag back to false.
    setDeliverRequest(std::nullopt);
    return true;
}

void Navigation::openTask(const QUuid &taskID)
{
    setComparing(std::nullopt);
    setSelectedTaskID(taskID);
    setShowingAgents(false);
    setTab(PanelTab::agent);
}

void Navigation::goHome()
{
    setComparing(std::nullopt);
    setSelectedTaskID(std::nullopt);
    setShowingAgents(false);
    // The selection hook leaves the screens alone when no task is selected, so they are closed
    // here.
    setShowingBrowser(false);
}

void Navigation::showAgents()
{
    setComparing(std::nullopt);
    setSelectedTaskID(std::nullopt);
    setShowingBrowser(false);
    setShowingAgents(true);
}

void Navigation::selectTurn(const QUuid &taskID, int index)
{
    // The task goes first: going from task A to turn 2 of task B, the hook clears the turn, and an
    // index set earlier would be lost.
    setSelectedTaskID(taskID);
    setSelectedTurnIndex(index);
    setTab(PanelTab::changes);
}

AttachTarget Navigation::attachTarget() const
{
    if (m_showingAgents || m_showingBrowser)
        return AttachTarget::none();
    if (!m_selectedTaskID)
        return AttachTarget::home();
    return AttachTarget::forTask(*m_selectedTaskID);
}

std::optional<Turn> Navigation::currentTurn(const TaskItem &task) const
{
    const std::optional<int> &turnIndex = selectedTurnIndex();
    if (selectedTaskID() == task.id && turnIndex) {
        for (const Turn &turn : task.turns) {
            // Matches the turn's own index, not its list position; if no turn matches, the last
            // one is shown.
            if (turn.index == *turnIndex)
                return turn;
        }
    }
    if (task.turns.isEmpty())
        return std::nullopt;
    return task.turns.last();
}
