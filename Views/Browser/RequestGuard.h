#pragma once

// The gate on every request of one task's profile. Each page of the
// profile tells the guard its fence (none while it is not fenced) and the
// origins of the documents it and its windows show or are navigating to.
// A request other than a main-frame navigation (which the page's navigation
// policy decides) is judged by its first party, the address of the page that
// made it: the fences of the pages showing that origin decide it (what they
// all allow), and it goes freely when none of them is fenced. A request
// whose first party no page shows (a service worker, a shared worker) must
// be allowed by every fenced page of the profile. While no page is fenced,
// nothing is held.
//
// The engine asks on the window's thread; the fences are read from a
// snapshot behind a mutex all the same, which is replaced whenever a page's
// fence or origins change.

#include "Browser/RequestFence.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>
#include <optional>

class RequestGuard final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    explicit RequestGuard(QObject *parent = nullptr);

    // A key no other page of the run has.
    static quint64 newKey();
    // The window's thread: the fence of one page, by its key; none when
    // that page is not fenced.
    void setFence(quint64 page, std::optional<RequestFence> fence);
    // The window's thread: the origins (originOf) the page's documents have.
    void setOrigins(quint64 page, QSet<QString> origins);
    // The page is gone.
    void forget(quint64 page);

    // How an address's origin is written here: scheme, host and port; empty
    // for an address that has no host.
    static QString originOf(const QUrl &url);
    // The origin of a request's first party; empty when it does not name a
    // page (no address, or a bare site, which is what a worker's requests
    // carry).
    static QString firstPartyOrigin(const QUrl &firstParty);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

Q_SIGNALS:
    // On the window's thread: a request the fences refused, with its first
    // party's origin (empty when no page shows it).
    void refused(const QUrl &url, const QString &firstParty);

private:
    struct Page
    {
        std::optional<RequestFence> fence;
        QSet<QString> origins;
    };
    struct Snapshot
    {
        // The fence of each origin a page shows; none where it goes freely.
        QHash<QString, std::optional<RequestFence>> byOrigin;
        // What every fenced page allows: for a first party no page shows.
        RequestFence unknown;
    };
    void rebuild();

    QHash<quint64, Page> m_pages;
    mutable QMutex m_mutex;
    // Null while no page is fenced.
    std::shared_ptr<const Snapshot> m_snapshot;
};
