/*
 * Mirrors the live state's toast queue as rows. The constructor copies the present items, and each
 * toastsChanged signal syncs that copy by flash id, so a toast that stays keeps its delegate while
 * others come and go around it.
 */
#include "ToastListModel.h"
#include "Store/LiveState.h"
#include "Store/StoreParts.h"

ToastListModel::ToastListModel(const StoreParts &store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (!store)
        return;
    // Copied before connecting, so toasts already queued appear without waiting for the next
    // signal.
    m_rows = store.live->toasts().items;
    connect(store.live, &LiveState::toastsChanged, this, &ToastListModel::listChanged);
}

int ToastListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ToastListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Toast &toast = m_rows[index.row()];
    switch (Role(role)) {
    case IdRole:
        return toast.flash.idText();
    case TaskIdRole:
        return toast.flash.taskIDText();
    case KindRole:
        return toast.flash.kindName();
    case TextRole:
        return toast.flash.text;
    case DateRole:
        return toast.flash.date;
    case DeadlineRole:
        // Belongs to the toast, while the other roles are read from the flash it carries.
        return toast.deadline;
    }
    return {};
}

QHash<int, QByteArray> ToastListModel::roleNames() const
{
    return {
        {IdRole, "flashId"}, {TaskIdRole, "taskId"}, {KindRole, "kind"},
        {TextRole, "text"},  {DateRole, "date"},     {DeadlineRole, "deadline"},
    };
}

void ToastListModel::listChanged()
{
    // A toast is known by its flash's id, so one that stays with a new deadline can update in
    // place.
    syncRows(m_rows, m_store.live->toasts().items, [](const Toast &t) { return t.flash.id; });
}
