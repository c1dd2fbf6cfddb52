/*
 * Lists the catalog's plan accounts, each paired with its latest usage reading if there is one.
 * Changes to profiles or usage run sync, which builds the full list anew and hands it to the base
 * class to merge into the rows. Percentages, tones and paces are not stored: data derives them
 * from the reading and the current time on each call. An account without a reading keeps its row
 * and answers with neutral values.
 */
#include "PlanUsage/PlanAccountsModel.h"

#include "PlanUsage/PlanUsageTexts.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"

#include <limits>

namespace {

// Stands for "no value" in the numeric roles, where 0 would be a real reading. NaN is unequal even
// to itself, so it cannot be found with an equality test.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

} // namespace

PlanAccountsModel::PlanAccountsModel()
    : PlanAccountsModel(StoreParts::shared())
{
}

PlanAccountsModel::PlanAccountsModel(const StoreParts &store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (store) {
        connect(store.catalog, &Catalog::profilesChanged, this, &PlanAccountsModel::sync);
        connect(store.live, &LiveState::usageChanged, this, &PlanAccountsModel::sync);
    }
    // Runs without a store as well, and then leaves the list empty.
    sync();
}

void PlanAccountsModel::sync()
{
    QList<Row> next;
    if (m_store) {
        const IdUsageMap usage = m_store.live->usage();
        for (const AgentProfile &p : m_store.catalog->planAccounts()) {
            const auto found = usage.constFind(p.id);
            // A missing entry becomes an empty optional, which keeps "no reading yet" apart from a
            // reading of zero.
            next.append({p, found == usage.constEnd() ? std::nullopt : std::optional<UsageInfo>(*found)});
        }
    }
    const int before = count();
    // Rows are matched by profile id, so an account is still recognised when its name or usage
    // changes.
    syncRows(m_rows, next, [](const Row &r) { return r.profile.id; });
    // The count is compared with the one taken before the merge, so an update of usage alone does
    // not signal a new count.
    if (count() != before)
        Q_EMIT countChanged();
}

QDateTime PlanAccountsModel::now() const
{
    return m_store ? m_store.clock->now() : QDateTime::currentDateTimeUtc();
}

int PlanAccountsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PlanAccountsModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    using namespace PlanUsageTexts;
    const Row &row = m_rows.at(index.row());
    const AgentProfile &p = row.profile;
    // One instant serves the whole call, so the worst value and its pace are judged at the same
    // moment.
    const QDateTime at = now();
    const std::optional<double> worst = row.info ? row.info->worst(at) : std::nullopt;
    switch (role) {
    case ProfileIdRole:
        return idText(p.id);
    case NameRole:
        return p.name;
    case KindRole:
        return rawText(p.kind);
    case PlanRole:
        return p.plan;
    case SpokenLabelRole:
        return spokenLabel(p.name, row.info, at);
    case PercentTextRole:
        return stripPercent(worst);
    case PercentToneRole:
        return int(stripTone(worst));
    // Without a reading this is NaN; HasReadingRole tells the two cases apart.
    case UsedRole:
        return worst.value_or(kNone);
    case MarkerRole: {
        const std::optional<UsagePace> pace = row.info ? row.info->worstPace(at) : std::nullopt;
        return pace ? pace->elapsed : kNone;
    }
    case RingFractionRole:
        // With no reading the ring is empty and takes the good tone, so missing data does not look
        // like a warning.
        return worst ? ringFraction(*worst) : 0.0;
    case RingToneRole:
        return int(worst ? ringTone(*worst) : Tone::good);
    case HasReadingRole:
        return worst.has_value();
    case HintRole:
        return noReadingHint(p.kind);
    // Four roles share one lookup: the first test picks the short or the week window, the second
    // whether the answer is the pace or just its presence.
    case ShortPaceRole:
    case HasShortPaceRole:
    case WeekPaceRole:
    case HasWeekPaceRole: {
        const bool isShort = role == ShortPaceRole || role == HasShortPaceRole;
        const std::optional<UsagePace> pace =
            row.info ? (isShort ? row.info->shortPace(at) : row.info->weekPace(at)) : std::nullopt;
        if (role == HasShortPaceRole || role == HasWeekPaceRole)
            return pace.has_value();
        // A missing pace comes back as a default value, so a delegate needs the matching "has"
        // role to tell it from a real one.
        return QVariant::fromValue(pace.value_or(UsagePace{}));
    }
    case ShowBarsRole:
        // The bars stand in when there is a reading but neither pace. Testing worst first also
        // guards the access to info, since worst has a value only when info does.
        return worst.has_value() && !row.info->shortPace(at) && !row.info->weekPace(at);
    case InfoRole:
        return QVariant::fromValue(row.info.value_or(UsageInfo{}));
    case UpdatedTextRole:
        return row.info ? updatedLine(row.info->updated, at) : QString();
    }
    return {};
}

// Delegates bind to these names, so renaming one here means changing the QML that uses it.
QHash<int, QByteArray> PlanAccountsModel::roleNames() const
{
    return {
        {ProfileIdRole, "profileId"},
        {NameRole, "name"},
        {KindRole, "kind"},
        {PlanRole, "plan"},
        {SpokenLabelRole, "spokenLabel"},
        {PercentTextRole, "percentText"},
        {PercentToneRole, "percentTone"},
        {UsedRole, "used"},
        {MarkerRole, "marker"},
        {RingFractionRole, "ringFraction"},
        {RingToneRole, "ringTone"},
        {HasReadingRole, "hasReading"},
        {HintRole, "hint"},
        {ShortPaceRole, "shortPace"},
        {HasShortPaceRole, "hasShortPace"},
        {WeekPaceRole, "weekPace"},
        {HasWeekPaceRole, "hasWeekPace"},
        {ShowBarsRole, "showBars"},
        {InfoRole, "info"},
        {UpdatedTextRole, "updatedText"},
    };
}

// The row is checked against the range but not passed on: whichever account is opened, the same
// agents screen appears.
void PlanAccountsModel::open(int row)
{
    if (m_store && row >= 0 && row < count())
        m_store.navigation->showAgents();
}
