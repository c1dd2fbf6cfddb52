/*
 * Reads the rail's highlights and waiting count straight from the store on every call, so
 * `changed` only tells QML to ask again. Navigation signals emit it directly, while task changes
 * go through the batched run first. Clicks call navigation or trigger a menu command; with an
 * empty store the getters give false or 0 and the clicks do nothing.
 */
#include "RailModel.h"

#include "App/MenuCommands.h"
#include "App/MenuRows.h"
#include "Main/AppMenus.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

RailModel::RailModel()
    : RailModel(StoreParts::shared())
{
}

RailModel::RailModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (!store)
        return;
    for (auto signal : {&Navigation::selectedTaskIDChanged, &Navigation::showingAgentsChanged,
                        &Navigation::showingBrowserChanged, &Navigation::comparingChanged})
        connect(store.navigation, signal, this, &RailModel::changed);
    connect(store.tasks, &TaskRepository::tasksChanged, this, m_batched.requester());
}

bool RailModel::homeSelected() const
{
    // Home has no flag of its own: it is what remains when nothing else is open. A new kind of
    // screen needs a condition here and its signal in the constructor's list.
    return m_store && !m_store.navigation->selectedTaskID() && !m_store.navigation->showingAgents() && !m_store.navigation->showingBrowser()
        && !m_store.navigation->comparing();
}

bool RailModel::agentsSelected() const { return m_store && m_store.navigation->showingAgents(); }

bool RailModel::browserSelected() const { return m_store && m_store.navigation->showingBrowser(); }

int RailModel::waitingCount() const { return m_store ? m_store.tasks->waitingCount() : 0; }

void RailModel::goHome()
{
    if (m_store)
        m_store.navigation->goHome();
}

void RailModel::showAgents()
{
    if (m_store)
        m_store.navigation->showAgents();
}

void RailModel::showBrowser()
{
    if (m_store)
        AppMenus::of(m_store.store())->trigger(QString::fromLatin1(MenuCommand::browser));
}

void RailModel::addProject()
{
    if (m_store)
        AppMenus::of(m_store.store())->trigger(QString::fromLatin1(MenuCommand::addProject));
}

void RailModel::openFirstWaiting()
{
    if (!m_store)
        return;
    for (const TaskItem &t : m_store.tasks->tasks()) {
        // An archived task can still have the waiting status, so both are checked.
        if (!t.archived && t.status == TaskStatus::waiting) {
            m_store.navigation->openTask(t.id);
            return;
        }
    }
}
