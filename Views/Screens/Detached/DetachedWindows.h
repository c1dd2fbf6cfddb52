#include "Foundation/IdText.h"
#include "Store/StoreParts.h"
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AppStore;
class QJSEngine;
class QQmlComponent;
class QQmlEngine;
class QQuickWindow;

// The windows of detached tasks: one window per task, opened for the
// store's `detachRequest` (a second request for the same task raises the
// window it already has). While a window is on screen its task id is in
// the store's `detachedTasks`. Closing it, by its own close button or by
// bringBack(), hands the task's terminal back to the host that shows that
// task in another window. A task that leaves the store turns its window
// into the "not found" notice; the window stays until it is closed.
//
// The window root starts it once:
//     Component.onCompleted: DetachedWindows.start()
class DetachedWindows : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Windows are made in `engine`; the store is AppStore::shared() when none.
    explicit DetachedWindows(QQmlEngine *engine, const StoreParts &store = nullptr, QObject *parent = nullptr);
    ~DetachedWindows() override;

    static DetachedWindows *create(QQmlEngine *engine, QJSEngine *);

    // Begins following the store's detach requests (once; later calls do
    // nothing).
    Q_INVOKABLE void start();
    // Opens the task's window, or raises the one it has.
    Q_INVOKABLE void open(const QString &taskId) { open(IdText::from(taskId)); }
    void open(const QUuid &id);
    // Closes the task's window, if it has one; other windows stay.
    Q_INVOKABLE void bringBack(const QString &taskId) { bringBack(IdText::from(taskId)); }
    void bringBack(const QUuid &id);

    int count() const { return int(m_windows.size()); }
    QQuickWindow *window(const QUuid &id) const;

Q_SIGNALS:
    void countChanged();

private:
    struct Entry
    {
        QPointer<QQuickWindow> window;
    };

    void takeRequest();
    void closed(const QUuid &id, QQuickWindow *window);
    void retireHosts(QQuickWindow *leaving) const;
    void giveTerminalBack(const QUuid &id, QQuickWindow *leaving) const;
    void raise(QQuickWindow *window) const;

    QPointer<QQmlEngine> m_engine;
    StoreParts m_store;
    std::unique_ptr<QQmlComponent> m_component;
    QHash<QUuid, Entry> m_windows;
    bool m_started = false;
};
