#pragma once

// One table of the costs sheet: its rows as the sheet shows them (name,
// detail, agent mark, token and cache cells, amount and its hint). The
// sheet hands it rows; it never reads the store.

#include "Costs/CostReport.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class CostRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each table comes from the costs sheet's model.")

public:
    enum Role {
        NameRole = Qt::UserRole,
        DetailRole,
        AgentRole,
        TokensRole,
        CacheRole,
        CostRole,
        HintRole,
    };
    Q_ENUM(Role)

    explicit CostRowsModel(bool shortNames, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<CostReport::Row> &rows);
    const QList<CostReport::Row> &rows() const { return m_rows; }

private:
    bool m_shortNames = false;
    QList<CostReport::Row> m_rows;
};
