#pragma once

// What the island's expanded card shows for one task, followed by id: who
// works on what (name, title, status line and its colour), whether the
// activity column shows and since when it counts, the fact chips of an
// ordinary task, the last message, a Maestro's crew, and whether "Abrir"
// is offered.

#include "CrewListModel.h"
#include "Store/StoreParts.h"

#include "Model/TaskItem.h"
#include "Shared/FollowedTask.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ExpandedCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY changed)
    Q_PROPERTY(bool maestro READ maestro NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(bool activityShown READ activityShown NOTIFY changed)
    Q_PROPERTY(QDateTime runningSince READ runningSince NOTIFY changed)
    Q_PROPERTY(QString stepChip READ stepChip NOTIFY changed)
    Q_PROPERTY(bool linesShown READ linesShown NOTIFY changed)
    Q_PROPERTY(QString linesChip READ linesChip NOTIFY changed)
    Q_PROPERTY(QString branchChip READ branchChip NOTIFY changed)
    Q_PROPERTY(bool tokensShown READ tokensShown NOTIFY changed)
    Q_PROPERTY(QString tokensChip READ tokensChip NOTIFY changed)
    Q_PROPERTY(QString lastMessage READ lastMessage NOTIFY changed)
    Q_PROPERTY(CrewListModel *crew READ crew CONSTANT)
    Q_PROPERTY(int crewCount READ crewCount NOTIFY changed)
    Q_PROPERTY(bool openShown READ openShown NOTIFY changed)
    // The task's project is closed: the line that says so, and the reopen
    // button's word and full name; empty while the project is open.
    Q_PROPERTY(QString closedNote READ closedNote NOTIFY changed)
    Q_PROPERTY(QString reopenWord READ reopenWord CONSTANT)
    Q_PROPERTY(QString reopenName READ reopenName NOTIFY changed)

public:
    explicit ExpandedCardModel(QObject *parent = nullptr);

    // The task's one-line status, as the island words it.
    static QString statusLine(const TaskItem &task, const StoreParts &store);
    // "12:05" below an hour, "1:02:03" from there; negative counts as 0.
    static QString clock(qint64 seconds);

    QString taskId() const;
    void setTaskId(const QString &id);

    bool exists() const { return m_task.has_value(); }
    bool maestro() const { return m_task && m_task->isMaestro(); }
    QString title() const { return m_task ? m_task->title : QString(); }
    QString status() const { return m_task ? m_task->statusText() : QStringLiteral("idle"); }
    QString statusLine() const { return m_line; }
    bool activityShown() const { return m_since.isValid(); }
    QDateTime runningSince() const { return m_since; }
    QString stepChip() const;
    bool linesShown() const;
    QString linesChip() const;
    QString branchChip() const { return m_task ? m_task->branch : QString(); }
    bool tokensShown() const { return m_task && m_task->tokens.has_value(); }
    QString tokensChip() const;
    QString lastMessage() const;
    CrewListModel *crew() { return &m_crew; }
    int crewCount() const { return m_crew.rowCount(); }
    bool openShown() const { return m_task && !m_selected; }
    QString closedNote() const { return m_closedNote; }
    static QString reopenWord();
    QString reopenName() const { return m_reopenName; }

    // The work clock now: the time since the running stretch began.
    Q_INVOKABLE QString clockNow() const;
    // "Abrir" and a crew entry.
    Q_INVOKABLE void open(const QString &taskID);
    // "Reabrir": reopens the task's closed project and opens the task.
    Q_INVOKABLE void reopen();

Q_SIGNALS:
    void taskIdChanged();
    void changed();

private:
    StoreParts store() const;
    void refresh();

    FollowedTask *m_followed = new FollowedTask(this, FollowedTask::Reach::anyTask);
    std::optional<TaskItem> m_task;
    QString m_line;
    QDateTime m_since;
    bool m_selected = false;
    QString m_closedNote;
    QString m_reopenName;
    CrewListModel m_crew;
};
