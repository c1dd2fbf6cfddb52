#include "SheetSlots.h"

#include "Store/AppStore.h"

SheetSlots::SheetSlots(QObject *parent)
    : SheetSlots(AppStore::shared(), parent)
{
}

SheetSlots::SheetSlots(AppStore *store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
    // In the order the window stacks them; the costs sheet belongs to the
    // main panel but closes the same way.
    m_slots = {
        {QStringLiteral("ask"), QStringLiteral("Perguntar a um agente"),
         [](const AppStore &s) { return s.askingAbout().has_value(); },
         [](AppStore &s) { s.setAskingAbout(std::nullopt); }},
        {QStringLiteral("cleanup"), QStringLiteral("Limpar cópias"),
         [](const AppStore &s) { return s.showingCleanup(); },
         [](AppStore &s) { s.setShowingCleanup(false); }, true},
        {QStringLiteral("daily"), QStringLiteral("Resumo do dia"),
         [](const AppStore &s) { return s.showingDaily(); },
         [](AppStore &s) { s.setShowingDaily(false); }},
        {QStringLiteral("routines"), QStringLiteral("Rotinas"),
         [](const AppStore &s) { return s.showingRoutines(); },
         [](AppStore &s) { s.setShowingRoutines(false); }},
        {QStringLiteral("projectSettings"), QStringLiteral("Ajustes do projeto"),
         [](const AppStore &s) { return s.editingProjectID().has_value(); },
         [](AppStore &s) { s.setEditingProjectID(std::nullopt); }, true},
        {QStringLiteral("deliveryQueue"), QStringLiteral("Fila de entrega"),
         [](const AppStore &s) { return s.deliveryQueueProjectID().has_value(); },
         [](AppStore &s) { s.setDeliveryQueueProjectID(std::nullopt); }, true},
        {QStringLiteral("timeline"), QStringLiteral("Linha do tempo do projeto"),
         [](const AppStore &s) { return s.timelineProjectID().has_value(); },
         [](AppStore &s) { s.setTimelineProjectID(std::nullopt); }},
        {QStringLiteral("costs"), QStringLiteral("Custos"),
         [](const AppStore &s) { return s.showingCosts(); },
         [](AppStore &s) { s.setShowingCosts(false); }},
    };
    m_open.fill(false, m_slots.size());
    if (store) {
        for (auto signal : {&AppStore::askingAboutChanged, &AppStore::showingCleanupChanged,
                            &AppStore::showingDailyChanged, &AppStore::showingRoutinesChanged,
                            &AppStore::reviewingTaskIDChanged, &AppStore::editingProjectIDChanged,
                            &AppStore::deliveryQueueProjectIDChanged,
                            &AppStore::timelineProjectIDChanged, &AppStore::showingCostsChanged})
            connect(store, signal, this, &SheetSlots::refresh);
    }
    refresh();
}

int SheetSlots::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_slots.size());
}

QVariant SheetSlots::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case KeyRole: return m_slots[index.row()].key;
    case TitleRole: return m_slots[index.row()].title;
    case OpenRole: return m_open[index.row()];
    case BuiltRole: return m_slots[index.row()].built;
    }
    return {};
}

QHash<int, QByteArray> SheetSlots::roleNames() const
{
    return {{KeyRole, "key"}, {TitleRole, "title"}, {OpenRole, "open"}, {BuiltRole, "built"}};
}

void SheetSlots::refresh()
{
    for (int row = 0; row < m_slots.size(); ++row) {
        const bool open = m_store && m_slots[row].open(*m_store);
        if (open != m_open[row]) {
            m_open[row] = open;
            Q_EMIT dataChanged(index(row), index(row), {OpenRole});
        }
    }
}

void SheetSlots::close(const QString &key)
{
    if (!m_store)
        return;
    for (const Slot &slot : std::as_const(m_slots)) {
        if (slot.key == key) {
            slot.clear(*m_store);
            return;
        }
    }
}

bool SheetSlots::isOpen(const QString &key) const
{
    for (int row = 0; row < m_slots.size(); ++row)
        if (m_slots[row].key == key)
            return m_open[row];
    return false;
}
