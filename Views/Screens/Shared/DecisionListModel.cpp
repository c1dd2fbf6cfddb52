/*
 * Mirrors the store's decisions as list rows. The constructor copies the present list, and each
 * decisionsChanged then brings the rows in line with the store through syncRows(), while data()
 * reads the local copy and not the store.
 */
#include "DecisionListModel.h"

#include "Store/AppStore.h"

DecisionListModel::DecisionListModel(AppStore *store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (!store)
        return;
    // Plain assignment is enough here, since no view can be attached during construction.
    m_rows = store->decisions();
    connect(store, &AppStore::decisionsChanged, this, &DecisionListModel::listChanged);
}

int DecisionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DecisionListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Decision &decision = m_rows[index.row()];
    // There is no default case, so a role outside the enum falls through to the empty value at the
    // end.
    switch (Role(role)) {
    case IdRole:
        return decision.idText();
    case TaskIdRole:
        return decision.taskIDText();
    case KindRole:
        return decision.kindName();
    case TextRole:
        return decision.text;
    case DateRole:
        return decision.date;
    case DetailRole:
        // An absent optional becomes an empty string, so a reader of this role gets a string in
        // both cases.
        return decision.detail.value_or(QString());
    case PlanRole:
        return decision.plan.value_or(QString());
    case ReasonRole:
        return decision.reason.value_or(QString());
    case RequestRole:
        return decision.request.value_or(QString());
    }
    return {};
}

QHash<int, QByteArray> DecisionListModel::roleNames() const
{
    return {
        {IdRole, "decisionId"}, {TaskIdRole, "taskId"}, {KindRole, "kind"},
        {TextRole, "text"},     {DateRole, "date"},     {DetailRole, "detail"},
        {PlanRole, "plan"},     {ReasonRole, "reason"}, {RequestRole, "request"},
    };
}

void DecisionListModel::listChanged()
{
    syncRows(m_rows, m_store->decisions(), [](const Decision &d) { return d.id; });
}
