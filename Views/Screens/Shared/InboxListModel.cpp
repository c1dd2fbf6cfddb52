/*
 * Mirrors the inbox's events as list rows. A change of the events goes through syncRows(), while a
 * change of the last opening only makes views read the unread role again, as that state is worked
 * out on request.
 */
#include "InboxListModel.h"

InboxListModel::InboxListModel(Inbox *inbox, QObject *parent)
    : StoreListModel(parent)
    , m_inbox(inbox)
{
    if (!inbox)
        return;
    // Fills the rows directly, as later signals report only changes made after this point.
    m_rows = inbox->events();
    connect(inbox, &Inbox::eventsChanged, this, &InboxListModel::eventsChanged);
    connect(inbox, &Inbox::lastOpenedChanged, this, &InboxListModel::lastOpenedChanged);
}

int InboxListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant InboxListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const InboxEvent &event = m_rows[index.row()];
    switch (Role(role)) {
    case IdRole:
        return event.idText();
    case TaskIdRole:
        return idText(event.taskID);
    case KindRole:
        return event.kindName();
    case TitleRole:
        return event.title;
    case AgentRole:
        return event.agent;
    case TextRole:
        return event.text;
    case DateRole:
        return event.date;
    case SeenRole:
        return event.seen;
    case UnreadRole:
        // Asked of the inbox at each read and not stored in the row; false once the inbox is gone.
        return m_inbox && m_inbox->isUnread(event);
    }
    return {};
}

QHash<int, QByteArray> InboxListModel::roleNames() const
{
    return {
        {IdRole, "eventId"}, {TaskIdRole, "taskId"}, {KindRole, "kind"},
        {TitleRole, "title"}, {AgentRole, "agent"},  {TextRole, "text"},
        {DateRole, "date"},  {SeenRole, "seen"},     {UnreadRole, "unread"},
    };
}

void InboxListModel::eventsChanged()
{
    // The id serves as the key that identifies an event between the old and the new list.
    syncRows(m_rows, m_inbox->events(), [](const InboxEvent &e) { return e.id; });
}

// One signal covers the whole range: with 3 rows it runs from row 0 to row 2. An empty list has no
// valid last row, so nothing is sent.
void InboxListModel::lastOpenedChanged()
{
    // Opening the inbox changes which rows count as unread, all at once.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {UnreadRole});
}
