#pragma once

// The store's tasks as rows, in the store's order, archived ones included
// (screens filter what they show). One task's change is one dataChanged of
// its row that names the roles it changed (none at all when it changed
// nothing the rows show); a change to the list moves, inserts and removes
// rows by id. The meta line is the agent's name and the status in words
// ("Claude · Trabalhando").
//
// Other screens' lists that hold task ids read a task's facts here by
// `indexOf(id)`, so each is worked out once.

#include "Store/StoreParts.h"
#include "StoreListModel.h"

#include "Model/TaskItem.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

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
        AgentNameRole, // as its profile names it
        TodosRole,     // a TodoProgress, or nothing without a todo list
    };
    Q_ENUM(Role)

    explicit TaskListModel(const StoreParts &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of this task, or an invalid index when it has none.
    QModelIndex indexOf(const QUuid &id) const;
    // The task of this row; null for none.
    QUuid idAt(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].id : QUuid(); }

    // Shows the task of this row.
    Q_INVOKABLE void open(int row);

private:
    void taskChanged(const QUuid &id);
    void listChanged();
    QVariant value(const TaskItem &task, int role) const;
    QList<int> changedRoles(const TaskItem &before, const TaskItem &after) const;
    auto changes() const
    {
        return [this](const TaskItem &before, const TaskItem &after) -> std::optional<QList<int>> {
            return changedRoles(before, after);
        };
    }

    StoreParts m_store;
    QList<TaskItem> m_rows;
    // Row by id, made again on first use after rows came, went or moved.
    mutable QHash<QUuid, int> m_rowOf;
    mutable bool m_rowOfStale = true;
};
