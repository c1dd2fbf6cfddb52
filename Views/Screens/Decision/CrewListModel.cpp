#include "CrewListModel.h"

#include "Foundation/IdText.h"
#include "Store/AppStore.h"

QString CrewListModel::statusWord(TaskStatus status)
{
    switch (status) {
    case TaskStatus::running: return QStringLiteral("Trabalhando");
    case TaskStatus::waiting: return QStringLiteral("Precisa de você");
    case TaskStatus::review: return QStringLiteral("Pronto pra revisar");
    case TaskStatus::idle: break;
    }
    return QStringLiteral("Parado");
}

void CrewListModel::follow(const AppStore *store, const QUuid &maestroID)
{
    QList<Row> next;
    if (store && !maestroID.isNull()) {
        for (const TaskItem &t : store->children(maestroID))
            next.append({t.id, t.title,
                          store->agentName(t) + QStringLiteral(" · ") + statusWord(t.status)});
    }
    syncRows(m_rows, next, [](const Row &r) { return r.id; });
}

int CrewListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CrewListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case IdRole: return IdText::of(row.id);
    case TitleRole: return row.title;
    case TooltipRole: return row.tooltip;
    default: return {};
    }
}

QHash<int, QByteArray> CrewListModel::roleNames() const
{
    return {{IdRole, "taskId"}, {TitleRole, "title"}, {TooltipRole, "tooltip"}};
}
