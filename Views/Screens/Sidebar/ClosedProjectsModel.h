#pragma once

// The closed projects, in the store's order, as the closed-projects list
// shows them: the name and the folder written for display (the home
// folder as "~").

#include "Shared/StoreListModel.h"
#include "Store/StoreParts.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppStore;

class ClosedProjectsModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { IdRole = Qt::UserRole, NameRole, PathRole, MoreNameRole };
    Q_ENUM(Role)

    struct Row
    {
        QUuid id;
        QString name;
        QString path;
        bool operator==(const Row &) const = default;
    };

    ClosedProjectsModel(); // follows AppStore::shared()
    explicit ClosedProjectsModel(const StoreParts &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The folder with the home folder written as "~": only a whole leading
    // folder counts, so "/home/alice" stays as it is for the home "/home/al".
    static QString displayPath(const QString &path, const QString &home);

private:
    void sync();

    StoreParts m_store;
    QList<Row> m_rows;
};
