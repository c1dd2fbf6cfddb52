#pragma once

// The list models several screens share, one of each, so every screen shows
// the same rows and each change is worked out once. QML reads them as
// `Models.tasks`, `Models.projects`, ... of Varnel.Screens.
//
// They belong to the store they follow: the set of a store is made on first
// use and goes with it.

#include "DecisionListModel.h"
#include "InboxListModel.h"
#include "ProfileListModel.h"
#include "ProjectListModel.h"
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
    Q_PROPERTY(ProjectListModel *projects READ projects CONSTANT)
    Q_PROPERTY(ProfileListModel *profiles READ profiles CONSTANT)
    Q_PROPERTY(DecisionListModel *decisions READ decisions CONSTANT)
    Q_PROPERTY(ToastListModel *toasts READ toasts CONSTANT)
    Q_PROPERTY(InboxListModel *inbox READ inbox CONSTANT)

public:
    // The store's set (made on first use), or none without a store.
    static Models *of(AppStore *store);
    // The set of AppStore::shared(), owned by C++.
    static Models *create(QQmlEngine *, QJSEngine *);

    TaskListModel *tasks() const { return m_tasks; }
    ProjectListModel *projects() const { return m_projects; }
    ProfileListModel *profiles() const { return m_profiles; }
    DecisionListModel *decisions() const { return m_decisions; }
    ToastListModel *toasts() const { return m_toasts; }
    InboxListModel *inbox() const { return m_inbox; }

private:
    Models(AppStore *store, Inbox *inbox);

    TaskListModel *m_tasks;
    ProjectListModel *m_projects;
    ProfileListModel *m_profiles;
    DecisionListModel *m_decisions;
    ToastListModel *m_toasts;
    InboxListModel *m_inbox;
};
