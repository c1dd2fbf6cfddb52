#pragma once

// What the Maestro screen shows around its terminal for one Maestro task,
// followed by id: the top bar's name line, the terminal's identity, the
// menu's switch and actions, the team dock's counts, the team section's
// choice between constellation and board and its height, and the first
// pending decision (the island grows for it). QML only lays these out.

#include "Model/TaskItem.h"
#include "Shared/FollowedTask.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppStore;

class MaestroScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY changed)
    Q_PROPERTY(QString agent READ agent NOTIFY changed)
    Q_PROPERTY(bool isDemo READ isDemo NOTIFY changed)
    Q_PROPERTY(bool hasChatLog READ hasChatLog NOTIFY changed)
    Q_PROPERTY(QString worktree READ worktree NOTIFY changed)
    // The name line: agent name, project name (empty when not found), team size.
    Q_PROPERTY(QVariantList metaParts READ metaParts NOTIFY changed)
    Q_PROPERTY(QString terminalIdentity READ terminalIdentity NOTIFY changed)
    Q_PROPERTY(bool autoWake READ autoWake WRITE setAutoWake NOTIFY autoWakeChanged)
    Q_PROPERTY(int teamCount READ teamCount NOTIFY changed)
    Q_PROPERTY(int working READ working NOTIFY changed)
    Q_PROPERTY(int waiting READ waiting NOTIFY changed)
    Q_PROPERTY(int ready READ ready NOTIFY changed)
    Q_PROPERTY(QString workingText READ workingText NOTIFY changed)
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY changed)
    Q_PROPERTY(QString readyText READ readyText NOTIFY changed)
    Q_PROPERTY(int constellationHeight READ constellationHeight NOTIFY changed)
    // "varnel.maestro.equipeQuadro": the board instead of the constellation,
    // shared by every Maestro screen.
    Q_PROPERTY(bool board READ board NOTIFY boardChanged)
    Q_PROPERTY(QString firstDecisionId READ firstDecisionId NOTIFY decisionChanged)

public:
    explicit MaestroScreenModel(QObject *parent = nullptr); // follows AppStore::shared()

    static constexpr const char *boardKey = "varnel.maestro.equipeQuadro";

    QString taskId() const;
    void setTaskId(const QString &id);

    bool exists() const { return m_task.has_value(); }
    QString agent() const { return m_task ? m_task->agentText() : QString(); }
    bool isDemo() const { return m_task && m_task->isDemo(); }
    bool hasChatLog() const;
    QString worktree() const { return m_task ? m_task->worktree : QString(); }
    QVariantList metaParts() const;
    QString terminalIdentity() const;
    bool autoWake() const;
    void setAutoWake(bool on);
    int teamCount() const { return int(m_team.size()); }
    int working() const { return count(TaskStatus::running); }
    int waiting() const { return count(TaskStatus::waiting); }
    int ready() const { return count(TaskStatus::review); }
    QString workingText() const;
    QString waitingText() const;
    QString readyText() const;
    int constellationHeight() const;
    bool board() const;
    QString firstDecisionId() const;

    // Shows the board (true) or the constellation (false) on every Maestro
    // screen; choosing the mode already shown changes nothing.
    Q_INVOKABLE void chooseBoard(bool board);
    // The menu and the dock.
    Q_INVOKABLE void showAgents();
    Q_INVOKABLE void reveal();
    Q_INVOKABLE void restart();
    Q_INVOKABLE void archive();

Q_SIGNALS:
    void taskIdChanged();
    void changed();
    void autoWakeChanged();
    void boardChanged();
    void decisionChanged();

private:
    void refresh();
    int count(TaskStatus status) const;
    AppStore *store() const;

    FollowedTask *m_followed = new FollowedTask(this, FollowedTask::Reach::anyTask);
    std::optional<TaskItem> m_task;
    QList<TaskItem> m_team;
};
