#pragma once

#include "Model/TaskItem.h"

#include <QObject>
#include <QString>

// How the agent tab shows a task: its conversation ("normal" or "summary")
// or the agent's own terminal ("raw"). One choice for every task, kept in
// the settings; a task without a readable conversation always shows its
// terminal.
class AgentViewMode : public QObject
{
    Q_OBJECT
public:
    // The settings key of the choice.
    static constexpr const char *settingsKey = "varnel.agent.view";

    // Tells every screen at once when the choice is written.
    static AgentViewMode &news();

    // Only Claude Code and Codex leave a conversation the app can read.
    static bool hasChatLog(const TaskItem &task);
    static QString of(const TaskItem &task);
    // Writes "summary", "normal" or "raw"; anything else is ignored.
    static void choose(const QString &mode);

Q_SIGNALS:
    void written();
};
