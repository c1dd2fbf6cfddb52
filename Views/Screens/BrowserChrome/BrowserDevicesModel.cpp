/*
 * Offers the fixed list of screen sizes as rows and marks the one in use. Rows are read through
 * device(), and setCurrent() moves the mark without resetting the list.
 */
#include "BrowserDevicesModel.h"

BrowserDevicesModel::BrowserDevicesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int BrowserDevicesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(BrowserDevices::all.size());
}

BrowserDevice BrowserDevicesModel::device(int row)
{
    // An out-of-range row is clamped: -1 gives the first device and a row past the end the last.
    // The list must not be empty, or the upper bound would fall below 0.
    return BrowserDevices::all.at(std::size_t(qBound(0, row, int(BrowserDevices::all.size()) - 1)));
}

QString BrowserDevicesModel::symbol(BrowserDevice device)
{
    switch (device) {
    case BrowserDevice::desktop:
        return QStringLiteral("desktopcomputer");
    case BrowserDevice::tablet:
        return QStringLiteral("ipad");
    case BrowserDevice::phone:
        return QStringLiteral("iphone");
    }
    return QStringLiteral("desktopcomputer");
}

QVariant BrowserDevicesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BrowserDevice shown = device(index.row());
    switch (role) {
    case RawRole:
        return BrowserDevices::rawValue(shown);
    case Qt::DisplayRole:
    case LabelRole:
        return BrowserDevices::label(shown);
    case SymbolRole:
        return symbol(shown);
    case CurrentRole:
        return shown == m_current;
    default:
        return {};
    }
}

QHash<int, QByteArray> BrowserDevicesModel::roleNames() const
{
    // The base class's names are not included, so QML reads the text as "label", though
    // DisplayRole gives the same value.
    return {{RawRole, "raw"}, {LabelRole, "label"}, {SymbolRole, "symbol"}, {CurrentRole, "current"}};
}

void BrowserDevicesModel::setCurrent(BrowserDevice device)
{
    if (device == m_current)
        return;
    const BrowserDevice old = m_current;
    // Stored before the signals, so a view reading back gets the new mark. Going from desktop to
    // phone tells those two rows and leaves tablet alone.
    m_current = device;
    for (int row = 0; row < rowCount(); ++row) {
        const BrowserDevice shown = this->device(row);
        if (shown == old || shown == device)
            Q_EMIT dataChanged(index(row), index(row), {CurrentRole});
    }
}
