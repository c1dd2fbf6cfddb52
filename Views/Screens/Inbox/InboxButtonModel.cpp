/*
 * Mirrors the inbox's unread count into m_count and turns its rises into rings. Three inbox
 * signals meet in countChanged, which compares the fresh count with the mirrored one; selection
 * and app activity meet in watchSelection, which marks the selected task's events seen. Neither
 * marking method touches m_count: it moves when the inbox signals.
 */
#include "InboxButtonModel.h"

#include "Attention/Inbox.h"
#include "Store/Navigation.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"

InboxButtonModel::InboxButtonModel(QObject *parent)
    : InboxButtonModel(StoreParts::shared(), &Inbox::shared(), parent)
{
}

InboxButtonModel::InboxButtonModel(const StoreParts &store, Inbox *inbox, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_inbox(inbox)
{
    if (!inbox)
        return;
    // Taken before the signals are connected, so events already unread at the start ring nothing.
    m_count = inbox->unreadCount();
    connect(inbox, &Inbox::unreadChanged, this, &InboxButtonModel::countChanged);
    connect(inbox, &Inbox::eventsChanged, this, &InboxButtonModel::countChanged);
    connect(inbox, &Inbox::lastOpenedChanged, this, &InboxButtonModel::countChanged);
    if (store) {
        connect(store.navigation, &Navigation::selectedTaskIDChanged, this, &InboxButtonModel::watchSelection);
        connect(store.navigation, &Navigation::appActiveChanged, this, &InboxButtonModel::watchSelection);
    }
    watchSelection();
}

void InboxButtonModel::countChanged()
{
    const int next = m_inbox ? m_inbox->unreadCount() : 0;
    if (next == m_count)
        return;
    // Going from 2 to 5 is one ring, not three; going from 5 to 3 updates the badge in silence.
    const bool rose = next > m_count;
    m_count = next;
    Q_EMIT unreadChanged();
    if (rose) {
        ++m_rings;
        Q_EMIT ringsChanged();
    }
}

// The selected task of the frontmost window: its events are seen.
void InboxButtonModel::watchSelection()
{
    // With the app in the background nothing is marked; appActiveChanged runs this again on
    // return.
    if (!m_store || !m_inbox || !m_store.navigation->appActive())
        return;
    if (const std::optional<QUuid> id = m_store.navigation->selectedTaskID())
        m_inbox->markSeen(*id);
}

void InboxButtonModel::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    Q_EMIT openChanged();
    // However the popover closes, what it showed counts as read.
    if (!open)
        markAllRead();
}

void InboxButtonModel::markAllRead()
{
    if (m_inbox)
        m_inbox->markAllRead(m_store ? m_store.clock->now() : QDateTime::currentDateTimeUtc());
}

QString InboxButtonModel::badgeText(int count)
{
    if (count <= 0)
        return {};
    // 99 prints as it is, 100 is the first to read 99+.
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

QString InboxButtonModel::label(int count)
{
    if (count <= 0)
        return QStringLiteral("Caixa de entrada");
    return QStringLiteral("Caixa de entrada · %1 novo%2")
        .arg(QString::number(count), count == 1 ? QString() : QStringLiteral("s"));
}
