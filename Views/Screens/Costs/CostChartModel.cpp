/*
 * Turns daily costs into bar heights and axis values into line positions, both as shares of the
 * top that CostTexts::axis() picks. Bars and lines agree only if setDays() and setLargest() work
 * from the same largest cost. Each setter rebuilds its model as a whole within a reset.
 */
#include "CostChartModel.h"

#include "Costs/CostTexts.h"

#include <algorithm>

CostChartModel::CostChartModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CostChartModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_bars.size());
}

QVariant CostChartModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Bar &bar = m_bars[index.row()];
    switch (role) {
    case ShareRole: return bar.share;
    case DayRole: return bar.day;
    case CostRole: return bar.cost;
    }
    return {};
}

QHash<int, QByteArray> CostChartModel::roleNames() const
{
    return {{ShareRole, "share"}, {DayRole, "day"}, {CostRole, "cost"}};
}

void CostChartModel::setDays(const QList<CostReport::Day> &days)
{
    double largest = 0;
    for (const auto &d : days)
        largest = std::max(largest, d.sum.cost);
    const double top = CostTexts::axis(largest).top;
    beginResetModel();
    m_bars.clear();
    for (qsizetype i = 0; i < days.size(); ++i) {
        Bar bar;
        // With a top of 10, a day that cost 4 gets 0.4. A top of zero gives flat bars instead of a
        // division by zero.
        bar.share = top > 0 ? std::clamp(days[i].sum.cost / top, 0.0, 1.0) : 0;
        // Counted back from the last day so that it always has a date: 30 days are labelled at
        // indexes 29, 24, 19, 14, 9 and 4.
        if ((days.size() - 1 - i) % 5 == 0)
            bar.day = days[i].day.date().toString(QStringLiteral("dd/MM"));
        bar.cost = days[i].day.date().toString(QStringLiteral("dd/MM")) + QStringLiteral(": ")
            + CostTexts::costText(days[i].sum);
        m_bars.append(bar);
    }
    endResetModel();
}

CostAxisModel::CostAxisModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CostAxisModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shares.size());
}

QVariant CostAxisModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case ShareRole: return m_shares[index.row()];
    case LabelRole: return m_labels[index.row()];
    }
    return {};
}

QHash<int, QByteArray> CostAxisModel::roleNames() const
{
    return {{ShareRole, "share"}, {LabelRole, "label"}};
}

void CostAxisModel::setLargest(double largest)
{
    const CostTexts::Axis axis = CostTexts::axis(largest);
    beginResetModel();
    m_top = axis.top;
    m_shares.clear();
    // With a top of 8, the value 4 lies at 0.5. The row count comes from these shares while data()
    // reads labels by the same index, so the axis must supply a label for each value.
    for (double v : axis.values)
        m_shares.append(axis.top > 0 ? v / axis.top : 0);
    m_labels = axis.labels;
    endResetModel();
}
