#pragma once

// The flow runs a person starts from a task's flows menu: which tasks are
// replaying now, and the results of each task's last such run, kept until
// the person closes them or the next run of that task replaces them. In
// memory only. A second run of a task that is replaying is ignored. The runs
// after an agent step do not go through here.

#include "Model/Turn.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class FlowRunState : public QObject
{
    Q_OBJECT
public:
    explicit FlowRunState(QObject *parent = nullptr);
    ~FlowRunState() override;

    // The one the app made (null before it made one).
    static FlowRunState *shared();
    static void setShared(FlowRunState *state);

    const QSet<QUuid> &running() const { return m_running; }
    bool isRunning(const QUuid &task) const { return m_running.contains(task); }
    const QHash<QUuid, QList<FlowResult>> &results() const { return m_results; }
    std::optional<QList<FlowResult>> resultsOf(const QUuid &task) const;
    void clearResults(const QUuid &task);

    // Starts replaying the task's flows (all, or the one with the id `only`)
    // and returns at once; the results land in results(). A run that finds
    // nothing to replay ends with one failed result saying so.
    void run(const QUuid &task, std::optional<QUuid> only);

Q_SIGNALS:
    void runningChanged(const QUuid &task);
    void resultsChanged(const QUuid &task);

private:
    QCoro::Task<void> replay(QUuid task, std::optional<QUuid> only);

    QSet<QUuid> m_running;
    QHash<QUuid, QList<FlowResult>> m_results;
};
