#pragma once

// One project's tasks as the sidebar lists them: the live tasks in tree
// order, each with its depth and title. The task row follows its task by
// id, so a task that changes without moving in the tree or being renamed
// touches no row here at all.

#include "Shared/StoreListModel.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppStore;

class ProjectTasksModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY projectIdChanged)

public:
    enum Role { IdRole = Qt::UserRole, DepthRole, TitleRole };
    Q_ENUM(Role)

    struct Row
    {
        QUuid id;
        int depth = 0;
        QString title;
        bool operator==(const Row &) const = default;
    };

    explicit ProjectTasksModel(QObject *parent = nullptr); // follows AppStore::shared()
    explicit ProjectTasksModel(AppStore *store, QObject *parent = nullptr);

    QString projectId() const { return m_projectText; }
    void setProjectId(const QString &id);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows the task of this row.
    Q_INVOKABLE void open(int row);

Q_SIGNALS:
    void projectIdChanged();

private:
    void sync();

    QPointer<AppStore> m_store;
    QString m_projectText;
    QUuid m_project;
    QList<Row> m_rows;
};
