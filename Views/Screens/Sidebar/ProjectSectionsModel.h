#pragma once

// The sidebar's project sections: one row per open project in the store's
// order, with what its header shows (name, task count, fold state, the
// review-all count and its texts). A change to one project's tasks is one
// dataChanged of that project's row; the other sections keep their rows.

#include "Store/StoreParts.h"

#include "Shared/StoreListModel.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include "Shared/BatchedRun.h"

class AppStore;

class ProjectSectionsModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role {
        IdRole = Qt::UserRole,
        NameRole,
        ExpandedRole,
        TaskCountRole,
        ReviewCountRole,
        ReviewHelpRole,
        ReviewNameRole,
    };
    Q_ENUM(Role)

    struct Row
    {
        QUuid id;
        QString name;
        bool expanded = true;
        int taskCount = 0;
        int reviewCount = 0;
        bool operator==(const Row &) const = default;
    };

    ProjectSectionsModel(); // follows AppStore::shared()
    explicit ProjectSectionsModel(const StoreParts &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The review-all button's tooltip and accessible name for a count.
    static QString reviewHelp(int count);
    static QString reviewName(int count);

private:
    void sync();

    StoreParts m_store;
    // Recomputed once for a batch of the tasks' changes.
    BatchedRun m_batched{[this] { sync(); }};
    QList<Row> m_rows;
};
