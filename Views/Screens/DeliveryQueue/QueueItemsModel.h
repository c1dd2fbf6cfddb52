#pragma once

// The running face's rows: one per queued item, numbered from 1, with its
// state's symbol, line and extra control.

#include "Shared/StoreListModel.h"

#include <QUuid>
#include <QtQml/qqmlregistration.h>

struct QueueItemRow
{
    QUuid id;
    QString number;
    QString title;
    bool taskKnown = false;
    QString state;     // raw state name
    QString icon;      // empty while running (a spinner)
    QString tone;      // green, amber, red, blue, muted
    QString line;
    QString prAddress; // openable pull-request address, else empty
    QString agentTask; // the task "Ver agente" opens, else empty
    bool operator==(const QueueItemRow &) const = default;
};

class QueueItemsModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the queue sheet model")
public:
    enum Role {
        IdRole = Qt::UserRole + 1, NumberRole, TitleRole, TaskKnownRole, StateRole, IconRole, ToneRole,
        LineRole, PrAddressRole, AgentTaskRole
    };
    using StoreListModel::StoreListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<QueueItemRow> &rows) { syncRows(m_rows, rows, [](const auto &r) { return r.id; }); }
    const QList<QueueItemRow> &rows() const { return m_rows; }

private:
    QList<QueueItemRow> m_rows;
};
