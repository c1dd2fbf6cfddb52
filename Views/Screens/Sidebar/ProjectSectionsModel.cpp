/*
 * Keeps a flat list of project rows in step with the store. The constructor wires three store
 * signals to sync(), which builds the wanted rows from scratch and hands them to syncRows together
 * with the current m_rows. data() then answers from those cached rows, so reading a role never
 * walks the tasks. Changes of projects and of the fold setting run sync() directly, while task
 * changes go through m_batched.
 */
#include "ProjectSectionsModel.h"

#include "Lifecycle/ProjectLifecycle.h"
#include "Store/AppSettings.h"
#include "Store/Catalog.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include <QHash>

ProjectSectionsModel::ProjectSectionsModel()
    : ProjectSectionsModel(StoreParts::shared())
{
}

ProjectSectionsModel::ProjectSectionsModel(const StoreParts &store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (store) {
        connect(store.catalog, &Catalog::projectsChanged, this, &ProjectSectionsModel::sync);
        connect(store.tasks, &TaskRepository::tasksChanged, this, m_batched.requester());
        connect(store.settings, &AppSettings::collapsedProjectsChanged, this, &ProjectSectionsModel::sync);
    }
    // The signals only report later changes, so the first fill has to be asked for here.
    sync();
}

void ProjectSectionsModel::sync()
{
    QList<Row> next;
    // Without a store next stays empty, and the list is synced to no rows.
    if (const StoreParts &store = m_store) {
        const QSet<QUuid> folded = store.settings->collapsedProjects();
        // Each project's tasks ready for review, in one walk over the tasks.
        QHash<QUuid, int> review;
        for (const TaskItem &t : store.tasks->tasks()) {
            if (!t.archived && t.status == TaskStatus::review)
                ++review[t.projectID];
        }
        for (const Project &p : ProjectLifecycle::openProjects(*store.store())) {
            Row row;
            row.id = p.id;
            row.name = p.name;
            // The settings keep the folded projects, so one that was never folded starts expanded.
            row.expanded = !folded.contains(p.id);
            row.taskCount = store.tasks->flattenedCount(p.id);
            // A project without an entry in the hash gets 0. With two tasks in review, one of them
            // archived, the count is 1.
            row.reviewCount = review.value(p.id);
            next.append(row);
        }
    }
    // The id tells which old row a new one continues, so a renamed or recounted project is still
    // the same row.
    syncRows(m_rows, next, [](const Row &r) { return r.id; });
}

int ProjectSectionsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ProjectSectionsModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return idText(row.id);
    case NameRole:
        return row.name;
    case ExpandedRole:
        return row.expanded;
    case TaskCountRole:
        return row.taskCount;
    case ReviewCountRole:
        return row.reviewCount;
    case ReviewHelpRole:
        // Both review texts are made from the count when asked for, so Row need not hold them and
        // comparing two rows by reviewCount covers them too.
        return reviewHelp(row.reviewCount);
    case ReviewNameRole:
        return reviewName(row.reviewCount);
    default:
        return {};
    }
}

QHash<int, QByteArray> ProjectSectionsModel::roleNames() const
{
    return {{IdRole, "projectId"},         {NameRole, "name"},
            {ExpandedRole, "expanded"},    {TaskCountRole, "taskCount"},
            {ReviewCountRole, "reviewCount"}, {ReviewHelpRole, "reviewHelp"},
            {ReviewNameRole, "reviewName"}};
}

QString ProjectSectionsModel::reviewHelp(int count)
{
    // One task gets its own wording without a number. Zero takes the plural form below.
    if (count == 1)
        return QStringLiteral("Marcar a tarefa pronta como revisada");
    return QStringLiteral("Marcar as ") + QString::number(count)
           + QStringLiteral(" tarefas prontas como revisadas");
}

QString ProjectSectionsModel::reviewName(int count)
{
    if (count == 1)
        return QStringLiteral("Marcar 1 tarefa como revisada");
    return QStringLiteral("Marcar ") + QString::number(count) + QStringLiteral(" tarefas como revisadas");
}
