#pragma once

// One project's tasks as the sidebar lists them: the live tasks in tree
// order (the store's), each with its depth and title. The rows hold only
// ids and depths; a task's title is read from the shared task rows, and
// their change of a title is this list's change of that row. The task row
// follows its task by id, so a task that changes without moving in the
// tree or being renamed touches no row here at all.

#include "Shared/StoreListModel.h"
#include "Store/StoreParts.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include "Shared/BatchedRun.h"

class AppStore;
class TaskListModel;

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
        bool operator==(const Row &) const = default;
    };

    ProjectTasksModel(); // follows AppStore::shared()
    explicit ProjectTasksModel(const StoreParts &store, QObject *parent = nullptr);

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
    void tasksChanged(const QModelIndex &from, const QModelIndex &to, const QList<int> &roles);

    StoreParts m_store;
    // Recomputed once for a batch of the tasks' changes.
    BatchedRun m_batched{[this] { sync(); }};
    QPointer<TaskListModel> m_tasks;
    QString m_projectText;
    QUuid m_project;
    QList<Row> m_rows;
};
