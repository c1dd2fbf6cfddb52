#include "DeliverSheetHost.h"

#include "Store/AppStore.h"
#include "Store/Navigation.h"

DeliverSheetHost::DeliverSheetHost(QObject *parent)
    : DeliverSheetHost(AppStore::shared(), parent)
{
}

DeliverSheetHost::DeliverSheetHost(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (m_store) {
        connect(&m_store->navigation(), &Navigation::deliverRequestChanged, this, &DeliverSheetHost::follow);
        follow();
    }
}

void DeliverSheetHost::follow()
{
    const std::optional<QUuid> id = m_store->navigation().deliverRequest();
    if (id && !m_store->task(*id)) {
        m_store->navigation().setDeliverRequest(std::nullopt);
        return;
    }
    const QString text = id ? id->toString(QUuid::WithoutBraces) : QString();
    if (text == m_taskId)
        return;
    m_taskId = text;
    Q_EMIT changed();
}

void DeliverSheetHost::close()
{
    if (m_store)
        m_store->navigation().setDeliverRequest(std::nullopt);
}
