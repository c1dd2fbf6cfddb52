#include "Browser/RequestFence.h"

#include "Browser/BrowserAddress.h"

bool RequestFence::allows(const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    // Nothing of these leaves the machine: pages of the copy, and what a
    // document keeps in memory.
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob") || scheme == QLatin1String("about"))
        return true;
    if (scheme == QLatin1String("file"))
        return url.host().isEmpty() || BrowserAddress::isLocalHost(url.host());
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("ws") || scheme == QLatin1String("wss");
    // Any other scheme may reach anywhere: never through the fence.
    if (!web)
        return false;
    const QString host = url.host();
    if (host.isEmpty())
        return false;
    return BrowserAddress::isLocalHost(host) || hosts.contains(host) || anyWebSite;
}

void RequestFence::keepShared(const RequestFence &other)
{
    // A site is open to both when one names it and the other lets every
    // site through.
    QSet<QString> shared;
    for (const QString &host : std::as_const(hosts)) {
        if (other.anyWebSite || other.hosts.contains(host))
            shared.insert(host);
    }
    if (anyWebSite) {
        for (const QString &host : other.hosts)
            shared.insert(host);
    }
    hosts = std::move(shared);
    anyWebSite = anyWebSite && other.anyWebSite;
}
