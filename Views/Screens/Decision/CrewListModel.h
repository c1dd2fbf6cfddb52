#pragma once

// The crew of a Maestro task in its expanded card: the tasks it delegated
// that are not archived, in store order, each with the tooltip naming its
// agent and its state. A filter over the shared task rows, so a crew
// member's change is one dataChanged of its row.

#include "Shared/TaskListModel.h"

#include <QSortFilterProxyModel>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class AppStore;

class CrewListModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The expanded card owns its crew")

public:
    enum Role {
        IdRole = TaskListModel::IdRole,
        TitleRole = TaskListModel::TitleRole,
        TooltipRole = TaskListModel::MetaRole,
    };

    explicit CrewListModel(QObject *parent = nullptr);

    // Shows the team of this Maestro (none for a null id) from this store's tasks.
    void follow(AppStore *store, const QUuid &maestroID);

    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    // The number of rows changed.
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_maestro; // as the rows write ids; empty for none
};
