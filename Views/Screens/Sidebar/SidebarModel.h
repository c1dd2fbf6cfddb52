#pragma once

// What the sidebar's frame shows, worked out from the store: which
// navigation row is selected, the agents row's count, the waiting row, the
// list header's title and empty text, whether the body groups by state,
// whether the scheduled section shows, the footer's step count and the
// closed-projects button. It also carries out the frame's clicks and the
// project actions of the sections and the closed-projects list, each
// through the store or the lifecycle service that owns it. QML only lays
// out and binds.

#include "Store/StoreParts.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <tuple>
#include "Shared/BatchedRun.h"

class AppStore;

class SidebarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool homeSelected READ homeSelected NOTIFY changed)
    Q_PROPERTY(bool agentsSelected READ agentsSelected NOTIFY changed)
    Q_PROPERTY(bool browserSelected READ browserSelected NOTIFY changed)
    // Empty without profiles, else the count of enabled ones.
    Q_PROPERTY(QString agentsTrailing READ agentsTrailing NOTIFY changed)
    Q_PROPERTY(int waitingCount READ waitingCount NOTIFY changed)
    Q_PROPERTY(bool hasOpenProjects READ hasOpenProjects NOTIFY changed)
    Q_PROPERTY(QString listTitle READ listTitle NOTIFY changed)
    // Empty while a project is open.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool byState READ byState NOTIFY changed)
    Q_PROPERTY(bool showScheduled READ showScheduled NOTIFY changed)
    Q_PROPERTY(QString stepsText READ stepsText NOTIFY changed)
    Q_PROPERTY(int closedCount READ closedCount NOTIFY changed)
    Q_PROPERTY(QString closedHelp READ closedHelp NOTIFY changed)
    Q_PROPERTY(bool canAddProject READ canAddProject NOTIFY changed)
    Q_PROPERTY(bool canShowBrowser READ canShowBrowser NOTIFY changed)

public:
    SidebarModel(); // follows AppStore::shared()
    explicit SidebarModel(const StoreParts &store, QObject *parent = nullptr);

    bool homeSelected() const { return m_homeSelected; }
    bool agentsSelected() const { return m_agentsSelected; }
    bool browserSelected() const { return m_browserSelected; }
    QString agentsTrailing() const { return m_agentsTrailing; }
    int waitingCount() const { return m_waitingCount; }
    bool hasOpenProjects() const { return m_hasOpen; }
    QString listTitle() const;
    QString emptyText() const;
    bool byState() const { return m_byState && m_hasOpen; }
    bool showScheduled() const { return m_showScheduled; }
    QString stepsText() const;
    int closedCount() const { return m_closedCount; }
    QString closedHelp() const;
    bool canAddProject() const { return m_canAddProject; }
    bool canShowBrowser() const { return m_canShowBrowser; }

    static QString stepsText(int steps);
    static QString closedHelp(int closed);

    // The navigation rows and the list header.
    Q_INVOKABLE void goHome();
    Q_INVOKABLE void showAgents();
    Q_INVOKABLE void showBrowser();
    Q_INVOKABLE void openFirstWaiting();
    Q_INVOKABLE void addProject();

    // A project section's header and its menu.
    Q_INVOKABLE void toggleProject(const QString &projectId);
    Q_INVOKABLE void newTaskIn(const QString &projectId);
    Q_INVOKABLE void editProject(const QString &projectId);
    Q_INVOKABLE void deliverSeveral(const QString &projectId);
    Q_INVOKABLE void showTimeline(const QString &projectId);
    Q_INVOKABLE void markAllReviewed(const QString &projectId);
    // Closes the project at once and returns true, or returns false when
    // its agents are still at work and the user must confirm first.
    Q_INVOKABLE bool requestClose(const QString &projectId);
    Q_INVOKABLE void closeProject(const QString &projectId);
    Q_INVOKABLE QString closeTitle(const QString &projectId) const;
    Q_INVOKABLE QString closeMessage(const QString &projectId) const;

    // The closed projects.
    Q_INVOKABLE void reopenProject(const QString &projectId);
    // Forgets a closed project (an open one is never forgotten from here);
    // true when no closed project is left.
    Q_INVOKABLE bool forgetProject(const QString &projectId);
    Q_INVOKABLE QString forgetTitle(const QString &projectId) const;
    Q_INVOKABLE QString forgetMessage(const QString &projectId) const;

    // The scheduled requests.
    Q_INVOKABLE void runScheduleNow(const QString &requestId);
    Q_INVOKABLE void cancelSchedule(const QString &requestId);

Q_SIGNALS:
    void changed();

private:
    // What the selection decides, apart from the counts: a selection change
    // does not walk every task.
    void recomputeSelection();
    void recompute();
    // Everything shown, copied, to tell whether a recompute changed any.
    auto facts() const
    {
        return std::make_tuple(m_homeSelected, m_agentsSelected, m_browserSelected, m_agentsTrailing, m_waitingCount,
                        m_hasOpen, m_byState, m_showScheduled, m_steps, m_closedCount, m_canAddProject,
                        m_canShowBrowser);
    }
    QString projectName(const QString &projectId) const;

    StoreParts m_store;
    // Recomputed once for a batch of the tasks' changes.
    BatchedRun m_batched{[this] { recompute(); }};
    bool m_homeSelected = true;
    bool m_agentsSelected = false;
    bool m_browserSelected = false;
    QString m_agentsTrailing;
    int m_waitingCount = 0;
    bool m_hasOpen = false;
    bool m_byState = false;
    bool m_showScheduled = false;
    int m_steps = 0;
    int m_closedCount = 0;
    bool m_canAddProject = false;
    bool m_canShowBrowser = false;
};
