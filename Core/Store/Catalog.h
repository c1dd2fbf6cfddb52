#pragma once

// The persisted catalog: the projects, the agent profiles and which one is
// the Maestro's, the scheduled requests and the project picked on the home
// screen, with the lookups over them. The store owns the one catalog
// (AppStore::catalog()), reads it from and writes it to the state file, and
// reacts to a change of the picked project. Each field follows the store's
// assignment rule (StoreField.h).

#include "Store/StoreField.h"

#include "Model/AgentProfile.h"
#include "Model/Project.h"
#include "Model/ScheduledRequest.h"
#include "Model/TaskItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>

class Catalog : public QObject
{
    Q_OBJECT

    STORE_FIELD(QList<Project>, projects, Projects)
    STORE_FIELD(QList<ScheduledRequest>, scheduled, Scheduled)
    STORE_FIELD(std::optional<QUuid>, maestroProfileID, MaestroProfileID)
    STORE_FIELD(QList<AgentProfile>, profiles, Profiles)
    STORE_FIELD_WH(std::optional<QUuid>, selectedProjectID, SelectedProjectID)

public:
    explicit Catalog(QObject *parent = nullptr);

    std::optional<Project> project(const QUuid &id) const;
    std::optional<AgentProfile> profile(const std::optional<QUuid> &id) const;
    // The task's profile's name, else its agent kind's label.
    QString agentName(const TaskItem &task) const;
    // The Maestro's profile when it is enabled, else the first enabled
    // Claude profile.
    std::optional<AgentProfile> maestroProfile() const;
    // The accounts whose plan usage is shown (sidebar, rail, menu-bar
    // panel): the enabled Claude and Codex profiles, in profile order; two
    // on the same account are both listed. Follows profilesChanged.
    QList<AgentProfile> planAccounts() const;
    QList<Project> closedProjects() const;
    // The project picked on the home screen, while it exists.
    std::optional<Project> currentProject() const;

Q_SIGNALS:
    // Sent after every assignment of the picked project, also of an equal
    // one, with the value before it and before selectedProjectIDChanged:
    // the store's reaction runs there.
    void selectedProjectIDAssigning(const std::optional<QUuid> &old);
};
