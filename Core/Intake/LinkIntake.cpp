/*
 * Keeps one object per store, as the store's direct child, holding the draft's project and agent.
 */
#include "Intake/LinkIntake.h"

#include "Store/AppStore.h"

LinkIntake::LinkIntake(QObject *parent)
    : QObject(parent)
{
}

LinkIntake &LinkIntake::of(AppStore &store)
{
    if (auto *made = store.findChild<LinkIntake *>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    // The store becomes the parent and deletes it; later calls find it above.
    return *new LinkIntake(&store);
}

void LinkIntake::setHomeDraftChoice(const std::optional<QUuid> &project, const std::optional<QUuid> &agent)
{
    if (m_project == project && m_agent == agent)
        return;
    m_project = project;
    m_agent = agent;
    Q_EMIT homeDraftChoiceChanged();
}
