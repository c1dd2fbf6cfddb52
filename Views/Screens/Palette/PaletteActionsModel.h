#pragma once

// The entries of the palette's side panel of actions, for the row that is
// current: their titles, symbols and key caps, which one is highlighted,
// which is destructive and which is asking to be confirmed. The palette
// (PaletteModel) owns it and sets it; the panel only draws it.

#include "Palette/PaletteItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqml.h>

class PaletteActionsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The palette makes its own actions.")

public:
    enum Role {
        ActionIdRole = Qt::UserRole,
        TitleRole,
        SymbolRole,
        KeysRole,
        DestructiveRole,
        SelectedRole,
        ConfirmingRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A new list (reset when its entries differ, by id) with this entry
    // highlighted and this one asking to be confirmed (-1: none).
    void show(const QList<PaletteAction> &actions, int selected, int confirming);
    const QList<PaletteAction> &actions() const { return m_actions; }

private:
    QList<PaletteAction> m_actions;
    int m_selected = -1;
    int m_confirming = -1;
};
