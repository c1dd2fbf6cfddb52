#pragma once

// The one place the chat views read a task's conversation from. For each
// task whose screen is open a follower finds the agent's log, has the chat
// cache bring the chat up to date off the window's thread, and publishes
// the chat here when it changed. Main thread only.

#include "Chat/AgentChat.h"
#include "Store/StoreParts.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class AgentChatFeed : public QObject
{
    Q_OBJECT

public:
    static AgentChatFeed &shared();

    std::optional<AgentChat> chat(const QUuid &task) const;
    // The task's log has been looked for at least once.
    bool checked(const QUuid &task) const { return m_checked.contains(task); }
    std::optional<QString> path(const QUuid &task) const;

    // Sets the task's chat; observers hear of it only when it differs.
    void publish(const QUuid &task, const AgentChat &chat);
    void markChecked(const QUuid &task);
    void setPath(const QUuid &task, const QString &path) { m_paths.insert(task, path); }

    // Keeps the task's chat current while the returned object lives:
    // re-read every 1.2 seconds while the agent works or waits, else every
    // 4 seconds. Ends by itself when the task is gone, is a demo task or no
    // longer runs Claude or Codex.
    std::unique_ptr<QObject> follow(const QUuid &task, const StoreParts &store);

    // The pauses of the loop, shortened by tests.
    int busyPauseMs = 1200;
    int idlePauseMs = 4000;
    int codexSearchPauseMs = 5000;

Q_SIGNALS:
    void chatChanged(const QUuid &task);
    void checkedChanged(const QUuid &task);

private:
    QHash<QUuid, AgentChat> m_chats;
    QSet<QUuid> m_checked;
    QHash<QUuid, QString> m_paths;
};
