#pragma once

// One task's row in the sidebar, followed by id: what the row shows (title,
// state, selection, the trailing mark, the tooltip, the fitted meta line)
// and what its click and menu do. Only a change that touches this row's
// facts announces `changed`, so one task's change repaints its row alone.

#include "Store/StoreParts.h"

#include "TaskRow/TaskRowMeta.h"

#include "Model/TaskItem.h"
#include "Design/SecondClock.h"
#include "Shared/FollowedTask.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>


class TaskRowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool showProject READ showProject WRITE setShowProject NOTIFY showProjectChanged)
    // Cells the meta line holds (0 before the line is measured: 26 then).
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    // While true (the row is on screen), the clock ticks.
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)

    Q_PROPERTY(bool exists READ exists NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString agent READ agent NOTIFY changed)
    Q_PROPERTY(bool maestro READ maestro NOTIFY changed)
    Q_PROPERTY(bool selected READ selected NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The trailing mark: "spinner", "bar" or "" (none).
    Q_PROPERTY(QString trailing READ trailing NOTIFY changed)
    Q_PROPERTY(int added READ added NOTIFY changed)
    Q_PROPERTY(int deleted READ deleted NOTIFY changed)
    Q_PROPERTY(QString barHelp READ barHelp NOTIFY changed)
    Q_PROPERTY(QString rowHelp READ rowHelp NOTIFY changed)

    // The fitted meta line; an empty text is a part not shown.
    Q_PROPERTY(QString metaFork READ metaFork NOTIFY lineChanged)
    Q_PROPERTY(QString metaProject READ metaProject NOTIFY lineChanged)
    Q_PROPERTY(QString metaBranch READ metaBranch NOTIFY lineChanged)
    Q_PROPERTY(bool metaDiff READ metaDiff NOTIFY lineChanged)
    Q_PROPERTY(QString metaNote READ metaNote NOTIFY lineChanged)
    Q_PROPERTY(QString metaClock READ metaClock NOTIFY lineChanged)
    // "age", "elapsed", "working" or "waiting".
    Q_PROPERTY(QString clockKind READ clockKind NOTIFY lineChanged)

public:
    TaskRowModel();
    explicit TaskRowModel(const StoreParts &store, QObject *parent = nullptr);

    QString taskId() const;
    void setTaskId(const QString &id);
    bool showProject() const { return m_showProject; }
    void setShowProject(bool on);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    bool live() const { return m_live; }
    void setLive(bool on);

    bool exists() const { return m_task.has_value(); }
    QString title() const { return m_task ? m_task->title : QString(); }
    QString status() const;
    QString agent() const { return m_task ? m_task->agentText() : QString(); }
    bool maestro() const { return m_task && m_task->isMaestro(); }
    bool selected() const { return m_selected; }
    bool busy() const { return m_busy; }
    QString trailing() const;
    int added() const { return int(m_meta.added); }
    int deleted() const { return int(m_meta.deleted); }
    QString barHelp() const;
    QString rowHelp() const { return m_rowHelp; }

    QString metaFork() const { return m_fitted.fork.value_or(QString()); }
    QString metaProject() const { return m_fitted.project.value_or(QString()); }
    QString metaBranch() const { return m_fitted.branch.value_or(QString()); }
    bool metaDiff() const { return m_fitted.diff.has_value(); }
    QString metaNote() const { return m_fitted.note.value_or(QString()); }
    QString metaClock() const { return m_fitted.clock; }
    QString clockKind() const;

    const TaskRowMeta &meta() const { return m_meta; }
    const TaskRowMeta::Fitted &fitted() const { return m_fitted; }

    // A click: opens the task (the caller starts the fly-in first when the
    // row was not the selected one; see flies()).
    Q_INVOKABLE void open();
    // Whether a click starts the fly-in: only on a row not yet selected.
    Q_INVOKABLE bool flies() const { return !m_selected; }
    // The task as the fly-in wants it ({ id, title, agent }).
    Q_INVOKABLE QVariantMap flight() const;
    Q_INVOKABLE void reveal();
    Q_INVOKABLE void saveSnapshot();
    Q_INVOKABLE void restartAgent();
    Q_INVOKABLE void archive();

    // The meta line's facts for a task as a row shows it.
    static TaskRowMeta metaFor(const StoreParts &store, const TaskItem &task, bool showProject);
    // The row's three-line tooltip.
    static QString helpFor(const StoreParts &store, const TaskItem &task);
    // A branch as the meta line shows it: one leading "varnel/" removed.
    static QString shownBranch(const QString &branch);

Q_SIGNALS:
    void taskIdChanged();
    void showProjectChanged();
    void columnsChanged();
    void liveChanged();
    void changed();
    void lineChanged();

private:
    void connectStore();
    void refresh();
    void refreshIfOwnChanged();
    void refit();
    void retime();

    StoreParts m_store;
    FollowedTask *m_followed;
    bool m_showProject = false;
    int m_columns = 0;
    bool m_live = false;
    // A running time changes on the shared second, with every other row's
    // and clock's (one frame of the window a second for all); an age, every
    // half a minute.
    SecondTimer m_second;
    QTimer m_tick;

    std::optional<TaskItem> m_task;
    bool m_selected = false;
    // This task's entries in the store's per-task maps, as last read.
    QString m_seenActivity;
    QDateTime m_seenSince;
    bool m_busy = false;
    TaskRowMeta m_meta;
    QString m_rowHelp;
    TaskRowMeta::Fitted m_fitted;
};
