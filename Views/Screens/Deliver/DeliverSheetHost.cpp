/*
 * Decides when one bar's deliver sheet is shown, from the bar's own calls and from the store's
 * pending request. Setters, navigation signals and the end of QML creation all lead to take(),
 * which claims the request only for this task and window.
 */
#include "DeliverSheetHost.h"

#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

DeliverSheetHost::DeliverSheetHost()
    : DeliverSheetHost(StoreParts::shared())
{
}

DeliverSheetHost::DeliverSheetHost(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (m_store) {
        connect(m_store.navigation, &Navigation::deliverRequestChanged, this, &DeliverSheetHost::take);
        // The same task asked for again from the other window.
        connect(m_store.navigation, &Navigation::deliverInDetachedWindowChanged, this, &DeliverSheetHost::take);
    }
}

void DeliverSheetHost::setTaskId(const QString &id)
{
    if (id == m_taskText)
        return;
    m_taskText = id;
    m_taskID = QUuid::fromString(id);
    Q_EMIT taskIdChanged();
    // Another task is another bar: its sheet starts closed.
    setShown(false);
    take();
}

void DeliverSheetHost::setInDetachedWindow(bool on)
{
    if (on == m_inDetachedWindow)
        return;
    m_inDetachedWindow = on;
    Q_EMIT taskIdChanged();
    take();
}

void DeliverSheetHost::componentComplete()
{
    m_made = true;
    take();
}

void DeliverSheetHost::take()
{
    // Between classBegin() and componentComplete() the request is left alone, since a half-set bar
    // could match the wrong window.
    if (!m_made || !m_store)
        return;
    Navigation &nav = *m_store.navigation;
    const std::optional<QUuid> id = nav.deliverRequest();
    if (id && !m_store.tasks->task(*id)) {
        nav.setDeliverRequest(std::nullopt);
        return;
    }
    if (!m_taskID.isNull() && nav.takeDeliverRequest(m_taskID, m_inDetachedWindow))
        setShown(true);
}

void DeliverSheetHost::open()
{
    // Does nothing for an unreadable id or a task the store lacks.
    if (m_store && m_store.tasks->task(m_taskID))
        setShown(true);
}

void DeliverSheetHost::close()
{
    setShown(false);
}

void DeliverSheetHost::setShown(bool on)
{
    if (on == m_shown)
        return;
    m_shown = on;
    Q_EMIT changed();
}
