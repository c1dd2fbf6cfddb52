#pragma once

// One menu of the application's menu bar as a list model: its items in
// order, each a command, a separator or a submenu (whose own model is in
// the row). A QML menu binds to it with an Instantiator and chooses an
// item through trigger(row); the rows change in place as the store does.

#include <QAbstractListModel>
#include <QList>
#include <QString>

class MenuItemsModel;

struct MenuEntry
{
    enum class Kind { action, separator, submenu };

    Kind kind = Kind::action;
    // What choosing the item does, and its argument (a project id, a theme,
    // a glass level); empty for separators and submenus.
    QString command;
    QString argument;
    QString label;
    // The key sequence in QKeySequence's portable text ("Ctrl+Shift+K");
    // empty for none.
    QString keys;
    bool available = true;
    // Items with a check mark: whether they have one, and whether it is on.
    bool toggles = false;
    bool marked = false;
    MenuItemsModel *submenu = nullptr;

    static MenuEntry action(QString command, QString label, QString keys, bool available);
    static MenuEntry choice(QString command, QString argument, QString label, bool marked);
    static MenuEntry separator();
    static MenuEntry menu(QString label, MenuItemsModel *submenu, bool available = true);

    // Whether two rows stand for the same item (texts and states aside).
    bool samePlace(const MenuEntry &other) const;
    bool operator==(const MenuEntry &) const = default;
};

class MenuItemsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // Role names avoid the properties of QML's MenuItem and Action (text,
    // enabled, checkable, checked, shortcut), so a delegate can declare them
    // as required properties.
    enum Role {
        KindRole = Qt::UserRole, // "kind": "action", "separator" or "submenu"
        CommandRole,             // "command"
        ArgumentRole,            // "argument"
        LabelRole,               // "label"
        KeysRole,                // "keys"
        AvailableRole,           // "available"
        TogglesRole,             // "toggles"
        MarkedRole,              // "marked"
        SubmenuRole,             // "submenu": a MenuItemsModel, or null
    };
    Q_ENUM(Role)

    explicit MenuItemsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<MenuEntry> &entries() const { return m_entries; }
    // Replaces the rows: rows that keep their place change in place (one
    // dataChanged per changed row); a different set of items resets.
    void setEntries(QList<MenuEntry> entries);

    // Chooses the item in this row (nothing for separators and submenus).
    // MenuCommands carries it out on the next turn of the event loop.
    Q_INVOKABLE void trigger(int row);

Q_SIGNALS:
    void triggered(const QString &command, const QString &argument);

private:
    QList<MenuEntry> m_entries;
};
