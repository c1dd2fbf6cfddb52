#include "Store/Navigation.h"

Navigation::Navigation(QObject *parent)
    : QObject(parent)
{
    // The fields start empty, false or none, except these two.
    m_tab = PanelTab::agent;
    m_appActive = true;

    for (auto changed : {&Navigation::showingAgentsChanged, &Navigation::showingBrowserChanged,
                         &Navigation::selectedTaskIDChanged})
        connect(this, changed, this, &Navigation::attachTargetChanged);
}

void Navigation::selectedTaskIDAssigned(const std::optional<QUuid> &old)
{
    if (old != m_selectedTaskID)
        setSelectedTurnIndex(std::nullopt);
    if (m_selectedTaskID) {
        setShowingAgents(false);
        setShowingBrowser(false);
    }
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
