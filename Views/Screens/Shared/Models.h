#pragma once

// The list models several screens share, one of each, so every screen shows
// the same rows and each change is worked out once. Screens reach them as
// `Models::of(store)`, QML as `Models.tasks`, `Models.toasts` and
// `Models.inbox` of Varnel.Screens.
//
// They belong to the store they follow: the set of a store is made on first
// use and goes with it.

#include "InboxListModel.h"
#include "TaskListModel.h"
#include "ToastListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppStore;
class QJSEngine;
class QQmlEngine;

class Models : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(TaskListModel *tasks READ tasks CONSTANT)
    Q_PROPERTY(ToastListModel *toasts READ toasts CONSTANT)
    Q_PROPERTY(InboxListModel *inbox READ inbox CONSTANT)

public:
    // The store's set (made on first use), or none without a store.
    static Models *of(AppStore *store);
    // The set of AppStore::shared(), owned by C++.
    static Models *create(QQmlEngine *, QJSEngine *);

    TaskListModel *tasks() const { return m_tasks; }
    ToastListModel *toasts() const { return m_toasts; }
    InboxListModel *inbox() const { return m_inbox; }

private:
    Models(AppStore *store, Inbox *inbox);

    TaskListModel *m_tasks;
    ToastListModel *m_toasts;
    InboxListModel *m_inbox;
};
