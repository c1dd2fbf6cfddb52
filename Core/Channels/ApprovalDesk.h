#pragma once

#include "Model/ApprovalRequest.h"
#include "Channels/SafetyRules.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// What the approvals pass needs of the store: the tasks, their projects'
// rules, the open questions, the Maestro's gate and the user.
class ApprovalHost
{
public:
    virtual ~ApprovalHost() = default;

    struct TaskFacts
    {
        bool known = false;
        bool archived = false;
        // The app has a live terminal for the task.
        bool terminalRunning = false;
        bool projectKnown = false;
        // Unset: the project never set a deny list (the default list holds).
        std::optional<QStringList> denyRules;
        QStringList allowRules;
        // The task copy: rules for relative paths cover only what is inside.
        QString worktree;
        // Only the person answers: the task's hooks were changed by someone
        // else, so neither its project's rules nor the team gate decide.
        bool personOnly = false;
    };
    virtual TaskFacts taskFacts(const QUuid &task) const = 0;

    // The request paths still waiting in the folder: questions and Maestro
    // asks whose request is gone were given up by the hook and are dropped.
    virtual void requestsPending(const QSet<QString> &pending) = 0;

    // Requests already put to the user or to the Maestro.
    virtual QSet<QString> handledRequests() const = 0;

    // A project rule decided and its answer was written.
    virtual void ruleApplied(const SafetyRules::Verdict &verdict, const QUuid &task) = 0;

    // The Maestro's team gate; true when it took care of the request.
    virtual bool gateTeamRequest(const ApprovalRequest &request, const QUuid &task, const QString &requestPath) = 0;

    // Raises the question to the user.
    virtual void askUser(const ApprovalRequest &request, const QUuid &task, const QString &requestPath) = 0;
};

// The app's side of the permission channel: one pass over the approvals
// folder, run at the start of every bridge poll on the main thread.
class ApprovalDesk
{
public:
    explicit ApprovalDesk(QString folder);

    QString folder() const { return m_folder; }

    // Looks at every waiting request once and answers it by the project's
    // rules, the gate, an empty answer, or a question to the user.
    void poll(ApprovalHost &host);

    // The task a request path belongs to: the first 36 characters of its
    // last component, when they are a task id.
    static std::optional<QUuid> taskOf(const QString &requestPath);

private:
    QString m_folder;
    // Requests answered at once whose ".req" the hook has not removed yet:
    // not examined (nor flashed, nor answered) a second time.
    QSet<QString> m_answered;
};
