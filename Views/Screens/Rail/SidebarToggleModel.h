#pragma once

// The one button that folds the sidebar into its rail and back: its help
// text follows the store's collapsed flag, and a click flips the flag.

#include "Store/StoreParts.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppStore;

class SidebarToggleModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString help READ help NOTIFY helpChanged)

public:
    SidebarToggleModel(); // AppStore::shared()
    explicit SidebarToggleModel(const StoreParts &store, QObject *parent = nullptr);

    QString help() const;
    Q_INVOKABLE void toggle();

    static QString help(bool collapsed);

Q_SIGNALS:
    void helpChanged();

private:
    StoreParts m_store;
};
