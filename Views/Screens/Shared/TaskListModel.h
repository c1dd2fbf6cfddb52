#pragma once

// The store's tasks as rows, in the store's order, archived ones included
// (screens filter what they show). One task's change is one dataChanged of
// its row; a change to the list moves, inserts and removes rows by id.
// The meta line is the agent's name and the status in words ("Claude ·
// Trabalhando").

#include "StoreListModel.h"

#include "Model/TaskItem.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppStore;

class TaskListModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The tasks are shared: use Models.tasks.")

public:
    enum Role {
        IdRole = Qt::UserRole,
        ProjectIdRole,
        ParentIdRole,
        TitleRole,
        StatusRole,
        StatusLabelRole,
        AgentRole,
        AgentLabelRole,
        BranchRole,
        SummaryRole,
        StepsRole,
        AddedRole,
        DeletedRole,
        ArchivedRole,
        MaestroRole,
        DemoRole,
        CreatedAtRole,
        LastActivityRole,
        MetaRole,
    };
    Q_ENUM(Role)

    explicit TaskListModel(AppStore *store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows the task of this row.
    Q_INVOKABLE void open(int row);

private:
    void taskChanged(const QUuid &id);
    void listChanged();

    QPointer<AppStore> m_store;
    QList<TaskItem> m_rows;
};
