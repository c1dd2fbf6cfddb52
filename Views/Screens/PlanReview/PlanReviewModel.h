#pragma once

// The island's plan review: the plan an agent in plan-first mode sent, who
// sent it, and the three ways out (approve, ask for changes with a written
// request, open the task). It shows while the island's decision is the
// first pending one and carries a plan; the request being written and
// whether its field is open belong to the decision on screen and start
// afresh with the next one. Answers go through the store's one plan answer.

#include "PlanBlockListModel.h"
#include "Store/LiveRecords.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct StoreParts;
struct TaskItem;

class PlanReviewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString decisionId READ decisionId NOTIFY changed)
    Q_PROPERTY(QString taskId READ taskId NOTIFY changed)
    Q_PROPERTY(bool taskFound READ taskFound NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(int more READ more NOTIFY changed)
    Q_PROPERTY(QString moreText READ moreText NOTIFY changed)
    Q_PROPERTY(QString plan READ plan NOTIFY changed)
    Q_PROPERTY(int boxHeight READ boxHeight NOTIFY changed)
    Q_PROPERTY(PlanBlockListModel *blocks READ blocks CONSTANT)
    Q_PROPERTY(bool openShown READ openShown NOTIFY changed)
    Q_PROPERTY(QString approveHelp READ approveHelp NOTIFY changed)
    Q_PROPERTY(QString changesHelp READ changesHelp CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)
    Q_PROPERTY(QString feedback READ feedback WRITE setFeedback NOTIFY feedbackChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY feedbackChanged)
    Q_PROPERTY(QString sendKeys READ sendKeys CONSTANT)

public:
    explicit PlanReviewModel(QObject *parent = nullptr);

    // The plan box's height in points: 18 per row plus 24, within 70 and
    // 300. Each line of the plan is a row per 74 characters begun, and at
    // least one.
    static int boxHeight(const QString &plan);
    // The approve button's tooltip: the mode the agent is let out into.
    static QString approveHelp(const StoreParts &store, const std::optional<TaskItem> &task);

    bool shown() const { return m_decision.has_value(); }
    QString decisionId() const;
    QString taskId() const;
    bool taskFound() const;
    QString title() const;
    QString subtitle() const;
    int more() const { return m_more; }
    QString moreText() const;
    QString plan() const;
    int boxHeight() const { return boxHeight(plan()); }
    PlanBlockListModel *blocks() { return &m_blocks; }
    bool openShown() const;
    QString approveHelp() const;
    QString changesHelp() const;
    QString placeholder() const;
    bool asking() const { return m_asking; }
    QString feedback() const { return m_feedback; }
    void setFeedback(const QString &text);
    bool canSend() const { return !m_feedback.trimmed().isEmpty(); }
    QString sendKeys() const;

    // "Aprovar o plano".
    Q_INVOKABLE void approve();
    // "Pedir mudanças" opens the request field, "Cancelar" closes it; what
    // was typed stays for the next opening.
    Q_INVOKABLE void askChanges();
    Q_INVOKABLE void cancel();
    // "Mandar pro agente", or submitting the field: sends the request for
    // changes; nothing while it is blank.
    Q_INVOKABLE void sendChanges();
    // "Abrir": the decision's task in the main window.
    Q_INVOKABLE void openTask();

Q_SIGNALS:
    void changed();
    void askingChanged();
    void feedbackChanged();

private:
    StoreParts store() const;
    void refresh();
    void setAsking(bool asking);
    std::optional<TaskItem> task() const;

    std::optional<Decision> m_decision;
    int m_more = 0;
    bool m_asking = false;
    QString m_feedback;
    PlanBlockListModel m_blocks;
};
