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

QString RequestGuard::originOf(const QUrl &url)
{
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return QString();
    const QString scheme = url.scheme().toLower();
    int port = url.port();
    if (port < 0)
        port = scheme == QLatin1String("https") || scheme == QLatin1String("wss") ? 443 : 80;
    return scheme + QLatin1String("://") + host + QLatin1Char(':') + QString::number(port);
}

QString RequestGuard::firstPartyOrigin(const QUrl &firstParty)
{
    // A page's requests carry the page's own address; a request with no
    // page (a service worker's, a shared worker's) carries only its site,
    // written bare. A page at a bare site's address is taken for one too:
    // the stricter reading.
    const bool bare = firstParty.port() < 0 && (firstParty.path().isEmpty() || firstParty.path() == QLatin1String("/"))
        && !firstParty.hasQuery() && !firstParty.hasFragment();
    if (bare)
        return QString();
    return originOf(firstParty);
}

void RequestGuard::setFence(quint64 page, std::optional<RequestFence> fence)
{
    Page &entry = m_pages[page];
    if (entry.fence == fence)
        return;
    entry.fence = std::move(fence);
    rebuild();
}

void RequestGuard::setOrigins(quint64 page, QSet<QString> origins)
{
    Page &entry = m_pages[page];
    if (entry.origins == origins)
        return;
    entry.origins = std::move(origins);
    rebuild();
}

void RequestGuard::forget(quint64 page)
{
    if (m_pages.remove(page))
        rebuild();
}

void RequestGuard::rebuild()
{
    std::shared_ptr<Snapshot> made;
    for (const Page &page : std::as_const(m_pages)) {
        if (!page.fence)
            continue;
        if (!made) {
            made = std::make_shared<Snapshot>();
            made->unknown = *page.fence;
        } else {
            made->unknown.keepShared(*page.fence);
        }
    }
    if (made) {
        for (const Page &page : std::as_const(m_pages)) {
            for (const QString &origin : page.origins) {
                auto found = made->byOrigin.find(origin);
                if (found == made->byOrigin.end()) {
                    made->byOrigin.insert(origin, page.fence);
                } else if (page.fence) {
                    // A page fenced with that origin holds its requests,
                    // whichever page of the origin they come from.
                    if (*found)
                        (*found)->keepShared(*page.fence);
                    else
                        *found = page.fence;
                }
            }
        }
    }
    const QMutexLocker lock(&m_mutex);
    m_snapshot = std::move(made);
}

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // The page's own navigations are its navigation policy's to decide (it
    // asks the person); everything a document fetches is decided here.
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return;
    std::shared_ptr<const Snapshot> snapshot;
    {
        const QMutexLocker lock(&m_mutex);
        snapshot = m_snapshot;
    }
    if (!snapshot)
        return;
    const QString firstParty = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeServiceWorker
        ? QString()
        : firstPartyOrigin(info.firstPartyUrl());
    const RequestFence *fence = &snapshot->unknown;
    QString known;
    if (!firstParty.isEmpty()) {
        const auto found = snapshot->byOrigin.constFind(firstParty);
        if (found != snapshot->byOrigin.constEnd()) {
            if (!*found)
                return;
            fence = &**found;
            known = firstParty;
        }
    }
    const QUrl url = info.requestUrl();
    if (fence->allows(url))
        return;
    info.block(true);
    QMetaObject::invokeMethod(this, [this, url, known] { Q_EMIT refused(url, known); }, Qt::QueuedConnection);
}
