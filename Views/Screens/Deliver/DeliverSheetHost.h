#pragma once

// Whether one task's top bar shows its deliver sheet. The bar opens it from
// its menu (open()), and takes the store's `deliverRequest` when it names
// this task and this bar's window: once the bar is made and each time the
// request or the bar's task changes. A request for another task, or for the
// task's bar in the other window, stays for that bar; a request for a task
// the store no longer has is dropped. Closing the sheet in any way calls
// close().

#include "Store/StoreParts.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class AppStore;

class DeliverSheetHost : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool inDetachedWindow READ inDetachedWindow WRITE setInDetachedWindow NOTIFY taskIdChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)

public:
    DeliverSheetHost(); // AppStore::shared()
    explicit DeliverSheetHost(const StoreParts &store, QObject *parent = nullptr);

    QString taskId() const { return m_taskText; }
    void setTaskId(const QString &id);
    bool inDetachedWindow() const { return m_inDetachedWindow; }
    void setInDetachedWindow(bool on);
    bool shown() const { return m_shown; }

    Q_INVOKABLE void open();
    Q_INVOKABLE void close();

    void classBegin() override { m_made = false; }
    void componentComplete() override;

Q_SIGNALS:
    void taskIdChanged();
    void changed();

private:
    void take();
    void setShown(bool on);

    StoreParts m_store;
    QString m_taskText;
    QUuid m_taskID;
    bool m_inDetachedWindow = false;
    bool m_shown = false;
    // False while QML is still setting the first values: the bar's task and
    // window are known only once both are set.
    bool m_made = true;
};
