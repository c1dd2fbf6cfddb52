#pragma once

#include "Secrets/SecretsStore.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <memory>

class AgentChannels;
class AppStore;
class TerminalManager;
struct TaskItem;

// Plugs the services the store calls (terminals and persistent sessions,
// agent detection, plans, the Maestro brief, the agent channels) into the
// store before it starts. The app creates one; tests may too, with their own
// data folder.
class AppServices : public QObject
{
    Q_OBJECT
public:
    AppServices(AppStore &store, TerminalManager &terminals, QObject *parent = nullptr);
    ~AppServices() override;

    AgentChannels &channels() { return *m_channels; }

    // Ends the sessions no wanted task owns and attaches a terminal to every
    // wanted task whose session still answers; answers those tasks' ids.
    QList<QUuid> reattachSessions(const QList<TaskItem> &tasks);

private:
    void installTerminalCallbacks();
    bool sessionsUsable() const;

    AppStore &m_store;
    TerminalManager &m_terminals;
    SecretsStore m_secrets;
    std::unique_ptr<AgentChannels> m_channels;
};
