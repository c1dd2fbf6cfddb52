#pragma once

// The replayed browser flows of one step, one row per flow in the order
// stored in the step: its name, whether it passed and the runner's message.
// Read only; a step without flow results has no rows and the box is not
// shown.

#include "StepRef.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class FlowsBoxModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY idsChanged)
    Q_PROPERTY(QString turnId READ turnId WRITE setTurnId NOTIFY idsChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, PassedRole, MessageRole, SymbolRole };
    Q_ENUM(Role)

    explicit FlowsBoxModel(QObject *parent = nullptr);

    QString taskId() const { return m_ref.taskId(); }
    QString turnId() const { return m_ref.turnId(); }
    void setTaskId(const QString &id);
    void setTurnId(const QString &id);
    bool shown() const { return !m_rows.isEmpty(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void idsChanged();
    void shownChanged();

private:
    void refresh();

    StepRef m_ref{this};
    QList<FlowResult> m_rows;
};
