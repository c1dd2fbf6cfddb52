/*
 * Serves a copied list of agent profiles to views. The constructor fills the copy, and each
 * profilesChanged signal compares it with the store's present list and emits just the row changes
 * needed. Reads go to the copy, so they agree with the row signals already sent.
 */
#include "ProfileListModel.h"

#include "Store/AppStore.h"

ProfileListModel::ProfileListModel(AppStore *store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    // Without a store nothing is connected, so listChanged does not run and the model stays empty.
    if (!store)
        return;
    m_rows = store->profiles();
    connect(store, &AppStore::profilesChanged, this, &ProfileListModel::listChanged);
}

int ProfileListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ProfileListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const AgentProfile &profile = m_rows[index.row()];
    switch (Role(role)) {
    case IdRole:
        return profile.idText();
    case NameRole:
        return profile.name;
    case KindRole:
        return profile.kindText();
    case KindLabelRole:
        return profile.kindLabel();
    case SummaryRole:
        return profile.briefSummary();
    case CommandRole:
        return profile.command;
    case AccountRole:
        return profile.account;
    case PlanRole:
        return profile.plan;
    case AutonomyRole:
        return profile.autonomyText();
    case MaxParallelRole:
        return profile.maxParallel;
    case EnabledRole:
        return profile.enabled;
    }
    // Reached for roles outside the enum, such as Qt::DisplayRole.
    return {};
}

QHash<int, QByteArray> ProfileListModel::roleNames() const
{
    return {
        {IdRole, "profileId"},     {NameRole, "name"},       {KindRole, "kind"},
        {KindLabelRole, "kindLabel"}, {SummaryRole, "summary"}, {CommandRole, "command"},
        {AccountRole, "account"},  {PlanRole, "plan"},       {AutonomyRole, "autonomy"},
        {MaxParallelRole, "maxParallel"}, {EnabledRole, "enabled"},
    };
}

void ProfileListModel::listChanged()
{
    // Matching by id lets a renamed profile keep its row and its delegate.
    syncRows(m_rows, m_store->profiles(), [](const AgentProfile &p) { return p.id; });
}
