#pragma once

// Whether the deliver sheet is shown: while the store's `deliverRequest`
// names a task the store knows. Closing the sheet clears the request; a
// request for a task that is gone is dropped at once.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppStore;

class DeliverSheetHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString taskId READ taskId NOTIFY changed)

public:
    explicit DeliverSheetHost(QObject *parent = nullptr); // AppStore::shared()
    explicit DeliverSheetHost(AppStore *store, QObject *parent = nullptr);

    bool shown() const { return !m_taskId.isEmpty(); }
    QString taskId() const { return m_taskId; }

    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();

private:
    void follow();

    QPointer<AppStore> m_store;
    QString m_taskId;
};
