#pragma once

// The sidebar's tasks grouped by state as one list: per group a header row
// (status, title, count, folded) followed, while the group is unfolded, by
// one row per task. A task that changes state moves its row; a change
// inside one task (its title, its activity) changes no row here, since the
// task row follows its task by itself.

#include "Store/StoreParts.h"

#include "Shared/StoreListModel.h"

#include "Model/TaskStatus.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include "Shared/BatchedRun.h"


class StateSectionsModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT

    // No group at all: the list shows "Nenhuma tarefa ainda".
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)

public:
    enum Role {
        KindRole = Qt::UserRole, // "header" or "task"
        StatusRole,              // "waiting", "running", "review", "idle"
        TitleRole,
        CountRole,
        FoldedRole,
        AccessibleNameRole,
        TaskIdRole,
    };
    Q_ENUM(Role)

    struct Row
    {
        bool header = false;
        TaskStatus status = TaskStatus::idle;
        int count = 0;
        bool folded = false;
        QUuid id; // the task's, or the header's own
        bool operator==(const Row &) const = default;
    };

    StateSectionsModel();
    explicit StateSectionsModel(const StoreParts &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool empty() const { return m_rows.isEmpty(); }
    QString emptyText() const { return QStringLiteral("Nenhuma tarefa ainda"); }

    // Folds or unfolds the group of this status ("running", ...).
    Q_INVOKABLE void toggle(const QString &status);

    // "Precisa de você, 2 tarefas".
    static QString headerName(const QString &title, int count);

Q_SIGNALS:
    void emptyChanged();

private:
    void sync();

    StoreParts m_store;
    // Recomputed once for a batch of the tasks' changes.
    BatchedRun m_batched{[this] { sync(); }};
    QList<Row> m_rows;
};
