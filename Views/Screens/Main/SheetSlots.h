#pragma once

// The sheets the main window presents over its content, each bound to its
// own store field: a row is open while its field is set, and closing it
// clears only that field (a flag becomes false, an id becomes none). The
// sheets whose screens are not in this version show an honest empty state;
// the tour and the error alert are the window's own, and so is every sheet
// whose row says it is built (the window places that sheet itself).

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AppStore;

class SheetSlots : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { KeyRole = Qt::UserRole, TitleRole, OpenRole, BuiltRole };
    Q_ENUM(Role)

    explicit SheetSlots(QObject *parent = nullptr); // AppStore::shared()
    explicit SheetSlots(AppStore *store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Clears the field of the sheet with this key ("daily", "timeline", ...).
    Q_INVOKABLE void close(const QString &key);
    Q_INVOKABLE bool isOpen(const QString &key) const;

private:
    struct Slot
    {
        QString key;
        QString title;
        std::function<bool(const AppStore &)> open;
        std::function<void(AppStore &)> clear;
        // The window hosts the real sheet for this key itself.
        bool built = false;
    };

    void refresh();

    QPointer<AppStore> m_store;
    QList<Slot> m_slots;
    QList<bool> m_open;
};
