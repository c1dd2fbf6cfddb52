#include "Browser/RequestGuard.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QWebEngineUrlRequestInfo>

#include <atomic>

RequestGuard::RequestGuard(QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
{
}

quint64 RequestGuard::newKey()
{
    static std::atomic<quint64> next{0};
    return ++next;
}

void RequestGuard::setFence(quint64 page, std::optional<RequestFence> fence)
{
    if (fence) {
        const auto found = m_fences.constFind(page);
        if (found != m_fences.constEnd() && *found == *fence)
            return;
        m_fences.insert(page, std::move(*fence));
    } else if (!m_fences.remove(page)) {
        return;
    }
    std::shared_ptr<RequestFence> together;
    for (const RequestFence &each : std::as_const(m_fences)) {
        if (!together)
            together = std::make_shared<RequestFence>(each);
        else
            together->add(each);
    }
    const QMutexLocker lock(&m_mutex);
    m_snapshot = std::move(together);
}

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // The page's own navigations are its navigation policy's to decide (it
    // asks the person); everything a document fetches is decided here.
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return;
    std::shared_ptr<const RequestFence> fence;
    {
        const QMutexLocker lock(&m_mutex);
        fence = m_snapshot;
    }
    if (!fence)
        return;
    const QUrl url = info.requestUrl();
    if (fence->allows(url))
        return;
    info.block(true);
    QMetaObject::invokeMethod(this, [this, url] { Q_EMIT refused(url); }, Qt::QueuedConnection);
}
