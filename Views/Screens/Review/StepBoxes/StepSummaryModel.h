#pragma once

// What the step summary card shows for one step of a task: its badge, time
// and counts, its title, what was asked and answered, where a restore went
// back to and the second opinion. Agent text is handed over as plain text,
// for views that show it as such.

#include "StepRef.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class StepSummaryModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY idsChanged)
    Q_PROPERTY(QString turnId READ turnId WRITE setTurnId NOTIFY idsChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
    Q_PROPERTY(bool latest READ latest NOTIFY changed)
    Q_PROPERTY(QString time READ time NOTIFY changed)
    Q_PROPERTY(int added READ added NOTIFY changed)
    Q_PROPERTY(int deleted READ deleted NOTIFY changed)
    Q_PROPERTY(QString addedText READ addedText NOTIFY changed)
    Q_PROPERTY(QString deletedText READ deletedText NOTIFY changed)
    Q_PROPERTY(bool barShown READ barShown NOTIFY changed)
    Q_PROPERTY(QString barLabel READ barLabel NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool promptShown READ promptShown NOTIFY changed)
    Q_PROPERTY(QString prompt READ prompt NOTIFY changed)
    Q_PROPERTY(bool replyShown READ replyShown NOTIFY changed)
    Q_PROPERTY(QString reply READ reply NOTIFY changed)
    Q_PROPERTY(bool restoreShown READ restoreShown NOTIFY changed)
    Q_PROPERTY(QString restoreNote READ restoreNote NOTIFY changed)
    Q_PROPERTY(bool reviewShown READ reviewShown NOTIFY changed)
    Q_PROPERTY(QString reviewLabel READ reviewLabel NOTIFY changed)
    Q_PROPERTY(QString reviewText READ reviewText NOTIFY changed)

public:
    explicit StepSummaryModel(QObject *parent = nullptr);

    QString taskId() const { return m_ref.taskId(); }
    QString turnId() const { return m_ref.turnId(); }
    void setTaskId(const QString &id);
    void setTurnId(const QString &id);

    bool shown() const { return m_turn.has_value(); }
    QString badge() const;
    bool latest() const { return m_latest; }
    QString time() const;
    int added() const;
    int deleted() const;
    QString addedText() const;
    QString deletedText() const;
    bool barShown() const { return m_turn && m_turn->files > 0; }
    // What a screen reader says of the change bar.
    QString barLabel() const;
    QString title() const { return m_turn ? m_turn->title() : QString(); }
    bool promptShown() const;
    QString prompt() const { return promptShown() ? *m_turn->prompt : QString(); }
    bool replyShown() const;
    QString reply() const { return replyShown() ? *m_turn->summary : QString(); }
    bool restoreShown() const { return m_turn && m_turn->kind == TurnKind::restore; }
    QString restoreNote() const;
    bool reviewShown() const { return m_turn && m_turn->review.has_value(); }
    QString reviewLabel() const;
    QString reviewText() const { return reviewShown() ? m_turn->review->text : QString(); }

Q_SIGNALS:
    void idsChanged();
    void changed();

private:
    void refresh();

    StepRef m_ref{this};
    std::optional<Turn> m_turn;
    bool m_latest = false;
};
