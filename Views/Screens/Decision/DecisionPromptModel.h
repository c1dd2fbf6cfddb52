#pragma once

// What the island's decision prompt shows for one task and what its buttons
// do: the decision the island puts on screen (the answer being confirmed,
// else the first pending one), its question, detail and reason, the answer
// buttons with their titles, keys and tooltips, the count of other
// decisions, and the frozen confirmation once the answer landed. Every
// answer goes through the one answer path, once per decision.

#include "Model/TaskItem.h"
#include "Shared/FollowedTask.h"
#include "Store/LiveRecords.h"
#include "Store/StoreParts.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class DecisionPromptModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    // A decision of this task is on screen (pending or being confirmed).
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString decisionId READ decisionId NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(bool taskFound READ taskFound NOTIFY changed)
    Q_PROPERTY(bool maestro READ maestro NOTIFY changed)
    Q_PROPERTY(QString taskTitle READ taskTitle NOTIFY changed)
    Q_PROPERTY(int more READ more NOTIFY changed)
    Q_PROPERTY(bool trustTitleShown READ trustTitleShown NOTIFY changed)
    Q_PROPERTY(QString question READ question NOTIFY changed)
    Q_PROPERTY(bool questionStrong READ questionStrong NOTIFY changed)
    Q_PROPERTY(QString reason READ reason NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool openShown READ openShown NOTIFY changed)
    Q_PROPERTY(bool alwaysShown READ alwaysShown NOTIFY changed)
    Q_PROPERTY(QString allowTitle READ allowTitle NOTIFY changed)
    Q_PROPERTY(QString denyTitle READ denyTitle NOTIFY changed)
    Q_PROPERTY(QString alwaysTooltip READ alwaysTooltip NOTIFY changed)
    Q_PROPERTY(QString allowTooltip READ allowTooltip NOTIFY changed)
    Q_PROPERTY(QString denyTooltip READ denyTooltip NOTIFY changed)
    Q_PROPERTY(QString alwaysKeys READ alwaysKeys CONSTANT)
    Q_PROPERTY(QString allowKeys READ allowKeys CONSTANT)
    Q_PROPERTY(QString denyKeys READ denyKeys CONSTANT)
    // The confirmation: set while the island shows this decision's answer.
    Q_PROPERTY(bool answered READ answered NOTIFY changed)
    Q_PROPERTY(QString answerId READ answerId NOTIFY changed)
    Q_PROPERTY(bool allowDone READ allowDone NOTIFY changed)
    Q_PROPERTY(bool denyDone READ denyDone NOTIFY changed)
    Q_PROPERTY(double alwaysOpacity READ alwaysOpacity NOTIFY changed)
    Q_PROPERTY(double allowOpacity READ allowOpacity NOTIFY changed)
    Q_PROPERTY(double denyOpacity READ denyOpacity NOTIFY changed)

public:
    explicit DecisionPromptModel(QObject *parent = nullptr);

    // The decision the island shows, and the count of the others: the
    // answer being confirmed once its decision left the pending list, else
    // the first pending decision.
    struct OnScreen
    {
        Decision decision;
        bool answered = false;
        bool approve = false;
        QUuid answerID;
        int more = 0;
    };
    static std::optional<OnScreen> onScreen(const StoreParts &store);

    // "Claude needs your permission to use X" reads "Quer usar X".
    static QString questionText(const QString &text);

    QString taskId() const;
    void setTaskId(const QString &id);

    bool shown() const { return m_shown.has_value(); }
    QString decisionId() const;
    QString kind() const;
    QString symbol() const;
    bool taskFound() const { return m_task.has_value(); }
    bool maestro() const { return m_task && m_task->isMaestro(); }
    QString taskTitle() const { return m_task ? m_task->title : QString(); }
    int more() const { return m_shown ? m_shown->more : 0; }
    bool trustTitleShown() const { return is(Decision::Kind::trust); }
    QString question() const;
    bool questionStrong() const;
    QString reason() const;
    bool hasDetail() const { return m_shown && m_shown->decision.detail.has_value(); }
    QString detail() const;
    bool openShown() const;
    bool alwaysShown() const;
    QString allowTitle() const;
    QString denyTitle() const;
    QString alwaysTooltip() const;
    QString allowTooltip() const;
    QString denyTooltip() const;
    QString alwaysKeys() const;
    QString allowKeys() const;
    QString denyKeys() const;
    bool answered() const { return m_shown && m_shown->answered; }
    QString answerId() const;
    bool allowDone() const { return answered() && m_shown->approve; }
    bool denyDone() const { return answered() && !m_shown->approve; }
    double alwaysOpacity() const { return answered() ? 0.35 : 1.0; }
    double allowOpacity() const { return answered() && !m_shown->approve ? 0.35 : 1.0; }
    double denyOpacity() const { return answered() && m_shown->approve ? 0.35 : 1.0; }

    // A button: "always", "allow" or "deny". Answers the decision on screen
    // through the one answer path when it is still pending and not being
    // confirmed; true when an answer went out.
    Q_INVOKABLE bool answer(const QString &key);
    // A button's title once chosen: "Permitir" reads "Permitido".
    Q_INVOKABLE static QString doneTitle(const QString &title);
    // "Abrir": opens the decision's task (nothing while confirming).
    Q_INVOKABLE void openTask();
    // The detail as drawn in a box `width` wide, at most four lines.
    Q_INVOKABLE QString fittedDetail(qreal width, const QFont &font) const;

Q_SIGNALS:
    void taskIdChanged();
    void changed();

private:
    StoreParts store() const;
    void refresh();
    bool is(Decision::Kind k) const { return m_shown && m_shown->decision.kind == k; }
    bool quietKind() const;

    FollowedTask *m_followed = new FollowedTask(this, FollowedTask::Reach::anyTask);
    std::optional<OnScreen> m_shown;
    std::optional<TaskItem> m_task;
    bool m_selected = false;
};
