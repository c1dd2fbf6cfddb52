/*
 * Serves a fixed list of chips as list rows around one changing value, the current one. The on
 * state isn't stored: data() compares each chip with the current value, so setCurrent() only swaps
 * that value and announces the rows it touches.
 */
#include "AppearanceChipsModel.h"

AppearanceChipsModel::AppearanceChipsModel(QList<Chip> chips, QObject *parent)
    : QAbstractListModel(parent)
    , m_chips(std::move(chips))
{
}

int AppearanceChipsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_chips.size());
}

QVariant AppearanceChipsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Chip &chip = m_chips.at(index.row());
    switch (role) {
    case ValueRole:
        return chip.value;
    case TitleRole:
    case Qt::DisplayRole:
        return chip.title;
    case OnRole:
        return chip.value == m_current;
    default:
        return {};
    }
}

QHash<int, QByteArray> AppearanceChipsModel::roleNames() const
{
    return {{ValueRole, "value"}, {TitleRole, "title"}, {OnRole, "chosen"}};
}

void AppearanceChipsModel::setCurrent(const QString &value)
{
    if (value == m_current)
        return;
    const QString before = m_current;
    // Stored before the signals go out, because a directly connected view calls data() from inside
    // them.
    m_current = value;
    // Going from one chip to another signals two rows; a value no chip has just turns the old one
    // off.
    for (int row = 0; row < m_chips.size(); ++row) {
        if (m_chips.at(row).value == before || m_chips.at(row).value == value)
            Q_EMIT dataChanged(index(row), index(row), {OnRole});
    }
}

QStringList AppearanceChipsModel::titles() const
{
    QStringList out;
    for (const Chip &chip : m_chips)
        out.append(chip.title);
    return out;
}
