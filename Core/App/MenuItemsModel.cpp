/*
 * Holds the rows of one menu and tells the views as little as it can when they change. MenuRows
 * makes the rows with the MenuEntry factories, setEntries() compares them with the present ones,
 * and data() gives their fields to QML by role. In the other direction, trigger() turns a row
 * number into the command and argument that MenuCommands receives.
 */
#include "App/MenuItemsModel.h"

#include <utility>

MenuEntry MenuEntry::action(QString command, QString label, QString keys, bool available)
{
    MenuEntry e;
    e.command = std::move(command);
    e.label = std::move(label);
    e.keys = std::move(keys);
    e.available = available;
    return e;
}

// Leaves available at its default of true; behindASheet() may turn it off later.
MenuEntry MenuEntry::choice(QString command, QString argument, QString label, bool marked)
{
    MenuEntry e;
    e.command = std::move(command);
    e.argument = std::move(argument);
    e.label = std::move(label);
    e.toggles = true;
    e.marked = marked;
    return e;
}

MenuEntry MenuEntry::separator()
{
    MenuEntry e;
    e.kind = Kind::separator;
    return e;
}

// The entry only points at the submenu's model and does not own it.
MenuEntry MenuEntry::menu(QString label, MenuItemsModel *submenu, bool available)
{
    MenuEntry e;
    e.kind = Kind::submenu;
    e.label = std::move(label);
    e.submenu = submenu;
    e.available = available;
    return e;
}

// Separators leave the command, argument and submenu empty, so any two of them match.
bool MenuEntry::samePlace(const MenuEntry &other) const
{
    return kind == other.kind && command == other.command && argument == other.argument
        && submenu == other.submenu;
}

MenuItemsModel::MenuItemsModel(QObject *parent) : QAbstractListModel(parent) {}

int MenuItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant MenuItemsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MenuEntry &e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case LabelRole: return e.label;
    case KindRole:
        switch (e.kind) {
        case MenuEntry::Kind::action: return QStringLiteral("action");
        case MenuEntry::Kind::separator: return QStringLiteral("separator");
        case MenuEntry::Kind::submenu: return QStringLiteral("submenu");
        }
        return {};
    case CommandRole: return e.command;
    case ArgumentRole: return e.argument;
    case KeysRole: return e.keys;
    case AvailableRole: return e.available;
    case TogglesRole: return e.toggles;
    case MarkedRole: return e.marked;
    case SubmenuRole: return QVariant::fromValue<QObject *>(e.submenu);
    default: return {};
    }
}

QHash<int, QByteArray> MenuItemsModel::roleNames() const
{
    return {{KindRole, "kind"},           {CommandRole, "command"},     {ArgumentRole, "argument"},
            {LabelRole, "label"},         {KeysRole, "keys"},           {AvailableRole, "available"},
            {TogglesRole, "toggles"},     {MarkedRole, "marked"},       {SubmenuRole, "submenu"}};
}

// Going from the dark theme to the light one keeps every place and changes two marks, so two rows
// are announced. Closing a project adds a row to the reopen menu, so the sizes differ and the
// model resets.
void MenuItemsModel::setEntries(QList<MenuEntry> entries)
{
    bool samePlaces = entries.size() == m_entries.size();
    for (qsizetype i = 0; samePlaces && i < entries.size(); ++i)
        samePlaces = entries.at(i).samePlace(m_entries.at(i));
    if (!samePlaces) {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i) == m_entries.at(i))
            continue;
        m_entries[i] = entries.at(i);
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed);
    }
}

void MenuItemsModel::trigger(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    // A copy, because a directly connected slot could call setEntries() and replace the list while
    // the signal still refers to these strings.
    const MenuEntry e = m_entries.at(row);
    if (e.kind == MenuEntry::Kind::action)
        Q_EMIT triggered(e.command, e.argument);
}
