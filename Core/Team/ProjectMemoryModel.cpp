/*
 * Keeps a cached list of lines in step with the memory text of one project in the store and serves
 * it as rows. A new project id and every projectsChanged signal lead to follow(), which reads the
 * memory again, compares it with the cache and reports just the stretch that differs. remove()
 * edits the store and leaves the cache alone, so a row goes away only when follow() next runs.
 */
#include "Team/ProjectMemoryModel.h"

#include "Store/AppStore.h"
#include "Team/ProjectMemory.h"

ProjectMemoryModel::ProjectMemoryModel(AppStore *store, QObject *parent)
    : QAbstractListModel(parent), m_store(store)
{
    if (store)
        connect(store, &AppStore::projectsChanged, this, &ProjectMemoryModel::follow);
}

QString ProjectMemoryModel::projectIDText() const
{
    return m_projectID.isNull() ? QString() : m_projectID.toString(QUuid::WithoutBraces).toUpper();
}

void ProjectMemoryModel::setProjectIDText(const QString &id)
{
    setProjectID(QUuid::fromString(id));
}

void ProjectMemoryModel::setProjectID(const QUuid &id)
{
    if (id == m_projectID)
        return;
    m_projectID = id;
    Q_EMIT projectIDChanged();
    // Another project's lines: none of the rows stay.
    if (!m_lines.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, int(m_lines.size()) - 1);
        m_lines.clear();
        endRemoveRows();
    }
    follow();
}

int ProjectMemoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant ProjectMemoryModel::data(const QModelIndex &index, int role) const
{
    // Also refuses a row past the end or an index of another model, so at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || role == TextRole)
        return m_lines.at(index.row());
    return {};
}

QHash<int, QByteArray> ProjectMemoryModel::roleNames() const
{
    return {{TextRole, "text"}};
}

bool ProjectMemoryModel::remove(int row)
{
    if (!m_store || row < 0 || row >= m_lines.size())
        return false;
    return ProjectMemory::removeLine(*m_store, m_projectID, m_lines.at(row));
}

void ProjectMemoryModel::follow()
{
    std::optional<QString> memory;
    if (m_store) {
        if (const std::optional<Project> project = m_store->project(m_projectID))
            memory = project->memory;
    }
    const QStringList fresh = ProjectMemory::lines(memory);
    if (fresh == m_lines)
        return;
    const int before = int(m_lines.size());
    // Only the changed stretch between the lines that stayed in place.
    int head = 0;
    while (head < m_lines.size() && head < fresh.size() && m_lines.at(head) == fresh.at(head))
        ++head;
    int tail = 0;
    // Stopping at size minus head keeps the two runs from sharing a line: going from "A A" to "A",
    // head is 1 and tail must stay 0, or the second "A" would never be removed. From "A B C" to "A
    // X C", head and tail are both 1, so only row 1 is replaced.
    while (tail < m_lines.size() - head && tail < fresh.size() - head
           && m_lines.at(m_lines.size() - 1 - tail) == fresh.at(fresh.size() - 1 - tail))
        ++tail;
    const int oldEnd = int(m_lines.size()) - tail; // exclusive
    const int newEnd = int(fresh.size()) - tail;
    if (oldEnd > head) {
        beginRemoveRows(QModelIndex(), head, oldEnd - 1);
        m_lines.remove(head, oldEnd - head);
        endRemoveRows();
    }
    if (newEnd > head) {
        beginInsertRows(QModelIndex(), head, newEnd - 1);
        // Only the head and tail lines are left by now, so inserting in rising order puts each
        // line at its final index.
        for (int i = head; i < newEnd; ++i)
            m_lines.insert(i, fresh.at(i));
        endInsertRows();
    }
    if (int(m_lines.size()) != before)
        Q_EMIT countChanged();
}
