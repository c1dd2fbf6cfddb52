/*
 * Presents the window's sheets as a fixed list of rows whose open state mirrors fields of the
 * store's Navigation. Each Slot pairs a key and a title with one function that reads its field and
 * one that clears it. Navigation's signals run refresh(), which compares the fields with m_open
 * and announces the rows that differ. close() writes to the store alone, and the row follows when
 * Navigation signals the change.
 */
#include "SheetSlots.h"

#include "Store/AppStore.h"
#include "Store/Navigation.h"

// Without a shared store the rows still exist, but they all stay closed and close() does nothing.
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
         [](const AppStore &s) { return s.navigation().askingAbout().has_value(); },
         [](AppStore &s) { s.navigation().setAskingAbout(std::nullopt); }, true},
        {QStringLiteral("cleanup"), QStringLiteral("Limpar cópias"),
         [](const AppStore &s) { return s.navigation().showingCleanup(); },
         [](AppStore &s) { s.navigation().setShowingCleanup(false); }, true},
        {QStringLiteral("daily"), QStringLiteral("Resumo do dia"),
         [](const AppStore &s) { return s.navigation().showingDaily(); },
         [](AppStore &s) { s.navigation().setShowingDaily(false); }, true},
        {QStringLiteral("routines"), QStringLiteral("Rotinas"),
         [](const AppStore &s) { return s.navigation().showingRoutines(); },
         [](AppStore &s) { s.navigation().setShowingRoutines(false); }, true},
        {QStringLiteral("projectSettings"), QStringLiteral("Ajustes do projeto"),
         [](const AppStore &s) { return s.navigation().editingProjectID().has_value(); },
         [](AppStore &s) { s.navigation().setEditingProjectID(std::nullopt); }, true},
        {QStringLiteral("deliveryQueue"), QStringLiteral("Fila de entrega"),
         [](const AppStore &s) { return s.navigation().deliveryQueueProjectID().has_value(); },
         [](AppStore &s) { s.navigation().setDeliveryQueueProjectID(std::nullopt); }, true},
        {QStringLiteral("timeline"), QStringLiteral("Linha do tempo do projeto"),
         [](const AppStore &s) { return s.navigation().timelineProjectID().has_value(); },
         [](AppStore &s) { s.navigation().setTimelineProjectID(std::nullopt); }, true},
        {QStringLiteral("costs"), QStringLiteral("Custos"),
         [](const AppStore &s) { return s.navigation().showingCosts(); },
         [](AppStore &s) { s.navigation().setShowingCosts(false); }, true},
    };
    // Gives every slot a closed entry before refresh() reads m_open by row; it needs the size of
    // m_slots, so the slots must be filled first.
    m_open.fill(false, m_slots.size());
    if (store) {
        // A sheet added above needs its signal here too, or its row keeps the old state until
        // another signal happens to run refresh(). The braced list works only while all the
        // signals share one member function type.
        for (auto signal : {&Navigation::askingAboutChanged, &Navigation::showingCleanupChanged,
                            &Navigation::showingDailyChanged, &Navigation::showingRoutinesChanged,
                            &Navigation::reviewingTaskIDChanged, &Navigation::editingProjectIDChanged,
                            &Navigation::deliveryQueueProjectIDChanged,
                            &Navigation::timelineProjectIDChanged, &Navigation::showingCostsChanged})
            connect(&store->navigation(), signal, this, &SheetSlots::refresh);
    }
    // Picks up sheets that were already open before the connections were made.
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
    // Reads the stored flag and not the store, so the value agrees with the last dataChanged.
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
        // m_store is a QPointer and turns null when the store is destroyed; from then on a refresh
        // counts each sheet as closed.
        const bool open = m_store && m_slots[row].open(*m_store);
        if (open != m_open[row]) {
            // Stored before the signal, so a view that reads OpenRole in response gets the new
            // value.
            m_open[row] = open;
            Q_EMIT dataChanged(index(row), index(row), {OpenRole});
        }
    }
}

void SheetSlots::close(const QString &key)
{
    if (!m_store)
        return;
    // as_const keeps the loop from detaching the shared list. A key that matches no slot changes
    // nothing.
    for (const Slot &slot : std::as_const(m_slots)) {
        if (slot.key == key) {
            // The field's change signal can run refresh() before this call returns; that is
            // harmless to the loop, as refresh() changes m_open and leaves m_slots alone.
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
    // An unknown key counts as closed.
    return false;
}
