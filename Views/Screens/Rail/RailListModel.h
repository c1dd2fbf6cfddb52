#pragma once

// The rail's list: by project, each open project's folder icon with its
// tasks below it (only the selected one while the project is folded); by
// state, each state group's dot with its tasks below it (likewise). Rows
// are matched by identity, so a change to one task repaints its row alone
// and folding inserts or removes only the task rows that come or go.
//
// A task row holds only its place; its title, state, agent and Maestro mark
// are read from the shared task rows, whose change of a task is this list's
// change of that task's row.

#include "Store/StoreParts.h"

#include "Shared/StoreListModel.h"

#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include "Shared/BatchedRun.h"

class AppStore;
class TaskListModel;

struct RailRow
{
    enum class Kind { project, state, task };
    Kind kind = Kind::task;
    QUuid key;     // the row's identity
    QString id;    // project id, status name or task id
    QString help;       // a header's; a task's comes from its facts
    QString accessible; // likewise
    bool expanded = false;
    bool selected = false;
    int badge = -1;     // a folded project's task count; -1 for none
    QString tone;       // a project's activity dot or a group's colour; empty for none
    QString project;    // a task's project name, for its tooltip

    bool operator==(const RailRow &) const = default;
};

class RailListModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    // While off, the rows are dropped and the store is not followed.
    Q_PROPERTY(bool following READ following WRITE setFollowing NOTIFY followingChanged)

public:
    enum Role {
        KindRole = Qt::UserRole,
        ItemIdRole,
        HelpRole,
        AccessibleRole,
        ExpandedRole,
        SelectedRole,
        MaestroRole,
        BadgeRole,
        ToneRole,
        AgentRole,
    };
    Q_ENUM(Role)

    RailListModel(); // AppStore::shared()
    explicit RailListModel(const StoreParts &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A click on the row: folds or unfolds a project or a group, or opens
    // a task.
    Q_INVOKABLE void activate(int row);

    // The rows as the store holds things now.
    static QList<RailRow> rows(const StoreParts &store);

    bool following() const { return m_following; }
    void setFollowing(bool on);

Q_SIGNALS:
    void followingChanged();

private:
    void sync();
    void tasksChanged(const QModelIndex &from, const QModelIndex &to, const QList<int> &roles);
    QVariant taskData(const RailRow &row, int role) const;

    StoreParts m_store;
    // Recomputed once for a batch of the tasks' changes.
    BatchedRun m_batched{[this] { sync(); }};
    QPointer<TaskListModel> m_tasks;
    QList<RailRow> m_rows;
    bool m_following = true;
};
