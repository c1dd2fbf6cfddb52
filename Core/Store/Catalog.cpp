// The catalog's lookups: each a linear scan that returns a copy; the earlier
// of two records with the same id wins.

#include "Store/Catalog.h"

Catalog::Catalog(QObject *parent)
    : QObject(parent)
{
}

// Passes the old value on while the field already holds the new one. Equal assignments arrive too,
// so a listener that wants real changes must compare.
void Catalog::selectedProjectIDAssigned(const std::optional<QUuid> &old)
{
    Q_EMIT selectedProjectIDAssigning(old);
}

std::optional<Project> Catalog::project(const QUuid &id) const
{
    for (const Project &p : m_projects) {
        if (p.id == id)
            return p;
    }
    return std::nullopt;
}

std::optional<AgentProfile> Catalog::profile(const std::optional<QUuid> &id) const
{
    if (!id)
        return std::nullopt;
    for (const AgentProfile &p : m_profiles) {
        if (p.id == *id)
            return p;
    }
    return std::nullopt;
}

// `profile()` ignores `enabled`, so a disabled profile still names its tasks; the label serves
// tasks with no profile or a removed one.
QString Catalog::agentName(const TaskItem &task) const
{
    if (const auto p = profile(task.profileID))
        return p->name;
    return label(task.agent);
}

QList<AgentProfile> Catalog::planAccounts() const
{
    QList<AgentProfile> out;
    for (const AgentProfile &p : m_profiles) {
        if (p.enabled && (p.kind == AgentKind::claude || p.kind == AgentKind::codex))
            out.append(p);
    }
    return out;
}

std::optional<AgentProfile> Catalog::maestroProfile() const
{
    // The chosen profile may be of any kind. If it was removed or disabled, control falls through
    // to the search for an enabled Claude profile.
    if (m_maestroProfileID) {
        for (const AgentProfile &p : m_profiles) {
            if (p.id == *m_maestroProfileID && p.enabled)
                return p;
        }
    }
    for (const AgentProfile &p : m_profiles) {
        if (p.enabled && p.kind == AgentKind::claude)
            return p;
    }
    return std::nullopt;
}

QList<Project> Catalog::closedProjects() const
{
    QList<Project> out;
    for (const Project &p : m_projects) {
        // A project with no `closed` value counts as open.
        if (p.closed.value_or(false))
            out.append(p);
    }
    return out;
}

std::optional<Project> Catalog::currentProject() const
{
    if (!selectedProjectID())
        return std::nullopt;
    // The picked id may outlive its project; the lookup then returns none.
    return project(*selectedProjectID());
}
