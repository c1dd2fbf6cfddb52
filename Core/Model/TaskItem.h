#pragma once

// One task: one agent program working on one request in its own git worktree
// copy of a project, on its own branch. A plain value; the store holds the
// list and changes a task only through its one update path.

#include "Model/AgentKind.h"
#include "Model/Pipeline.h"
#include "Model/TaskSideRecords.h"
#include "Model/TaskStatus.h"
#include "Model/TodoProgress.h"
#include "Model/Turn.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// Lines added and deleted by a task's steps, summed.
struct LineChange
{
    Q_GADGET
    Q_PROPERTY(qint64 added MEMBER added)
    Q_PROPERTY(qint64 deleted MEMBER deleted)
public:
    qint64 added = 0;
    qint64 deleted = 0;
    bool operator==(const LineChange &) const = default;
};

struct TaskItem
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString projectID READ projectIDText)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString agent READ agentText)
    Q_PROPERTY(QString agentLabel READ agentLabel)
    Q_PROPERTY(QString branch MEMBER branch)
    Q_PROPERTY(QString worktree MEMBER worktree)
    Q_PROPERTY(QString baseCommit MEMBER baseCommit)
    Q_PROPERTY(QString status READ statusText)
    Q_PROPERTY(QList<Turn> turns MEMBER turns)
    Q_PROPERTY(bool launched MEMBER launched)
    Q_PROPERTY(bool archived MEMBER archived)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt)
    Q_PROPERTY(bool isMaestro READ isMaestro)
    Q_PROPERTY(bool isDemo READ isDemo)
    Q_PROPERTY(QString cardSummary READ cardSummary)
    Q_PROPERTY(LineChange totalChange READ totalChange)
    Q_PROPERTY(QDateTime lastActivity READ lastActivity)
public:
    QUuid id = QUuid::createUuid();
    QUuid projectID;
    QString title = QStringLiteral("Tarefa");
    AgentKind agent = AgentKind::custom;
    QString branch;
    QString worktree;
    QString baseCommit;
    TaskStatus status = TaskStatus::idle;
    QList<Turn> turns;
    double x = 40;
    double y = 40;
    std::optional<ForkInfo> forkedFrom;
    std::optional<QString> pendingPrompt;
    std::optional<QString> lastMessage;
    bool launched = false;
    bool archived = false;
    QDateTime createdAt = QDateTime::currentDateTimeUtc();
    std::optional<QUuid> profileID;
    std::optional<QUuid> parentID;
    std::optional<bool> maestroFlag;
    std::optional<QList<PlanNote>> plan;
    std::optional<QString> transcriptPath;
    // The Codex session log the task's own running Codex was seen writing,
    // kept so that its usage is still read once the terminal is gone. Read
    // only where it still lies in the Codex home.
    std::optional<QString> codexLog;
    std::optional<QString> initialPrompt;
    std::optional<bool> demo;
    std::optional<qint64> tokens;
    std::optional<TodoProgress> todos;
    std::optional<IssueRef> issue;
    std::optional<QUuid> raceID;
    std::optional<Pipeline> pipeline;
    std::optional<QString> prURL;
    std::optional<qint64> prPushedTurn;
    std::optional<QStringList> prSeen;
    std::optional<QDateTime> deliveredAt;
    std::optional<qint64> port;
    std::optional<bool> planFirst;
    // The request file that made the task (BridgeCall::key): an app that
    // ended before it answered that request answers with this task.
    std::optional<QString> requestKey;

    // The steps this task did not inherit from the task it was forked from.
    // Const, so that a loop over it never copies a list it shares with
    // `turns`.
    const QList<Turn> ownTurns() const;
    // The one-line summary on the task's card.
    QString cardSummary() const;
    // Lines added and deleted over all the steps, inherited ones included.
    LineChange totalChange() const;
    // When the last step was saved; the creation time before the first.
    QDateTime lastActivity() const;

    QString idText() const;
    QString projectIDText() const;
    QString agentText() const { return rawText(agent); }
    QString agentLabel() const { return label(agent); }
    QString statusText() const { return rawText(status); }
    bool isMaestro() const { return maestroFlag.value_or(false); }
    bool isDemo() const { return demo.value_or(false); }
    bool isBusy() const { return ::isBusy(status); }

    QJsonObject toJson() const;
    // Fails only for a value that is not an object or whose `id`,
    // `projectID` or `worktree` is missing or unreadable; every other field
    // falls back to its default.
    static std::optional<TaskItem> fromJson(const QJsonValue &value);
    bool operator==(const TaskItem &) const = default;
};

Q_DECLARE_METATYPE(LineChange)
Q_DECLARE_METATYPE(TaskItem)
