#pragma once

// A list model's values under one role name, top to bottom, as text: what a
// view bound to that role would show.

#include <QAbstractItemModel>
#include <QByteArray>
#include <QStringList>

inline QStringList column(const QAbstractItemModel &model, const QByteArray &roleName)
{
    const int role = model.roleNames().key(roleName, -1);
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.data(model.index(row, 0), role).toString());
    return out;
}
