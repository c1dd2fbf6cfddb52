#pragma once

// The crew of a Maestro task in its expanded card: the tasks it delegated
// that are not archived, in store order, each with the tooltip naming its
// agent and its state. Rows follow the store by id.

#include "Model/TaskStatus.h"
#include "Shared/StoreListModel.h"

#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class AppStore;

class CrewListModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The expanded card owns its crew")

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, TooltipRole };

    struct Row
    {
        QUuid id;
        QString title;
        QString tooltip;
        bool operator==(const Row &) const = default;
    };

    using StoreListModel::StoreListModel;

    // "Trabalhando", "Precisa de você", "Pronto pra revisar", "Parado".
    static QString statusWord(TaskStatus status);

    void follow(const AppStore *store, const QUuid &maestroID);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};
