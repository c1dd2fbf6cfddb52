#pragma once

// The four compose modes as the mode switch lists them: value, title and
// symbol, in the switch's order.

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class ComposeModeListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { ValueRole = Qt::UserRole, TitleRole, SymbolRole };
    Q_ENUM(Role)

    struct Mode
    {
        QString value;
        QString title;
        QString symbol;
    };
    static const QList<Mode> &modes();

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
