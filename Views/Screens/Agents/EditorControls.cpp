/*
 * Turns options and a current choice into chip rows, and a number with two bounds into step
 * answers. Neither type applies a click itself: clicked() and stepped() return the next value, and
 * the state moves once a setter receives it. Setters ignore an equal value, so writing one back
 * does not signal again.
 */
#include "EditorControls.h"

#include <algorithm>

ChipChoiceModel::ChipChoiceModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ChipChoiceModel::setOptions(const QStringList &options)
{
    if (options == m_options)
        return;
    m_options = options;
    rebuild();
    Q_EMIT optionsChanged();
}

void ChipChoiceModel::setSelection(const QString &selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    rebuild();
    Q_EMIT selectionChanged();
}

QStringList ChipChoiceModel::itemsFor(const QStringList &options, const QString &selection)
{
    if (selection.isEmpty() || options.contains(selection))
        return options;
    // With options Pro and Max and a selection of Team, the chips read Team, Pro, Max, so a custom
    // text stays visible and can be cleared.
    return QStringList{selection} + options;
}

QString ChipChoiceModel::clicked(const QString &text) const
{
    return text == m_selection ? QString() : text;
}

void ChipChoiceModel::rebuild()
{
    const QStringList next = itemsFor(m_options, m_selection);
    if (next == m_items) {
        // The same rows can still have a different chosen one, so only that role is refreshed; an
        // empty list has no last row to name.
        if (!m_items.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {ChosenRole});
        return;
    }
    // Chips are few: a changed row is made anew.
    beginResetModel();
    m_items = next;
    endResetModel();
}

int ChipChoiceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ChipChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString &text = m_items.at(index.row());
    switch (role) {
    case TextRole: return text;
    case ChosenRole: return text == m_selection;
    }
    return {};
}

QHash<int, QByteArray> ChipChoiceModel::roleNames() const
{
    return {{TextRole, "chipText"}, {ChosenRole, "chosen"}};
}

void StepperRule::setValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT changed();
}

void StepperRule::setFrom(int from)
{
    if (from == m_from)
        return;
    m_from = from;
    Q_EMIT changed();
}

void StepperRule::setTo(int to)
{
    if (to == m_to)
        return;
    m_to = to;
    Q_EMIT changed();
}

bool StepperRule::canStep(int delta) const
{
    const int next = m_value + delta;
    if (next >= m_from && next <= m_to)
        return true;
    // A value stored outside the range can still be brought back into it.
    return (m_value > m_to && delta < 0) || (m_value < m_from && delta > 0);
}

int StepperRule::stepped(int delta) const
{
    // std::clamp needs its low bound not above its high one, so inverted bounds collapse to
    // m_from: with from 1 and to still 0, the result is 1.
    return std::clamp(m_value + delta, m_from, std::max(m_from, m_to));
}

QString StepperRule::stepName(int delta) const
{
    return delta < 1 ? QStringLiteral("Menos uma") : QStringLiteral("Mais uma");
}
