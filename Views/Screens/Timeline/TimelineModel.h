#pragma once

// The step timeline of one task, named by `taskId`: the dock's pill (its
// marks, the current step's label and summary, which actions apply and
// their words), the hover card of the step under the pointer, the latest
// rewind the sweep plays, and the track's bars and ruler. Follows the task,
// the step shown (selected task, turn and tab), the task's forks and its
// rewinds; its actions go to the store's step operations.

#include "Shared/FollowedTask.h"
#include "TimelineListModels.h"

#include "Store/LiveRecords.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class TimelineModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(TimelineStepsModel *steps READ steps CONSTANT)
    Q_PROPERTY(TimelineTicksModel *ticks READ ticks CONSTANT)

    Q_PROPERTY(int stepCount READ stepCount NOTIFY changed)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY changed)
    Q_PROPERTY(qint64 currentIndex READ currentIndex NOTIFY changed)
    // "3 · <title>" of the step shown.
    Q_PROPERTY(QString currentLabel READ currentLabel NOTIFY changed)
    // The row of the step shown, else the last; -1 without steps.
    Q_PROPERTY(int focusRow READ focusRow NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(bool atLatest READ atLatest NOTIFY changed)
    Q_PROPERTY(bool canRestore READ canRestore NOTIFY changed)
    Q_PROPERTY(bool canFork READ canFork NOTIFY changed)
    Q_PROPERTY(QString restoreHelp READ restoreHelp NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(QString confirmAction READ confirmAction NOTIFY changed)
    // "running", "waiting", "review" or "idle".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY changed)
    Q_PROPERTY(double panelWidth READ panelWidth NOTIFY changed)

    // Words that do not depend on the task.
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QString forkHelp READ forkHelp CONSTANT)
    Q_PROPERTY(QString cameraHelp READ cameraHelp CONSTANT)
    Q_PROPERTY(QString openHelp READ openHelp CONSTANT)
    Q_PROPERTY(QString closeHelp READ closeHelp CONSTANT)
    Q_PROPERTY(QString confirmMessage READ confirmMessage CONSTANT)
    Q_PROPERTY(QString toggleKeys READ toggleKeys CONSTANT)

    // The step under the pointer (its index, -1 for none) and its card.
    Q_PROPERTY(int hovered READ hovered NOTIFY hoveredChanged)
    Q_PROPERTY(int hoveredRow READ hoveredRow NOTIFY hoveredChanged)
    Q_PROPERTY(QString cardBadge READ cardBadge NOTIFY hoveredChanged)
    Q_PROPERTY(bool cardRestore READ cardRestore NOTIFY hoveredChanged)
    Q_PROPERTY(QString cardTime READ cardTime NOTIFY hoveredChanged)
    Q_PROPERTY(QString cardAdded READ cardAdded NOTIFY hoveredChanged)
    Q_PROPERTY(QString cardDeleted READ cardDeleted NOTIFY hoveredChanged)
    Q_PROPERTY(int cardAddedCount READ cardAddedCount NOTIFY hoveredChanged)
    Q_PROPERTY(int cardDeletedCount READ cardDeletedCount NOTIFY hoveredChanged)
    Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY hoveredChanged)
    Q_PROPERTY(bool cardShowsBar READ cardShowsBar NOTIFY hoveredChanged)
    Q_PROPERTY(QString cardBarLabel READ cardBarLabel NOTIFY hoveredChanged)

    // The task's latest rewind: its id ("" for none), the row the sweep
    // starts at (the step it left, else the rightmost mark) and the row it
    // goes to (-1: no sweep).
    Q_PROPERTY(QString rewindId READ rewindId NOTIFY rewindChanged)
    Q_PROPERTY(int rewindFromRow READ rewindFromRow NOTIFY rewindChanged)
    Q_PROPERTY(int rewindToRow READ rewindToRow NOTIFY rewindChanged)

public:
    explicit TimelineModel(QObject *parent = nullptr);

    QString taskId() const { return m_followed->idText(); }
    void setTaskId(const QString &id);
    TimelineStepsModel *steps() const { return m_steps; }
    TimelineTicksModel *ticks() const { return m_ticks; }

    int stepCount() const { return int(m_steps->rows().size()); }
    bool hasCurrent() const { return m_current.has_value(); }
    qint64 currentIndex() const { return m_current ? m_current->index : 0; }
    QString currentLabel() const;
    int focusRow() const;
    QString summary() const { return m_summary; }
    bool atLatest() const { return m_atLatest; }
    bool canRestore() const { return m_current && !m_atLatest; }
    bool canFork() const { return m_current.has_value(); }
    QString restoreHelp() const;
    QString confirmTitle() const;
    QString confirmAction() const;
    QString status() const { return m_status; }
    double contentWidth() const { return m_contentWidth; }
    double panelWidth() const;

    static QString emptyText();
    static QString forkHelp();
    static QString cameraHelp();
    static QString openHelp();
    static QString closeHelp();
    static QString confirmMessage();
    static QString toggleKeys();

    int hovered() const { return m_hovered ? int(*m_hovered) : -1; }
    int hoveredRow() const;
    QString cardBadge() const;
    bool cardRestore() const;
    QString cardTime() const;
    QString cardAdded() const;
    QString cardDeleted() const;
    int cardAddedCount() const;
    int cardDeletedCount() const;
    QString cardTitle() const;
    bool cardShowsBar() const;
    QString cardBarLabel() const;

    QString rewindId() const;
    int rewindFromRow() const;
    int rewindToRow() const;
    // Seconds since the rewind was asked for (the store's clock); a large
    // number when there is none.
    Q_INVOKABLE double rewindAge() const;

    // The pointer entered (true) or left (false) the mark of a step. Leaving
    // a mark clears only its own hover, so a neighbour's is kept whichever
    // event comes first.
    Q_INVOKABLE void hover(int stepIndex, bool entered);
    // A mark or bar was clicked: that step is shown on the changes tab.
    Q_INVOKABLE void select(int stepIndex);
    // Puts the copy back to the step shown (its current state saved first).
    Q_INVOKABLE void restore();
    // A new task from the step shown.
    Q_INVOKABLE void fork();
    // Saves the copy as a step now (nothing for a Maestro or demo task).
    Q_INVOKABLE void snapshot();

Q_SIGNALS:
    void taskIdChanged();
    void changed();
    void hoveredChanged();
    void rewindChanged();

private:
    void refresh();
    const TimelineRow *hoveredStep() const;

    FollowedTask *m_followed = new FollowedTask(this);
    TimelineStepsModel *m_steps = new TimelineStepsModel(this);
    TimelineTicksModel *m_ticks = new TimelineTicksModel(this);
    QTimer m_freshness;

    std::optional<Turn> m_current;
    bool m_atLatest = true;
    QString m_summary;
    QString m_status;
    double m_contentWidth = 0;
    std::optional<qint64> m_hovered;
    std::optional<RewindEvent> m_rewind;
    qsizetype m_lastCount = 0;
};
