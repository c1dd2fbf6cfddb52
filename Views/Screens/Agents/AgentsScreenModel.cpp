/*
 * Backs the agents screen with values read from the store on demand and with one optional profile
 * copy that stands for the open editor sheet. Two store signals are passed on as changed(), so
 * bound properties ask the store again and no cached copy can go stale. Without a store the
 * store-backed getters fall back to false or 0 and detect(), openCosts() and edit() do nothing,
 * while addProfile() still works because its profile is built locally.
 */
#include "AgentsScreenModel.h"

#include "AgentTexts.h"

#include "Foundation/IdText.h"
#include "Sessions/PTYSessions.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Store/UserSettings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char persistKey[] = "varnel.terminals.persist";
constexpr qreal minColumn = 340;
constexpr qreal maxColumn = 460;
constexpr qreal gap = 14;

} // namespace

AgentsScreenModel::AgentsScreenModel(QObject *parent)
    : AgentsScreenModel(AppStore::shared(), parent)
{
}

AgentsScreenModel::AgentsScreenModel(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (store) {
        connect(store, &AppStore::detectingChanged, this, &AgentsScreenModel::changed);
        connect(store, &AppStore::profilesChanged, this, &AgentsScreenModel::changed);
    }
}

bool AgentsScreenModel::detecting() const
{
    return m_store && m_store->live().detecting();
}

QString AgentsScreenModel::detectTitle() const
{
    return detecting() ? QStringLiteral("Procurando…") : QStringLiteral("Detectar");
}

int AgentsScreenModel::profileCount() const
{
    return m_store ? int(m_store->catalog().profiles().size()) : 0;
}

bool AgentsScreenModel::persistTerminals()
{
    return PTYSessions::enabled();
}

void AgentsScreenModel::setPersistTerminals(bool on)
{
    if (on == persistTerminals())
        return;
    UserSettings::writeFlag(persistKey, on);
    Q_EMIT persistTerminalsChanged();
}

QVariant AgentsScreenModel::editingProfile() const
{
    return m_editing ? QVariant::fromValue(*m_editing) : QVariant();
}

int AgentsScreenModel::columnsFor(qreal width) const
{
    // Written as a negation so that a NaN width also ends in one column.
    if (!(width > 0))
        return 1;
    // Adding one gap to the width lets each column count as 340 + 14 = 354: a width of 1048 gives
    // 1062 / 354 = 3 columns, 1047 only 2.
    return std::max(1, int(std::floor((width + gap) / (minColumn + gap))));
}

qreal AgentsScreenModel::columnWidth(qreal width, int columns) const
{
    columns = std::max(1, columns);
    const qreal each = (std::max<qreal>(width, 0) - gap * (columns - 1)) / columns;
    return std::min(each, maxColumn);
}

void AgentsScreenModel::detect()
{
    if (m_store && !m_store->live().detecting())
        m_store->detectAgents();
}

void AgentsScreenModel::openCosts()
{
    if (m_store)
        m_store->navigation().setShowingCosts(true);
}

void AgentsScreenModel::addProfile()
{
    m_editing = AgentTexts::newProfile();
    Q_EMIT editingChanged();
}

void AgentsScreenModel::edit(const QString &profileId)
{
    if (!m_store)
        return;
    const std::optional<AgentProfile> p = m_store->profile(IdText::from(profileId));
    // An unknown id leaves whatever is being edited as it was.
    if (!p)
        return;
    m_editing = *p;
    Q_EMIT editingChanged();
}

void AgentsScreenModel::endEditing()
{
    if (!m_editing)
        return;
    m_editing.reset();
    Q_EMIT editingChanged();
}
