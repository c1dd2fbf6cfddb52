#pragma once

// The screen sizes a browser page can take, in their fixed order, for the
// toolbar's screen-size menu: each one's label and symbol, and which one
// the tab has now.

#include "Browser/BrowserDevice.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class BrowserDevicesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the browser toolbar")

public:
    enum Role { RawRole = Qt::UserRole, LabelRole, SymbolRole, CurrentRole };
    Q_ENUM(Role)

    explicit BrowserDevicesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // "desktopcomputer", "ipad", "iphone".
    static QString symbol(BrowserDevice device);
    static BrowserDevice device(int row);

    // The tab's device now: only the rows whose mark changes are told.
    void setCurrent(BrowserDevice device);

private:
    BrowserDevice m_current = BrowserDevice::desktop;
};
