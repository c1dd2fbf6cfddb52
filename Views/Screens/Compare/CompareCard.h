#pragma once

// What one task's card on the comparison screen says: its title, the
// summary, the meta line (first or second, agent, own steps, line totals of
// its side once loaded) and whether it can be kept.

#include "Model/TaskItem.h"
#include "Store/StoreParts.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CompareCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the comparison's model")
    Q_PROPERTY(QString taskId READ taskId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString ordinal READ ordinal CONSTANT)
    Q_PROPERTY(QString agent READ agent NOTIFY changed)
    Q_PROPERTY(QString stepsText READ stepsText NOTIFY changed)
    Q_PROPERTY(bool hasTotals READ hasTotals NOTIFY changed)
    Q_PROPERTY(QString addedText READ addedText NOTIFY changed)
    Q_PROPERTY(QString deletedText READ deletedText NOTIFY changed)
    Q_PROPERTY(bool canKeep READ canKeep NOTIFY changed)
    Q_PROPERTY(QString keepHelp READ keepHelp NOTIFY changed)

public:
    CompareCard(bool first, QObject *parent = nullptr);

    QString taskId() const { return m_taskId; }
    QString title() const { return m_title; }
    QString summary() const { return m_summary; }
    QString ordinal() const;
    QString agent() const { return m_agent; }
    QString stepsText() const;
    bool hasTotals() const { return m_totals.has_value(); }
    QString addedText() const;
    QString deletedText() const;
    // A task is kept for the work it did itself: a fork whose steps are all
    // its origin's has nothing of its own to take into the project.
    bool canKeep() const { return m_ownSteps > 0; }
    QString keepHelp() const;

    struct Totals
    {
        qint64 added = 0;
        qint64 deleted = 0;
        bool operator==(const Totals &) const = default;
    };

    // The task as the store holds it now (none: the card says nothing) and
    // its side's totals (none while nothing is loaded).
    void show(const StoreParts &store, const std::optional<TaskItem> &task, const std::optional<Totals> &totals);

Q_SIGNALS:
    void changed();

private:
    bool m_first;
    QString m_taskId;
    QString m_title;
    QString m_summary;
    QString m_agent;
    qsizetype m_ownSteps = 0;
    std::optional<Totals> m_totals;
};
