#pragma once

// What the branch bar under a task's terminal shows, followed by id: the
// project's branch and the task's branch, the task's line changes, and the
// one action that fits the work now (deliver it, update its pull request,
// or nothing), with the pull-request badge's name, state word and help.

#include "Model/TaskItem.h"
#include "Shared/FollowedTask.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppStore;

class BranchBarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(QString target READ targetLabel NOTIFY changed)
    Q_PROPERTY(QString branch READ branch NOTIFY changed)
    Q_PROPERTY(int added READ added NOTIFY changed)
    Q_PROPERTY(int deleted READ deleted NOTIFY changed)
    Q_PROPERTY(QString branchTooltip READ branchTooltip NOTIFY changed)
    Q_PROPERTY(QString action READ action NOTIFY changed)
    Q_PROPERTY(QString deliverKind READ deliverKind NOTIFY changed)
    Q_PROPERTY(bool newSteps READ newSteps NOTIFY changed)
    Q_PROPERTY(QString prName READ prName NOTIFY changed)
    Q_PROPERTY(QString prState READ prState NOTIFY changed)
    Q_PROPERTY(QString prStateColor READ prStateColor NOTIFY changed)
    Q_PROPERTY(QString prTooltip READ prTooltip NOTIFY changed)
    Q_PROPERTY(bool updatingPullRequest READ updatingPullRequest NOTIFY changed)

public:
    explicit BranchBarModel(QObject *parent = nullptr);

    QString taskId() const;
    void setTaskId(const QString &id);

    QString targetLabel() const;
    QString branch() const { return m_task ? m_task->branch : QString(); }
    int added() const;
    int deleted() const;
    QString branchTooltip() const;
    // "" (nothing), "pr", "delivered" or "deliver".
    QString action() const;
    // "primary" for a task in review, else "secondary".
    QString deliverKind() const;
    bool newSteps() const;
    bool delivered() const;
    bool canDeliver() const;
    QString prName() const;
    QString prState() const;
    // A colour token of the theme ("green", "text3", ...), or "".
    QString prStateColor() const;
    QString prTooltip() const;

    // The pull request's number from its address (".../pull/42/files" → 42).
    static std::optional<qint64> prNumber(const QString &url);

    // The word after the pull request's name and its colour token.
    struct PrWord
    {
        QString text;
        QString color;
        bool operator==(const PrWord &) const = default;
    };
    // From the store's status of the pull request (an empty map while none
    // is known): merged or closed, else how its checks stand; nothing for an
    // open pull request without checks.
    static std::optional<PrWord> prWord(const QVariantMap &status);
    // The badge's help: the checks' summary once a status is known.
    static QString prHelp(const QVariantMap &status);

    // Asks the task's top bar in the same window for the deliver sheet.
    Q_INVOKABLE void deliver(bool inDetachedWindow = false);
    // Opens the pull request in the browser (web addresses only).
    Q_INVOKABLE void openPullRequest();
    // Reads the project checkout's branch again (on the git queue).
    Q_INVOKABLE void loadTarget();
    // Takes the new steps to the open pull request; a failure is shown in
    // the store's alert.
    Q_INVOKABLE void updatePullRequest();
    bool updatingPullRequest() const { return m_updating; }

Q_SIGNALS:
    void taskIdChanged();
    void changed();
    // The branch name was read (or found missing).
    void targetLoaded();

private:
    void refresh();
    AppStore *store() const;
    QVariantMap status() const;

    FollowedTask *m_followed = new FollowedTask(this);
    std::optional<TaskItem> m_task;
    std::optional<QString> m_target;
    quint64 m_load = 0;
    bool m_updating = false;
};
