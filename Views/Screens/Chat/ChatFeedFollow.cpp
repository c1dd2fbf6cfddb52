/*
 * Holds a follow loop from the chat feed for one task, and replaces or drops it whenever the task
 * or the active flag changes.
 */
#include "ChatFeedFollow.h"

#include "Chat/AgentChatFeed.h"
#include "Foundation/IdText.h"
#include "Store/StoreParts.h"

ChatFeedFollow::ChatFeedFollow(QObject *parent)
    : QObject(parent)
{
}

ChatFeedFollow::~ChatFeedFollow() = default;

QString ChatFeedFollow::taskId() const
{
    return m_id.isNull() ? QString() : IdText::of(m_id);
}

void ChatFeedFollow::setTaskId(const QString &id)
{
    const QUuid next = IdText::from(id);
    if (next == m_id)
        return;
    m_id = next;
    restart();
    Q_EMIT changed();
}

void ChatFeedFollow::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    restart();
    Q_EMIT changed();
}

void ChatFeedFollow::restart()
{
    // The old loop goes first, so an inactive or null-id state ends with none.
    m_loop.reset();
    if (m_active && !m_id.isNull())
        m_loop = AgentChatFeed::shared().follow(m_id, StoreParts::shared().store());
}
