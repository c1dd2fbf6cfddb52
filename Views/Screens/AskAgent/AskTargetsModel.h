#pragma once

// The tasks a page can be sent to from a general tab: the store's tasks in
// their stored order, without the archived ones and those of the
// demonstration; each reads its title, " · " and its agent's name.

#include "Shared/StoreListModel.h"
#include "Store/StoreParts.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

struct AskTargetRow
{
    QUuid id;
    QString label;
    bool operator==(const AskTargetRow &) const = default;
};

class AskTargetsModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the ask-agent sheet's model")

public:
    enum Role { TaskIdRole = Qt::UserRole + 1, LabelRole };
    Q_ENUM(Role)

    using StoreListModel::StoreListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The offered tasks of the store, now.
    static QList<AskTargetRow> offered(const StoreParts &store);
    void setRows(const QList<AskTargetRow> &rows);
    const QList<AskTargetRow> &rows() const { return m_rows; }
    // The row of a task, -1 when it is not offered.
    int rowOf(const std::optional<QUuid> &task) const;

private:
    QList<AskTargetRow> m_rows;
};
