#pragma once

// Which sheets and dialogs are up in front of the application's windows,
// for QML as the `Sheets` singleton of Varnel.Screens: each sheet reports
// itself as it shows and goes (a sheet destroyed while up counts as gone).
// While any is up the menus' items behind it cannot be chosen, their keys
// included (MenuCommands::setSheetUp on the shared store's menus), and a
// screen coming up leaves the keyboard to the sheet.

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

class Sheets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool up READ up NOTIFY upChanged)

public:
    static Sheets *instance();
    static Sheets *create(QQmlEngine *, QJSEngine *);

    bool up() const { return !m_shown.isEmpty(); }
    // `sheet` came up (`shown`) or went away.
    Q_INVOKABLE void shown(QObject *sheet, bool shown);

Q_SIGNALS:
    void upChanged();

private:
    void tellMenus() const;
    QList<QObject *> m_shown;
};
