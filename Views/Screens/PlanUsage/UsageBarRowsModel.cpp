/*
 * Builds up to two rows from one account's reading whenever a different reading is set. Which
 * windows are live, and their pace, is settled at that moment, while data() and tooltip() ask the
 * clock again for their wording. No timer runs here, so a view sees newer texts only when it reads
 * them again.
 */
#include "PlanUsage/UsageBarRowsModel.h"

#include "PlanUsage/PlanUsageTexts.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"

#include <limits>

UsageBarRowsModel::UsageBarRowsModel(QObject *parent)
    : QAbstractListModel(parent)
    , clock([] {
        // Looked up on each call, with the UTC wall clock as the fallback when there is no shared
        // store.
        const StoreParts &store = StoreParts::shared();
        return store ? store.clock->now() : QDateTime::currentDateTimeUtc();
    })
{
}

void UsageBarRowsModel::setInfo(const UsageInfo &info)
{
    // An equal reading keeps the present rows, with the paces computed when they were built.
    if (info == m_info)
        return;
    beginResetModel();
    m_info = info;
    m_rows.clear();
    const QDateTime now = clock();
    if (info.shortWindow && info.shortWindow->isLive(now))
        m_rows.append({QStringLiteral("5 h"), *info.shortWindow, info.shortPace(now)});
    if (info.week && info.week->isLive(now))
        m_rows.append({QStringLiteral("semana"), *info.week, info.weekPace(now)});
    endResetModel();
    // Emitted after the reset has ended, so a listener that reads count or tooltip finds the new
    // rows in place.
    Q_EMIT infoChanged();
}

QString UsageBarRowsModel::tooltip() const
{
    return PlanUsageTexts::barsTooltip(m_info.updated, clock());
}

int UsageBarRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant UsageBarRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    const QDateTime now = clock();
    switch (role) {
    case TitleRole:
        return row.title;
    case UsedRole:
        return row.window.usedPercent;
    case PercentTextRole:
        return UsageNumbers::percentText(row.window.usedPercent);
    case MarkerRole:
        // NaN rather than 0, because 0 is a real marker position at the left end of the track.
        return row.pace ? row.pace->elapsed : std::numeric_limits<double>::quiet_NaN();
    case TipRole:
        return row.pace ? PlanUsageTexts::barTip(*row.pace, now) : QString();
    case ResetTextRole:
        return row.window.resetsAt ? PlanUsageTexts::resetColumn(*row.window.resetsAt, now) : QString();
    }
    return {};
}

QHash<int, QByteArray> UsageBarRowsModel::roleNames() const
{
    return {{TitleRole, "title"}, {UsedRole, "used"},   {PercentTextRole, "percentText"},
            {MarkerRole, "marker"}, {TipRole, "tip"},   {ResetTextRole, "resetText"}};
}
