#pragma once

// The strip under a task's top bar for a task in a race or a pipeline: the
// rivals of its race (each opens a comparison) with the way to keep this
// task as the winner, and the stages of its pipeline with the ways to the
// previous and the next stage's task. Everything follows the store.

#include "Model/TaskItem.h"
#include "Shared/FollowedTask.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct StoreParts;

// The race's other tasks, one chip each.
class RaceChipsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by TaskContextStripModel")

public:
    enum Role { TaskIdRole = Qt::UserRole + 1, AgentRole, StateRole, TooltipRole };
    Q_ENUM(Role)

    struct Chip
    {
        QUuid id;
        QString agent;
        QString state;
        bool operator==(const Chip &) const = default;
    };

    explicit RaceChipsModel(QObject *parent = nullptr);
    void setChips(const QList<Chip> &chips);
    const QList<Chip> &chips() const { return m_chips; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Chip> m_chips;
};

// The pipeline's stages in order, the current one marked.
class StageChipsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by TaskContextStripModel")

public:
    enum Role { LabelRole = Qt::UserRole + 1, PlaceRole, ArrowRole };
    Q_ENUM(Role)

    struct Stage
    {
        QString label;
        QString place; // "earlier", "current" or "later"
        bool operator==(const Stage &) const = default;
    };

    explicit StageChipsModel(QObject *parent = nullptr);
    void setStages(const QList<Stage> &stages);
    const QList<Stage> &stages() const { return m_stages; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Stage> m_stages;
};

class TaskContextStripModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool applies READ appliesNow NOTIFY changed)
    Q_PROPERTY(bool raceShown READ raceShown NOTIFY changed)
    Q_PROPERTY(bool winnerShown READ winnerShown NOTIFY changed)
    Q_PROPERTY(bool pipelineShown READ pipelineShown NOTIFY changed)
    Q_PROPERTY(bool previousShown READ previousShown NOTIFY changed)
    Q_PROPERTY(bool nextShown READ nextShown NOTIFY changed)
    Q_PROPERTY(RaceChipsModel *rivals READ rivals CONSTANT)
    Q_PROPERTY(StageChipsModel *stages READ stages CONSTANT)

public:
    explicit TaskContextStripModel(QObject *parent = nullptr);

    // Whether the task screen shows the strip for the task: it is in a race
    // or in a pipeline.
    static bool applies(const TaskItem &task);
    // The task a stage button opens: the previous stage's (the task this
    // one was forked from, when this is not the first stage) and the next
    // stage's (the first task of the store with the same pipeline at the
    // next index, once this stage has moved on and is not the last).
    static std::optional<QUuid> previousStage(const StoreParts &store, const TaskItem &task);
    static std::optional<QUuid> nextStage(const StoreParts &store, const TaskItem &task);
    // A stage chip's text: the profile's name ("?" when it is gone), a
    // space and the role.
    static QString stageLabel(const StoreParts &store, const PipelineStage &stage);

    QString taskId() const;
    void setTaskId(const QString &id);

    bool appliesNow() const { return m_task && applies(*m_task); }
    bool raceShown() const { return m_task && m_task->raceID.has_value(); }
    bool winnerShown() const { return raceShown() && m_rivals->rowCount() > 0; }
    bool pipelineShown() const { return m_task && m_task->pipeline.has_value(); }
    bool previousShown() const { return m_previous.has_value(); }
    bool nextShown() const { return m_next.has_value(); }
    RaceChipsModel *rivals() const { return m_rivals; }
    StageChipsModel *stages() const { return m_stages; }

    // Opens the comparison of this task (first side) with a rival.
    Q_INVOKABLE void compareWith(const QString &rivalId);
    // "Ficar com esta": archives the rivals and asks to deliver this task.
    Q_INVOKABLE void keepThis();
    Q_INVOKABLE void openPrevious();
    Q_INVOKABLE void openNext();

Q_SIGNALS:
    void taskIdChanged();
    void changed();

private:
    void refresh();

    FollowedTask *m_followed = new FollowedTask(this, FollowedTask::Reach::anyTask);
    std::optional<TaskItem> m_task;
    std::optional<QUuid> m_previous;
    std::optional<QUuid> m_next;
    RaceChipsModel *m_rivals;
    StageChipsModel *m_stages;
};
